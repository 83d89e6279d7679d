#include "console/ConsoleWindow.h"

#include "console/TypedCharacterFilter.h"
#include "link/CommunicationModule.h"
#include "link/Navigation.h"
#include "link/NodeItemText.h"
#include "link/OpenPort.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/ScopedFlag.h"
#include "platform/Timing.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <exception>
#include <new>
#include <span>

namespace zelk {

namespace {

constexpr int kStartupDelayMs = 1500;
// After each load the first multi-node tick comes later than the ones that follow it.
constexpr int kFirstMultiNodeTickMs = 2000;
constexpr int kMultiNodeTickMs = 1000;
constexpr int kPausedMarkerTickMs = 1000;
constexpr int kPortReopenWaitMs = 200;

const QString kRecordingData = QStringLiteral("Recording Data");
const QString kRecordingMultiData = QStringLiteral("Recording Multi Data");
const QString kTimedOutLogNotice = QStringLiteral("ZELK communication timedout;");
const QString kInitialisingLogNotice = QStringLiteral("Initialization");

// A failure of the program itself (the master reports the line's failures as result codes):
// "System17 Error ", the number, "-" and the description.
QString pollErrorText(const std::exception& error) {
    int number = 0;
    QString description = QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        number = 7;
        description = QStringLiteral("Out of memory");
    }
    return QStringLiteral("System17 Error ") + QString::number(number) + QLatin1Char('-') + description;
}

} // namespace

template <typename Body> void ConsoleWindow::runTick(Body body) {
    if (m_tickRunning)
        return;
    const ScopedFlag running(m_tickRunning);
    body();
}

ConsoleWindow::~ConsoleWindow() {
    closePort();
}

// ---- Load, node list and node selection ----

void ConsoleWindow::onLoad() {
    resetNodeStates(mod().nodeCount);
    mod().guiVersion = windowTitle();

    advancedPage->resetSchemeChoices();

    statusPollTimer.setEnabled(false);
    roundPollTimer.setEnabled(false);
    statusPollTimer.setInterval(refreshIntervalMs(refreshRateBox->currentText()));
    roundPollTimer.setInterval(kFirstMultiNodeTickMs);

    viewPlotButton->setEnabled(true);
    refreshRateLabel->hide();
    refreshRateBox->hide();
    firmwareUpdateButton->show();
    firmwareUpdateButton->setEnabled(true);

    pages->setCurrentIndex(kConfigurationPage);
    m_firstPollRoundDone = 0;
    showUnitsControls(false);
    showRecordControls(false);

    startupTimer.setInterval(kStartupDelayMs);
    startupTimer.setEnabled(true);
    setCursor(Qt::WaitCursor);
    showNotice(LineNotice::Communicating, QStringLiteral("Communicating ...."), Look::Green);

    m_units.C_to_F = Units::C_to_F(UnitSystem::IMP);
    m_units.kPa_bar_psi = Units::kPa_bar_psi(UnitSystem::IMP);
    m_nextPolledNode = 1;
    m_nodeCountAtLoad = mod().nodeCount;
    m_units.appliedUnitsText = Units::kIMPText;

    buildRefrigerantTable();

    recordAllButton->hide();
    recordButton->hide();
    const bool several = m_nodeCountAtLoad > 1;
    recordAllButton->setEnabled(several);
    recordButton->setEnabled(!several);
    diagnosticsButton->show();
    diagnosticsButton->setEnabled(true);

    ++m_loadCount;
    if (m_loadCount == 1)
        m_axisLimits = AxisLimits{};
    m_lastRefreshSeconds = refreshSeconds(refreshRateBox->currentText());

    if (m_nodeCountAtLoad > 0)
        loadNodeList();
    Look::setBackColour(*nodeSelector, Look::SystemWindowBackground);
}

void ConsoleWindow::resetNodeStates(int nodeCount) {
    m_nodeStates.assign(static_cast<std::size_t>(std::max(nodeCount, 0) + 1), ConsoleNodeState{});
}

ConsoleNodeState* ConsoleWindow::nodeState(NodeNumber node) {
    return const_cast<ConsoleNodeState*>(std::as_const(*this).nodeState(node));
}

const ConsoleNodeState* ConsoleWindow::nodeState(NodeNumber node) const {
    if (node.isNone())
        return nullptr;
    const bool held = node.value() >= 1 && node.value() <= nodeStateCount();
    Q_ASSERT(held);
    return held ? &m_nodeStates[static_cast<std::size_t>(node.value() - 1)] : nullptr;
}

void ConsoleWindow::countPoll(NodeNumber node) {
    if (ConsoleNodeState* state = nodeState(node))
        ++state->pollCount;
}

bool ConsoleWindow::pollMissed(NodeNumber node) const {
    const ConsoleNodeState* state = nodeState(node);
    return state && state->pollCount > state->readCount;
}

void ConsoleWindow::restartPollCount(NodeNumber node) {
    if (ConsoleNodeState* state = nodeState(node)) {
        state->pollCount = 0;
        state->readCount = 0;
    }
}

void ConsoleWindow::loadNodeList() {
    // A database that cannot be read leaves the lists as they are.
    bool first = true;
    for (const NodeItem& item : nodeItemsOfDatabase()) {
        nodeSelector->addItem(item.text, nodeItemData(item));
        addPlotNodeItem(item);
        if (!first)
            continue;
        first = false;
        // Selecting the first node is a selection like the user's: its handler runs before the load
        // goes on.
        nodeSelector->setCurrentIndex(nodeSelector->count() - 1);
        onNodeChosen();
        if (!noNodeSelected())
            configurationPage->read(selectedItem().deviceId);
        setPageAvailable(kAdvancedPage, configurationPage->controlModeChosen());
    }
}

