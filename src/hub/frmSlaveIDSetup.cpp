/*
 * The network hub window: it builds the menus and controls below the menu bar and owns the Modbus
 * master SMRX1 and two timers, Timer1 driving the survey and Timer2 the discovery. The engines
 * reach back into the window only through the hooks built here, which open the port, show status,
 * set the cursor, switch their timer, set the discovery menus, load a node list and hand a
 * finished survey to the log viewer. Work on the node database is handed to the zelk free
 * functions, which take the list widget and keep it in step. Re-addressing reads the guard values,
 * checks and unlocks the controller's permission register, writes the new ID, then reads the
 * serial back at the new ID before adding the node.
 */
#include "hub/frmSlaveIDSetup.h"

#include "console/frmBatchAdv.h"
#include "console/frmBatchBasic.h"
#include "console/frmMain.h"
#include "hub/NodeDatabase.h"
#include "hub/NodeListFile.h"
#include "hub/frmTestResult.h"
#include "link/CommunicationModule.h"
#include "link/GuardValues.h"
#include "link/OpenPort.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "link/frmCommPortSetup.h"
#include "platform/AppExit.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <array>
#include <optional>

namespace zelk {

namespace {
// Given to the SMRX1 constructor: the receive timeout of 1000 ms, then the transmit timeout of 500
// ms.
constexpr int kReceiveTimeoutMs = 1000;
constexpr int kTransmitTimeoutMs = 500;
// Twips; setClientTwips and Look::px turn them into the client area's size.
constexpr int kClientWidth = 6650;
constexpr int kClientHeight = 6640;
// One survey tick per 4000 ms and one discovery tick per 1000 ms; switchTimer applies these again
// each time a timer is switched on.
constexpr int kSurveyTickMs = 4000;
constexpr int kDiscoveryTickMs = 1000;

// The filter shared by the export and import dialogs.
const QString kTextFilter = QStringLiteral("Text Files (*.txt)");

// A device ID typed into the re-addressing boxes: a whole number 1..247 and nothing else. Rounding
// would turn 247.5 into 248 and 0.4 into the broadcast address 0.
std::optional<int> deviceIdEntry(const QString& text) {
    // Text that is not numeric is refused before it is converted. "12" and "12.0" both give 12;
    // "247.5" gives a value unequal to its whole part and is refused.
    if (!Num::IsNumeric(text))
        return std::nullopt;
    const double value = Num::Val(text);
    // The range is decided by isDeviceId, and the cast happens only once the value is known to be
    // whole.
    if (value != Num::Int(value) || !isDeviceId(static_cast<int>(value)))
        return std::nullopt;
    return static_cast<int>(value);
}

// Creates a label and sets its font and geometry in one call.
QLabel* label(const QString& caption, QWidget* parent, const QRect& where, const QFont& font) {
    auto* l = new QLabel(caption, parent);
    l->setFont(font);
    l->setGeometry(where);
    return l;
}
} // namespace

// SMRX1 is built before the engines, which are given it. The hooks capture this and read the
// widgets only when they are called.
frmSlaveIDSetup::frmSlaveIDSetup()
    : SMRX1(kReceiveTimeoutMs, kTransmitTimeoutMs), discovery(SMRX1, discoveryHooks()),
      survey(SMRX1, surveyHooks()) {
    setObjectName(QStringLiteral("frmSlaveIDSetup"));
    setWindowTitle(WindowCaption());
    // 9600 baud, no parity, 8 data bits, 2 stop bits.
    SMRX1.setSettings(QStringLiteral("9600,N,8,2"));

    // Each action is connected to its _Click handler at the end of the constructor.
    menuBar = new QMenuBar(this);
    menuFile = menuBar->addMenu(QStringLiteral("File"));
    menuImport = menuFile->addAction(QStringLiteral("Import"));
    menuExport = menuFile->addAction(QStringLiteral("Export"));
    menuConfig = menuBar->addMenu(QStringLiteral("ZELK Configure"));
    menuBasicSetting = menuConfig->addAction(QStringLiteral("System Configuration"));
    menuAdvSetting = menuConfig->addAction(QStringLiteral("Advanced Settings"));
    menuClearDB = menuBar->addAction(QStringLiteral("Clear Database"));
    menuDeviceDiscoery = menuBar->addMenu(QStringLiteral("Device Discovery"));
    menuQuickDiscovery = menuDeviceDiscoery->addAction(QStringLiteral("Fast"));
    menuNormalDiscovery = menuDeviceDiscoery->addAction(QStringLiteral("Normal"));
    menuFullDiscovery = menuDeviceDiscoery->addAction(QStringLiteral("Slow"));

    // The client area lies below the menu bar; control positions count from its corner.
    setClientTwips(kClientWidth, kClientHeight);
    // The window grows by the menu bar's height, so the client area keeps its full size below the
    // bar.
    const int menuHeight = menuBar->sizeHint().height();
    setFixedSize(width(), height() + menuHeight);
    menuBar->setGeometry(0, 0, width(), menuHeight);
    // All controls are children of this widget, so their twip positions count from below the menu
    // bar.
    auto* client = new QWidget(this);
    client->setGeometry(0, menuHeight, Look::px(kClientWidth), Look::px(kClientHeight));

    const QFont frameFont = Look::font(QStringLiteral("Arial"), 9.5);
    const QFont smallFont = Look::font(QStringLiteral("Arial"), 8.5);

    // Old ID, new ID and remark are typed here; OK runs btnWriteSlaveID_Click.
    frmAddSlaveID = new QGroupBox(QStringLiteral("Re-Assign DeviceID"), client);
    frmAddSlaveID->setFont(frameFont);
    frmAddSlaveID->setGeometry(Look::rect(120, 120, 6375, 1215));
    Label2 = label(QStringLiteral("Old DeviceID"), frmAddSlaveID, Look::rect(120, 360, 1095, 240), smallFont);
    Label1 =
        label(QStringLiteral("New DeviceID"), frmAddSlaveID, Look::rect(1320, 360, 1095, 240), smallFont);
    Label3 = label(QStringLiteral("Remarks"), frmAddSlaveID, Look::rect(2640, 360, 2280, 240), smallFont);
    txtOldSlaveID = new QLineEdit(frmAddSlaveID);
    txtOldSlaveID->setGeometry(Look::rect(120, 600, 1095, 375));
    txtNewSlaveID = new QLineEdit(frmAddSlaveID);
    txtNewSlaveID->setGeometry(Look::rect(1320, 600, 1095, 375));
    txtNewRemark = new QLineEdit(frmAddSlaveID);
    txtNewRemark->setGeometry(Look::rect(2640, 600, 2280, 375));
    btnWriteSlaveID = new QPushButton(QStringLiteral("OK"), frmAddSlaveID);
    btnWriteSlaveID->setFont(smallFont);
    btnWriteSlaveID->setGeometry(Look::rect(5040, 600, 1215, 375));

    Frame1 = new QGroupBox(QStringLiteral("Devices Information from Database"), client);
    Frame1->setFont(frameFont);
    Frame1->setGeometry(Look::rect(120, 1560, 6375, 3855));
    // Runs of 12 and 32 blanks space the headings apart.
    Label4 = label(QStringLiteral("DeviceID") + QString(12, u' ') + QStringLiteral("Serial Number") +
                       QString(32, u' ') + QStringLiteral("Remarks"),
                   Frame1, Look::rect(240, 360, 5900, 260), smallFont);
    // Shows the node database's rows; LoadNodeList fills it and the zelk functions given it keep
    // it up to date.
    cboSlaveIDList = new QListWidget(Frame1);
    cboSlaveIDList->setGeometry(Look::rect(120, 600, 6135, 2020));
    // Only the check boxes mark rows; no row stays highlighted.
    cboSlaveIDList->setSelectionMode(QAbstractItemView::NoSelection);
    cmdDelfromList = new QPushButton(QStringLiteral("Delete slected item from  List"), Frame1);
    cmdDelfromList->setFont(smallFont);
    cmdDelfromList->setGeometry(Look::rect(1920, 3240, 2415, 375));

    cboConfigBack = new QPushButton(QStringLiteral("Back"), client);
    cboConfigBack->setFont(frameFont);
    cboConfigBack->setGeometry(Look::rect(720, 5520, 1695, 375));
    cmdTestDB = new QPushButton(QStringLiteral("Next"), client);
    cmdTestDB->setFont(frameFont);
    cmdTestDB->setGeometry(Look::rect(3960, 5520, 1815, 375));
    lblconfigure = new QLabel(client);
    lblconfigure->setGeometry(Look::rect(240, 6120, 6255, 495));

    // Only the intervals are set here; neither timer is started until an engine switches it on
    // through its setTimer hook.
    Timing::setInterval(Timer1, kSurveyTickMs);
    Timing::setInterval(Timer2, kDiscoveryTickMs);

    connect(btnWriteSlaveID, &QPushButton::clicked, this, &frmSlaveIDSetup::btnWriteSlaveID_Click);
    connect(cboSlaveIDList, &QListWidget::itemClicked, this, &frmSlaveIDSetup::cboSlaveIDList_Click);
    connect(cmdDelfromList, &QPushButton::clicked, this, &frmSlaveIDSetup::cmdDelfromList_Click);
    connect(cboConfigBack, &QPushButton::clicked, this, &frmSlaveIDSetup::cboConfigBack_Click);
    connect(cmdTestDB, &QPushButton::clicked, this, &frmSlaveIDSetup::cmdTestDB_Click);
    connect(menuImport, &QAction::triggered, this, &frmSlaveIDSetup::menuImport_Click);
    connect(menuExport, &QAction::triggered, this, &frmSlaveIDSetup::menuExport_Click);
    connect(menuBasicSetting, &QAction::triggered, this, &frmSlaveIDSetup::menuBasicSetting_Click);
    connect(menuAdvSetting, &QAction::triggered, this, &frmSlaveIDSetup::menuAdvSetting_Click);
    connect(menuClearDB, &QAction::triggered, this, &frmSlaveIDSetup::menuClearDB_Click);
    connect(menuQuickDiscovery, &QAction::triggered, this, &frmSlaveIDSetup::menuQuickDiscovery_Click);
    connect(menuNormalDiscovery, &QAction::triggered, this, &frmSlaveIDSetup::menuNormalDiscovery_Click);
    connect(menuFullDiscovery, &QAction::triggered, this, &frmSlaveIDSetup::menuFullDiscovery_Click);
    // The survey and the discovery keep the pace they are timed at; a coarse timer may be 5 % off.
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer2.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmSlaveIDSetup::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &frmSlaveIDSetup::Timer2_Timer);
}

