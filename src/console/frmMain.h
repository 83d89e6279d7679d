#pragma once

#include "console/ConsoleTimer.h"
#include "console/DisplayUnits.h"
#include "console/StatusDecode.h"
#include "console/StatusDisplay.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

#include <QList>
#include <QString>
#include <QVector>
#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zelk {

// The controller console: one controller of the network at a time, chosen in the node selector,
// with its live status on the Status page. With one node in the network that node is polled at the
// chosen refresh period; with several, one node per second in turn. A poll that brings no data is
// reported on the status line, blanks the Status page when it concerns the node shown and is marked
// in the link to the trend window.
//
// Every timer tick is a public method, so a test fires ticks directly instead of waiting for them.
class frmMain : public Form {
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;

    // The console's master waits 3500 ms for a reply, so a silent controller costs seconds. Tests set
    // shorter time-outs for the consoles built after the call; (0, 0) restores the program's own.
    static void setMasterTimeoutsForTesting(int rcvMs, int xmtMs);

    // Command column.
    QLabel* lblSHCNodeId;
    QComboBox* cboNodes;
    QLabel* lblUnit;
    QComboBox* cboUnits;
    QLabel* lblStatusRefresh;
    QComboBox* cboStatusrefresh;
    QPushButton* lblSavestatusdata1; // "Record Multi Data"
    QPushButton* lblSavestatusdata;  // "Record Data"
    QPushButton* btnStartBootLoader;
    QPushButton* ComViewPlot;
    QPushButton* lblManufacturingTests;
    QPushButton* btnMainBack;
    QPushButton* btnMainExit;
    QLabel* lblProcessing;

    // The tab control and its pages 0 "Status", 1 "System Configuration", 2 "Advanced Settings".
    QFrame* fraStatus;
    QTabWidget* SSTab1;

    // Status page.
    QGroupBox* frmCalculatedData;
    QGroupBox* frmAlarm;
    QGroupBox* frmSystemInfo;
    QLabel* lblMeasurePrus;
    QLabel* lblMsgTemp;
    QLabel* lblMsgSecondTemp;
    QLabel* lblCalSH;
    QLabel* lblValvecommand;
    QLabel* lblSystemState;
    QLabel* lblAlarm;
    QLineEdit* txtSerialNum;
    QLineEdit* txtHardware;
    QLineEdit* txtSoftware;
    QLabel* lblRefrigerant;
    QLabel* lblSupplyPower;
    QLabel* lblDeviceMode;
    QLabel* lblTargetPrss;
    QLabel* lblControlScheme;
    QLabel* lblTargetSh;
    QLabel* lblBootloaderType;
    QLabel* lblComPortSettings;
    QLabel* lblPressureUnit;
    // Unit captions: 0 evaporator temperature, 1 calculated superheat, 2 target superheat (Status
    // page), 3 superheat set point (System Configuration), 4 flood control superheat (Advanced
    // Settings), 5 external temperature (Status page).
    std::array<QLabel*, 6> lblC_F;

    // The controls of the settings pages that the node selection, the load and the units choice use.
    QGroupBox* frmSHCMode;
    std::array<QRadioButton*, 2> OptSHCMode; // 0 "Superheat Control", 1 "Superheat Sensor"
    QGroupBox* fraSetMode;
    QLineEdit* txtCFSuperheat;
    QLabel* lblSHRange;
    QGroupBox* fraMISC;
    QComboBox* cboControlScheme;
    QLineEdit* txtFloodCtrlSH;
    QLabel* lblFloodCtrlRange;

    ConsoleTimer tmrGetNodeId;
    ConsoleTimer tmrStatusDisplay;
    ConsoleTimer tmrLogData;
    ConsoleTimer tmrMessage;

    ModbusMaster SMRX1;

    // Public state read by the other windows.
    qint16 nodeNumber = 0;          // nodeCount as the last load found it
    qint16 currentSlave = 0;        // device ID of the selected node
    qint16 currentNode = 0;         // its node number; also the node of the last status read
    QString r_communication_infile; // the notice a CSV writer puts in place of data
    qint16 plot_trigger_count = 0;
    bool plot_refreshRate = false;
    // The trend window's axis limits; the first load gives them their defaults, later loads keep
    // what the user set.
    AxisLimits axisLimits;
    float C_to_F() const { return m_units.C_to_F; }
    float kPa_bar_psi() const { return m_units.kPa_bar_psi; }
    // Everything the last units choice set, the trend window's tick texts among it.
    const UnitsView& unitsView() const { return m_units; }

