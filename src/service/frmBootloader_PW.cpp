/*
 * Authorizes and carries out the hand-over of the console's selected controller to a firmware
 * bootloader. Once the bootloader code is accepted, the window hides the console and the plot
 * window and shows the node box, the bootloader type box and the mode buttons. Each mode click
 * first makes the console release its port. It then takes the node's device ID, serial number and
 * firmware version from the node box text and sends a single-register command on this window's own
 * port, SMRX1. The outcome is recorded in m_nodeModeState, which decides whether Complete may
 * reset the firmware. After the reset, the 10 s wait and the optional command text, unloading the
 * window closes the port and ends the program.
 */
#include "service/frmBootloader_PW.h"

#include "console/NodeItemText.h"
#include "console/frmMain.h"
#include "hub/frmSlaveIDSetup.h"
#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/GuardValues.h"
#include "link/OpenPort.h"
#include "link/PasswordDialog.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "plots/frmgraph.h"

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

// The log is kept with CR LF line ends while the text box holds plain newlines; ShowLog and
// LogBoxText convert between the two.
const QString kCrLf = QStringLiteral("\r\n");
const QString kModeTitle = QStringLiteral("ZELK Firmware Mode");

QLabel* label(const QString& text, QWidget* parent, const QRect& where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QPushButton* button(const QString& text, QWidget* parent, const QRect& where) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(where);
    return b;
}

// The plot window is hidden only when ifLoaded returns one; otherwise nothing happens.
void hidePlotWindow() {
    if (frmgraph* plot = Forms::ifLoaded<frmgraph>())
        plot->Hide();
}

} // namespace