void ConsoleWindow::onNodeChosen() {
    if (!master.isOpen())
        openPort();
    clearLineText();
    const QString text = nodeSelector->currentText();
    // An item that names no device ID of the node table selects no node (node number 0): nothing is
    // read for it and no cache entry is used.
    currentDeviceId = static_cast<qint16>(selectedItem().deviceId);
    currentNode = static_cast<qint16>(mod().nodeOfDeviceId(currentDeviceId));
    const NodeEntry& chosen = mod().node(NodeNumber(currentNode));

    switch (pages->currentIndex()) {
    case kConfigurationPage:
        onPageChosen();
        if (!noNodeSelected())
            configurationPage->read(currentDeviceId);
        break;
    case kAdvancedPage:
        onPageChosen();
        if (isSensor(chosen.mode)) {
            diagnosticsButton->setEnabled(false);
            Prompts::message(QStringLiteral("there is no advanced settings for ") + text, QString(),
                             Prompts::Buttons::Ok, Prompts::Icon::Information);
            pages->setCurrentIndex(kConfigurationPage);
        } else {
            diagnosticsButton->setEnabled(true);
            if (!noNodeSelected())
                advancedPage->read(currentDeviceId);
        }
        break;
    default:
        onPageChosen();
        deviceModeLabel->setText(deviceModeText(chosen.mode));
        firmwareVersionBox->setText(chosen.firmwareVersion);
        {
            const bool sensor = isSensor(chosen.mode);
            diagnosticsButton->setEnabled(!sensor);
            setPageAvailable(kAdvancedPage, !sensor);
        }
        clearLineText();
        setLineColour(Look::Red);
        break;
    }
}

bool ConsoleWindow::noNodeSelected() const {
    // The empty selector and the "----- Select -------" text carry no device ID.
    return mod().nodeOfDeviceId(selectedItem().deviceId) == 0;
}

NodeItem ConsoleWindow::selectedItem() const {
    return nodeItemOfData(nodeSelector->currentData());
}

QString ConsoleWindow::nodeItemText(NodeNumber node) const {
    const int row = node.value() - 1;
    if (row < 0 || row >= nodeSelector->count())
        return QString();
    return nodeSelector->itemText(row);
}

bool ConsoleWindow::isSelectedNode(NodeNumber node) const {
    const int row = node.value() - 1;
    if (row < 0 || row >= nodeSelector->count() || nodeSelector->currentIndex() < 0)
        return false;
    return nodeSelector->currentIndex() == row;
}

void ConsoleWindow::onStartupTick() {
    runTick([this] {
        // The operator may have opened another page before this step came due. That page keeps its
        // work: on the Status page a configuration read would stop polling and hide the recording
        // controls without a word.
        const bool onConfigurationPage = pages->currentIndex() == kConfigurationPage;
        if (onConfigurationPage)
            clearLineText();
        unsetCursor();
        Look::setBackColour(*nodeSelector, Look::SystemWindowBackground);
        nodeSelectorLabel->setFont(Look::font(QStringLiteral("Arial"), 11, true));
        startupTimer.setEnabled(false);
        setPageAvailable(kStatusPage, true);
        setPageAvailable(kConfigurationPage, true);
        if (!onConfigurationPage)
            return;
        if (configurationPage->controlModeChosen()) {
            setPageAvailable(kAdvancedPage, true);
            if (!noNodeSelected())
                configurationPage->read(selectedItem().deviceId);
        } else {
            setPageAvailable(kAdvancedPage, false);
        }
        showRecordControls(false);
        viewPlotButton->hide();
        unsetCursor();
    });
}

void ConsoleWindow::showRecordControls(bool show) {
    // By the node table, not by the console's copy of its size.
    const bool single = mod().nodeCount == 1;
    recordButton->setVisible(show && single);
    recordButton->setEnabled(show && single);
    recordAllButton->setVisible(show && !single);
    recordAllButton->setEnabled(show && !single);
    refreshRateLabel->setVisible(show && single);
    refreshRateBox->setVisible(show && single);
}

void ConsoleWindow::showUnitsControls(bool show) {
    unitsLabel->setVisible(show);
    unitsBox->setVisible(show);
    viewPlotButton->setVisible(show);
    showRecordControls(show);
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!typesCharacter(*key))
        return Form::eventFilter(watched, event);
    if (watched == unitsBox || watched == refreshRateBox)
        return true;
    if (watched == nodeSelector) {
        const QChar c = key->text().at(0);
        const bool passes = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                            c == QLatin1Char(' ') || c == QLatin1Char('\b') ||
                            key->key() == Qt::Key_Backspace;
        return !passes;
    }
    return Form::eventFilter(watched, event);
}

// ---- The ways to the other windows ----

void ConsoleWindow::onViewPlotClicked() {
    navigation().clearTrendNodes();
    ++plotViewCount;
    if (plotViewCount == 1)
        navigation().clearTrendHistoriesOnNextActivation();
    // A database that cannot be read leaves the list empty, and the window is shown all the same.
    navigation().fillTrendNodes(nodeItemsOfDatabase());
    // The console's node; one the plot list does not hold leaves it without a selection.
    navigation().selectTrendNode(selectedItem());
    navigation().showTrend();
}