// The list is filled from the database, the survey timer is stopped, the serial-match flag is
// reset and the refrigerant table is built.
void frmSlaveIDSetup::Form_Load() {
    LoadNodeList();
    Timer1.stop();
    DB_FW_match = true;
    BuildRefrigerantTable();
}

// Both timers stop before the port closes and frmMain is unloaded; the program end comes last.
void frmSlaveIDSetup::Form_Unload(bool& cancel) {
    Q_UNUSED(cancel);
    Timer1.stop();
    Timer2.stop();
    ClosePort();
    Forms::unload<frmMain>();
    // Every unload of the hub ends the program.
    AppExit::end();
}

// The outcome is kept in m_portOK, which both openPort hooks return and portOK() exposes.
void frmSlaveIDSetup::OpenPort() {
    m_portOK = zelk::OpenPort(SMRX1);
}

// A port that is already closed is left alone.
void frmSlaveIDSetup::ClosePort() {
    if (SMRX1.PortOpen())
        SMRX1.setPortOpen(false);
}

void frmSlaveIDSetup::StopDiscoveryAndSurvey() {
    discovery.Stop();
    survey.Stop();
}

// The engines stop and the port closes before the port setup window is shown.
void frmSlaveIDSetup::cboConfigBack_Click() {
    StopDiscoveryAndSurvey();
    ClosePort();
    Hide();
    Forms::get<frmCommPortSetup>().Show();
}

