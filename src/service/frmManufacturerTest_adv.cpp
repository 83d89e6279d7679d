#include "service/frmManufacturerTest_adv.h"

#include "console/frmBatchAdv.h"
#include "link/AccessCodes.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

frmManufacturerTest_adv::frmManufacturerTest_adv() {
    setObjectName(QStringLiteral("frmManufacturerTest_adv"));
    setWindowTitle(WindowCaption());
    setClientTwips(5790, 2500);

    lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setFont(Look::font(QStringLiteral("Arial"), 10, true));
    lblPassword->setGeometry(Look::rect(360, 480, 1455, 375));

    txtManufacturerPW = new QLineEdit(this);
    txtManufacturerPW->setEchoMode(QLineEdit::Password);
    txtManufacturerPW->setFont(Look::font(QStringLiteral("Arial"), 12, true));
    txtManufacturerPW->setGeometry(Look::rect(1920, 420, 3375, 435));

    const QFont buttons = Look::font(QStringLiteral("Arial"), 9.5, true);
    btnPWset = new QPushButton(QStringLiteral("Set"), this);
    btnPWset->setFont(buttons);
    btnPWset->setGeometry(Look::rect(1200, 1440, 1455, 495));
    btnPWCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnPWCancel->setFont(buttons);
    btnPWCancel->setGeometry(Look::rect(3240, 1440, 1455, 495));

    connect(btnPWset, &QPushButton::clicked, this, &frmManufacturerTest_adv::btnPWset_Click);
    connect(btnPWCancel, &QPushButton::clicked, this, &frmManufacturerTest_adv::btnPWCancel_Click);
    connect(txtManufacturerPW, &QLineEdit::returnPressed, this, &frmManufacturerTest_adv::btnPWset_Click);
}

void frmManufacturerTest_adv::Form_Load() {
    txtManufacturerPW->clear();
}

void frmManufacturerTest_adv::btnPWset_Click() {
    const QString typed = txtManufacturerPW->text();
    if (typed.trimmed().isEmpty()) {
        Prompts::message(QStringLiteral("Please enter Authorization Code"), QStringLiteral("ZELK GUI"),
                         Prompts::Buttons::Ok, Prompts::Icon::Information);
        return;
    }
    if (!AccessCodes::advanced().accepts(typed)) {
        Prompts::message(QStringLiteral("Please type in the corrent password"), QString(),
                         Prompts::Buttons::Ok, Prompts::Icon::Information);
        return;
    }
    // The batch window is shown before the dialog goes, so the program always has a window in view.
    frmBatchAdv& batch = Forms::get<frmBatchAdv>();
    batch.Show();
    batch.frmMoreAdvancedItems->show();
    batch.cboControlScheme->setEnabled(true);
    Look::setBackColour(*batch.lblManufacturingTests, Look::Green);
    Unload();
}

void frmManufacturerTest_adv::btnPWCancel_Click() {
    Unload();
}

} // namespace zelk