void ConsoleWindow::onFirmwareUpdateClicked() {
    mod().handedOverNode = selectedItem();
    // The hand-off window first, so the program always has a window on the screen. The console's
    // port and timers stay as they are: the hand-off window releases the port before it uses the line.
    navigation().showFirmwareHandOff();
    hide();
    hidePlotWindow();
}

void ConsoleWindow::onBackToSetupClicked() {
    unsetCursor();
    plotViewCount = 0;
    closePort();
    showRecordControls(false);
    // A recording ends here, with a look of its own (the caption's blank, the button's own font).
    const auto stopRecording = [](bool& recording, QPushButton& button, const QString& idleCaption) {
        recording = false;
        Look::setBackColour(button, Look::SystemButtonFace);
        button.setText(idleCaption);
        QFont f = button.font();
        f.setPointSizeF(11);
        button.setFont(f);
    };
    if (m_singleRecording)
        stopRecording(m_singleRecording, *recordButton, QStringLiteral("Record Data "));
    if (m_multiRecording)
        stopRecording(m_multiRecording, *recordAllButton, QStringLiteral("Record Multi Data "));
    startupTimer.setEnabled(false);
    roundPollTimer.setEnabled(false);
    statusPollTimer.setEnabled(false);
    Look::setBackColour(*nodeSelector, Look::SystemWindowBackground);
    nodeSelector->clear();
    QFont nodeIdFont = nodeSelectorLabel->font();
    nodeIdFont.setPointSizeF(11);
    nodeIdFont.setBold(false);
    nodeSelectorLabel->setFont(nodeIdFont);
    Look::setForeColour(*nodeSelectorLabel, Look::Black);
    diagnosticsButton->setEnabled(true);
    clearPlotNodeList();
    // The hub first, so the program always has a window on the screen.
    navigation().showHub();
    hide();
    hidePlotWindow();
    pages->setCurrentIndex(kConfigurationPage);
}

void ConsoleWindow::onDiagnosticsClicked() {
    if (m_extrasUnlocked) {
        // Locks the extras again; the rest of what the unlock changed stays.
        lockExtras();
        return;
    }
    // What "Cancel" in the dialog gives back on a settings page.
    m_pausedMarkerBeforeDiagnostics = pausedMarkerTimer.enabled();
    // The dialog's own master takes the port.
    closePort();
    roundPollTimer.setEnabled(false);
    statusPollTimer.setEnabled(false);
    pausedMarkerTimer.setEnabled(false);
    navigation().showFactoryAccess();
}

void ConsoleWindow::resumeAfterDiagnostics() {
    // The Status page polls again; a settings page keeps polling paused, with its marker as it was.
    // The port is taken again by the next request.
    if (pages->currentIndex() == kStatusPage)
        resumePolling();
    else
        pausedMarkerTimer.setEnabled(m_pausedMarkerBeforeDiagnostics);
}

void ConsoleWindow::pauseForFactoryDiagnostics() {
    // Polling stays off while the controller is in factory diagnostics. A recording gets no rows
    // any more, so it ends, as the operator's own click would end it, and the line says why the
    // values stand still.
    if (m_singleRecording)
        stopSingleRecording();
    if (m_multiRecording)
        stopMultiRecording();
    setPollTimers(false, false);
    pausedMarkerTimer.setEnabled(false);
    showNotice(LineNotice::Paused, DataLogFile::pausedStatusText(), Look::Red);
}

// ---- Ending ----

void ConsoleWindow::onExitClicked() {
    closePort();
    navigation().unloadSurveyLogViewer();
    unloadPlotWindow();
    // The console's own unload unloads the hub and ends the program.
    unload();
}

void ConsoleWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    closePort();
    navigation().unloadHub();
    AppExit::end();
}

// ---- The port ----

void ConsoleWindow::openPort() {
    m_portOK = false;
    try {
        m_portOK = zelk::openPort(master);
    } catch (const std::exception& error) {
        m_portOK = false;
        Prompts::message(pollErrorText(error));
    }
}

void ConsoleWindow::closePort() {
    if (master.isOpen())
        master.close();
}

// ---- What the settings pages ask of the console ----

bool ConsoleWindow::reopenPort() {
    closePort();
    Timing::wait(kPortReopenWaitMs);
    openPort();
    return m_portOK;
}

void ConsoleWindow::openPortIfClosed() {
    if (!master.isOpen())
        openPort();
}

int ConsoleWindow::takeSelectedNodeForWrite() {
    currentDeviceId = static_cast<qint16>(selectedItem().deviceId);
    currentNode = static_cast<qint16>(mod().nodeOfDeviceId(currentDeviceId));
    return currentDeviceId;
}

void ConsoleWindow::recordFrequency(int node, const QString& text) {
    // The table may have grown since the console's records were made.
    if (node >= 1 && node <= nodeStateCount())
        nodeState(NodeNumber(node))->frequencyText = text;
}

void ConsoleWindow::pauseForSettingsRead() {
    setPollTimers(false, false);
    pausedMarkerTimer.setEnabled(true);
}

void ConsoleWindow::showUnitsChoice() {
    unitsLabel->show();
    unitsBox->show();
}

void ConsoleWindow::configurationReadFailed() {
    setLineText(LineNotice::ConfigReadFailed, SystemConfig::kReadFailedText);
    setLineColour(Look::Red);
}