void frmSlaveIDSetup::menuBasicSetting_Click() {
    StopDiscoveryAndSurvey();
    ClosePort();
    // The basic batch window is shown with lblConfigSet disabled, and the advanced one is hidden,
    // so only one batch window is on screen.
    frmBatchBasic& basic = Forms::get<frmBatchBasic>();
    basic.lblConfigSet->setEnabled(false);
    basic.Show();
    Forms::get<frmBatchAdv>().Hide();
}

void frmSlaveIDSetup::menuAdvSetting_Click() {
    StopDiscoveryAndSurvey();
    ClosePort();
    // Mirrors menuBasicSetting_Click for the advanced window, disabling lblAdvSettingSet and
    // hiding the basic window.
    frmBatchAdv& adv = Forms::get<frmBatchAdv>();
    adv.lblAdvSettingSet->setEnabled(false);
    adv.Show();
    Forms::get<frmBatchBasic>().Hide();
}

void frmSlaveIDSetup::cmdTestDB_Click() {
    // The survey then moves on one step at each Timer1 tick, once its setTimer hook has switched
    // that timer on.
    survey.Start();
}

void frmSlaveIDSetup::Timer1_Timer() {
    survey.Tick();
}

void frmSlaveIDSetup::menuQuickDiscovery_Click() {
    discovery.Start(Discovery::Mode::Fast);
}

