#include "link/LineSettingsDialog.h"

#include "link/CommunicationModule.h"
#include "link/Navigation.h"
#include "link/PortWindow.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace zelk {

namespace {
QStringList shortTexts() {
    QStringList texts;
    for (int type = 0; type <= 3; ++type)
        texts.append(comSettingsShortText(type));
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

int LineSettingsDialog::indexOfShortText(const QString& text) {
    const int index = static_cast<int>(shortTexts().indexOf(text));
    return index < 0 ? 0 : index;
}

LineSettingsDialog::LineSettingsDialog() {
    setObjectName(QStringLiteral("frmComBaudAndParitySelection"));
    setWindowTitle(windowCaption());
    setClientTwips(6480, 3730);
    const QFont arial = Look::font(QStringLiteral("Arial"), 10);

    firmwareFrame = new QGroupBox(QStringLiteral("Firmware COM Port Setting"), this);
    firmwareFrame->setFont(arial);
    firmwareFrame->setGeometry(Look::rect(240, 120, 6000, 1575));
    (new QLabel(QStringLiteral("COM Port Setting"), firmwareFrame))
        ->setGeometry(Look::rect(240, 390, 1695, 300));
    firmwareSettingsBox = settingsCombo(firmwareFrame);
    firmwareSettingsBox->addItems(shortTexts());
    firmwareSetButton = frameButton(QStringLiteral("Set"), 1320, firmwareFrame);
    firmwareCancelButton = frameButton(QStringLiteral("Cancel"), 3360, firmwareFrame);

    programFrame = new QGroupBox(QStringLiteral("GUI COM Port Setting"), this);
    programFrame->setFont(arial);
    programFrame->setGeometry(Look::rect(240, 1920, 6000, 1575));
    (new QLabel(QStringLiteral("COM Port Setting"), programFrame))
        ->setGeometry(Look::rect(240, 390, 1695, 300));
    programSettingsBox = settingsCombo(programFrame);
    programSetButton = frameButton(QStringLiteral("Set"), 1320, programFrame);
    programCancelButton = frameButton(QStringLiteral("Cancel"), 3360, programFrame);

    connect(firmwareSetButton, &QPushButton::clicked, this, &LineSettingsDialog::onFirmwareSetClicked);
    connect(firmwareCancelButton, &QPushButton::clicked, this, &LineSettingsDialog::onFirmwareCancelClicked);
    connect(programCancelButton, &QPushButton::clicked, this, &LineSettingsDialog::onProgramCancelClicked);
    connect(programSetButton, &QPushButton::clicked, this, &LineSettingsDialog::onProgramSetClicked);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(firmwareFrame, "fraFirmware");
    nameControl(firmwareSettingsBox, "cmbComPortSettings");
    nameControl(firmwareSetButton, "btnPWset");
    nameControl(firmwareCancelButton, "btnPWCancel");
    nameControl(programFrame, "fraGui");
    nameControl(programSettingsBox, "cboConfigType");
    nameControl(programSetButton, "cmdUpdateConfigureFile");
    nameControl(programCancelButton, "btnGUIComTypeCancel");
}

void LineSettingsDialog::onLoad() {
    programSettingsBox->clear();
    programSettingsBox->addItems(shortTexts());
    const int current = isComSettingsType(mod().configComType) ? mod().configComType : 0;
    programSettingsBox->setCurrentIndex(current);
    firmwareSettingsBox->setCurrentIndex(current);
}

void LineSettingsDialog::showFirmwareSettings() {
    mod().fwComType = static_cast<qint16>(indexOfShortText(firmwareSettingsBox->currentText()));
}

void LineSettingsDialog::onFirmwareSetClicked() {
    showFirmwareSettings();
    mod().fwComTypeRequested = true;
    unload();
}

void LineSettingsDialog::onFirmwareCancelClicked() {
    // The chosen type goes too: the next survey writes fwComType into every controller whether a
    // change was requested or not, so a dropped request must not leave its type behind.
    mod().fwComTypeRequested = false;
    mod().fwComType = mod().configComType;
    unload();
}

void LineSettingsDialog::onProgramCancelClicked() {
    onFirmwareCancelClicked();
}

void LineSettingsDialog::onProgramSetClicked() {
    const QString text = programSettingsBox->currentText();
    const QString digit = QString::number(indexOfShortText(text));
    // A file that cannot be written has been reported by name; nothing changed, nothing ends.
    if (!mod().writeConfigText(digit))
        return;
    mod().readConfigIndex();
    Prompts::message(QStringLiteral("GUI Com Port Setting has been update to ") + text);
    unload();
    // The hub's unload ends the program; without a hub no window is left, which ends it too.
    navigation().unloadHub();
    Forms::unload<PortWindow>();
}

} // namespace zelk
