#include "service/FactoryAccessDialog.h"

#include "link/AccessCodes.h"
#include "link/Navigation.h"
#include "link/OpenPort.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"

#include <QCloseEvent>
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

} // namespace

FactoryAccessDialog::FactoryAccessDialog()
    : PasswordDialog(QStringLiteral("frmManufacturerTest")), master(kReceiveTimeoutMs, kTransmitTimeoutMs) {

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(passwordLabel, "lblPassword");
    nameControl(codeEntry, "txtManufacturerPW");
    nameControl(setButton, "btnPWset");
    nameControl(cancelButton, "btnPWCancel");
}

FactoryAccessDialog::~FactoryAccessDialog() {
    closePort();
}

void FactoryAccessDialog::onLoad() {
    codeEntry->clear();
}

void FactoryAccessDialog::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    closePort();
}

void FactoryAccessDialog::onSetClicked() {
    const QString typed = codeEntry->text().trimmed();
    if (typed.isEmpty()) {
        PasswordDialog::showAccessMessage(QStringLiteral("Please enter Authorization Code"));
        return;
    }
    if (AccessCodes::factoryDiagnostics().accepts(typed)) {
        switchToFactoryDiagnostics();
        return;
    }
    if (AccessCodes::advanced().accepts(typed)) {
        unlockConsoleExtras();
        return;
    }
    PasswordDialog::showRefusal({AccessCodes::factoryDiagnostics(), AccessCodes::advanced()},
                                QStringLiteral("Please type in the corrent password"));
}

void FactoryAccessDialog::onCancelClicked() {
    backToTheConsole();
}

void FactoryAccessDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    backToTheConsole();
}

void FactoryAccessDialog::backToTheConsole() {
    // The console first, so the program always has a window on the screen.
    navigation().showConsole();
    navigation().resumeConsoleAfterDiagnostics();
    unload();
}

void FactoryAccessDialog::switchToFactoryDiagnostics() {
    if (!master.isOpen())
        openPort();
    // The console's selected node; an item that names no node of the table is never addressed.
    const int deviceId = navigation().consoleSelectedDeviceId();
    const ModbusMaster::Result result =
        deviceId > 0 ? master.writeSingleRegister(deviceId, REG_DIAGNOSTICS_MODE,
                                                  static_cast<qint16>(DiagnosticsMode::FactoryDiagnostics))
                     : ModbusMaster::IllegalDeviceId;

    if (result == ModbusMaster::NoError) {
        Timing::wait(kAfterModeWriteMs);
        closePort();
        // The console keeps its port closed and its polling off until the user acts, and says so.
        navigation().pauseConsoleForFactoryDiagnostics();
        Prompts::message(QStringLiteral("Firmware has been switched to factory diagnostics mode"));
        // Stays loaded.
        hide();
        return;
    }
    // The port is let go at once, not only after the user has read the message.
    closePort();
    Prompts::message(QStringLiteral("Fail to switch to factory diagnostics mode"));
    // The controller stays as it was, so the console polls it again rather than stand still.
    backToTheConsole();
}

void FactoryAccessDialog::unlockConsoleExtras() {
    navigation().showConsole();
    unload();
    navigation().unlockConsoleExtras();
}

void FactoryAccessDialog::openPort() {
    zelk::openPort(master, {PortFailureReport::NotAvailable, kFactoryLineSettings});
}

void FactoryAccessDialog::closePort() {
    if (master.isOpen())
        master.close();
}

} // namespace zelk