void ConsoleWindow::valvePwmReadFailed() {
    setLineShown(true);
    setLineText(LineNotice::ValvePwmReadFailed, SystemConfig::kValvePwmReadFailedText);
}

void ConsoleWindow::advancedReadFailed() {
    setLineText(LineNotice::AdvancedReadFailed, AdvancedSettings::kReadFailedText);
}

void ConsoleWindow::settingsWriteFailed(const QString& lineError) {
    setLineShown(true);
    setLineText(LineNotice::LineError, lineError);
}

void ConsoleWindow::setDiagnosticsEnabled(bool enabled) {
    diagnosticsButton->setEnabled(enabled);
}

void ConsoleWindow::showRefreshRateChoice(bool shown) {
    refreshRateLabel->setVisible(shown);
    refreshRateBox->setVisible(shown);
}

void ConsoleWindow::setCurrentPage(int page) {
    pages->setCurrentIndex(page);
}

void ConsoleWindow::lockExtras() {
    setExtrasUnlocked(false);
    advancedPage->setExtrasShown(false);
}

// ---- What the other windows ask of the console ----

void ConsoleWindow::unlockExtras() {
    // The page change runs the page handling (the advanced settings read) first.
    pages->setCurrentIndex(kAdvancedPage);
    advancedPage->setExtrasShown(true);
    recordButton->hide();
    recordButton->setEnabled(false);
    recordAllButton->hide();
    recordAllButton->setEnabled(false);
    refreshRateLabel->hide();
    refreshRateBox->hide();
    viewPlotButton->hide();
    firmwareUpdateButton->hide();
    firmwareUpdateButton->setEnabled(false);
    setExtrasUnlocked(true);
}

void ConsoleWindow::setExtrasUnlocked(bool unlocked) {
    m_extrasUnlocked = unlocked;
    Look::setBackColour(*diagnosticsButton, unlocked ? Look::Green : Look::SystemButtonFace);
}

bool ConsoleWindow::extrasUnlocked() const {
    return m_extrasUnlocked;
}

int ConsoleWindow::selectedNodeDeviceId() const {
    // An item that names no node of the table is never addressed.
    const int deviceId = selectedItem().deviceId;
    return mod().nodeOfDeviceId(deviceId) > 0 ? deviceId : 0;
}

void ConsoleWindow::releasePort() {
    closePort();
}

void ConsoleWindow::reloadNodeList() {
    // Emptied first, or the load would list every node twice.
    nodeSelector->clear();
    onLoad();
}

void ConsoleWindow::plotWindowClosed() {
    viewPlotButton->setText(QStringLiteral("View Plot(s)"));
}

bool ConsoleWindow::takePlotHistoryReset(bool firstViewPending) {
    if (!((plotViewCount == 1 && firstViewPending) || plotRefreshChanged))
        return false;
    plotRefreshChanged = false;
    plotViewCount = 2;
    return true;
}

QString ConsoleWindow::refreshRateText() const {
    return refreshRateBox->currentText();
}

void ConsoleWindow::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// ---- Tab pages ----

void ConsoleWindow::setPageAvailable(int page, bool available) {
    if (page < kStatusPage || page > kAdvancedPage)
        return;
    m_pageAvailable[static_cast<std::size_t>(page)] = available;
    QTabBar* bar = pages->tabBar();
    if (available || page != pages->currentIndex()) {
        bar->setTabEnabled(page, available);
        return;
    }
    // The current page stays current when it becomes unavailable; only choosing it again is barred.
    // The tab bar would move to another page on its own, which is no page change of ours.
    const QSignalBlocker quiet(bar);
    bar->setTabEnabled(page, false);
    bar->setCurrentIndex(page);
}

bool ConsoleWindow::isPageAvailable(int page) const {
    if (page < kStatusPage || page > kAdvancedPage)
        return false;
    return m_pageAvailable[static_cast<std::size_t>(page)];
}

void ConsoleWindow::onPageChosen() {
    unitsLabel->show();
    unitsBox->show();
    configurationPage->hideRangeHints();
    advancedPage->hideRangeHints();

    const NodeItem chosenItem = selectedItem();
    switch (pages->currentIndex()) {
    case kStatusPage:
        viewPlotButton->show();
        viewPlotButton->setEnabled(true);
        firmwareUpdateButton->hide();
        firmwareUpdateButton->setEnabled(false);
        showRecordControls(true);
        diagnosticsButton->setEnabled(!isSensor(mod().node(NodeNumber(currentNode)).mode));
        resumePolling();
        break;

    case kConfigurationPage:
        viewPlotButton->hide();
        showRecordControls(false);
        firmwareUpdateButton->show();
        firmwareUpdateButton->setEnabled(true);
        if (noNodeSelected()) {
            Look::setBackColour(*nodeSelector, Look::SystemWindowBackground);
            return;
        }
        // Only this read's own failure stays on the line, not one an earlier read left there.
        clearLineText();
        configurationPage->read(chosenItem.deviceId);
        diagnosticsButton->setEnabled(!isSensor(mod().node(NodeNumber(currentNode)).mode));
        setPollTimers(false, false);
        if (plotWindowVisible() || recording()) {
            showNotice(LineNotice::Paused, DataLogFile::pausedStatusText(), Look::Red);
            pausedMarkerTimer.setEnabled(true);
        } else {
            // A sensor whose valve command could not be read shows a box that was not read: say so.
            if (m_notice == LineNotice::ConfigReadFailed) {
                showNotice(LineNotice::ConfigReadFailed, SystemConfig::kReadFailedText, Look::Red);
            } else if (m_notice == LineNotice::ValvePwmReadFailed) {
                showNotice(LineNotice::ValvePwmReadFailed, SystemConfig::kValvePwmReadFailedText, Look::Red);
            } else {
                hideNotice();
            }
            pausedMarkerTimer.setEnabled(false);
        }
        break;

    case kAdvancedPage:
        viewPlotButton->hide();
        showRecordControls(false);
        firmwareUpdateButton->hide();
        firmwareUpdateButton->setEnabled(false);
        advancedPage->setSchemeEditable(false);
        setPollTimers(false, false);
        if (noNodeSelected()) {
            Look::setBackColour(*nodeSelector, Look::SystemWindowBackground);
            return;
        }
        clearLineText();
        advancedPage->read(chosenItem.deviceId);
        if (plotWindowVisible() || recording()) {
            showNotice(LineNotice::Paused, DataLogFile::pausedStatusText(), Look::Red);
            // The advanced settings read pauses polling with the marker timer on.
            pausedMarkerTimer.setEnabled(true);
        } else {
            if (m_notice == LineNotice::AdvancedReadFailed) {
                showNotice(LineNotice::AdvancedReadFailed, AdvancedSettings::kReadFailedText, Look::Red);
            } else {
                hideNotice();
            }
            pausedMarkerTimer.setEnabled(false);
        }
        break;

    default:
        break;
    }
}

