#pragma once

#include "console/AdvancedSettingsPage.h"
#include "console/ConsoleTimer.h"
#include "console/DataLogFile.h"
#include "console/SettingsPageHost.h"
#include "console/StatusDecode.h"
#include "console/StatusDisplay.h"
#include "console/SystemConfigPage.h"
#include "link/NodeRef.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"
#include "units/DisplayUnits.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zelk {

// What the console keeps of one node between reads.
struct ConsoleNodeState {
    // A poll counts in pollCount, its answer in readCount; more polls than answers is a time-out.
    qint16 readCount = 0;
    qint16 pollCount = 0;
    // The node's file starts a new session at its next line. Node 1's flag is the single log's as
    // well: both logs have always shared it, and a recording of either kind sets it afresh.
    bool newLogSession = false;
    bool logLeftOut = false; // the node's file failed in this per-node recording
    QString lastLogTime;
    QString lastLogDate;
    QString frequencyText; // register 33 as the last configuration read found it
};

// The controller console: one controller of the network at a time, chosen in the node selector,
// with its live status on the Status page. With one node in the network that node is polled at the
// chosen refresh period; with several, one node per second in turn. A poll that brings no data is
// reported on the status line, blanks the Status page when it concerns the node shown and is marked
// in the link to the trend window.
//
// Every timer tick is a public method, so a test fires ticks directly instead of waiting for them.
// The two settings pages are widgets of their own that reach the console through SettingsPageHost.
class ConsoleWindow : public Form, private SettingsPageHost {
    Q_OBJECT

public:
    ConsoleWindow();
    ~ConsoleWindow() override;

    // What the other windows ask of the console. Its controls are its own: every rule about what
    // they show lives in the console's files.

    // The factory access dialog's unlock: the Advanced Settings page with the extra items, and the
    // controls that would leave the console (recording, plots, firmware) out of the way.
    void unlockExtras();
    bool extrasUnlocked() const override;
    // The device ID of the selected item when it names a node of the node table, otherwise 0.
    int selectedNodeDeviceId() const;
    // The port opens exclusively: another window has the console let go of it before using the line.
    void releasePort();
    // The load run again on a console that is loaded already, after another survey.
    void reloadNodeList();
    // The trend window has been closed.
    void plotWindowClosed();
    // Whether the trend window starts its histories again as it is activated: at the first view
    // since the count was reset, while the window still holds that view's reset, and after a
    // change of the refresh period. Answering true takes the request.
    bool takePlotHistoryReset(bool firstViewPending);
    // The trend window's axis limits; the first load gives them their defaults, later loads keep
    // what the user set.
    AxisLimits axisLimits() const { return m_axisLimits; }
    void setAxisLimits(const AxisLimits& limits) { m_axisLimits = limits; }
    // The node count as the last load found it.
    int nodeCountAtLoad() const { return m_nodeCountAtLoad; }
    QString refreshRateText() const;
    // Un-minimised, shown and made the active window.
    void bringToFront();

private:
    // Command column.
    QLabel* nodeSelectorLabel;
    QComboBox* nodeSelector;
    QLabel* unitsLabel;
    QComboBox* unitsBox;
    QLabel* refreshRateLabel;
    QComboBox* refreshRateBox;
    QPushButton* recordAllButton; // "Record Multi Data"
    QPushButton* recordButton;    // "Record Data"
    QPushButton* firmwareUpdateButton;
    QPushButton* viewPlotButton;
    QPushButton* diagnosticsButton;
    QPushButton* backToSetupButton;
    QPushButton* exitButton;
    QLabel* statusLine;

    // The tab control and its pages 0 "Status", 1 "System Configuration", 2 "Advanced Settings".
    QFrame* pagesFrame;
    QTabWidget* pages;