void frmSlaveIDSetup::menuNormalDiscovery_Click() {
    discovery.Start(Discovery::Mode::Normal);
}

void frmSlaveIDSetup::menuFullDiscovery_Click() {
    discovery.Start(Discovery::Mode::Slow);
}

void frmSlaveIDSetup::Timer2_Timer() {
    discovery.Tick();
}

Discovery::Hooks frmSlaveIDSetup::discoveryHooks() {
    Discovery::Hooks hooks;
    // Opens the port and reports whether it opened, through m_portOK.
    hooks.openPort = [this] {
        OpenPort();
        return m_portOK;
    };
    hooks.showStatus = [this](const QString& text) { lblconfigure->setText(text); };
    hooks.setBusy = [this](bool busy) { busy ? setCursor(Qt::WaitCursor) : unsetCursor(); };
    // While a discovery runs, only the item of its own mode stays enabled: with Normal running,
    // Fast and Slow are disabled. When it stops, all three are enabled again.
    hooks.setMenus = [this](bool running) {
        const Discovery::Mode mode = discovery.mode();
        menuQuickDiscovery->setEnabled(!running || mode == Discovery::Mode::Fast);
        menuNormalDiscovery->setEnabled(!running || mode == Discovery::Mode::Normal);
        menuFullDiscovery->setEnabled(!running || mode == Discovery::Mode::Slow);
    };
    // Goes through switchTimer, so a timer switched on twice is not restarted.
    hooks.setTimer = [this](bool on) { switchTimer(Timer2, on, kDiscoveryTickMs); };
    // The import replaces the database with the list only after reading all of it.
    hooks.loadList = [this](const QString& path) { ImportNodeFile(path); };
    return hooks;
}

Survey::Hooks frmSlaveIDSetup::surveyHooks() {
    Survey::Hooks hooks;
    hooks.openPort = [this] {
        OpenPort();
        return m_portOK;
    };
    hooks.showStatus = [this](const QString& text) { lblconfigure->setText(text); };
    hooks.setBusy = [this](bool busy) { busy ? setCursor(Qt::WaitCursor) : unsetCursor(); };
    hooks.setTimer = [this](bool on) { switchTimer(Timer1, on, kSurveyTickMs); };
    hooks.showViewer = [this](const QString& fileName, bool match) {
        // A viewer still open from an earlier survey would otherwise go on showing that survey's
        // log and skip this one's serial check. It is closed as by its close box, which takes its
        // own log along, and the viewer loads afresh. (The same name is the same file: the open
        // viewer reads it again.)
        frmTestResult* open = Forms::ifLoaded<frmTestResult>();
        if (open && fileName != logFileName) {
            open->Unload();
            open = nullptr;
        }
        // Stored before the viewer reads them, so both ReadLogFile and a fresh load see this
        // survey's log name and match result.
        logFileName = fileName;
        DB_FW_match = match;
        if (open)
            open->ReadLogFile(fileName);
        Forms::get<frmTestResult>().Show();
    };
    // Unload runs Form_Unload, which ends the program.
    hooks.unloadHub = [this] { Unload(); };
    return hooks;
}

// Off stops the timer; on sets the nominal interval again and starts the timer only if it is idle.
void frmSlaveIDSetup::switchTimer(QTimer& timer, bool on, int nominalMs) {
    if (!on) {
        timer.stop();
        return;
    }
    // Switching on a running timer does not restart it.
    Timing::setInterval(timer, nominalMs);
    if (!timer.isActive())
        timer.start();
}

// --- The network list -------------------------------------------------------------------------

void frmSlaveIDSetup::LoadNodeList() {
    // The free function fills the list widget from the node database.
    zelk::LoadNodeList(*cboSlaveIDList);
}

bool frmSlaveIDSetup::RebuildFromList() {
    return zelk::RebuildFromList(*cboSlaveIDList);
}

bool frmSlaveIDSetup::ClearDatabase() {
    bool statementsRan = false;
    // statementsRan is reported apart from the result, so the window can be reset even when the
    // clear did not fully succeed.
    const bool cleared = zelk::ClearDatabase(*cboSlaveIDList, &statementsRan);
    // Whatever each statement did, the window no longer shows the list it had; a failure has
    // been reported.
    if (statementsRan)
        ForgetClearedList();
    return cleared;
}

