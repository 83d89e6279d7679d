#include "hub/HubWindow.h"

#include "hub/NodeDatabase.h"
#include "hub/NodeListFile.h"
#include "hub/SurveyLogViewer.h"
#include "link/CommunicationModule.h"
#include "link/GuardValues.h"
#include "link/Navigation.h"
#include "link/OpenPort.h"
#include "link/PortWindow.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/ControlNames.h"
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
constexpr int kReceiveTimeoutMs = 1000;
constexpr int kTransmitTimeoutMs = 500;
constexpr int kClientWidth = 6650;
constexpr int kClientHeight = 6640;
constexpr int kSurveyTickMs = 4000;
constexpr int kDiscoveryTickMs = 1000;

const QString kTextFilter = QStringLiteral("Text Files (*.txt)");

// A device ID typed into the re-addressing boxes: a whole number 1..247 and nothing else. Rounding
// would turn 247.5 into 248 and 0.4 into the broadcast address 0.
std::optional<int> deviceIdEntry(const QString& text) {
    if (!Num::isNumeric(text))
        return std::nullopt;
    const double value = Num::val(text);
    if (value != Num::floorToWhole(value) || !isDeviceId(static_cast<int>(value)))
        return std::nullopt;
    return static_cast<int>(value);
}

QLabel* label(const QString& caption, QWidget* parent, const QRect& where, const QFont& font) {
    auto* l = new QLabel(caption, parent);
    l->setFont(font);
    l->setGeometry(where);
    return l;
}
} // namespace

