#include "link/frmCommPortSetup.h"

#include "hub/frmSlaveIDSetup.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "link/WindowCaption.h"
#include "link/frmPasswordForComPort.h"
#include "platform/AppExit.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "plots/frmgraph.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

namespace {
constexpr int kReceiveTimeoutMs = 300;
constexpr int kTransmitTimeoutMs = 500;
} // namespace

frmCommPortSetup::frmCommPortSetup() : SMRX1(kReceiveTimeoutMs, kTransmitTimeoutMs) {
    setObjectName(QStringLiteral("frmCommPortSetup"));
    setWindowTitle(WindowCaption());
    setClientTwips(7100, 2790);

    frm_CommportSetup_Multi = new QGroupBox(QStringLiteral("COM Port Setup "), this);
    frm_CommportSetup_Multi->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
    frm_CommportSetup_Multi->setGeometry(Look::rect(120, 120, 6855, 1695));

    const QFont plain = Look::font(QStringLiteral("Arial"), 9);
    lblCommPortInfo =
        new QLabel(QStringLiteral("Please provide the COM Port connected to RS485"), frm_CommportSetup_Multi);
    lblCommPortInfo->setFont(plain);
    lblCommPortInfo->setGeometry(Look::rect(240, 420, 6375, 300));

    txtPortNumForMulti = new QLineEdit(frm_CommportSetup_Multi);
    txtPortNumForMulti->setFont(plain);
    txtPortNumForMulti->setGeometry(Look::rect(240, 900, 1335, 375));

    lblPortNumForMultiRange = new QLabel(QStringLiteral("[ 1 to 16 ]"), frm_CommportSetup_Multi);
    lblPortNumForMultiRange->setFont(Look::font(QStringLiteral("Arial"), 9, true));
    Look::setForeColour(*lblPortNumForMultiRange, Look::Red);
    lblPortNumForMultiRange->setGeometry(Look::rect(1800, 960, 1800, 300));
    lblPortNumForMultiRange->hide();

    cmdComSetting = new QPushButton(QStringLiteral("Change COM Setting"), frm_CommportSetup_Multi);
    cmdComSetting->setFont(plain);
    cmdComSetting->setGeometry(Look::rect(4200, 900, 2415, 375));

    cboConfigNext = new QPushButton(QStringLiteral("Next"), this);
    cboConfigNext->setGeometry(Look::rect(1200, 2040, 1695, 420));
    cboExit = new QPushButton(QStringLiteral("Exit"), this);
    cboExit->setGeometry(Look::rect(4200, 2040, 1695, 420));

    connect(txtPortNumForMulti, &QLineEdit::textChanged, this, &frmCommPortSetup::txtPortNumForMulti_Change);
    connect(cboConfigNext, &QPushButton::clicked, this, &frmCommPortSetup::cboConfigNext_Click);
    connect(txtPortNumForMulti, &QLineEdit::returnPressed, this, [this] {
        if (cboConfigNext->isEnabled())
            cboConfigNext_Click();
    });
    connect(cboExit, &QPushButton::clicked, this, &frmCommPortSetup::cboExit_Click);
    connect(cmdComSetting, &QPushButton::clicked, this, &frmCommPortSetup::cmdComSetting_Click);
}

void frmCommPortSetup::Form_Load() {
    cboConfigNext->setEnabled(false);
    cmdComSetting->setEnabled(false);
    mod().LoadComSettings();
    // A firmware line-settings change chosen on an earlier visit is dropped.
    mod().fwComTypeRequested = false;
}

void frmCommPortSetup::txtPortNumForMulti_Change() {
    cboConfigNext->setEnabled(true);
    cmdComSetting->setEnabled(true);
}

void frmCommPortSetup::cboConfigNext_Click() {
    ValidatePortAndProceed();
}

void frmCommPortSetup::ValidatePortAndProceed() {
    const QString entry = txtPortNumForMulti->text();
    const double number = Num::Val(entry);
    const bool invalid = entry.trimmed().isEmpty() || number < 1 || number > 16 || !Num::IsNumeric(entry);
    if (invalid) {
        lblPortNumForMultiRange->show();
        cboConfigNext->setEnabled(false);
        unsetCursor();
        return;
    }
    lblPortNumForMultiRange->hide();
    mod().portnum = Num::CInt(number).value_or(0);

    OpenPort();
    // The test opening never leaves the port open; the hub opens it again on its first request.
    ClosePort();
    if (m_portOK)
        ShowHubWindow();
}

void frmCommPortSetup::OpenPort() {
    m_portOK = zelk::OpenPort(SMRX1);
    if (!m_portOK)
        cboConfigNext->setEnabled(false);
}

void frmCommPortSetup::ClosePort() {
    if (SMRX1.PortOpen())
        SMRX1.setPortOpen(false);
}

void frmCommPortSetup::ShowHubWindow() {
    // The hub is shown before this window goes, so the program never passes through a moment
    // without a window.
    Forms::get<frmSlaveIDSetup>().Show();
    Unload();
}

void frmCommPortSetup::cmdComSetting_Click() {
    frmPasswordForComPort& dialog = Forms::get<frmPasswordForComPort>();
    dialog.txtManufacturerPW->clear();
    dialog.Show();
}

void frmCommPortSetup::cboExit_Click() {
    ClosePort();
    Forms::unload<frmgraph>();
    Unload();
    // The hub's own unload ends the program; the end below covers a hub never opened.
    Forms::unload<frmSlaveIDSetup>();
    AppExit::end();
}

void frmCommPortSetup::Form_Unload(bool& cancel) {
    Q_UNUSED(cancel);
    ClosePort();
    // Closed while nothing else is on the screen (after the hub's "Back" the hub is only hidden):
    // the program must not go on running unseen, so this ends it as "Exit" does.
    bool othersVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            othersVisible = true;
    if (!othersVisible) {
        Forms::unload<frmSlaveIDSetup>();
        AppExit::end();
    }
}

} // namespace zelk