    // Public: the survey log viewer runs it again on a console that is already loaded (after
    // emptying the node selector).
    void Form_Load() override;

    // Handlers, callable as the user's clicks and as the timers' ticks.
    void cboNodes_Click();
    void cboUnits_Click();
    void cboStatusrefresh_Click();
    void SSTab1_Click();
    void btnMainExit_Click();
    void tmrGetNodeId_Timer(); // the start-up step, once per load
    void tmrStatusDisplay_Timer();
    void tmrLogData_Timer();
    void tmrMessage_Timer();

    void ShowRecordControls(bool show);
    void ShowUnitsControls(bool show);
    void ResumePolling();

    // Page availability of the tab control: an unavailable page cannot be chosen by the user.
    void setPageAvailable(int page, bool available);
    bool isPageAvailable(int page) const;

    // The poll state, for the windows that follow it and for tests.
    bool portOK() const { return m_portOK; }
    qint16 PollCursor() const { return m_pollCursor; }
    qint16 InitDone() const { return m_initDone; }
    int loadCount() const { return m_loadCount; }
    int lastRefreshSeconds() const { return m_lastRefreshSeconds; }
    QString appliedUnitsText() const { return m_units.appliedUnitsText; }
    const NodeStatus& nodeStatus() const { return m_status; }

protected:
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static int receiveTimeoutMs();
    static int transmitTimeoutMs();

    void buildCommandColumn();
    void buildStatusPage(QWidget* page);
    void buildConfigurationPage(QWidget* page);
    void buildAdvancedPage(QWidget* page);

    void OpenPort();
    void ClosePort();
    void PollNode(int node);
    void ReadNodeStatus(int node);
    void ShowStatus(int node);
    void ClearStatusDisplay();
    void showStatusPage(const StatusPage& page);
    void ApplyUnits(const QString& unitsText);
    void writeUnitCaptions();
    void LoadNodeList();
    void resetPerNodeArrays(int count);

    void showNotice(const QString& text, quint32 colour);
    void hideNotice();
    void setPollTimers(bool single, bool multi);
    bool recordingLookOn() const;
    // The text of item k - 1 of the node selector; empty when there is no such item.
    QString nodeItem(int node) const;
    // Whether node k is the node selected in the node selector.
    bool isSelectedNode(int node) const;
    // Nothing usable is selected: an empty selector, its "----- Select -------" text, or an item whose
    // device ID is not in the node table.
    bool noNodeSelected() const;
    // Runs a tick unless another tick is still running (a message box inside a tick runs a nested
    // event loop in which the timers fire).
    template <typename Body> void runTick(Body body);

    // Entry points of the parts the console has yet to get; each does nothing for now.
    void ReadSystemConfiguration(const QString& deviceIdText);
    void ReadAdvancedSettings(int deviceId);
    void HideRangeLabels();
    void WriteNodeLog(const QString& nodeItemText);
    void WriteSingleLog(const QString& path);
    void AddPlotNodeItem(const QString& nodeItemText);
    bool PlotWindowVisible();
    void ShowUnitsOnPlot();
    void UnloadPlotWindow();

    bool m_portOK = false;
    bool m_tickRunning = false;
    std::array<bool, 3> m_pageAvailable{true, true, true};

    int m_loadCount = 0;
    int m_lastRefreshSeconds = 0;
    UnitsView m_units;
    NodeStatus m_status;
    QString singleLogPath;

    // Per-node arrays, index node number - 1, re-created for 0..nodeCount at every load.
    QVector<qint16> m_readCount;
    QVector<qint16> m_pollCount;
    QVector<bool> m_newLogSession;
    QVector<QString> m_lastLogTime;
    QVector<QString> m_lastLogDate;
    QVector<QString> m_frequencyText;

    qint16 m_pollCursor = 1;
    qint16 m_initDone = 0;
};

} // namespace zelk
