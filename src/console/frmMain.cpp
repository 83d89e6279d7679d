#include "console/frmMain.h"

#include "console/AdvancedSettingsPage.h"
#include "console/NodeItemText.h"
#include "console/SystemConfigPage.h"
#include "hub/frmSlaveIDSetup.h"
#include "hub/frmTestResult.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/ScopedFlag.h"
#include "plots/frmgraph.h"
#include "service/frmBootloader_PW.h"
#include "service/frmManufacturerTest.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

constexpr int kStatusPage = 0;
constexpr int kConfigurationPage = 1;
constexpr int kAdvancedPage = 2;

const QString kNoSelectionText = QStringLiteral("----- Select -------");
const QString kRecordingData = QStringLiteral("Recording Data");
const QString kRecordingMultiData = QStringLiteral("Recording Multi Data");
const QString kTimedOutLogNotice = QStringLiteral("ZELK communication timedout;");
const QString kInitialisingLogNotice = QStringLiteral("Initialization");

// A failure of the program itself (the master reports the line's failures as result codes), as the
// console has always reported it: number, "-" and description.
QString System17ErrorText(const std::exception& error) {
    int number = 0;
    QString description = QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        number = 7;
        description = QStringLiteral("Out of memory");
    }
    return QStringLiteral("System17 Error ") + QString::number(number) + QLatin1Char('-') + description;
}

// The per-node counters, index node number - 1; a node outside the arrays is never counted.
void bump(QVector<qint16>& counters, int node) {
    if (node >= 1 && node <= counters.size())
        ++counters[node - 1];
}

qint16 valueAt(const QVector<qint16>& counters, int node) {
    return node >= 1 && node <= counters.size() ? counters[node - 1] : 0;
}

void zero(QVector<qint16>& counters, int node) {
    if (node >= 1 && node <= counters.size())
        counters[node - 1] = 0;
}

} // namespace

template <typename Body> void frmMain::runTick(Body body) {
    if (m_tickRunning)
        return;
    const ScopedFlag running(m_tickRunning);
    body();
}

frmMain::~frmMain() {
    ClosePort();
}

// ---- Load, node list and node selection ----

void frmMain::Form_Load() {
    resetPerNodeArrays(mod().nodeCount);
    mod().guiVersion = windowTitle();

    cboControlScheme->clear();
    cboControlScheme->addItem(QStringLiteral("A"));

    tmrStatusDisplay.setEnabled(false);
    tmrLogData.setEnabled(false);
    tmrStatusDisplay.setInterval(RefreshIntervalMs(cboStatusrefresh->currentText()));
    tmrLogData.setInterval(kFirstMultiNodeTickMs);

    ComViewPlot->setEnabled(true);
    lblStatusRefresh->hide();
    cboStatusrefresh->hide();
    btnStartBootLoader->show();
    btnStartBootLoader->setEnabled(true);

    SSTab1->setCurrentIndex(kConfigurationPage);
    m_initDone = 0;
    ShowUnitsControls(false);
    ShowRecordControls(false);

    tmrGetNodeId.setInterval(kStartupDelayMs);
    tmrGetNodeId.setEnabled(true);
    setCursor(Qt::WaitCursor);
    showNotice(QStringLiteral("Communicating ...."), Look::Green);

    m_units.C_to_F = Units::C_to_F(UnitSystem::IMP);
    m_units.kPa_bar_psi = Units::kPa_bar_psi(UnitSystem::IMP);
    m_pollCursor = 1;
    nodeNumber = mod().nodeCount;
    m_units.appliedUnitsText = Units::kIMPText;

    BuildRefrigerantTable();

    lblSavestatusdata1->hide();
    lblSavestatusdata->hide();
    const bool several = nodeNumber > 1;
    lblSavestatusdata1->setEnabled(several);
    lblSavestatusdata->setEnabled(!several);
    lblManufacturingTests->show();
    lblManufacturingTests->setEnabled(true);

    ++m_loadCount;
    if (m_loadCount == 1)
        axisLimits = AxisLimits{};
    m_lastRefreshSeconds = RefreshSeconds(cboStatusrefresh->currentText());

    if (nodeNumber > 0)
        LoadNodeList();
    Look::setBackColour(*cboNodes, Look::SystemWindowBackground);
}

void frmMain::resetPerNodeArrays(int count) {
    const qsizetype size = std::max(count, 0) + 1;
    m_readCount = QVector<qint16>(size, 0);
    m_pollCount = QVector<qint16>(size, 0);
    m_newLogSession = QVector<bool>(size, false);
    m_lastLogTime = QVector<QString>(size);
    m_lastLogDate = QVector<QString>(size);
    m_frequencyText = QVector<QString>(size);
}