    // Status page.
    QGroupBox* measuredFrame;
    QGroupBox* stateFrame;
    QGroupBox* infoFrame;
    QLabel* pressureLabel;
    QLabel* evapTempLabel;
    QLabel* externalTempLabel;
    QLabel* calculatedSuperheatLabel;
    QLabel* valvePwmLabel;
    QLabel* systemStateLabel;
    QLabel* alarmLabel;
    QLineEdit* serialNumberBox;
    QLineEdit* hardwareVersionBox;
    QLineEdit* firmwareVersionBox;
    QLabel* refrigerantLabel;
    QLabel* powerSourceLabel;
    QLabel* deviceModeLabel;
    QLabel* controlStateLabel;
    QLabel* controlSchemeLabel;
    QLabel* setPointLabel;
    QLabel* bootloaderTypeLabel;
    QLabel* lineSettingsLabel;
    QLabel* pressureUnitLabel;
    // Unit captions of the Status page: 0 evaporator temperature, 1 calculated superheat, 2 target
    // superheat, 5 external temperature. Items 3 (superheat set point) and 4 (flood control
    // superheat) are the settings pages' own.
    std::array<QLabel*, 6> unitLabels{};

    SystemConfigPage* configurationPage;
    AdvancedSettingsPage* advancedPage;

public:
    // The console's clock: tests stop, start and read it here, and fire its ticks directly.
    ConsoleTimer startupTimer;
    ConsoleTimer statusPollTimer;
    ConsoleTimer roundPollTimer;
    ConsoleTimer pausedMarkerTimer;

private:
    ModbusMaster master;

    qint16 m_nodeCountAtLoad = 0; // nodeCount as the last load found it
    qint16 currentDeviceId = 0;   // device ID of the selected node
    qint16 currentNode = 0;       // its node number; also the node of the last status read
    QString logNotice;            // the notice a CSV writer puts in place of data
    QString nodeLogFolder;        // folder of the per-node data logs
    qint16 plotViewCount = 0;
    bool plotRefreshChanged = false;
    AxisLimits m_axisLimits;

public:
    float C_to_F() const { return m_units.C_to_F; }
    float kPa_bar_psi() const { return m_units.kPa_bar_psi; }
    // Everything the last units choice set, the trend window's tick texts among it.
    const UnitsView& unitsView() const { return m_units; }

    // Handlers, callable as the user's clicks and as the timers' ticks.
    void onNodeChosen();
    void onUnitsChosen();
    void onRefreshRateChosen();
    void onPageChosen();
    void onExitClicked();
    // "View Plot(s)": the trend window's node list filled anew, then the window shown.
    void onViewPlotClicked();
    // The ways to the other windows: firmware hand-off, the hub, the diagnostics dialog.
    void onFirmwareUpdateClicked();
    void onBackToSetupClicked();
    void onDiagnosticsClicked();
    // The factory access dialog hands the console back: after "Cancel" polling goes on as before
    // "Diagnostics"; after a switch to factory diagnostics it stays off, and neither the status line
    // nor the record buttons may suggest otherwise.
    void resumeAfterDiagnostics();
    void pauseForFactoryDiagnostics();
    void onStartupTick(); // the start-up step, once per load
    void onStatusPollTick();
    void onRoundPollTick();
    void onPausedMarkerTick();

    // The settings pages, whose handlers a test calls as the user's clicks.
    SystemConfigPage& systemConfigPage() { return *configurationPage; }
    AdvancedSettingsPage& advancedSettingsPage() { return *advancedPage; }

    // Recording.
    void onRecordClicked();    // "Record Data": one log file
    void onRecordAllClicked(); // "Record Multi Data": one log file per node

    void showRecordControls(bool show);
    void showUnitsControls(bool show);
    void resumePolling();

    // Page availability of the tab control: an unavailable page cannot be chosen by the user.
    void setPageAvailable(int page, bool available) override;
    bool isPageAvailable(int page) const;

    // The poll state, for tests and the benchmarks.
    bool portOK() const { return m_portOK; }
    qint16 nextPolledNode() const { return m_nextPolledNode; }
    qint16 firstPollRoundDone() const { return m_firstPollRoundDone; }
    int loadCount() const { return m_loadCount; }
    int lastRefreshSeconds() const { return m_lastRefreshSeconds; }
    QString appliedUnitsText() const { return m_units.appliedUnitsText; }
    const NodeStatus& nodeStatus() const { return m_status; }
    // Register 33 of a node as the last configuration read found it; empty outside the nodes.
    QString frequencyText(int node) const {
        return node >= 1 && node <= nodeStateCount() ? nodeState(NodeNumber(node))->frequencyText : QString();
    }