HubWindow::HubWindow()
    : master(kReceiveTimeoutMs, kTransmitTimeoutMs), discovery(master, discoveryHooks()),
      survey(master, surveyHooks()) {
    setObjectName(QStringLiteral("frmSlaveIDSetup"));
    setWindowTitle(windowCaption());
    master.setLineSettings(QStringLiteral("9600,N,8,2"));

    menuBar = new QMenuBar(this);
    fileMenu = menuBar->addMenu(QStringLiteral("File"));
    importAction = fileMenu->addAction(QStringLiteral("Import"));
    exportAction = fileMenu->addAction(QStringLiteral("Export"));
    configureMenu = menuBar->addMenu(QStringLiteral("ZELK Configure"));
    batchBasicAction = configureMenu->addAction(QStringLiteral("System Configuration"));
    batchAdvancedAction = configureMenu->addAction(QStringLiteral("Advanced Settings"));
    clearDatabaseAction = menuBar->addAction(QStringLiteral("Clear Database"));
    discoveryMenu = menuBar->addMenu(QStringLiteral("Device Discovery"));
    fastDiscoveryAction = discoveryMenu->addAction(QStringLiteral("Fast"));
    normalDiscoveryAction = discoveryMenu->addAction(QStringLiteral("Normal"));
    slowDiscoveryAction = discoveryMenu->addAction(QStringLiteral("Slow"));

    // The client area lies below the menu bar; control positions count from its corner.
    setClientTwips(kClientWidth, kClientHeight);
    const int menuHeight = menuBar->sizeHint().height();
    setFixedSize(width(), height() + menuHeight);
    menuBar->setGeometry(0, 0, width(), menuHeight);
    auto* client = new QWidget(this);
    client->setGeometry(0, menuHeight, Look::px(kClientWidth), Look::px(kClientHeight));

    const QFont frameFont = Look::font(QStringLiteral("Arial"), 9.5);
    const QFont smallFont = Look::font(QStringLiteral("Arial"), 8.5);

    reassignFrame = new QGroupBox(QStringLiteral("Re-Assign DeviceID"), client);
    reassignFrame->setFont(frameFont);
    reassignFrame->setGeometry(Look::rect(120, 120, 6375, 1215));
    oldDeviceIdLabel =
        label(QStringLiteral("Old DeviceID"), reassignFrame, Look::rect(120, 360, 1095, 240), smallFont);
    newDeviceIdLabel =
        label(QStringLiteral("New DeviceID"), reassignFrame, Look::rect(1320, 360, 1095, 240), smallFont);
    remarkLabel =
        label(QStringLiteral("Remarks"), reassignFrame, Look::rect(2640, 360, 2280, 240), smallFont);
    oldDeviceIdEntry = new QLineEdit(reassignFrame);
    oldDeviceIdEntry->setGeometry(Look::rect(120, 600, 1095, 375));
    newDeviceIdEntry = new QLineEdit(reassignFrame);
    newDeviceIdEntry->setGeometry(Look::rect(1320, 600, 1095, 375));
    remarkEntry = new QLineEdit(reassignFrame);
    remarkEntry->setGeometry(Look::rect(2640, 600, 2280, 375));
    reassignButton = new QPushButton(QStringLiteral("OK"), reassignFrame);
    reassignButton->setFont(smallFont);
    reassignButton->setGeometry(Look::rect(5040, 600, 1215, 375));

    nodeListFrame = new QGroupBox(QStringLiteral("Devices Information from Database"), client);
    nodeListFrame->setFont(frameFont);
    nodeListFrame->setGeometry(Look::rect(120, 1560, 6375, 3855));
    nodeListHeaderLabel =
        label(QStringLiteral("DeviceID") + QString(12, u' ') + QStringLiteral("Serial Number") +
                  QString(32, u' ') + QStringLiteral("Remarks"),
              nodeListFrame, Look::rect(240, 360, 5900, 260), smallFont);
    nodeList = new QListWidget(nodeListFrame);
    nodeList->setGeometry(Look::rect(120, 600, 6135, 2020));
    // Only the check boxes mark rows; no row stays highlighted.
    nodeList->setSelectionMode(QAbstractItemView::NoSelection);
    deleteButton = new QPushButton(QStringLiteral("Delete slected item from  List"), nodeListFrame);
    deleteButton->setFont(smallFont);
    deleteButton->setGeometry(Look::rect(1920, 3240, 2415, 375));

    backButton = new QPushButton(QStringLiteral("Back"), client);
    backButton->setFont(frameFont);
    backButton->setGeometry(Look::rect(720, 5520, 1695, 375));
    surveyButton = new QPushButton(QStringLiteral("Next"), client);
    surveyButton->setFont(frameFont);
    surveyButton->setGeometry(Look::rect(3960, 5520, 1815, 375));
    statusLabel = new QLabel(client);
    statusLabel->setGeometry(Look::rect(240, 6120, 6255, 495));

    Timing::setInterval(surveyTimer, kSurveyTickMs);
    Timing::setInterval(discoveryTimer, kDiscoveryTickMs);

    connect(reassignButton, &QPushButton::clicked, this, &HubWindow::onReassignClicked);
    connect(nodeList, &QListWidget::itemClicked, this, &HubWindow::onNodeListClicked);
    connect(deleteButton, &QPushButton::clicked, this, &HubWindow::onDeleteClicked);
    connect(backButton, &QPushButton::clicked, this, &HubWindow::onBackClicked);
    connect(surveyButton, &QPushButton::clicked, this, &HubWindow::onSurveyClicked);
    connect(importAction, &QAction::triggered, this, &HubWindow::onImportChosen);
    connect(exportAction, &QAction::triggered, this, &HubWindow::onExportChosen);
    connect(batchBasicAction, &QAction::triggered, this, &HubWindow::onBatchBasicChosen);
    connect(batchAdvancedAction, &QAction::triggered, this, &HubWindow::onBatchAdvancedChosen);
    connect(clearDatabaseAction, &QAction::triggered, this, &HubWindow::onClearDatabaseChosen);
    connect(fastDiscoveryAction, &QAction::triggered, this, &HubWindow::onFastDiscoveryChosen);
    connect(normalDiscoveryAction, &QAction::triggered, this, &HubWindow::onNormalDiscoveryChosen);
    connect(slowDiscoveryAction, &QAction::triggered, this, &HubWindow::onSlowDiscoveryChosen);
    // The survey and the discovery keep the pace they are timed at; a coarse timer may be 5 % off.
    surveyTimer.setTimerType(Qt::PreciseTimer);
    discoveryTimer.setTimerType(Qt::PreciseTimer);
    connect(&surveyTimer, &QTimer::timeout, this, &HubWindow::onSurveyTick);
    connect(&discoveryTimer, &QTimer::timeout, this, &HubWindow::onDiscoveryTick);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(reassignFrame, "frmAddSlaveID");
    nameControl(oldDeviceIdLabel, "Label2");
    nameControl(newDeviceIdLabel, "Label1");
    nameControl(remarkLabel, "Label3");
    nameControl(oldDeviceIdEntry, "txtOldSlaveID");
    nameControl(newDeviceIdEntry, "txtNewSlaveID");
    nameControl(remarkEntry, "txtNewRemark");
    nameControl(reassignButton, "btnWriteSlaveID");
    nameControl(nodeListFrame, "Frame1");
    nameControl(nodeListHeaderLabel, "Label4");
    nameControl(nodeList, "cboSlaveIDList");
    nameControl(deleteButton, "cmdDelfromList");
    nameControl(backButton, "cboConfigBack");
    nameControl(surveyButton, "cmdTestDB");
    nameControl(statusLabel, "lblconfigure");
    nameControl(menuBar, "menuBar");
    nameControl(fileMenu, "menuFile");
    nameControl(importAction, "menuImport");
    nameControl(exportAction, "menuExport");
    nameControl(configureMenu, "menuConfig");
    nameControl(batchBasicAction, "menuBasicSetting");
    nameControl(batchAdvancedAction, "menuAdvSetting");
    nameControl(clearDatabaseAction, "menuClearDB");
    nameControl(discoveryMenu, "menuDeviceDiscoery");
    nameControl(fastDiscoveryAction, "menuQuickDiscovery");
    nameControl(normalDiscoveryAction, "menuNormalDiscovery");
    nameControl(slowDiscoveryAction, "menuFullDiscovery");
    nameControl(&surveyTimer, "Timer1");
    nameControl(&discoveryTimer, "Timer2");
}