void frmMain::LoadNodeList() {
    // A database that cannot be read leaves the lists as they are.
    bool first = true;
    for (const QString& text : NodeItemTextsOfDatabase()) {
        cboNodes->addItem(text);
        AddPlotNodeItem(text);
        if (!first)
            continue;
        first = false;
        // Selecting the first node is a selection like the user's: its handler runs before the load
        // goes on.
        cboNodes->setCurrentIndex(cboNodes->count() - 1);
        cboNodes_Click();
        if (!noNodeSelected())
            ReadSystemConfiguration(cboNodes->currentText().left(3));
        setPageAvailable(kAdvancedPage, OptSHCMode[0]->isChecked());
    }
}

void frmMain::cboNodes_Click() {
    if (!SMRX1.PortOpen())
        OpenPort();
    lblProcessing->clear();
    const QString text = cboNodes->currentText();
    // An item that names no device ID of the node table selects no node (node number 0): nothing is
    // read for it and no cache entry is used.
    currentSlave = static_cast<qint16>(DeviceIdOfItemText(text));
    currentNode = static_cast<qint16>(mod().nodeOfDeviceId(currentSlave));
    const int k = currentNode - 1;

    switch (SSTab1->currentIndex()) {
    case kConfigurationPage:
        SSTab1_Click();
        if (!noNodeSelected())
            ReadSystemConfiguration(QString::number(currentSlave));
        break;
    case kAdvancedPage:
        SSTab1_Click();
        if (IsSensorMode(mod().deviceMode(k))) {
            lblManufacturingTests->setEnabled(false);
            Prompts::message(QStringLiteral("there is no advanced settings for ") + text, QString(),
                             Prompts::Buttons::Ok, Prompts::Icon::Information);
            SSTab1->setCurrentIndex(kConfigurationPage);
        } else {
            lblManufacturingTests->setEnabled(true);
            if (!noNodeSelected())
                ReadAdvancedSettings(currentSlave);
        }
        break;
    default:
        SSTab1_Click();
        lblDeviceMode->setText(mod().deviceMode(k));
        txtSoftware->setText(mod().firmwareVersion(k));
        {
            const bool sensor = IsSensorMode(lblDeviceMode->text());
            lblManufacturingTests->setEnabled(!sensor);
            setPageAvailable(kAdvancedPage, !sensor);
        }
        lblProcessing->clear();
        Look::setForeColour(*lblProcessing, Look::Red);
        break;
    }
}

bool frmMain::noNodeSelected() const {
    const QString text = cboNodes->currentText();
    return text.isEmpty() || text == kNoSelectionText || NodeOfItemText(text) == 0;
}

QString frmMain::nodeItem(int node) const {
    if (node < 1 || node > cboNodes->count())
        return QString();
    return cboNodes->itemText(node - 1);
}

bool frmMain::isSelectedNode(int node) const {
    if (node < 1 || node > cboNodes->count() || cboNodes->currentIndex() < 0)
        return false;
    return cboNodes->itemText(node - 1) == cboNodes->currentText();
}

void frmMain::tmrGetNodeId_Timer() {
    runTick([this] {
        // The operator may have opened another page before this step came due. That page keeps its
        // work: on the Status page a configuration read would stop polling and hide the recording
        // controls without a word.
        const bool onConfigurationPage = SSTab1->currentIndex() == kConfigurationPage;
        if (onConfigurationPage)
            lblProcessing->clear();
        unsetCursor();
        Look::setBackColour(*cboNodes, Look::SystemWindowBackground);
        lblSHCNodeId->setFont(Look::font(QStringLiteral("Arial"), 11, true));
        tmrGetNodeId.setEnabled(false);
        setPageAvailable(kStatusPage, true);
        setPageAvailable(kConfigurationPage, true);
        if (!onConfigurationPage)
            return;
        if (OptSHCMode[0]->isChecked()) {
            setPageAvailable(kAdvancedPage, true);
            if (!noNodeSelected())
                ReadSystemConfiguration(cboNodes->currentText().left(3));
        } else {
            setPageAvailable(kAdvancedPage, false);
        }
        ShowRecordControls(false);
        ComViewPlot->hide();
        unsetCursor();
    });
}

void frmMain::ShowRecordControls(bool show) {
    // By the node table, not by the console's copy of its size.
    const bool single = mod().nodeCount == 1;
    lblSavestatusdata->setVisible(show && single);
    lblSavestatusdata->setEnabled(show && single);
    lblSavestatusdata1->setVisible(show && !single);
    lblSavestatusdata1->setEnabled(show && !single);
    lblStatusRefresh->setVisible(show && single);
    cboStatusrefresh->setVisible(show && single);
}

