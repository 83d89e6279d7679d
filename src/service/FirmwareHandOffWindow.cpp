#include "service/FirmwareHandOffWindow.h"

#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/GuardValues.h"
#include "link/Navigation.h"
#include "link/NodeItemText.h"
#include "link/OpenPort.h"
#include "link/PasswordDialog.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/ControlNames.h"
#include "platform/CrLf.h"
#include "platform/Look.h"
#include "platform/PlacedControls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <initializer_list>

namespace zelk {

namespace {

// The controller stores a new bootloader type before it takes the next command.
constexpr int kAfterTypeWriteMs = 200;
// The controller restarts into its bootloader after the reset; the tool must not start sooner.
constexpr int kAfterResetMs = 10000;

const QString kModeTitle = QStringLiteral("ZELK Firmware Mode");

using PlacedControls::button;
using PlacedControls::label;

} // namespace

FirmwareHandOffWindow::FirmwareHandOffWindow()
    : master(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {
    setObjectName(QStringLiteral("frmBootloader_PW"));
    setWindowTitle(windowCaption());
    setFont(Look::font(QStringLiteral("Arial"), 9.5));
    setClientTwips(9615, 6375);

    accessFrame = new QGroupBox(this);
    accessFrame->setGeometry(Look::rect(120, 120, 4215, 6135));

    warningLabel = label(QStringLiteral("This is for authorized personnel only!"), accessFrame,
                         Look::rect(240, 240, 3735, 615));
    warningLabel->setWordWrap(true);
    QFont warning = Look::font(QStringLiteral("Arial"), 11, true);
    warning.setItalic(true);
    warningLabel->setFont(warning);
    Look::setForeColour(*warningLabel, Look::Red);

    passwordLabel = label(QStringLiteral("Password"), accessFrame, Look::rect(240, 1140, 1095, 375));
    codeEntry = new QLineEdit(accessFrame);
    PasswordDialog::maskEntry(*codeEntry);
    codeEntry->setGeometry(Look::rect(1440, 1080, 2535, 435));
    setButton = button(QStringLiteral("Set"), accessFrame, Look::rect(480, 1740, 1335, 495));
    cancelButton = button(QStringLiteral("Cancel"), accessFrame, Look::rect(2280, 1740, 1335, 495));

    nodeSelectorLabel = label(QStringLiteral("DeviceID"), accessFrame, Look::rect(240, 2640, 1095, 375));
    nodeSelector = new QComboBox(accessFrame);
    // The text is set to the node handed over, whatever the list holds.
    nodeSelector->setEditable(true);
    nodeSelector->setGeometry(Look::rect(1440, 2580, 2535, 435));

    bootloaderTypeLabel =
        label(QStringLiteral("Bootloader Type"), accessFrame, Look::rect(240, 3240, 1095, 615));
    bootloaderTypeLabel->setWordWrap(true);
    bootloaderTypeBox = new QComboBox(accessFrame);
    bootloaderTypeBox->setEditable(true);
    bootloaderTypeBox->setGeometry(Look::rect(1440, 3300, 2535, 435));

    bootloaderModeButton =
        button(QStringLiteral("Bootloader Mode"), accessFrame, Look::rect(240, 4260, 1815, 555));
    normalModeButton = button(QStringLiteral("Normal Mode"), accessFrame, Look::rect(2160, 4260, 1815, 555));
    completeButton = button(QStringLiteral("Complete"), accessFrame, Look::rect(1200, 5220, 1815, 555));

    logView = new QPlainTextEdit(QStringLiteral("Log"), this);
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->setGeometry(Look::rect(4455, 195, 5040, 6060));

    connect(setButton, &QPushButton::clicked, this, &FirmwareHandOffWindow::onSetClicked);
    connect(codeEntry, &QLineEdit::returnPressed, this, &FirmwareHandOffWindow::onSetClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FirmwareHandOffWindow::onCancelClicked);
    connect(bootloaderModeButton, &QPushButton::clicked, this,
            &FirmwareHandOffWindow::onBootloaderModeClicked);
    connect(normalModeButton, &QPushButton::clicked, this, &FirmwareHandOffWindow::onNormalModeClicked);
    connect(completeButton, &QPushButton::clicked, this, &FirmwareHandOffWindow::onCompleteClicked);
    connect(nodeSelector, &QComboBox::editTextChanged, this, &FirmwareHandOffWindow::onNodeChanged);
    // Escape cancels only while the code is asked for. Once the window is open, closing it ends the
    // program, which no stray key may do.
    setEscapeAction([this] {
        if (!cancelButton->isHidden())
            onCancelClicked();
    });

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(accessFrame, "framePW");
    nameControl(warningLabel, "lblBLoderWarning");
    nameControl(passwordLabel, "lblPassword");
    nameControl(codeEntry, "txtBootloaderPW");
    nameControl(setButton, "btnPWset");
    nameControl(cancelButton, "btnPWCancel");
    nameControl(nodeSelectorLabel, "lblSHCNodeId");
    nameControl(nodeSelector, "cboNodes");
    nameControl(bootloaderTypeLabel, "lblBootloaderType");
    nameControl(bootloaderTypeBox, "cboBootLoaderType");
    nameControl(bootloaderModeButton, "btnBLoaderSet");
    nameControl(normalModeButton, "btnBLoaderRollBack");
    nameControl(completeButton, "btnBLoaderComplete");
    nameControl(logView, "txtBLoaderLog");
}

FirmwareHandOffWindow::~FirmwareHandOffWindow() {
    closePort();
}

void FirmwareHandOffWindow::onLoad() {
    accessFrame->show();
    warningLabel->show();
    passwordLabel->show();
    codeEntry->show();
    setButton->show();
    cancelButton->show();
    nodeSelectorLabel->hide();
    nodeSelector->hide();
    nodeSelector->setEnabled(false);
    bootloaderTypeLabel->hide();
    bootloaderTypeBox->hide();
    bootloaderModeButton->hide();
    normalModeButton->hide();
    completeButton->hide();
    logView->show();
    m_shownNode = mod().handedOverNode;
    nodeSelector->addItem(m_shownNode.text, nodeItemData(m_shownNode));
}

// ---- Authorization ----

void FirmwareHandOffWindow::onSetClicked() {
    const QString typed = codeEntry->text().trimmed();
    if (typed.isEmpty()) {
        PasswordDialog::showAccessMessage(QStringLiteral("Please enter Authorization Code"));
        return;
    }
    if (!AccessCodes::bootloader().accepts(typed)) {
        PasswordDialog::showRefusal({AccessCodes::bootloader()},
                                    QStringLiteral("Please enter Valid Authorization Code"));
        return;
    }

    m_logText = QStringLiteral("Selected  ZELK is ready to switch to Bootloader Mode...") + kCrLf;
    showLog();
    m_logText = logBoxText();

    for (QWidget* w : std::initializer_list<QWidget*>{nodeSelectorLabel, nodeSelector, bootloaderModeButton,
                                                      normalModeButton, completeButton, warningLabel})
        w->show();
    for (QWidget* w : std::initializer_list<QWidget*>{passwordLabel, codeEntry, setButton, cancelButton})
        w->hide();

    // This window is shown already, so hiding the others never leaves the program without one.
    navigation().hideConsole();
    navigation().hideLoadedTrend();

    nodeSelector->setEnabled(false);
    // The window is loaded once: the node handed over since then may differ from the list's item.
    // Its text is shown, and the node is taken from it, not from the item.
    m_shownNode = mod().handedOverNode;
    nodeSelector->setEditText(m_shownNode.text);

    const NodeNumber node(mod().nodeOfDeviceId(m_shownNode.deviceId));
    const BootloaderTypeChoice choice =
        bootloaderTypeChoiceOf(static_cast<qint16>(mod().node(node).bootloaderType));
    bootloaderTypeLabel->show();
    bootloaderTypeBox->show();
    bootloaderTypeBox->clear();
    bootloaderTypeBox->addItems(choice.items);
    bootloaderTypeBox->setEditText(choice.text);
    bootloaderTypeBox->setEnabled(choice.enabled);
}

void FirmwareHandOffWindow::onCancelClicked() {
    // The console first, so the program always has a window on the screen.
    navigation().showConsole();
    hide();
}

// ---- Mode switches ----

void FirmwareHandOffWindow::onBootloaderModeClicked() {
    releaseConsolePort();
    takeNodeInHand();
    switchToBootloaderMode();
}

void FirmwareHandOffWindow::onNormalModeClicked() {
    releaseConsolePort();
    takeNodeInHand();
    switchToNormalMode();
}

void FirmwareHandOffWindow::releaseConsolePort() {
    // The port opens exclusively: the console lets go of it before this window talks to the node.
    navigation().releaseConsolePort();
}

void FirmwareHandOffWindow::takeNodeInHand() {
    // Looked up again at the click: the node table may have changed since the code was taken.
    m_node = mod().nodeOfDeviceId(m_shownNode.deviceId);
    m_deviceId = m_node > 0 ? m_shownNode.deviceId : 0;
    m_serialNumber = mod().node(NodeNumber(m_node)).serialNumber;
    m_firmwareVersion = mod().node(NodeNumber(m_node)).firmwareVersion;
}

ModbusMaster::Result FirmwareHandOffWindow::writeNodeRegister(int reg, qint16 value) {
    if (m_node == 0 || m_deviceId == 0)
        return ModbusMaster::IllegalDeviceId;
    return master.writeSingleRegister(m_deviceId, reg, value);
}

void FirmwareHandOffWindow::switchToBootloaderMode() {
    const std::optional<qint16> command = GuardValues::enterBootloader().valueOrReport();
    if (!command)
        return;
    if (!master.isOpen())
        openPort();
    if (mod().node(NodeNumber(m_node)).bootloaderType != BootloaderType::Plain9600) {
        // Only a type the combo names is written: for any other text (a node whose type the survey
        // could not read, or a typed text) the controller keeps the type it has.
        if (const std::optional<qint16> type = bootloaderTypeOfText(bootloaderTypeBox->currentText())) {
            if (writeNodeRegister(REG_BOOTLOADER_TYPE, *type) == ModbusMaster::NoError) {
                Timing::wait(kAfterTypeWriteMs);
                mod().nodeForUpdate(NodeNumber(m_node)).bootloaderType = static_cast<BootloaderType>(*type);
            }
        }
    }
    const QString node = QStringLiteral(" Node ") + m_shownNode.text;
    if (writeNodeRegister(REG_MODE_COMMAND, *command) == ModbusMaster::NoError) {
        appendLog(kCrLf + node + QStringLiteral(" has been switched to Bootloader Mode"));
        m_nodeModeState = NodeMode::Bootloader;
    } else {
        appendLog(kCrLf + node + QStringLiteral(" failed to switch to Bootloader Mode"));
        m_nodeModeState = NodeMode::SwitchFailed;
    }
}

void FirmwareHandOffWindow::switchToNormalMode() {
    const std::optional<qint16> command = GuardValues::enterNormal().valueOrReport();
    if (!command)
        return;
    if (!master.isOpen())
        openPort();
    const QString node = QStringLiteral(" Node ") + m_shownNode.text;
    if (writeNodeRegister(REG_MODE_COMMAND, *command) == ModbusMaster::NoError) {
        appendLog(kCrLf + node + QStringLiteral(" has been switched to Normal Mode"));
        m_nodeModeState = NodeMode::Normal;
    } else {
        appendLog(kCrLf + node + QStringLiteral(" failed to switch to Normal Mode"));
        m_nodeModeState = NodeMode::SwitchFailed;
    }
}

// ---- Complete ----

void FirmwareHandOffWindow::onCompleteClicked() {
    const QString summary =
        bootloaderSummary(m_serialNumber, m_shownNode.text.left(3), m_firmwareVersion, m_nodeModeState);
    if (m_nodeModeState != NodeMode::Bootloader) {
        Prompts::message(summary + kCrLf + QStringLiteral("No ZELK is on Bootloader Mode"), kModeTitle);
        return;
    }
    const Prompts::Answer reset =
        Prompts::message(summary + kCrLf + QStringLiteral("Yes->Firmware Reset") + kCrLf +
                             QStringLiteral("No->Back to Firmware Mode Selection"),
                         kModeTitle, Prompts::Buttons::YesNo);
    if (reset != Prompts::Answer::Yes)
        return;

    if (!resetFirmware())
        return;
    setCursor(Qt::WaitCursor);
    Prompts::message(QStringLiteral("Please wait for at least 10secs before starting bootloader process"));
    Timing::wait(kAfterResetMs);
    unsetCursor();
    appendLog(kCrLf + QStringLiteral("Ok to continue with bootloader now."));

    const Prompts::Answer script =
        Prompts::message(QStringLiteral("Do you want to get the bootloader script?"), QStringLiteral("Quit"),
                         Prompts::Buttons::YesNo, Prompts::Icon::Question);
    if (script == Prompts::Answer::Yes) {
        chooseHexFile();
        m_commandText = bootloaderCommandText(
            mod().comPortNumber, static_cast<qint16>(mod().node(NodeNumber(m_node)).bootloaderType),
            m_hexFileName);
        // Only shown, for the user to copy into the tool; nothing here runs it.
        Prompts::message(m_commandText + kCrLf + QStringLiteral("You can use Ctrl+C to copy the script."));
    }
    Prompts::message(QStringLiteral("You are ready to start bootloader process."));
    navigation().unloadTrend();
    unload();
}

bool FirmwareHandOffWindow::resetFirmware() {
    const std::optional<qint16> command = GuardValues::firmwareReset().valueOrReport();
    if (!command)
        return false;
    if (!master.isOpen())
        openPort();
    // The controller restarts on this command and may not answer it; the wait that follows decides.
    writeNodeRegister(REG_RESET_COMMAND, *command);
    return true;
}

void FirmwareHandOffWindow::chooseHexFile() {
    const QString path =
        Prompts::openFile(QStringLiteral("Open File"),
                          hexFileFilter(static_cast<qint16>(mod().node(NodeNumber(m_node)).bootloaderType)));
    // A cancelled dialog keeps the name chosen before.
    if (!path.isEmpty())
        m_hexFileName = hexFileNameOfPath(path);
}

// ---- The log ----

void FirmwareHandOffWindow::onNodeChanged() {
    m_logText = logBoxText();
}

void FirmwareHandOffWindow::appendLog(const QString& text) {
    m_logText += text;
    showLog();
    m_logText = logBoxText();
}

void FirmwareHandOffWindow::showLog() {
    QString shown = m_logText;
    shown.replace(kCrLf, QStringLiteral("\n"));
    logView->setPlainText(shown);
}

// The box can be edited, and what the user writes in it belongs to the log, so the log is taken back
// from the box as shown, not kept apart from it.
QString FirmwareHandOffWindow::logBoxText() const {
    QString text = logView->toPlainText();
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

// ---- The port and the end ----

void FirmwareHandOffWindow::openPort() {
    zelk::openPort(master, {PortFailureReport::MasterErrorText, QString()});
}

void FirmwareHandOffWindow::closePort() {
    if (master.isOpen())
        master.close();
}

void FirmwareHandOffWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    closePort();
    // The hub's unload takes the console with it and ends the program; without a hub it ends here.
    navigation().unloadHub();
    AppExit::end();
}

} // namespace zelk