// ---- Polling ----

void ConsoleWindow::setPollTimers(bool single, bool multi) {
    statusPollTimer.setEnabled(single);
    roundPollTimer.setEnabled(multi);
}

void ConsoleWindow::resumePolling() {
    pausedMarkerTimer.setEnabled(false);
    // Without a node there is nothing to poll; no timer runs.
    if (m_nodeCountAtLoad < 1 || mod().nodeCount < 1) {
        setPollTimers(false, false);
        return;
    }
    const bool single = mod().nodeCount == 1;
    setPollTimers(single, !single);
}

void ConsoleWindow::showNotice(LineNotice kind, const QString& text, quint32 colour) {
    setLineText(kind, text);
    setLineColour(colour);
    setLineShown(true);
}

void ConsoleWindow::hideNotice() {
    setLineShown(false);
    clearLineText();
    setLineColour(Look::Red);
}

void ConsoleWindow::setLineText(LineNotice kind, const QString& text) {
    statusLine->setText(text);
    m_notice = kind;
    m_noticeNode = 0;
}

void ConsoleWindow::clearLineText() {
    statusLine->clear();
    m_notice = LineNotice::None;
    m_noticeNode = 0;
}

void ConsoleWindow::setLineShown(bool shown) {
    statusLine->setVisible(shown);
    m_noticeShown = shown;
}

void ConsoleWindow::setLineColour(quint32 colour) {
    Look::setForeColour(*statusLine, colour);
}

void ConsoleWindow::pollNode(int node) {
    try {
        if (!master.isOpen())
            openPort();
        // A port that would not open leaves the poll without data: the tick counts it as a miss.
        if (m_portOK)
            readNodeStatus(node);
    } catch (const std::exception& error) {
        Prompts::message(pollErrorText(error));
    }
}

void ConsoleWindow::onStatusPollTick() {
    runTick([this] {
        // With one node in the network the poll is always of node 1, whatever item is selected.
        constexpr int node = 1;
        hideNotice();
        onUnitsChosen();
        statusPollTimer.setInterval(refreshIntervalMs(refreshRateBox->currentText()));
        mod().nodeForUpdate(NodeNumber(node)).commFailed = false;
        countPoll(NodeNumber(node));
        pollNode(node);
        if (pollMissed(NodeNumber(node))) {
            logNotice = kTimedOutLogNotice;
            mod().nodeForUpdate(NodeNumber(node)).commFailed = true;
            // The trend window takes the gap as a sample.
            mod().nodeForUpdate(NodeNumber(node)).plotIsCurrent = true;
            clearStatusDisplay();
            if (m_singleRecording)
                writeSingleLog(singleLogPath);
            showNotice(LineNotice::PollTimedOut, QStringLiteral("Warning: ZELK communication timed out"),
                       Look::Red);
        }
        logNotice.clear();
        restartPollCount(NodeNumber(node));
    });
}

void ConsoleWindow::onRoundPollTick() {
    runTick([this] {
        const int node = m_nextPolledNode;
        // A time-out warning stays until its node answers again: hidden at every tick, it would be
        // gone before anyone could read it. Any other text goes at the next tick.
        const int warnedNode = timeoutWarningNode();
        if (warnedNode == 0)
            hideNotice();
        roundPollTimer.setInterval(kMultiNodeTickMs);
        mod().nodeForUpdate(NodeNumber(node)).commFailed = false;
        countPoll(NodeNumber(node));
        if (node <= m_nodeCountAtLoad)
            pollNode(node);
        const bool missed = pollMissed(NodeNumber(node));
        if (missed && m_firstPollRoundDone == 1) {
            logNotice = kTimedOutLogNotice;
            mod().nodeForUpdate(NodeNumber(node)).plotIsCurrent = true;
            mod().nodeForUpdate(NodeNumber(node)).commFailed = true;
            if (isSelectedNode(NodeNumber(node)))
                clearStatusDisplay();
            if (m_multiRecording)
                writeNodeLog(NodeNumber(node));
            showNotice(LineNotice::NodeTimedOut, timeoutWarningText(node), Look::Red);
            m_noticeNode = node;
        } else if (m_firstPollRoundDone == 0) {
            // The first cycle after a load reports every node as initialising, read or not.
            logNotice = kInitialisingLogNotice;
            mod().nodeForUpdate(NodeNumber(node)).commFailed = true;
            if (isSelectedNode(NodeNumber(node)))
                clearStatusDisplay();
            if (m_multiRecording)
                writeNodeLog(NodeNumber(node));
            showNotice(LineNotice::Initialising, QStringLiteral("Initialization in process..."), Look::Black);
            unsetCursor();
        } else if (warnedNode == node) {
            // The warned node has answered.
            hideNotice();
        }
        logNotice.clear();
        restartPollCount(NodeNumber(node));
        m_nextPolledNode = static_cast<qint16>(node + 1);
        if (m_nextPolledNode > m_nodeCountAtLoad) {
            m_nextPolledNode = 1;
            m_firstPollRoundDone = 1;
        }
    });
}