void frmMain::ShowUnitsControls(bool show) {
    lblUnit->setVisible(show);
    cboUnits->setVisible(show);
    ComViewPlot->setVisible(show);
    ShowRecordControls(show);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only keys that type a character; arrows, Tab and the like keep their usual work.
    if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return Form::eventFilter(watched, event);
    if (watched == cboUnits || watched == cboStatusrefresh)
        return true;
    if (watched == cboNodes) {
        const QChar c = key->text().at(0);
        const bool passes = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                            c == QLatin1Char(' ') || c == QLatin1Char('\b') ||
                            key->key() == Qt::Key_Backspace;
        return !passes;
    }
    return Form::eventFilter(watched, event);
}

// ---- The ways to the other windows ----

void frmMain::ComViewPlot_Click() {
    frmgraph& graph = Forms::get<frmgraph>();
    graph.cboNodes_plot->clear();
    ++plot_trigger_count;
    if (plot_trigger_count == 1)
        graph.first_plot = true;
    // A database that cannot be read leaves the list empty, and the window is shown all the same.
    graph.cboNodes_plot->addItems(NodeItemTextsOfDatabase());
    // The console's node; one the plot list does not hold leaves it without a selection.
    graph.cboNodes_plot->setCurrentIndex(graph.cboNodes_plot->findText(cboNodes->currentText()));
    graph.Show();
}

void frmMain::btnStartBootLoader_Click() {
    mod().selectedNodeText = cboNodes->currentText();
    // The hand-off window first, so the program always has a window on the screen. The console's
    // port and timers stay as they are: the hand-off window releases the port before it uses the line.
    Forms::get<frmBootloader_PW>().Show();
    Hide();
    HidePlotWindow();
}

void frmMain::btnMainBack_Click() {
    unsetCursor();
    plot_trigger_count = 0;
    ClosePort();
    ShowRecordControls(false);
    // A recording ends here: with these captions no log row is written any more.
    const auto stopRecording = [](QPushButton& button, const QString& idleCaption) {
        Look::setBackColour(button, Look::SystemButtonFace);
        button.setText(idleCaption);
        QFont f = button.font();
        f.setPointSizeF(11);
        button.setFont(f);
    };
    if (lblSavestatusdata->text() == kRecordingData)
        stopRecording(*lblSavestatusdata, QStringLiteral("Record Data "));
    if (lblSavestatusdata1->text() == kRecordingMultiData)
        stopRecording(*lblSavestatusdata1, QStringLiteral("Record Multi Data "));
    tmrGetNodeId.setEnabled(false);
    tmrLogData.setEnabled(false);
    tmrStatusDisplay.setEnabled(false);
    Look::setBackColour(*cboNodes, Look::SystemWindowBackground);
    cboNodes->clear();
    QFont nodeIdFont = lblSHCNodeId->font();
    nodeIdFont.setPointSizeF(11);
    nodeIdFont.setBold(false);
    lblSHCNodeId->setFont(nodeIdFont);
    Look::setForeColour(*lblSHCNodeId, Look::Black);
    lblManufacturingTests->setEnabled(true);
    ClearPlotNodeList();
    // The hub first, so the program always has a window on the screen.
    Forms::get<frmSlaveIDSetup>().Show();
    Hide();
    HidePlotWindow();
    SSTab1->setCurrentIndex(kConfigurationPage);
}

void frmMain::lblManufacturingTests_Click() {
    if (Look::backColour(*lblManufacturingTests) == Look::Green) {
        // Locks the extras again; the rest of what the unlock changed stays.
        Look::setBackColour(*lblManufacturingTests, Look::SystemButtonFace);
        frmMoreAdvancedItems->hide();
        cboControlScheme->setEnabled(false);
        return;
    }
    // What "Cancel" in the dialog gives back on a settings page.
    m_pausedMarkerBeforeDiagnostics = tmrMessage.Enabled();
    // The dialog's own master takes the port.
    ClosePort();
    tmrLogData.setEnabled(false);
    tmrStatusDisplay.setEnabled(false);
    tmrMessage.setEnabled(false);
    frmManufacturerTest& dialog = Forms::get<frmManufacturerTest>();
    dialog.txtManufacturerPW->clear();
    dialog.Show();
}

void frmMain::ResumeAfterDiagnostics() {
    // The Status page polls again; a settings page keeps polling paused, with its marker as it was.
    // The port is taken again by the next request.
    if (SSTab1->currentIndex() == kStatusPage)
        ResumePolling();
    else
        tmrMessage.setEnabled(m_pausedMarkerBeforeDiagnostics);
}