    // For tests: the state behind the answers above.
    const ModbusMaster& masterForTest() const { return master; }
    qint16 currentNodeNumber() const { return currentNode; }
    qint16 currentDeviceIdForTest() const { return currentDeviceId; }
    qint16 plotViewCountForTest() const { return plotViewCount; }
    void setPlotViewCountForTest(qint16 count) { plotViewCount = count; }
    bool plotRefreshChangedForTest() const { return plotRefreshChanged; }
    QString logNoticeForTest() const { return logNotice; }
    QString nodeLogFolderForTest() const { return nodeLogFolder; }
    // For tests: a recording as its start leaves the buttons, without a file; and a Status page that
    // shows what the console would never show by itself (no pressure at all).
    void setRecordingForTest(bool single, bool multi);
    // For tests: whether the extras are unlocked and the button that shows it, nothing else of the
    // unlock or the lock.
    void setExtrasUnlockedForTest(bool unlocked) { setExtrasUnlocked(unlocked); }
    void showStatusPageForTest(const StatusPage& page) { showStatusPage(page); }

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommandColumn();
    void buildStatusPage(QWidget* page);

    void openPort();
    void closePort();
    void pollNode(int node);
    void readNodeStatus(int node);
    void showStatus(int node);
    void clearStatusDisplay();
    void showStatusPage(const StatusPage& page);
    void applyUnits(const QString& unitsText);
    void writeUnitCaptions();
    void loadNodeList();
    void resetNodeStates(int nodeCount);
    // The console's state of a node. "No node" (0) gives null; a node beyond the records stops a
    // debug build and gives null as well, so code with a node number from outside checks it against
    // nodeStateCount() first.
    ConsoleNodeState* nodeState(NodeNumber node);
    const ConsoleNodeState* nodeState(NodeNumber node) const;
    int nodeStateCount() const { return static_cast<int>(m_nodeStates.size()); }
    // The record that holds the single log's session flag (node 1's); null before the first load.
    ConsoleNodeState* singleLogState();
    // A poll of a node, its answer and the verdict: more polls than answers is a time-out.
    void countPoll(NodeNumber node);
    bool pollMissed(NodeNumber node) const;
    void restartPollCount(NodeNumber node);

    // What the status line says, as far as a decision depends on it. Every change of the line goes
    // through the functions below, so the line never says something the console does not know of.
    enum class LineNotice : quint8 {
        None,
        Communicating,
        Initialising,
        Paused,
        PollTimedOut,       // the single-node poll
        NodeTimedOut,       // the multi-node poll; the node is in m_noticeNode
        ConfigReadFailed,   // SystemConfig::kReadFailedText
        ValvePwmReadFailed, // SystemConfig::kValvePwmReadFailedText
        AdvancedReadFailed, // AdvancedSettings::kReadFailedText
        LineError,          // the master's text of a failed request
    };
    void showNotice(LineNotice kind, const QString& text, quint32 colour);
    void hideNotice();
    // The text alone; whether the line is shown, and its colour, stay as they are.
    void setLineText(LineNotice kind, const QString& text);
    void clearLineText();
    void setLineShown(bool shown);
    void setLineColour(quint32 colour);
    void setPollTimers(bool single, bool multi);
    void setExtrasUnlocked(bool unlocked);
    bool recording() const { return m_singleRecording || m_multiRecording; }
    // The item of the node selector that stands for a node (the list's first item is node 1); the
    // empty item when there is none.
    NodeItem selectedItem() const;
    // The text of a node's item of the node selector; empty when there is no such item.
    QString nodeItemText(NodeNumber node) const;
    // The multi-node poll's warning for a node that did not answer.
    QString timeoutWarningText(int node) const;
    // The node whose time-out warning the status line shows; 0 when it shows anything else.
    int timeoutWarningNode() const;
    // The unit system of the item chosen in unitsBox; none when no item is.
    std::optional<UnitSystem> chosenUnits() const;
    // Whether a node's item is the item selected in the node selector.
    bool isSelectedNode(NodeNumber node) const;
    // Nothing usable is selected: an empty selector, its "----- Select -------" text, or an item whose
    // device ID is not in the node table.
    bool noNodeSelected() const;
    // Runs a tick unless another tick is still running (a message box inside a tick runs a nested
    // event loop in which the timers fire).
    template <typename Body> void runTick(Body body);