// SMRX1 takes the configuration window timeouts. Every widget except the log is placed inside
// framePW, with sizes given in twips through Look::rect.
frmBootloader_PW::frmBootloader_PW()
    : SMRX1(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {
    setObjectName(QStringLiteral("frmBootloader_PW"));
    setWindowTitle(WindowCaption());
    setFont(Look::font(QStringLiteral("Arial"), 9.5));
    setClientTwips(9615, 6375);

    framePW = new QGroupBox(this);
    framePW->setGeometry(Look::rect(120, 120, 4215, 6135));

    lblBLoderWarning = label(QStringLiteral("This is for authorized personnel only!"), framePW,
                             Look::rect(240, 240, 3735, 615));
    lblBLoderWarning->setWordWrap(true);
    QFont warning = Look::font(QStringLiteral("Arial"), 11, true);
    warning.setItalic(true);
    lblBLoderWarning->setFont(warning);
    Look::setForeColour(*lblBLoderWarning, Look::Red);

    lblPassword = label(QStringLiteral("Password"), framePW, Look::rect(240, 1140, 1095, 375));
    txtBootloaderPW = new QLineEdit(framePW);
    PasswordDialog::MaskEntry(*txtBootloaderPW);
    txtBootloaderPW->setGeometry(Look::rect(1440, 1080, 2535, 435));
    btnPWset = button(QStringLiteral("Set"), framePW, Look::rect(480, 1740, 1335, 495));
    btnPWCancel = button(QStringLiteral("Cancel"), framePW, Look::rect(2280, 1740, 1335, 495));

    lblSHCNodeId = label(QStringLiteral("DeviceID"), framePW, Look::rect(240, 2640, 1095, 375));
    cboNodes = new QComboBox(framePW);
    // The text is set to the node handed over, whatever the list holds.
    cboNodes->setEditable(true);
    cboNodes->setGeometry(Look::rect(1440, 2580, 2535, 435));

    lblBootloaderType = label(QStringLiteral("Bootloader Type"), framePW, Look::rect(240, 3240, 1095, 615));
    lblBootloaderType->setWordWrap(true);
    cboBootLoaderType = new QComboBox(framePW);
    // Editable so that choice.text can be shown even when it is not one of choice.items. A text
    // that BootloaderTypeOfText does not recognise is never written to the controller.
    cboBootLoaderType->setEditable(true);
    cboBootLoaderType->setGeometry(Look::rect(1440, 3300, 2535, 435));

    btnBLoaderSet = button(QStringLiteral("Bootloader Mode"), framePW, Look::rect(240, 4260, 1815, 555));
    btnBLoaderRollBack = button(QStringLiteral("Normal Mode"), framePW, Look::rect(2160, 4260, 1815, 555));
    btnBLoaderComplete = button(QStringLiteral("Complete"), framePW, Look::rect(1200, 5220, 1815, 555));

    // The box starts with the word "Log", which the first accepted code replaces.
    txtBLoaderLog = new QPlainTextEdit(QStringLiteral("Log"), this);
    txtBLoaderLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtBLoaderLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBLoaderLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBLoaderLog->setGeometry(Look::rect(4455, 195, 5040, 6060));

    connect(btnPWset, &QPushButton::clicked, this, &frmBootloader_PW::btnPWset_Click);
    // Pressing Enter in the code field runs the same check as the Set button.
    connect(txtBootloaderPW, &QLineEdit::returnPressed, this, &frmBootloader_PW::btnPWset_Click);
    connect(btnPWCancel, &QPushButton::clicked, this, &frmBootloader_PW::btnPWCancel_Click);
    connect(btnBLoaderSet, &QPushButton::clicked, this, &frmBootloader_PW::btnBLoaderSet_Click);
    connect(btnBLoaderRollBack, &QPushButton::clicked, this, &frmBootloader_PW::btnBLoaderRollBack_Click);
    connect(btnBLoaderComplete, &QPushButton::clicked, this, &frmBootloader_PW::btnBLoaderComplete_Click);
    // This also fires when setEditText changes the node box text in btnPWset_Click.
    connect(cboNodes, &QComboBox::editTextChanged, this, &frmBootloader_PW::cboNodes_Change);
    // Escape cancels only while the code is asked for. Once the window is open, closing it ends the
    // program, which no stray key may do.
    setEscapeAction([this] {
        // btnPWCancel is hidden once a code has been accepted, so after that Escape does nothing.
        if (!btnPWCancel->isHidden())
            btnPWCancel_Click();
    });
}

// The port may still be open if the window is destroyed without going through Form_Unload.
frmBootloader_PW::~frmBootloader_PW() {
    ClosePort();
}

// Only the code entry part is shown at first. The node box stays disabled, and the console's
// selected node text is added to it as an item.
void frmBootloader_PW::Form_Load() {
    framePW->show();
    lblBLoderWarning->show();
    lblPassword->show();
    txtBootloaderPW->show();
    btnPWset->show();
    btnPWCancel->show();
    lblSHCNodeId->hide();
    cboNodes->hide();
    cboNodes->setEnabled(false);
    lblBootloaderType->hide();
    cboBootLoaderType->hide();
    btnBLoaderSet->hide();
    btnBLoaderRollBack->hide();
    btnBLoaderComplete->hide();
    txtBLoaderLog->show();
    cboNodes->addItem(mod().selectedNodeText);
}

// ---- Authorization ----

void frmBootloader_PW::btnPWset_Click() {
    const QString typed = txtBootloaderPW->text().trimmed();
    if (typed.isEmpty()) {
        PasswordDialog::ShowAccessMessage(QStringLiteral("Please enter Authorization Code"));
        return;
    }
    // The trimmed text is checked, so spaces around the code are ignored.
    if (!AccessCodes::bootloader().accepts(typed)) {
        PasswordDialog::ShowRefusal({AccessCodes::bootloader()},
                                    QStringLiteral("Please enter Valid Authorization Code"));
        return;
    }

    // This assigns rather than appends, so whatever the log showed before is dropped.
    m_logText = QStringLiteral("Selected  ZELK is ready to switch to Bootloader Mode...") + kCrLf;
    ShowLog();
    // Reading the box back keeps m_logText equal to what the box shows, in CR LF form.
    m_logText = LogBoxText();

    for (QWidget* w : std::initializer_list<QWidget*>{
             lblSHCNodeId, cboNodes, btnBLoaderSet, btnBLoaderRollBack, btnBLoaderComplete, lblBLoderWarning})
        w->show();
    for (QWidget* w : std::initializer_list<QWidget*>{lblPassword, txtBootloaderPW, btnPWset, btnPWCancel})
        w->hide();

    // This window is shown already, so hiding the others never leaves the program without one.
    if (frmMain* console = Forms::ifLoaded<frmMain>())
        console->Hide();
    hidePlotWindow();

    // The node box stays disabled, so the node is always the console's selection at the time the
    // code was accepted.
    cboNodes->setEnabled(false);
    cboNodes->setEditText(mod().selectedNodeText);

    const int node = NodeOfItemText(cboNodes->currentText());
    // Node numbers count from 1 and the stored per-node values from 0. For example, item text
    // naming node 3 reads bootloaderType(2).
    const BootloaderTypeChoice choice = BootloaderTypeChoiceOf(mod().bootloaderType(node - 1));
    lblBootloaderType->show();
    cboBootLoaderType->show();
    cboBootLoaderType->clear();
    cboBootLoaderType->addItems(choice.items);
    cboBootLoaderType->setEditText(choice.text);
    cboBootLoaderType->setEnabled(choice.enabled);
}

// Cancel only hides this window; it stays loaded.
void frmBootloader_PW::btnPWCancel_Click() {
    // The console first, so the program always has a window on the screen.
    Forms::get<frmMain>().Show();
    Hide();
}

// ---- Mode switches ----

void frmBootloader_PW::btnBLoaderSet_Click() {
    // The order matters: the console's port is closed first, then the node is read from the box,
    // then the command is sent on SMRX1.
    ReleaseConsolePort();
    TakeNodeInHand();
    SwitchToBootloaderMode();
}

void frmBootloader_PW::btnBLoaderRollBack_Click() {
    ReleaseConsolePort();
    TakeNodeInHand();
    SwitchToNormalMode();
}

void frmBootloader_PW::ReleaseConsolePort() {
    // The port opens exclusively: the console lets go of it before this window talks to the node.
    frmMain* console = Forms::ifLoaded<frmMain>();
    if (console && console->SMRX1.PortOpen())
        console->SMRX1.setPortOpen(false);
}

void frmBootloader_PW::TakeNodeInHand() {
    const QString text = cboNodes->currentText();
    m_node = NodeOfItemText(text);
    // When the item names no node, both m_node and m_deviceId are 0. WriteNodeRegister then
    // refuses to send anything.
    m_deviceId = m_node > 0 ? DeviceIdOfItemText(text) : 0;
    m_serialNumber = mod().serialNumber(m_node - 1);
    m_firmwareVersion = mod().firmwareVersion(m_node - 1);
}

int frmBootloader_PW::WriteNodeRegister(int reg, qint16 value) {
    // If either value is 0, the call returns IllegalDeviceId without any traffic on the line.
    if (m_node == 0 || m_deviceId == 0)
        return ModbusMaster::IllegalDeviceId;
    return SMRX1.MbPresetSingleReg(m_deviceId, reg, value);
}

void frmBootloader_PW::SwitchToBootloaderMode() {
    // When the guard value is not usable, nothing is sent and m_nodeModeState keeps its previous
    // value.
    const std::optional<qint16> command = GuardValues::enterBootloader().valueOrReport();
    if (!command)
        return;
    if (!SMRX1.PortOpen())
        OpenPort();
    const int k = m_node - 1;
    // Nodes whose stored type is Plain9600 never get a type write; only the mode command is sent.
    if (mod().bootloaderType(k) != static_cast<qint16>(BootloaderType::Plain9600)) {
        // Only a type the combo names is written: for any other text (a node whose type the survey
        // could not read, or a typed text) the controller keeps the type it has.
        if (const std::optional<qint16> type = BootloaderTypeOfText(cboBootLoaderType->currentText())) {
            // The wait and the update of the stored type happen only after a successful write. The
            // later hex file filter and command text then use the new type.
            if (WriteNodeRegister(REG_BOOTLOADER_TYPE, *type) == ModbusMaster::NoError) {
                Timing::wait(kAfterTypeWriteMs);
                mod().bootloaderType.set(k, *type);
            }
        }
    }
    const QString node = QStringLiteral(" Node ") + cboNodes->currentText();
    if (WriteNodeRegister(REG_MODE_COMMAND, *command) == ModbusMaster::NoError) {
        AppendLog(kCrLf + node + QStringLiteral(" has been switched to Bootloader Mode"));
        m_nodeModeState = NodeMode::Bootloader;
    } else {
        AppendLog(kCrLf + node + QStringLiteral(" failed to switch to Bootloader Mode"));
        // SwitchFailed, like Normal, makes Complete stop before any reset.
        m_nodeModeState = NodeMode::SwitchFailed;
    }
}

void frmBootloader_PW::SwitchToNormalMode() {
    const std::optional<qint16> command = GuardValues::enterNormal().valueOrReport();
    if (!command)
        return;
    if (!SMRX1.PortOpen())
        OpenPort();
    const QString node = QStringLiteral(" Node ") + cboNodes->currentText();
    if (WriteNodeRegister(REG_MODE_COMMAND, *command) == ModbusMaster::NoError) {
        AppendLog(kCrLf + node + QStringLiteral(" has been switched to Normal Mode"));
        m_nodeModeState = NodeMode::Normal;
    } else {
        AppendLog(kCrLf + node + QStringLiteral(" failed to switch to Normal Mode"));
        m_nodeModeState = NodeMode::SwitchFailed;
    }
}

// ---- Complete ----

void frmBootloader_PW::btnBLoaderComplete_Click() {
    // The summary is built for every Complete click, using the first three characters of the node
    // box text.
    m_summaryText = BootloaderSummary(m_serialNumber, cboNodes->currentText().left(3), m_firmwareVersion,
                                      m_nodeModeState);
    // Any state other than Bootloader only shows the summary, and the window stays open.
    if (m_nodeModeState != NodeMode::Bootloader) {
        Prompts::message(m_summaryText + kCrLf + QStringLiteral("No ZELK is on Bootloader Mode"), kModeTitle);
        return;
    }
    const Prompts::Answer reset =
        Prompts::message(m_summaryText + kCrLf + QStringLiteral("Yes->Firmware Reset") + kCrLf +
                             QStringLiteral("No->Back to Firmware Mode Selection"),
                         kModeTitle, Prompts::Buttons::YesNo);
    // Answering No returns to mode selection with nothing sent.
    if (reset != Prompts::Answer::Yes)
        return;

    // An unusable reset value ends Complete here; the window stays open and the program keeps
    // running.
    if (!ResetFirmware())
        return;
    setCursor(Qt::WaitCursor);
    Prompts::message(QStringLiteral("Please wait for at least 10secs before starting bootloader process"));
    // The 10000 ms wait matches the 10 s the message asks the user to allow.
    Timing::wait(kAfterResetMs);
    unsetCursor();
    AppendLog(kCrLf + QStringLiteral("Ok to continue with bootloader now."));

    const Prompts::Answer script =
        Prompts::message(QStringLiteral("Do you want to get the bootloader script?"), QStringLiteral("Quit"),
                         Prompts::Buttons::YesNo, Prompts::Icon::Question);
    if (script == Prompts::Answer::Yes) {
        ChooseHexFile();
        // The command text is built from the console's port number, the node's stored bootloader
        // type and the hex file name. If the file dialog is cancelled, the name chosen earlier is
        // used.
        m_commandText = BootloaderCommandText(mod().portnum, mod().bootloaderType(m_node - 1), m_hexFileName);
        // Only shown, for the user to copy into the tool; nothing here runs it.
        Prompts::message(m_commandText + kCrLf + QStringLiteral("You can use Ctrl+C to copy the script."));
    }
    Prompts::message(QStringLiteral("You are ready to start bootloader process."));
    Forms::unload<frmgraph>();
    // Unload runs Form_Unload, which closes the port and ends the program.
    Unload();
}

bool frmBootloader_PW::ResetFirmware() {
    const std::optional<qint16> command = GuardValues::firmwareReset().valueOrReport();
    if (!command)
        return false;
    if (!SMRX1.PortOpen())
        OpenPort();
    // The controller restarts on this command and may not answer it; the wait that follows decides.
    WriteNodeRegister(REG_RESET_COMMAND, *command);
    return true;
}

void frmBootloader_PW::ChooseHexFile() {
    // The file filter depends on the node's stored bootloader type.
    const QString path =
        Prompts::openFile(QStringLiteral("Open File"), HexFileFilter(mod().bootloaderType(m_node - 1)));
    // A cancelled dialog keeps the name chosen before.
    if (!path.isEmpty())
        m_hexFileName = HexFileNameOfPath(path);
}

// ---- The log ----

void frmBootloader_PW::cboNodes_Change() {
    // This keeps m_logText equal to the box's text whenever the node box text changes.
    m_logText = LogBoxText();
}

// The text is appended, shown, then read back, so m_logText always matches the box. For example,
// appending CR LF plus " Node …" adds one shown line.
void frmBootloader_PW::AppendLog(const QString& text) {
    m_logText += text;
    ShowLog();
    m_logText = LogBoxText();
}

void frmBootloader_PW::ShowLog() {
    QString shown = m_logText;
    // The box shows "\n" line ends; m_logText itself keeps CR LF.
    shown.replace(kCrLf, QStringLiteral("\n"));
    txtBLoaderLog->setPlainText(shown);
}

QString frmBootloader_PW::LogBoxText() const {
    QString text = txtBLoaderLog->toPlainText();
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

// ---- The port and the end ----

void frmBootloader_PW::OpenPort() {
    // A failure to open the port is reported with the port's last error string.
    zelk::OpenPort(SMRX1, {PortFailureReport::LastErrorString, QString()});
}

// The port is closed only when it is open, so calling this again after it is closed does nothing.
void frmBootloader_PW::ClosePort() {
    if (SMRX1.PortOpen())
        SMRX1.setPortOpen(false);
}

void frmBootloader_PW::Form_Unload(bool& cancel) {
    // cancel is never set, so closing this window is never refused.
    Q_UNUSED(cancel);
    ClosePort();
    // The hub's unload takes the console with it and ends the program; without a hub it ends here.
    Forms::unload<frmSlaveIDSetup>();
    AppExit::end();
}

} // namespace zelk