QString ConsoleWindow::timeoutWarningText(int node) const {
    return QStringLiteral("Warning: Unit_") + nodeItemText(NodeNumber(node)) +
           QStringLiteral(" communication timed out");
}

int ConsoleWindow::timeoutWarningNode() const {
    // Whatever another step has put on the line since then has replaced the warning.
    if (m_notice != LineNotice::NodeTimedOut || !m_noticeShown)
        return 0;
    return m_noticeNode;
}

void ConsoleWindow::onPausedMarkerTick() {
    runTick([this] {
        const int node = m_nextPolledNode;
        pausedMarkerTimer.setInterval(kPausedMarkerTickMs);
        const bool plotShown = plotWindowVisible();
        if (node <= m_nodeCountAtLoad && (recording() || plotShown)) {
            showNotice(LineNotice::Paused, DataLogFile::pausedStatusText(), Look::Red);
            mod().nodeForUpdate(NodeNumber(node)).commFailed = true;
            mod().nodeForUpdate(NodeNumber(node)).plotIsCurrent = true;
            if (m_multiRecording)
                writeNodeLog(NodeNumber(node));
            if (m_singleRecording)
                writeSingleLog(singleLogPath);
        }
        m_nextPolledNode = static_cast<qint16>(node + 1);
        if (m_nextPolledNode > m_nodeCountAtLoad)
            m_nextPolledNode = 1;
    });
}

// ---- The status read and the Status page ----

void ConsoleWindow::readNodeStatus(int node) {
    currentNode = static_cast<qint16>(node);
    if (!master.isOpen())
        openPort();
    // A node number with no device ID in the node table is never addressed; above all, nothing goes
    // to ID 0, the broadcast address.
    const int deviceId = mod().deviceIdOfNode(node);
    if (deviceId == 0)
        return;
    const RegisterBlock block = StatusRegisters::requestFor(mod().node(NodeNumber(node)).extTempPresent);
    StatusRegisters regs;
    const std::span<qint16> words(regs.words.data(), static_cast<std::size_t>(block.count));
    if (master.readHoldingRegisters(deviceId, block.start, block.count, words) != ModbusMaster::NoError) {
        setLineText(LineNotice::LineError, master.lastErrorText());
        return;
    }

    onUnitsChosen();
    if (ConsoleNodeState* state = nodeState(NodeNumber(node)))
        ++state->readCount;
    const DecodedStatus decoded = decodeStatus(regs, NodeCacheView::of(mod(), node), m_status);
    m_status = decoded.status;
    storePowerSource(mod(), node, decoded.powerSourceWord);
    if (m_multiRecording)
        writeNodeLog(NodeNumber(node));
    if (m_singleRecording)
        writeSingleLog(singleLogPath);
    if (isSelectedNode(NodeNumber(node)))
        showStatus(node);
    publishPlotSample(mod(), node, m_nodeCountAtLoad, decoded.plot);
}

void ConsoleWindow::showStatus(int node) {
    const StatusPageView view = statusPageOf(m_status, NodeInfoView::of(mod(), node), chosenUnits());
    showStatusPage(view.page);
    setPageAvailable(kAdvancedPage, view.advancedPageAvailable);
}

void ConsoleWindow::clearStatusDisplay() {
    showStatusPage(clearedStatusPage());
}

void ConsoleWindow::showStatusPage(const StatusPage& p) {
    controlStateLabel->setText(p.controlStateLabel);
    pressureLabel->setText(p.pressureLabel);
    m_pressureShown = !p.pressureLabel.isEmpty();
    evapTempLabel->setText(p.evapTempLabel);
    calculatedSuperheatLabel->setText(p.calculatedSuperheatLabel);
    valvePwmLabel->setText(p.valvePwmLabel);
    systemStateLabel->setText(p.systemStateLabel);
    alarmLabel->setText(p.alarmLabel);
    refrigerantLabel->setText(p.refrigerantLabel);
    powerSourceLabel->setText(p.powerSourceLabel);
    serialNumberBox->setText(p.serialNumberBox);
    firmwareVersionBox->setText(p.firmwareVersionBox);
    deviceModeLabel->setText(p.deviceModeLabel);
    hardwareVersionBox->setText(p.hardwareVersionBox);
    setPointLabel->setText(p.setPointLabel);
    externalTempLabel->setText(p.externalTempLabel);
    bootloaderTypeLabel->setText(p.bootloaderTypeLabel);
    lineSettingsLabel->setText(p.lineSettingsLabel);
    controlSchemeLabel->setText(p.controlSchemeLabel);
}