void frmMain::PauseForFactoryDiagnostics() {
    // Polling stays off while the controller is in factory diagnostics. A recording gets no rows
    // any more, so it ends, as the operator's own click would end it, and the line says why the
    // values stand still.
    if (lblSavestatusdata->text() == kRecordingData)
        StopSingleRecording();
    if (lblSavestatusdata1->text() == kRecordingMultiData)
        StopMultiRecording();
    setPollTimers(false, false);
    tmrMessage.setEnabled(false);
    showNotice(DataLogFile::PausedStatusText(), Look::Red);
}

// ---- Ending ----

void frmMain::btnMainExit_Click() {
    ClosePort();
    Forms::unload<frmTestResult>();
    UnloadPlotWindow();
    // The console's own unload unloads the hub and ends the program.
    Unload();
}

void frmMain::Form_Unload(bool& cancel) {
    Q_UNUSED(cancel);
    ClosePort();
    Forms::unload<frmSlaveIDSetup>();
    AppExit::end();
}

// ---- The port ----

void frmMain::OpenPort() {
    m_portOK = false;
    try {
        m_portOK = zelk::OpenPort(SMRX1);
    } catch (const std::exception& error) {
        m_portOK = false;
        Prompts::message(System17ErrorText(error));
    }
}

void frmMain::ClosePort() {
    if (SMRX1.PortOpen())
        SMRX1.setPortOpen(false);
}

// ---- Tab pages ----

void frmMain::setPageAvailable(int page, bool available) {
    if (page < kStatusPage || page > kAdvancedPage)
        return;
    m_pageAvailable[static_cast<std::size_t>(page)] = available;
    QTabBar* bar = SSTab1->tabBar();
    if (available || page != SSTab1->currentIndex()) {
        bar->setTabEnabled(page, available);
        return;
    }
    // The current page stays current when it becomes unavailable; only choosing it again is barred.
    // The tab bar would move to another page on its own, which is no page change of ours.
    const QSignalBlocker quiet(bar);
    bar->setTabEnabled(page, false);
    bar->setCurrentIndex(page);
}

bool frmMain::isPageAvailable(int page) const {
    if (page < kStatusPage || page > kAdvancedPage)
        return false;
    return m_pageAvailable[static_cast<std::size_t>(page)];
}

void frmMain::SSTab1_Click() {
    lblUnit->show();
    cboUnits->show();
    lblSHRange->hide();
    lblValveCmdBValidate->hide();
    HideRangeLabels();

    const QString nodeText = cboNodes->currentText();
    switch (SSTab1->currentIndex()) {
    case kStatusPage:
        ComViewPlot->show();
        ComViewPlot->setEnabled(true);
        btnStartBootLoader->hide();
        btnStartBootLoader->setEnabled(false);
        ShowRecordControls(true);
        lblManufacturingTests->setEnabled(!IsSensorMode(mod().deviceMode(currentNode - 1)));
        ResumePolling();
        break;

    case kConfigurationPage:
        ComViewPlot->hide();
        ShowRecordControls(false);
        btnStartBootLoader->show();
        btnStartBootLoader->setEnabled(true);
        if (noNodeSelected()) {
            Look::setBackColour(*cboNodes, Look::SystemWindowBackground);
            return;
        }
        // Only this read's own failure stays on the line, not one an earlier read left there.
        lblProcessing->clear();
        ReadSystemConfiguration(nodeText.left(3));
        lblManufacturingTests->setEnabled(!IsSensorMode(mod().deviceMode(currentNode - 1)));
        setPollTimers(false, false);
        if (PlotWindowVisible() || recordingLookOn()) {
            showNotice(DataLogFile::PausedStatusText(), Look::Red);
            tmrMessage.setEnabled(true);
        } else {
            // A sensor whose valve command could not be read shows a box that was not read: say so.
            const QString readFailure = lblProcessing->text();
            if (readFailure == SystemConfig::kReadFailedText ||
                readFailure == SystemConfig::kValvePwmReadFailedText) {
                showNotice(readFailure, Look::Red);
            } else {
                hideNotice();
            }
            tmrMessage.setEnabled(false);
        }
        break;

    case kAdvancedPage:
        ComViewPlot->hide();
        ShowRecordControls(false);
        btnStartBootLoader->hide();
        btnStartBootLoader->setEnabled(false);
        cboControlScheme->setEnabled(false);
        setPollTimers(false, false);
        if (noNodeSelected()) {
            Look::setBackColour(*cboNodes, Look::SystemWindowBackground);
            return;
        }
        lblProcessing->clear();
        ReadAdvancedSettings(DeviceIdOfItemText(nodeText));
        if (PlotWindowVisible() || recordingLookOn()) {
            showNotice(DataLogFile::PausedStatusText(), Look::Red);
            // The advanced settings read pauses polling with the marker timer on.
            tmrMessage.setEnabled(true);
        } else {
            if (lblProcessing->text() == AdvancedSettings::kReadFailedText) {
                showNotice(AdvancedSettings::kReadFailedText, Look::Red);
            } else {
                hideNotice();
            }
            tmrMessage.setEnabled(false);
        }
        break;

    default:
        break;
    }
}