    // What the settings pages ask of the console (SettingsPageHost).
    ModbusMaster& settingsMaster() override { return master; }
    bool reopenPort() override;
    void openPortIfClosed() override;
    int selectedItemDeviceId() const override { return selectedItem().deviceId; }
    int consoleNode() const override { return currentNode; }
    void setConsoleNode(int node) override { currentNode = static_cast<qint16>(node); }
    int takeSelectedNodeForWrite() override;
    void recordFrequency(int node, const QString& text) override;
    void pauseForSettingsRead() override;
    void showUnitsChoice() override;
    void applyChosenUnits() override { onUnitsChosen(); }
    bool imperialUnits() const override { return chosenUnits() == UnitSystem::IMP; }
    float displayCToF() const override { return C_to_F(); }
    void configurationReadFailed() override;
    void valvePwmReadFailed() override;
    void advancedReadFailed() override;
    void settingsWriteFailed(const QString& lineError) override;
    void settingsWritten() override { setLineShown(false); }
    void setTargetSuperheatText(const QString& text) override { m_status.targetSHText = text; }
    void setFloodSuperheatFText(const QString& text) override { m_status.floodSHFText = text; }
    void setDiagnosticsEnabled(bool enabled) override;
    void showRefreshRateChoice(bool shown) override;
    void setCurrentPage(int page) override;
    void lockExtras() override;

    // The data logs. Each call writes at most one line into its file; false when it failed or found
    // a header conflict, and a per-node call also for a node left out of the recording. A conflict
    // ends the recording, and so does a failure of the single log; a per-node file that fails leaves
    // only its node out, and the recording ends when that leaves none. Either happens before the one
    // message is shown, so no tick writes while the box is open and no later read repeats it.
    bool writeNodeLog(NodeNumber node);
    // Every node of the per-node recording has been left out of it.
    bool everyNodeLogLeftOut() const;
    bool writeSingleLog(const QString& path);
    LogWriteResult writeDataLog(DataLogFile::Kind kind, const QString& path, NodeNumber node);
    // The folder the data-log dialogs start in.
    QString logStartFolder() const;
    void setSingleRecordLook(bool recording);
    void setMultiRecordLook(bool recording);
    void stopSingleRecording();
    void stopMultiRecording();

    // The console's hold on the trend window: its node list, its units, whether it is shown, and
    // hiding or unloading it.
    void addPlotNodeItem(const NodeItem& item);
    bool plotWindowVisible();
    void showUnitsOnPlot();
    void unloadPlotWindow();
    void hidePlotWindow();
    void clearPlotNodeList();

    bool m_portOK = false;
    bool m_tickRunning = false;
    LineNotice m_notice = LineNotice::None;
    int m_noticeNode = 0; // the node of a time-out warning
    bool m_noticeShown = false;
    // The two recordings; the buttons' captions and colours only show them.
    bool m_singleRecording = false;
    bool m_multiRecording = false;
    // Whether the Status page shows a pressure: the record buttons start nothing without one. Its
    // fields show "-" until the first read.
    bool m_pressureShown = true;
    bool m_pausedMarkerBeforeDiagnostics = false;
    // The extra items of the Advanced Settings page are unlocked; the green "Diagnostics" button
    // shows it.
    bool m_extrasUnlocked = false;
    std::array<bool, 3> m_pageAvailable{true, true, true};

    int m_loadCount = 0;
    int m_lastRefreshSeconds = 0;
    UnitsView m_units;
    NodeStatus m_status;
    QString singleLogPath;
    QString lastLogFolder; // the folder a data log was last put in: where both log dialogs start

    // One record per node, reached through nodeState(); made afresh at every load for nodes
    // 1..nodeCount + 1 (one record even with an empty table).
    std::vector<ConsoleNodeState> m_nodeStates;

    qint16 m_nextPolledNode = 1;
    qint16 m_firstPollRoundDone = 0;
};

} // namespace zelk