// ---- Display units and refresh period ----

std::optional<UnitSystem> ConsoleWindow::chosenUnits() const {
    // The box cannot be edited: its index names the item.
    return Units::ofText(Units::itemTexts().value(unitsBox->currentIndex()));
}

void ConsoleWindow::onUnitsChosen() {
    const QString text = unitsBox->currentText();
    const QString applied = m_units.appliedUnitsText;
    configurationPage->convertEntry(text, applied);
    advancedPage->convertEntry(text, applied);
    applyUnits(text);
}

void ConsoleWindow::applyUnits(const QString& unitsText) {
    m_units = zelk::applyUnits(m_units, unitsText, m_axisLimits);
    writeUnitCaptions();
    showUnitsOnPlot();
}

void ConsoleWindow::writeUnitCaptions() {
    pressureUnitLabel->setText(m_units.pressureUnit);
    for (std::size_t i = 0; i < unitLabels.size(); ++i) {
        if (unitLabels[i])
            unitLabels[i]->setText(m_units.degreeCaptions.value(static_cast<qsizetype>(i)));
    }
    configurationPage->showUnits(m_units);
    advancedPage->showUnits(m_units);
}

void ConsoleWindow::onRefreshRateChosen() {
    const RefreshChoice choice = refreshChoiceOf(refreshRateBox->currentText(), m_lastRefreshSeconds);
    // Whether the poll timer runs is decided by the page and the node count, not here.
    statusPollTimer.setInterval(choice.intervalMs);
    plotRefreshChanged = choice.plotRefreshRate;
    if (choice.resetTriggerCount)
        plotViewCount = 0;
    m_lastRefreshSeconds = choice.seconds;
}

// ---- Data logs and recording ----

namespace {

const QString kRecordData = QStringLiteral("Record Data");
const QString kRecordMultiData = QStringLiteral("Record Multi Data");

// The folder picker of the per-node logs.
namespace FindPath {

// The chosen folder's full path, or empty when the operator cancels.
QString browseForFolder(const QString& startFolder, const QString& title) {
    return Prompts::pickFolder(title, startFolder);
}

} // namespace FindPath

} // namespace

QString ConsoleWindow::logStartFolder() const {
    // The root folder, where the file dialogs would start otherwise, is not writable for a user.
    return lastLogFolder.isEmpty() ? QDir::homePath() : lastLogFolder;
}

void ConsoleWindow::setSingleRecordLook(bool recording) {
    m_singleRecording = recording;
    recordButton->setText(recording ? kRecordingData : kRecordData);
    Look::setBackColour(*recordButton, recording ? Look::Green : Look::SystemButtonFace);
    recordButton->setFont(Look::font(QStringLiteral("Arial"), recording ? 9 : 11, true));
}

void ConsoleWindow::setMultiRecordLook(bool recording) {
    m_multiRecording = recording;
    recordAllButton->setText(recording ? kRecordingMultiData : kRecordMultiData);
    Look::setBackColour(*recordAllButton, recording ? Look::Green : Look::SystemButtonFace);
    recordAllButton->setFont(Look::font(QStringLiteral("Arial"), recording ? 9 : 11, true));
}

void ConsoleWindow::setRecordingForTest(bool single, bool multi) {
    setSingleRecordLook(single);
    setMultiRecordLook(multi);
}

void ConsoleWindow::stopSingleRecording() {
    setSingleRecordLook(false);
    recordAllButton->setEnabled(true);
    pausedMarkerTimer.setEnabled(false);
}

void ConsoleWindow::stopMultiRecording() {
    setMultiRecordLook(false);
    recordButton->setEnabled(true);
    pausedMarkerTimer.setEnabled(false);
}

void ConsoleWindow::onRecordClicked() {
    if (!m_pressureShown)
        return;
    if (m_singleRecording) {
        stopSingleRecording();
        return;
    }
    const QString path =
        Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.csv)"),
                          logStartFolder(), QStringLiteral("csv"));
    if (path.isEmpty()) {
        setSingleRecordLook(false);
        return;
    }
    singleLogPath = path;
    lastLogFolder = QFileInfo(path).absolutePath();
    if (ConsoleNodeState* first = singleLogState())
        first->newLogSession = true;
    // A file that cannot be written is no recording: the failure has been reported.
    if (!writeSingleLog(singleLogPath))
        return;
    recordAllButton->setEnabled(false);
    pausedMarkerTimer.setEnabled(false);
}

void ConsoleWindow::onRecordAllClicked() {
    if (!m_pressureShown)
        return;
    if (m_multiRecording) {
        stopMultiRecording();
        return;
    }
    nodeLogFolder =
        FindPath::browseForFolder(logStartFolder(), QStringLiteral("Please select a folder for data log:"));
    if (nodeLogFolder.isEmpty())
        return;
    setMultiRecordLook(true);
    recordButton->setEnabled(false);
    lastLogFolder = nodeLogFolder;
    // Each node's file is created or checked at that node's next write; a file that failed in an
    // earlier recording is tried again.
    for (int node = 1; node <= m_nodeCountAtLoad && node <= nodeStateCount(); ++node) {
        ConsoleNodeState* state = nodeState(NodeNumber(node));
        state->newLogSession = true;
        state->logLeftOut = false;
    }
}

ConsoleNodeState* ConsoleWindow::singleLogState() {
    return m_nodeStates.empty() ? nullptr : &m_nodeStates.front();
}