// ---- Polling ----

void frmMain::setPollTimers(bool single, bool multi) {
    tmrStatusDisplay.setEnabled(single);
    tmrLogData.setEnabled(multi);
}

void frmMain::ResumePolling() {
    tmrMessage.setEnabled(false);
    // Without a node there is nothing to poll; no timer runs.
    if (nodeNumber < 1 || mod().nodeCount < 1) {
        setPollTimers(false, false);
        return;
    }
    const bool single = mod().nodeCount == 1;
    setPollTimers(single, !single);
}

bool frmMain::recordingLookOn() const {
    return Look::backColour(*lblSavestatusdata1) == Look::Green ||
           Look::backColour(*lblSavestatusdata) == Look::Green;
}

void frmMain::showNotice(const QString& text, quint32 colour) {
    lblProcessing->setText(text);
    Look::setForeColour(*lblProcessing, colour);
    lblProcessing->show();
}

void frmMain::hideNotice() {
    lblProcessing->hide();
    lblProcessing->clear();
    Look::setForeColour(*lblProcessing, Look::Red);
}

void frmMain::PollNode(int node) {
    try {
        if (!SMRX1.PortOpen())
            OpenPort();
        // A port that would not open leaves the poll without data: the tick counts it as a miss.
        if (m_portOK)
            ReadNodeStatus(node);
    } catch (const std::exception& error) {
        Prompts::message(System17ErrorText(error));
    }
}

void frmMain::tmrStatusDisplay_Timer() {
    runTick([this] {
        // With one node in the network the poll is always of node 1, whatever item is selected.
        constexpr int node = 1;
        hideNotice();
        cboUnits_Click();
        tmrStatusDisplay.setInterval(RefreshIntervalMs(cboStatusrefresh->currentText()));
        mod().commFailed.set(node - 1, false);
        bump(m_pollCount, node);
        PollNode(node);
        if (valueAt(m_pollCount, node) > valueAt(m_readCount, node)) {
            r_communication_infile = kTimedOutLogNotice;
            mod().commFailed.set(node - 1, true);
            // The trend window takes the gap as a sample.
            mod().plotIsCurrent.set(node - 1, true);
            ClearStatusDisplay();
            if (lblSavestatusdata->text() == kRecordingData)
                WriteSingleLog(singleLogPath);
            showNotice(QStringLiteral("Warning: ZELK communication timed out"), Look::Red);
        }
        r_communication_infile.clear();
        zero(m_pollCount, node);
        zero(m_readCount, node);
    });
}

void frmMain::tmrLogData_Timer() {
    runTick([this] {
        const int k = m_pollCursor;
        // A time-out warning stays until its node answers again: hidden at every tick, it was gone
        // before anyone could read it. Any other text goes as before.
        const int warnedNode = timeoutWarningNode();
        if (warnedNode == 0)
            hideNotice();
        tmrLogData.setInterval(kMultiNodeTickMs);
        mod().commFailed.set(k - 1, false);
        bump(m_pollCount, k);
        if (k <= nodeNumber)
            PollNode(k);
        const bool missed = valueAt(m_pollCount, k) > valueAt(m_readCount, k);
        if (missed && m_initDone == 1) {
            r_communication_infile = kTimedOutLogNotice;
            mod().plotIsCurrent.set(k - 1, true);
            mod().commFailed.set(k - 1, true);
            if (isSelectedNode(k))
                ClearStatusDisplay();
            if (lblSavestatusdata1->text() == kRecordingMultiData)
                WriteNodeLog(nodeItem(k));
            showNotice(TimeoutWarningText(k), Look::Red);
            m_timeoutWarningNode = k;
        } else if (m_initDone == 0) {
            // The first cycle after a load reports every node as initialising, read or not.
            r_communication_infile = kInitialisingLogNotice;
            mod().commFailed.set(k - 1, true);
            if (isSelectedNode(k))
                ClearStatusDisplay();
            if (lblSavestatusdata1->text() == kRecordingMultiData)
                WriteNodeLog(nodeItem(k));
            showNotice(QStringLiteral("Initialization in process..."), Look::Black);
            unsetCursor();
        } else if (warnedNode == k) {
            // The warned node has answered.
            hideNotice();
        }
        r_communication_infile.clear();
        zero(m_pollCount, k);
        zero(m_readCount, k);
        m_pollCursor = static_cast<qint16>(k + 1);
        if (m_pollCursor > nodeNumber) {
            m_pollCursor = 1;
            m_initDone = 1;
        }
    });
}

