#include "service/frmManufacturerTest.h"

#include "console/NodeItemText.h"
#include "console/frmMain.h"
#include "link/AccessCodes.h"
#include "link/OpenPort.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace zelk {

namespace {

// The dialog talks to one controller, at the factory line settings every controller leaves the
// works with, and gives up quickly when none answers.
constexpr int kReceiveTimeoutMs = 300;
constexpr int kTransmitTimeoutMs = 500;
const QString kFactoryLineSettings = QStringLiteral("9600,N,8,2");

// The controller takes up the new mode before the port is let go.
constexpr int kAfterModeWriteMs = 200;

constexpr int kAdvancedPage = 2;

} // namespace

frmManufacturerTest::frmManufacturerTest()
    : PasswordDialog(QStringLiteral("frmManufacturerTest")), SMRX1(kReceiveTimeoutMs, kTransmitTimeoutMs) {}

frmManufacturerTest::~frmManufacturerTest() {
    ClosePort();
}

void frmManufacturerTest::Form_Load() {
    txtManufacturerPW->clear();
}

void frmManufacturerTest::Form_Unload(bool& cancel) {
    Q_UNUSED(cancel);
    ClosePort();
}

void frmManufacturerTest::btnPWset_Click() {
    const QString typed = txtManufacturerPW->text().trimmed();
    if (typed.isEmpty()) {
        PasswordDialog::ShowAccessMessage(QStringLiteral("Please enter Authorization Code"));
        return;
    }
    if (AccessCodes::factoryDiagnostics().accepts(typed)) {
        SwitchToFactoryDiagnostics();
        return;
    }
    if (AccessCodes::advanced().accepts(typed)) {
        UnlockConsoleExtras();
        return;
    }
    PasswordDialog::ShowRefusal({AccessCodes::factoryDiagnostics(), AccessCodes::advanced()},
                                QStringLiteral("Please type in the corrent password"));
}

void frmManufacturerTest::btnPWCancel_Click() {
    // The console first, so the program always has a window on the screen.
    frmMain& console = Forms::get<frmMain>();
    console.Show();
    console.ResumeAfterDiagnostics();
    Unload();
}

void frmManufacturerTest::SwitchToFactoryDiagnostics() {
    if (!SMRX1.PortOpen())
        OpenPort();
    // The console's selected node; an item that names no node of the table is never addressed.
    const frmMain* console = Forms::ifLoaded<frmMain>();
    const QString item = console ? console->cboNodes->currentText() : QString();
    const int deviceId = NodeOfItemText(item) > 0 ? DeviceIdOfItemText(item) : 0;
    const int result = deviceId > 0
                           ? SMRX1.MbPresetSingleReg(deviceId, REG_DIAGNOSTICS_MODE,
                                                     static_cast<qint16>(DiagnosticsMode::FactoryDiagnostics))
                           : static_cast<int>(ModbusMaster::IllegalDeviceId);

    if (result == ModbusMaster::NoError) {
        Timing::wait(kAfterModeWriteMs);
        ClosePort();
        // The console keeps its port closed and its polling off until the user acts, and says so.
        if (frmMain* shown = Forms::ifLoaded<frmMain>())
            shown->PauseForFactoryDiagnostics();
        Prompts::message(QStringLiteral("Firmware has been switched to factory diagnostics mode"));
        // Stays loaded.
        Hide();
        return;
    }
    // The port is let go at once, not only after the user has read the message.
    ClosePort();
    Prompts::message(QStringLiteral("Fail to switch to factory diagnostics mode"));
    Forms::get<frmMain>().Show();
    Unload();
}

void frmManufacturerTest::UnlockConsoleExtras() {
    frmMain& console = Forms::get<frmMain>();
    console.Show();
    Unload();
    // The page change runs the console's page handling (the advanced settings read) first.
    console.SSTab1->setCurrentIndex(kAdvancedPage);
    console.frmMoreAdvancedItems->show();
    console.cboControlScheme->setEnabled(true);
    console.lblSavestatusdata->hide();
    console.lblSavestatusdata->setEnabled(false);
    console.lblSavestatusdata1->hide();
    console.lblSavestatusdata1->setEnabled(false);
    console.lblStatusRefresh->hide();
    console.cboStatusrefresh->hide();
    console.ComViewPlot->hide();
    console.btnStartBootLoader->hide();
    console.btnStartBootLoader->setEnabled(false);
    // The green button is the only record that the extras are unlocked.
    Look::setBackColour(*console.lblManufacturingTests, Look::Green);
}

void frmManufacturerTest::OpenPort() {
    zelk::OpenPort(SMRX1, {PortFailureReport::NotAvailable, kFactoryLineSettings});
}

void frmManufacturerTest::ClosePort() {
    if (SMRX1.PortOpen())
        SMRX1.setPortOpen(false);
}

} // namespace zelk