void HubWindow::onLoad() {
    loadNodeList();
    surveyTimer.stop();
    m_allSerialsMatch = true;
    buildRefrigerantTable();
}

void HubWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    surveyTimer.stop();
    discoveryTimer.stop();
    closePort();
    navigation().unloadConsole();
    // Every unload of the hub ends the program.
    AppExit::end();
}

void HubWindow::openPort() {
    m_portOK = zelk::openPort(master);
}

void HubWindow::closePort() {
    if (master.isOpen())
        master.close();
}

void HubWindow::releasePort() {
    closePort();
}

void HubWindow::forgetSerialMismatch() {
    m_allSerialsMatch = true;
}

void HubWindow::stopDiscoveryAndSurvey() {
    discovery.stop();
    survey.stop();
}

void HubWindow::onBackClicked() {
    stopDiscoveryAndSurvey();
    closePort();
    hide();
    Forms::get<PortWindow>().show();
}

void HubWindow::onBatchBasicChosen() {
    stopDiscoveryAndSurvey();
    closePort();
    navigation().showBatchBasicFromHub();
    navigation().hideBatchAdvanced();
}

void HubWindow::onBatchAdvancedChosen() {
    stopDiscoveryAndSurvey();
    closePort();
    navigation().showBatchAdvancedFromHub();
    navigation().hideBatchBasic();
}

void HubWindow::onSurveyClicked() {
    survey.start();
}

void HubWindow::onSurveyTick() {
    survey.tick();
}