QString frmMain::TimeoutWarningText(int node) const {
    return QStringLiteral("Warning: Unit_") + nodeItem(node) + QStringLiteral(" communication timed out");
}

int frmMain::timeoutWarningNode() const {
    // Whatever another step has put on the line since then has replaced the warning.
    if (m_timeoutWarningNode == 0 || lblProcessing->isHidden() ||
        lblProcessing->text() != TimeoutWarningText(m_timeoutWarningNode))
        return 0;
    return m_timeoutWarningNode;
}

void frmMain::tmrMessage_Timer() {
    runTick([this] {
        const int k = m_pollCursor;
        tmrMessage.setInterval(kPausedMarkerTickMs);
        const bool plotShown = PlotWindowVisible();
        if (k <= nodeNumber && (recordingLookOn() || plotShown)) {
            showNotice(DataLogFile::PausedStatusText(), Look::Red);
            mod().commFailed.set(k - 1, true);
            mod().plotIsCurrent.set(k - 1, true);
            if (lblSavestatusdata1->text() == kRecordingMultiData)
                WriteNodeLog(nodeItem(k));
            if (lblSavestatusdata->text() == kRecordingData)
                WriteSingleLog(singleLogPath);
        }
        m_pollCursor = static_cast<qint16>(k + 1);
        if (m_pollCursor > nodeNumber)
            m_pollCursor = 1;
    });
}

// ---- The status read and the Status page ----

void frmMain::ReadNodeStatus(int node) {
    currentNode = static_cast<qint16>(node);
    if (!SMRX1.PortOpen())
        OpenPort();
    // A node number with no device ID in the node table is never addressed; above all, nothing goes
    // to ID 0, the broadcast address.
    const int deviceId = mod().deviceIdOfNode(node);
    if (deviceId == 0)
        return;
    const RegisterBlock block = StatusRegisters::requestFor(mod().extTempPresent(node - 1));
    StatusRegisters regs;
    const std::span<qint16> words(regs.words.data(), static_cast<std::size_t>(block.count));
    if (SMRX1.MbReadHoldingRegs(deviceId, block.start, block.count, words) != ModbusMaster::NoError) {
        lblProcessing->setText(SMRX1.LastErrorString());
        return;
    }

    cboUnits_Click();
    bump(m_readCount, node);
    const DecodedStatus decoded = DecodeStatus(regs, NodeCacheView::of(mod(), node), m_status);
    m_status = decoded.status;
    StorePowerSource(mod(), node, decoded.powerSource);
    if (lblSavestatusdata1->text() == kRecordingMultiData)
        WriteNodeLog(nodeItem(node));
    if (lblSavestatusdata->text() == kRecordingData)
        WriteSingleLog(singleLogPath);
    if (isSelectedNode(node))
        ShowStatus(node);
    PublishPlotSample(mod(), node, nodeNumber, decoded.plot);
}

void frmMain::ShowStatus(int node) {
    const StatusPageView view =
        StatusPageOf(m_status, NodeInfoView::of(mod(), node), cboUnits->currentText());
    showStatusPage(view.page);
    setPageAvailable(kAdvancedPage, view.advancedPageAvailable);
}

void frmMain::ClearStatusDisplay() {
    showStatusPage(ClearedStatusPage());
}

void frmMain::showStatusPage(const StatusPage& p) {
    lblTargetPrss->setText(p.lblTargetPrss);
    lblMeasurePrus->setText(p.lblMeasurePrus);
    lblMsgTemp->setText(p.lblMsgTemp);
    lblCalSH->setText(p.lblCalSH);
    lblValvecommand->setText(p.lblValvecommand);
    lblSystemState->setText(p.lblSystemState);
    lblAlarm->setText(p.lblAlarm);
    lblRefrigerant->setText(p.lblRefrigerant);
    lblSupplyPower->setText(p.lblSupplyPower);
    txtSerialNum->setText(p.txtSerialNum);
    txtSoftware->setText(p.txtSoftware);
    lblDeviceMode->setText(p.lblDeviceMode);
    txtHardware->setText(p.txtHardware);
    lblTargetSh->setText(p.lblTargetSh);
    lblMsgSecondTemp->setText(p.lblMsgSecondTemp);
    lblBootloaderType->setText(p.lblBootloaderType);
    lblComPortSettings->setText(p.lblComPortSettings);
    lblControlScheme->setText(p.lblControlScheme);
}

// ---- Display units and refresh period ----

