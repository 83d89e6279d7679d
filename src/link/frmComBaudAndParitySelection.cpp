/*
 * Lets the user pick the line setting, one of four baud and parity pairs, for two targets: the
 * controllers' firmware and this program's own port. The firmware half only records a choice in
 * the shared module (fwComType with fwComTypeRequested) for later use. The program half writes the
 * chosen type to the configuration file and then closes the program's windows. Both combos list
 * the same four short texts in type order, so a combo index equals a type number.
 */
#include "link/frmComBaudAndParitySelection.h"

#include "hub/frmSlaveIDSetup.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "link/frmCommPortSetup.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace zelk {

namespace {
QStringList shortTexts() {
    // Types 0..3 are listed in order, so position n holds the text of type n.
    QStringList texts;
    for (int type = 0; type <= 3; ++type)
        texts.append(ComSettingsShortText(type));
    return texts;
}

QComboBox* settingsCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    // Not editable: a typed text that is none of the four would otherwise become a line setting.
    combo->setEditable(false);
    combo->setGeometry(Look::rect(2040, 360, 1695, 315));
    return combo;
}

QPushButton* frameButton(const QString& caption, int left, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(Look::rect(left, 960, 1215, 375));
    return button;
}
} // namespace

int frmComBaudAndParitySelection::IndexOfShortText(const QString& text) {
    const int index = static_cast<int>(shortTexts().indexOf(text));
    // A text not in the list, such as an empty combo's, gives type 0 rather than -1.
    return index < 0 ? 0 : index;
}

frmComBaudAndParitySelection::frmComBaudAndParitySelection() {
    setObjectName(QStringLiteral("frmComBaudAndParitySelection"));
    setWindowTitle(WindowCaption());
    setClientTwips(6480, 3730);
    const QFont arial = Look::font(QStringLiteral("Arial"), 10);

    fraFirmware = new QGroupBox(QStringLiteral("Firmware COM Port Setting"), this);
    fraFirmware->setFont(arial);
    fraFirmware->setGeometry(Look::rect(240, 120, 6000, 1575));
    (new QLabel(QStringLiteral("COM Port Setting"), fraFirmware))
        ->setGeometry(Look::rect(240, 390, 1695, 300));
    cmbComPortSettings = settingsCombo(fraFirmware);
    cmbComPortSettings->addItems(shortTexts());
    btnPWset = frameButton(QStringLiteral("Set"), 1320, fraFirmware);
    btnPWCancel = frameButton(QStringLiteral("Cancel"), 3360, fraFirmware);

    fraGui = new QGroupBox(QStringLiteral("GUI COM Port Setting"), this);
    fraGui->setFont(arial);
    fraGui->setGeometry(Look::rect(240, 1920, 6000, 1575));
    (new QLabel(QStringLiteral("COM Port Setting"), fraGui))->setGeometry(Look::rect(240, 390, 1695, 300));
    cboConfigType = settingsCombo(fraGui);
    cmdUpdateConfigureFile = frameButton(QStringLiteral("Set"), 1320, fraGui);
    btnGUIComTypeCancel = frameButton(QStringLiteral("Cancel"), 3360, fraGui);

    connect(btnPWset, &QPushButton::clicked, this, &frmComBaudAndParitySelection::btnPWset_Click);
    connect(btnPWCancel, &QPushButton::clicked, this, &frmComBaudAndParitySelection::btnPWCancel_Click);
    connect(btnGUIComTypeCancel, &QPushButton::clicked, this,
            &frmComBaudAndParitySelection::btnGUIComTypeCancel_Click);
    connect(cmdUpdateConfigureFile, &QPushButton::clicked, this,
            &frmComBaudAndParitySelection::cmdUpdateConfigureFile_Click);
}

void frmComBaudAndParitySelection::Form_Load() {
    // The GUI combo is refilled on each load, while the firmware combo keeps the items it got in
    // the constructor.
    cboConfigType->clear();
    cboConfigType->addItems(shortTexts());
    // A stored type outside 0..3 shows as type 0 in both combos; the firmware combo starts on the
    // program's current type, not on an earlier firmware choice.
    const int current = IsComSettingsType(mod().configComType) ? mod().configComType : 0;
    cboConfigType->setCurrentIndex(current);
    cmbComPortSettings->setCurrentIndex(current);
}

void frmComBaudAndParitySelection::fwComSettingsType() {
    mod().fwComType = static_cast<qint16>(IndexOfShortText(cmbComPortSettings->currentText()));
}

void frmComBaudAndParitySelection::btnPWset_Click() {
    // The type is stored before the request flag is raised; the port window's load clears the flag
    // again, so a request lasts only until that window is next loaded.
    fwComSettingsType();
    mod().fwComTypeRequested = true;
    Unload();
}

void frmComBaudAndParitySelection::btnPWCancel_Click() {
    // The chosen type goes too: the next survey writes fwComType into every controller whether a
    // change was requested or not, so a dropped request must not leave its type behind.
    mod().fwComTypeRequested = false;
    mod().fwComType = mod().configComType;
    Unload();
}

void frmComBaudAndParitySelection::btnGUIComTypeCancel_Click() {
    // Cancelling the program setting also drops any pending firmware request and resets fwComType.
    btnPWCancel_Click();
}

void frmComBaudAndParitySelection::cmdUpdateConfigureFile_Click() {
    const QString text = cboConfigType->currentText();
    // The file gets the type as one digit: the fourth entry is written as "3".
    const QString digit = QString::number(IndexOfShortText(text));
    // A file that cannot be written has been reported by name; nothing changed, nothing ends.
    if (!mod().WriteConfigText(digit))
        return;
    mod().ReadConfigIndex();
    Prompts::message(QStringLiteral("GUI Com Port Setting has been update to ") + text);
    Unload();
    // The hub's unload ends the program; without a hub no window is left, which ends it too.
    Forms::unload<frmSlaveIDSetup>();
    Forms::unload<frmCommPortSetup>();
}

} // namespace zelk