void HubWindow::onFastDiscoveryChosen() {
    discovery.start(Discovery::Mode::Fast);
}

void HubWindow::onNormalDiscoveryChosen() {
    discovery.start(Discovery::Mode::Normal);
}

void HubWindow::onSlowDiscoveryChosen() {
    discovery.start(Discovery::Mode::Slow);
}

void HubWindow::onDiscoveryTick() {
    discovery.tick();
}

Discovery::Hooks HubWindow::discoveryHooks() {
    Discovery::Hooks hooks;
    hooks.openPort = [this] {
        openPort();
        return m_portOK;
    };
    hooks.showStatus = [this](const QString& text) { statusLabel->setText(text); };
    hooks.setBusy = [this](bool busy) { busy ? setCursor(Qt::WaitCursor) : unsetCursor(); };
    hooks.setMenus = [this](bool running) {
        const Discovery::Mode mode = discovery.mode();
        fastDiscoveryAction->setEnabled(!running || mode == Discovery::Mode::Fast);
        normalDiscoveryAction->setEnabled(!running || mode == Discovery::Mode::Normal);
        slowDiscoveryAction->setEnabled(!running || mode == Discovery::Mode::Slow);
    };
    hooks.setTimer = [this](bool on) { switchTimer(discoveryTimer, on, kDiscoveryTickMs); };
    // The import replaces the database with the list only after reading all of it.
    hooks.loadList = [this](const QString& path) { importNodeFile(path); };
    return hooks;
}

Survey::Hooks HubWindow::surveyHooks() {
    Survey::Hooks hooks;
    hooks.openPort = [this] {
        openPort();
        return m_portOK;
    };
    hooks.showStatus = [this](const QString& text) { statusLabel->setText(text); };
    hooks.setBusy = [this](bool busy) { busy ? setCursor(Qt::WaitCursor) : unsetCursor(); };
    hooks.setTimer = [this](bool on) { switchTimer(surveyTimer, on, kSurveyTickMs); };
    hooks.showViewer = [this](const QString& fileName, bool match) {
        // A viewer still open from an earlier survey would otherwise go on showing that survey's
        // log and skip this one's serial check. It is closed as by its close box, which takes its
        // own log along, and the viewer loads afresh. (The same name is the same file: the open
        // viewer reads it again.)
        SurveyLogViewer* open = Forms::ifLoaded<SurveyLogViewer>();
        if (open && fileName != m_logFileName) {
            open->unload();
            open = nullptr;
        }
        m_logFileName = fileName;
        m_allSerialsMatch = match;
        if (open)
            open->readLogFile(fileName);
        Forms::get<SurveyLogViewer>().show();
    };
    hooks.unloadHub = [this] { unload(); };
    return hooks;
}