void frmMain::cboUnits_Click() {
    const QString text = cboUnits->currentText();
    const QString applied = m_units.appliedUnitsText;
    txtCFSuperheat->setText(Units::ConvertSuperheatEntry(txtCFSuperheat->text(), text, applied));
    txtFloodCtrlSH->setText(Units::ConvertSuperheatEntry(txtFloodCtrlSH->text(), text, applied));
    ApplyUnits(text);
}

void frmMain::ApplyUnits(const QString& unitsText) {
    m_units = zelk::ApplyUnits(m_units, unitsText, axisLimits);
    writeUnitCaptions();
    ShowUnitsOnPlot();
}

void frmMain::writeUnitCaptions() {
    lblPressureUnit->setText(m_units.pressureUnit);
    for (std::size_t i = 0; i < lblC_F.size(); ++i)
        lblC_F[i]->setText(m_units.degreeCaptions.value(static_cast<qsizetype>(i)));
    lblSHRange->setText(m_units.shRangeHint);
    lblFloodCtrlRange->setText(m_units.floodRangeHint);
}

void frmMain::cboStatusrefresh_Click() {
    const RefreshChoice choice = RefreshClick(cboStatusrefresh->currentText(), m_lastRefreshSeconds);
    // Whether the poll timer runs is decided by the page and the node count, not here.
    tmrStatusDisplay.setInterval(choice.intervalMs);
    plot_refreshRate = choice.plotRefreshRate;
    if (choice.resetTriggerCount)
        plot_trigger_count = 0;
    m_lastRefreshSeconds = choice.seconds;
}

// ---- Data logs and recording ----

namespace {

const QString kRecordData = QStringLiteral("Record Data");
const QString kRecordMultiData = QStringLiteral("Record Multi Data");

// The folder picker of the per-node logs.
namespace FindPath {

// The chosen folder's full path, or empty when the operator cancels.
QString BrowseForFolder(const QString& startFolder, const QString& title) {
    return Prompts::pickFolder(title, startFolder);
}

} // namespace FindPath

} // namespace

QString frmMain::LogStartFolder() const {
    // The root folder, where the file dialogs would start otherwise, is not writable for a user.
    return lastLogFolder.isEmpty() ? QDir::homePath() : lastLogFolder;
}

void frmMain::setSingleRecordLook(bool recording) {
    lblSavestatusdata->setText(recording ? kRecordingData : kRecordData);
    Look::setBackColour(*lblSavestatusdata, recording ? Look::Green : Look::SystemButtonFace);
    lblSavestatusdata->setFont(Look::font(QStringLiteral("Arial"), recording ? 9 : 11, true));
}

void frmMain::setMultiRecordLook(bool recording) {
    lblSavestatusdata1->setText(recording ? kRecordingMultiData : kRecordMultiData);
    Look::setBackColour(*lblSavestatusdata1, recording ? Look::Green : Look::SystemButtonFace);
    lblSavestatusdata1->setFont(Look::font(QStringLiteral("Arial"), recording ? 9 : 11, true));
}

void frmMain::StopSingleRecording() {
    setSingleRecordLook(false);
    lblSavestatusdata1->setEnabled(true);
    tmrMessage.setEnabled(false);
}

void frmMain::StopMultiRecording() {
    setMultiRecordLook(false);
    lblSavestatusdata->setEnabled(true);
    tmrMessage.setEnabled(false);
}

void frmMain::lblSavestatusdata_Click() {
    if (lblMeasurePrus->text().isEmpty())
        return;
    if (lblSavestatusdata->text() == kRecordingData) {
        StopSingleRecording();
        return;
    }
    const QString path =
        Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.csv)"),
                          LogStartFolder(), QStringLiteral("csv"));
    if (path.isEmpty()) {
        setSingleRecordLook(false);
        return;
    }
    singleLogPath = path;
    lastLogFolder = QFileInfo(path).absolutePath();
    if (!m_newLogSession.isEmpty())
        m_newLogSession[0] = true;
    // A file that cannot be written is no recording: the failure has been reported.
    if (!WriteSingleLog(singleLogPath))
        return;
    lblSavestatusdata1->setEnabled(false);
    tmrMessage.setEnabled(false);
}

void frmMain::lblSavestatusdata1_Click() {
    if (lblMeasurePrus->text().isEmpty())
        return;
    if (lblSavestatusdata1->text() == kRecordingMultiData) {
        StopMultiRecording();
        return;
    }
    fName =
        FindPath::BrowseForFolder(LogStartFolder(), QStringLiteral("Please select a folder for data log:"));
    if (fName.isEmpty())
        return;
    setMultiRecordLook(true);
    lblSavestatusdata->setEnabled(false);
    lastLogFolder = fName;
    // Each node's file is created or checked at that node's next write.
    for (int i = 0; i < nodeNumber && i < m_newLogSession.size(); ++i)
        m_newLogSession[i] = true;
}

