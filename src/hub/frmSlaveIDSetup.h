#pragma once

#include "hub/Discovery.h"
#include "hub/Survey.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

#include <QString>
#include <QTimer>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

namespace zelk {

// The network hub, the window after the port window: the site's controllers from the node
// database, re-addressing, node list files, the batch windows and the way to the console.
class frmSlaveIDSetup : public Form {
    Q_OBJECT

public:
    frmSlaveIDSetup();

    // Re-addressing.
    QGroupBox* frmAddSlaveID;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label3;
    QLineEdit* txtOldSlaveID;
    QLineEdit* txtNewSlaveID;
    QLineEdit* txtNewRemark;
    QPushButton* btnWriteSlaveID;

    // The network list.
    QGroupBox* Frame1;
    QLabel* Label4;
    QListWidget* cboSlaveIDList;
    QPushButton* cmdDelfromList;

    QPushButton* cboConfigBack;
    QPushButton* cmdTestDB;
    QLabel* lblconfigure;

    QMenuBar* menuBar;
    QMenu* menuFile;
    QAction* menuImport;
    QAction* menuExport;
    QMenu* menuConfig;
    QAction* menuBasicSetting;
    QAction* menuAdvSetting;
    QAction* menuClearDB;
    QMenu* menuDeviceDiscoery;
    QAction* menuQuickDiscovery;
    QAction* menuNormalDiscovery;
    QAction* menuFullDiscovery;

    ModbusMaster SMRX1;
    QTimer Timer1; // the survey, one controller per tick
    QTimer Timer2; // the discovery, one probe per tick
    // The engines behind the timers; they use SMRX1, so they come after it.
    Discovery discovery;
    Survey survey;

    // Handed to the survey log viewer.
    QString logFileName;
    bool DB_FW_match = true;

    // The result flags of the last duplicate check.
    bool dupDeviceId = false;
    bool dupSerial = false;
    bool dupRecord = false;

    // Permission to re-address a controller.
    enum IdChangeStatus : qint16 {
        IdChangeGranted = 0,
        IdChangeInvalidId = 1,
        IdChangeNoAnswer = 2,
        IdChangeNotSupported = 3,
        IdChangeUnlockFailed = 4,
    };

    // Handlers, callable as the user's clicks.
    void btnWriteSlaveID_Click();
    void cboSlaveIDList_Click();
    void cmdDelfromList_Click();
    void cboConfigBack_Click();
    void cmdTestDB_Click();
    void menuImport_Click();
    void menuExport_Click();
    void menuBasicSetting_Click();
    void menuAdvSetting_Click();
    void menuClearDB_Click();
    void menuQuickDiscovery_Click();
    void menuNormalDiscovery_Click();
    void menuFullDiscovery_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    // The hub's procedures on the node database and the list.
    void LoadNodeList();
    bool RebuildFromList();
    bool ClearDatabase();
    bool CheckDuplicateNode(const QString& deviceIdText, const QString& serial);
    void ExportNodeList(const QString& path);
    // Reads and checks the whole file, then replaces the database with its lines. A file that
    // cannot be read leaves the database as it was. Callers do not clear the database first.
    void ImportNodeFile(const QString& path);

    // locked and unlocked: the two words of the permission register in force (GuardValues).
    IdChangeStatus CheckIdChangePermission(qint16 locked, qint16 unlocked);
    void WriteNewDeviceId();

    bool portOK() const { return m_portOK; }

    // Every way out of the hub ends a discovery or survey in progress: its next tick would take
    // the port from the window the operator went to. What was found or logged so far stays.
    void StopDiscoveryAndSurvey();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void OpenPort();
    void ClosePort();
    // What a cleared database leaves behind in the window.
    void ForgetClearedList();
    Discovery::Hooks discoveryHooks();
    Survey::Hooks surveyHooks();
    static void switchTimer(QTimer& timer, bool on, int nominalMs);

    bool m_portOK = false;
};

} // namespace zelk