// Clears the new ID box and the status label, and sets the serial-match flag back to true.
void frmSlaveIDSetup::ForgetClearedList() {
    txtNewSlaveID->clear();
    lblconfigure->clear();
    DB_FW_match = true;
}

bool frmSlaveIDSetup::CheckDuplicateNode(const QString& deviceIdText, const QString& serial) {
    // Each flag is set from this one result, so no flag from an earlier check survives.
    // AcceptReplacing is accepted but sets dupSerial; DupDeviceId and DupRecord are refused and
    // set their own flag.
    const DuplicateCheck result = zelk::CheckDuplicateNode(*cboSlaveIDList, deviceIdText, serial);
    dupDeviceId = result == DuplicateCheck::DupDeviceId;
    dupSerial = result == DuplicateCheck::AcceptReplacing;
    dupRecord = result == DuplicateCheck::DupRecord;
    return result == DuplicateCheck::Accept || result == DuplicateCheck::AcceptReplacing;
}

void frmSlaveIDSetup::cboSlaveIDList_Click() {
    // Takes away the current row that a click leaves behind.
    cboSlaveIDList->setCurrentRow(-1);
}

void frmSlaveIDSetup::cmdDelfromList_Click() {
    // Deleting goes through RebuildFromList on the list widget; its result is not used here.
    RebuildFromList();
}

void frmSlaveIDSetup::menuClearDB_Click() {
    ClearDatabase();
}

// --- Node list files --------------------------------------------------------------------------

void frmSlaveIDSetup::menuExport_Click() {
    const QString path = Prompts::saveFile(QStringLiteral("Save File(As)"), kTextFilter);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    ExportNodeList(path);
}

void frmSlaveIDSetup::ExportNodeList(const QString& path) {
    // The rows are exported as their display texts, in list order.
    QStringList rows;
    for (int i = 0; i < cboSlaveIDList->count(); ++i)
        rows.append(cboSlaveIDList->item(i)->text());
    zelk::ExportNodeList(path, rows);
}

void frmSlaveIDSetup::menuImport_Click() {
    const QString path = Prompts::openFile(QStringLiteral("Select the ZELK setup file..."), kTextFilter);
    if (path.isEmpty())
        return;
    ImportNodeFile(path);
}

void frmSlaveIDSetup::ImportNodeFile(const QString& path) {
    // A file is imported in three steps: it is read, checked for something to import, and then, in
    // one go, replaces the database's rows.
    const std::optional<NodeListImport> file = ReadNodeListFile(path);
    if (!file) {
        Prompts::message(NodeListUnreadableText(path), QString(), Prompts::Buttons::Ok,
                         Prompts::Icon::Warning);
        return;
    }
    // A wrong file (empty, binary, another encoding) must not wipe the site's list.
    if (!file->replacesList()) {
        Prompts::longMessage(NodeListNothingToImportText(path, *file), QString(), Prompts::Buttons::Ok,
                             Prompts::Icon::Warning);
        return;
    }
    // All refusals in one box: a wrong file of thousands of lines must not bring a box per line.
    if (!file->refusals.isEmpty())
        Prompts::longMessage(NodeListRefusalsText(*file));
    // Emptied and refilled in one transaction: a failure leaves the site's list as it was.
    if (ReplaceWithRows(*cboSlaveIDList, file->rows))
        ForgetClearedList();
}

// --- Re-addressing ----------------------------------------------------------------------------

void frmSlaveIDSetup::btnWriteSlaveID_Click() {
    // Both words of the permission register are needed before the controller is asked anything.
    const std::optional<qint16> locked = GuardValues::deviceIdLocked().valueOrReport();
    // valueOrReport gives nothing once it has reported the problem, so each missing guard value
    // ends the click here.
    if (!locked)
        return;
    const std::optional<qint16> unlocked = GuardValues::deviceIdUnlocked().valueOrReport();
    if (!unlocked)
        return;
    // Granted goes on to the write and leaves the boxes alone; every other status shows its text
    // and clears the old and new ID boxes.
    const IdChangeStatus status = CheckIdChangePermission(*locked, *unlocked);
    QString text;
    switch (status) {
    case IdChangeGranted:
        WriteNewDeviceId();
        return;
    case IdChangeInvalidId:
        text = QStringLiteral("The DeviceId has to be between 1~247");
        break;
    case IdChangeNoAnswer:
        text = QStringLiteral("Device ") + txtOldSlaveID->text() +
               QStringLiteral(" is not an ZELK or not on the network");
        break;
    case IdChangeNotSupported:
        text = QStringLiteral("Only device with Firmware above 21.15.xx.xx.xx can be Re-Assign its Id");
        break;
    case IdChangeUnlockFailed:
        text = QStringLiteral("Communication problem");
        break;
    }
    Prompts::message(text);
    txtOldSlaveID->clear();
    txtNewSlaveID->clear();
}