void HubWindow::switchTimer(QTimer& timer, bool on, int nominalMs) {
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

void HubWindow::loadNodeList() {
    zelk::loadNodeList(*nodeList);
}

bool HubWindow::rebuildFromList() {
    return zelk::rebuildFromList(*nodeList);
}

bool HubWindow::clearDatabase() {
    bool statementsRan = false;
    bool nodesEmptied = false;
    const bool cleared = zelk::clearDatabase(*nodeList, &statementsRan, &nodesEmptied);
    // Whatever each statement did, the window no longer shows the list it had; a failure has
    // been reported. A serial mismatch the survey found stays known while its nodes are listed.
    if (statementsRan) {
        newDeviceIdEntry->clear();
        statusLabel->clear();
    }
    if (nodesEmptied)
        m_allSerialsMatch = true;
    return cleared;
}

void HubWindow::forgetClearedList() {
    newDeviceIdEntry->clear();
    statusLabel->clear();
    m_allSerialsMatch = true;
}

DuplicateVerdict HubWindow::checkDuplicateNode(const QString& deviceIdText, const QString& serial) {
    const DuplicateVerdict verdict = zelk::checkDuplicateNode(*nodeList, deviceIdText, serial);
    dupDeviceId = verdict.check == DuplicateCheck::DupDeviceId;
    dupSerial = verdict.check == DuplicateCheck::AcceptReplacing;
    dupRecord = verdict.check == DuplicateCheck::DupRecord;
    return verdict;
}

void HubWindow::onNodeListClicked() {
    nodeList->setCurrentRow(-1);
}

void HubWindow::onDeleteClicked() {
    rebuildFromList();
}

void HubWindow::onClearDatabaseChosen() {
    // A menu-bar title, opened on the way to another menu: the site's list and its remarks must not
    // go with one click, nor with Enter or Escape.
    if (Prompts::askNoByDefault(QStringLiteral("Do you want to clear the database?\r\nEvery device of "
                                               "the list and its remarks will be deleted.")) !=
        Prompts::Answer::Yes)
        return;
    clearDatabase();
}

// --- Node list files --------------------------------------------------------------------------

void HubWindow::onExportChosen() {
    // A name typed without an extension gets ".txt", or the Import dialog's filter would hide the file.
    const QString path =
        Prompts::saveFile(QStringLiteral("Save File(As)"), kTextFilter, QString(), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    exportNodeList(path);
}

void HubWindow::exportNodeList(const QString& path) {
    // The empty list of a failed load is not the site's: written out it could replace a good backup,
    // and that file, imported, would empty the site.
    if (!loadListAgainIfNotLoaded(*nodeList))
        return;
    QStringList rows;
    for (int i = 0; i < nodeList->count(); ++i)
        rows.append(nodeList->item(i)->text());
    zelk::exportNodeList(path, rows);
}

void HubWindow::onImportChosen() {
    const QString path = Prompts::openFile(QStringLiteral("Select the ZELK setup file..."), kTextFilter);
    if (path.isEmpty())
        return;
    importNodeFile(path);
}

void HubWindow::importNodeFile(const QString& path) {
    const FileRead<NodeListImport> file = readNodeListFile(path);
    if (!file) {
        Prompts::message(nodeListUnreadableText(path, file.failure()), QString(), Prompts::Buttons::Ok,
                         Prompts::Icon::Warning);
        return;
    }
    if (!file->refusedWhole.isEmpty()) {
        Prompts::message(file->refusedWhole, QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
        return;
    }
    // A wrong file (empty, a single line of text, another program's list) must not wipe the site's
    // list.
    if (!file->replacesList()) {
        Prompts::longMessage(nodeListNothingToImportText(path, *file), QString(), Prompts::Buttons::Ok,
                             Prompts::Icon::Warning);
        return;
    }
    // All refusals in one box: a wrong file of thousands of lines must not bring a box per line.
    if (!file->refusals.isEmpty())
        Prompts::longMessage(nodeListRefusalsText(*file));
    // Emptied and refilled in one transaction: a failure leaves the site's list as it was.
    if (replaceWithRows(*nodeList, file->rows))
        forgetClearedList();
}

// --- Re-addressing ----------------------------------------------------------------------------

void HubWindow::onReassignClicked() {
    // Both words of the permission register are needed before the controller is asked anything.
    const std::optional<qint16> locked = GuardValues::deviceIdLocked().valueOrReport();
    if (!locked)
        return;
    const std::optional<qint16> unlocked = GuardValues::deviceIdUnlocked().valueOrReport();
    if (!unlocked)
        return;
    const IdChangeStatus status = checkIdChangePermission(*locked, *unlocked);
    QString text;
    switch (status) {
    case IdChangeGranted:
        writeNewDeviceId();
        return;
    case IdChangeInvalidId:
        text = QStringLiteral("The DeviceId has to be between 1~247");
        break;
    case IdChangeNoAnswer:
        text = QStringLiteral("Device ") + oldDeviceIdEntry->text() +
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
    oldDeviceIdEntry->clear();
    newDeviceIdEntry->clear();
}

HubWindow::IdChangeStatus HubWindow::checkIdChangePermission(qint16 locked, qint16 unlocked) {
    if (!master.isOpen())
        openPort();
    const std::optional<int> oldId = deviceIdEntry(oldDeviceIdEntry->text());
    const std::optional<int> newId = deviceIdEntry(newDeviceIdEntry->text());
    if (!oldId || !newId)
        return IdChangeInvalidId;
    std::array<qint16, 1> permission{};
    if (master.readHoldingRegisters(*oldId, REG_DEVICE_ID_PERMISSION, 1, permission) != ModbusMaster::NoError)
        return IdChangeNoAnswer;
    if (permission[0] != locked && permission[0] != unlocked)
        return IdChangeNotSupported;
    // Written even when already unlocked; the firmware keeps it unlocked after the move.
    if (master.writeSingleRegister(*oldId, REG_DEVICE_ID_PERMISSION, unlocked) != ModbusMaster::NoError)
        return IdChangeUnlockFailed;
    return IdChangeGranted;
}

void HubWindow::writeNewDeviceId() {
    if (!master.isOpen())
        openPort();
    const std::optional<int> oldId = deviceIdEntry(oldDeviceIdEntry->text());
    const std::optional<int> newId = deviceIdEntry(newDeviceIdEntry->text());
    if (!oldId || !newId)
        return;
    if (master.writeSingleRegister(*oldId, REG_DEVICE_ID, static_cast<qint16>(*newId)) !=
        ModbusMaster::NoError) {
        statusLabel->setVisible(true);
        statusLabel->setText(master.lastErrorText());
        return;
    }
    std::array<qint16, 3> words{};
    if (master.readHoldingRegisters(*newId, REG_SERIAL_NUMBER_1, 3, words) != ModbusMaster::NoError) {
        statusLabel->setVisible(true);
        statusLabel->setText(QStringLiteral("Retrieve Serial Number wrong!"));
        return;
    }
    const QString serial = formatSerialNumber(words[0], words[1], words[2]);

    // The controller answers at its new ID from here on, whatever the database says: a database
    // that fails now must not leave the operator looking for it at the old one.
    const QString nowAnswers = QStringLiteral("The ZELK at DeviceID %1 now answers at DeviceID %2. ")
                                   .arg(QString::number(*oldId), QString::number(*newId));
    const QString listUnchanged =
        nowAnswers + QStringLiteral("The node list has not been changed: where it listed this ZELK, it "
                                    "still holds the old DeviceID %1.")
                         .arg(*oldId);
    const DuplicateVerdict verdict = checkDuplicateNode(QString::number(*newId), serial);
    if (!verdict.status) {
        reportFailure(verdict.status, listUnchanged);
        return;
    }
    if (verdict.accepted()) {
        // A check that found the serial under another ID has taken that entry out of the list.
        const QString notAdded =
            dupSerial
                ? nowAnswers + QStringLiteral("Its earlier entry has been removed from the node list, and it "
                                              "could not be added under the new DeviceID.")
                : listUnchanged;
        const DatabaseStatus added = appendNode(*nodeList, *newId, serial, remarkText(remarkEntry->text()));
        if (!added) {
            reportFailure(added, notAdded);
            return;
        }
        newDeviceIdEntry->clear();
        remarkEntry->clear();
        oldDeviceIdEntry->clear();
        return;
    }
    if (dupDeviceId) {
        Prompts::message(
            QStringLiteral("Invalid input--The DeviceID chosen has already been assigned to other ZELK "
                           "according to the database record.") +
            QStringLiteral("\r\n\r\n") +
            QStringLiteral("You can delete the record from database or use different DeviceID"));
        newDeviceIdEntry->clear();
    } else if (dupRecord) {
        newDeviceIdEntry->clear();
    }
}

} // namespace zelk