LogWriteResult frmMain::writeDataLog(DataLogFile::Kind kind, const QString& path, int node) {
    LogWriteResult result;
    if (node < 1 || node > m_newLogSession.size()) {
        result.error = DataLogError::of(DataLogError::SubscriptOutOfRange);
        result.error->path = path;
        return result;
    }
    const QDateTime at = DataLogFile::now();
    const LogNodeInfo info = LogNodeInfo::of(mod(), node);
    const qsizetype k = node - 1;
    // The single log has one session flag, the first.
    const qsizetype session = kind == DataLogFile::Kind::Single ? 0 : k;

    DataLogFile::Request request;
    request.kind = kind;
    request.path = path;
    request.nodeHeader = DataLogFile::HeaderLines(info, mod().guiVersion);
    request.line = DataLogFile::ChooseLine(DataLogFile::BuildLogRow(m_status, info, at),
                                           lblProcessing->text(), r_communication_infile, at);
    request.newSession = m_newLogSession[session];
    request.last = {m_lastLogDate[k], m_lastLogTime[k]};
    request.now = LogStamp::of(at);

    result = DataLogFile::Write(request);
    m_newLogSession[session] = result.newSession;
    m_lastLogDate[k] = result.last.date;
    m_lastLogTime[k] = result.last.time;
    return result;
}

bool frmMain::WriteSingleLog(const QString& path) {
    if (path.isEmpty())
        return true;
    // The single log belongs to a network of one node.
    const int node = currentNode >= 1 && currentNode <= nodeNumber ? currentNode : 1;
    setSingleRecordLook(true);
    const LogWriteResult result = writeDataLog(DataLogFile::Kind::Single, path, node);
    if (!result.conflict.isEmpty()) {
        // Stopped first, so no tick writes while the box is open.
        StopSingleRecording();
        Prompts::message(DataLogFile::ConflictMessage(result.conflict), QStringLiteral("Conflict Info"),
                         Prompts::Buttons::Ok, Prompts::Icon::Critical);
        return false;
    }
    if (result.failed()) {
        // A log that fails once would fail at every read: the recording ends, before the box
        // opens, so the operator is told once. Polling goes on.
        StopSingleRecording();
        Prompts::message(result.error->report());
        return false;
    }
    return true;
}

bool frmMain::WriteNodeLog(const QString& nodeItemText) {
    // Item k - 1 of the node selector is node k. The callers pass the item of the node the row is
    // about, which is not always the node read last (the paused marker goes round all nodes).
    const int row = cboNodes->findText(nodeItemText);
    const int node = row >= 0 ? row + 1 : currentNode;
    LogWriteResult result;
    if (fName.isEmpty()) {
        result.error = DataLogError::of(DataLogError::PathNotFound);
    } else if (!DataLogFile::IsUsableInFileName(nodeItemText)) {
        result.error = DataLogError::of(DataLogError::BadFileName);
        result.error->path = DataLogFile::UnitLogPath(fName, nodeItemText);
    } else {
        result = writeDataLog(DataLogFile::Kind::Unit, DataLogFile::UnitLogPath(fName, nodeItemText), node);
    }
    if (!result.conflict.isEmpty()) {
        StopMultiRecording();
        Prompts::message(DataLogFile::ConflictMessage(result.conflict), QStringLiteral("Conflict Info"),
                         Prompts::Buttons::Ok, Prompts::Icon::Critical);
        return false;
    }
    if (result.failed()) {
        // The whole recording ends at one node's failure, as a stop click ends it.
        StopMultiRecording();
        Prompts::message(result.error->report());
        return false;
    }
    setMultiRecordLook(true);
    return true;
}

// ---- Entry points of the parts still to come ----

void frmMain::AddPlotNodeItem(const QString& nodeItemText) {
    Forms::get<frmgraph>().cboNodes_plot->addItem(nodeItemText);
}

bool frmMain::PlotWindowVisible() {
    // Asking loads the window, hidden, when it is not loaded.
    return Forms::get<frmgraph>().isVisible();
}

void frmMain::ShowUnitsOnPlot() {
    frmgraph& graph = Forms::get<frmgraph>();
    graph.ShowUnits(m_units);
    // Every status read applies the units before it publishes its sample: the trend window takes
    // what is still waiting in the link first, so no sample is overwritten untaken.
    graph.CatchUp();
}

void frmMain::UnloadPlotWindow() {
    Forms::unload<frmgraph>();
}

void frmMain::HidePlotWindow() {
    Forms::get<frmgraph>().Hide();
}

void frmMain::ClearPlotNodeList() {
    Forms::get<frmgraph>().cboNodes_plot->clear();
}

} // namespace zelk