// The checks run in order: both IDs are valid, the old ID answers, the permission word is locked
// or unlocked, then the unlock is written. For example, a word equal to locked leads to the unlock
// write, and a success there returns Granted.
frmSlaveIDSetup::IdChangeStatus frmSlaveIDSetup::CheckIdChangePermission(qint16 locked, qint16 unlocked) {
    // The port is opened only if it is closed; the result is not checked here, and a failure shows
    // up as NoAnswer.
    if (!SMRX1.PortOpen())
        OpenPort();
    const std::optional<int> oldId = deviceIdEntry(txtOldSlaveID->text());
    const std::optional<int> newId = deviceIdEntry(txtNewSlaveID->text());
    if (!oldId || !newId)
        return IdChangeInvalidId;
    // One word is read from the permission register at the controller's current, old ID.
    std::array<qint16, 1> permission{};
    if (SMRX1.MbReadHoldingRegs(*oldId, REG_DEVICE_ID_PERMISSION, 1, permission) != ModbusMaster::NoError)
        return IdChangeNoAnswer;
    if (permission[0] != locked && permission[0] != unlocked)
        return IdChangeNotSupported;
    // Written even when already unlocked; the firmware keeps it unlocked after the move.
    if (SMRX1.MbPresetSingleReg(*oldId, REG_DEVICE_ID_PERMISSION, unlocked) != ModbusMaster::NoError)
        return IdChangeUnlockFailed;
    return IdChangeGranted;
}

// The boxes are read again here. The ID is written at the old address and the serial is then read
// at the new one.
void frmSlaveIDSetup::WriteNewDeviceId() {
    if (!SMRX1.PortOpen())
        OpenPort();
    const std::optional<int> oldId = deviceIdEntry(txtOldSlaveID->text());
    const std::optional<int> newId = deviceIdEntry(txtNewSlaveID->text());
    if (!oldId || !newId)
        return;
    // On failure the label is made visible and shows the master's last error text.
    if (SMRX1.MbPresetSingleReg(*oldId, REG_DEVICE_ID, static_cast<qint16>(*newId)) !=
        ModbusMaster::NoError) {
        lblconfigure->setVisible(true);
        lblconfigure->setText(SMRX1.LastErrorString());
        return;
    }
    std::array<qint16, 3> words{};
    // The three serial words are read from the new ID, where the controller now answers.
    if (SMRX1.MbReadHoldingRegs(*newId, REG_SERIAL_NUMBER_1, 3, words) != ModbusMaster::NoError) {
        lblconfigure->setVisible(true);
        lblconfigure->setText(QStringLiteral("Retrieve Serial Number wrong!"));
        return;
    }
    // The three words are combined into the serial text that is stored and compared.
    const QString serial = FormatSerialNumber(words[0], words[1], words[2]);

    // The controller answers at its new ID from here on, whatever the database says.
    if (CheckDuplicateNode(QString::number(*newId), serial)) {
        // The boxes are cleared only when the node has been added to the database.
        if (AppendNode(*cboSlaveIDList, *newId, serial, RemarkText(txtNewRemark->text()))) {
            txtNewSlaveID->clear();
            txtNewRemark->clear();
            txtOldSlaveID->clear();
        }
        return;
    }
    // Of the refused results, only a duplicate ID gets a message here; a duplicate record just
    // clears the new ID box, and any other refusal leaves the boxes as they are.
    if (dupDeviceId) {
        Prompts::message(
            QStringLiteral("Invalid input--The DeviceID chosen has already been assigned to other ZELK "
                           "according to the database record.") +
            QStringLiteral("\r\n\r\n") +
            QStringLiteral("You can delete the record from database or use different DeviceID"));
        txtNewSlaveID->clear();
    } else if (dupRecord) {
        txtNewSlaveID->clear();
    }
}

} // namespace zelk