LogWriteResult ConsoleWindow::writeDataLog(DataLogFile::Kind kind, const QString& path, NodeNumber node) {
    LogWriteResult result;
    if (node.value() < 1 || node.value() > nodeStateCount()) {
        result.error = DataLogError::of(DataLogError::SubscriptOutOfRange);
        result.error->path = path;
        return result;
    }
    const QDateTime at = DataLogFile::now();
    const LogNodeInfo info = LogNodeInfo::of(mod(), node.value());
    ConsoleNodeState& state = *nodeState(node);
    // The single log's session flag is node 1's (see ConsoleNodeState).
    bool& newSession =
        kind == DataLogFile::Kind::Single ? singleLogState()->newLogSession : state.newLogSession;

    DataLogFile::Request request;
    request.kind = kind;
    request.path = path;
    request.nodeHeader = DataLogFile::headerLines(info, mod().guiVersion);
    // A pause notice hidden since counts as well.
    request.line = DataLogFile::chooseLine(DataLogFile::buildLogRow(m_status, info, at),
                                           m_notice == LineNotice::Paused, logNotice, at);
    request.newSession = newSession;
    request.last = {state.lastLogDate, state.lastLogTime};
    request.now = LogStamp::of(at);

    result = DataLogFile::write(request);
    newSession = result.newSession;
    state.lastLogDate = result.last.date;
    state.lastLogTime = result.last.time;
    return result;
}

bool ConsoleWindow::writeSingleLog(const QString& path) {
    if (path.isEmpty())
        return true;
    // The single log belongs to a network of one node.
    const int node = currentNode >= 1 && currentNode <= m_nodeCountAtLoad ? currentNode : 1;
    setSingleRecordLook(true);
    const LogWriteResult result = writeDataLog(DataLogFile::Kind::Single, path, NodeNumber(node));
    if (!result.conflict.isEmpty()) {
        // Stopped first, so no tick writes while the box is open.
        stopSingleRecording();
        Prompts::message(DataLogFile::conflictMessage(result.conflict), QStringLiteral("Conflict Info"),
                         Prompts::Buttons::Ok, Prompts::Icon::Critical);
        return false;
    }
    if (result.failed()) {
        // A log that fails once would fail at every read: the recording ends, before the box
        // opens, so the operator is told once. Polling goes on.
        stopSingleRecording();
        Prompts::message(result.error->report());
        return false;
    }
    return true;
}

bool ConsoleWindow::writeNodeLog(NodeNumber polled) {
    // The callers pass the node the row is about, which is not always the node read last (the
    // paused marker goes round all nodes). A node the selector has no item for writes under the
    // empty name as the node of the last read, which fails and is reported as such.
    const QString nodeItemText = this->nodeItemText(polled);
    const NodeNumber node = nodeItemText.isEmpty() ? NodeNumber(currentNode) : polled;
    const bool known = node.value() >= 1 && node.value() <= nodeStateCount();
    if (known && nodeState(node)->logLeftOut)
        return false;
    LogWriteResult result;
    if (nodeLogFolder.isEmpty()) {
        result.error = DataLogError::of(DataLogError::PathNotFound);
    } else if (!DataLogFile::isUsableInFileName(nodeItemText)) {
        result.error = DataLogError::of(DataLogError::BadFileName);
        result.error->path = DataLogFile::unitLogPath(nodeLogFolder, nodeItemText);
    } else {
        result = writeDataLog(DataLogFile::Kind::Unit, DataLogFile::unitLogPath(nodeLogFolder, nodeItemText),
                              node);
    }
    if (!result.conflict.isEmpty()) {
        stopMultiRecording();
        Prompts::message(DataLogFile::conflictMessage(result.conflict), QStringLiteral("Conflict Info"),
                         Prompts::Buttons::Ok, Prompts::Icon::Critical);
        return false;
    }
    if (result.failed()) {
        // One node's file that cannot be written is no reason to stop the others' logs. It is left
        // out of this recording before its one message opens, so no later read repeats it. With no
        // node left the recording records nothing and ends, as a single log that fails does.
        if (known)
            nodeState(node)->logLeftOut = true;
        if (everyNodeLogLeftOut())
            stopMultiRecording();
        Prompts::message(result.error->report());
        return false;
    }
    setMultiRecordLook(true);
    return true;
}

bool ConsoleWindow::everyNodeLogLeftOut() const {
    const int nodes = std::min(static_cast<int>(m_nodeCountAtLoad), nodeStateCount());
    for (int node = 1; node <= nodes; ++node)
        if (!nodeState(NodeNumber(node))->logLeftOut)
            return false;
    return nodes >= 1;
}

// ---- The trend window ----

void ConsoleWindow::addPlotNodeItem(const NodeItem& item) {
    navigation().addTrendNode(item);
}

bool ConsoleWindow::plotWindowVisible() {
    // Asking loads the window, hidden, when it is not loaded.
    return navigation().trendVisible();
}

void ConsoleWindow::showUnitsOnPlot() {
    // Every status read applies the units before it publishes its sample: the trend window takes
    // what is still waiting in the link first, so no sample is overwritten untaken.
    navigation().showUnitsOnTrend(m_units);
}

void ConsoleWindow::unloadPlotWindow() {
    navigation().unloadTrend();
}

void ConsoleWindow::hidePlotWindow() {
    navigation().hideTrend();
}

void ConsoleWindow::clearPlotNodeList() {
    navigation().clearTrendNodes();
}

} // namespace zelk
