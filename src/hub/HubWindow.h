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

struct DuplicateVerdict;

// The network hub, the window after the port window: the site's controllers from the node
// database, re-addressing, node list files, the batch windows and the way to the console.
class HubWindow : public Form {
    Q_OBJECT

public:
    HubWindow();

    ModbusMaster master;
    // The engines behind the timers; they use master, so they come after it.
    Discovery discovery;
    Survey survey;

    // Permission to re-address a controller.
    enum IdChangeStatus : qint16 {
        IdChangeGranted = 0,
        IdChangeInvalidId = 1,
        IdChangeNoAnswer = 2,
        IdChangeNotSupported = 3,
        IdChangeUnlockFailed = 4,
    };

    // Handlers, callable as the user's clicks.
    void onReassignClicked();
    void onNodeListClicked();
    void onDeleteClicked();
    void onBackClicked();
    void onSurveyClicked();
    void onImportChosen();
    void onExportChosen();
    void onBatchBasicChosen();
    void onBatchAdvancedChosen();
    void onClearDatabaseChosen();
    void onFastDiscoveryChosen();
    void onNormalDiscoveryChosen();
    void onSlowDiscoveryChosen();
    void onSurveyTick();
    void onDiscoveryTick();

    // The hub's procedures on the node database and the list.
    void loadNodeList();
    bool rebuildFromList();
    bool clearDatabase();
    // Sets the three duplicate flags; a database failure is returned, not reported.
    DuplicateVerdict checkDuplicateNode(const QString& deviceIdText, const QString& serial);
    void exportNodeList(const QString& path);
    // Reads and checks the whole file, then replaces the database with its lines. A file that
    // cannot be read leaves the database as it was. Callers do not clear the database first.
    void importNodeFile(const QString& path);

    // locked and unlocked: the two words of the permission register in force (GuardValues).
    IdChangeStatus checkIdChangePermission(qint16 locked, qint16 unlocked);
    void writeNewDeviceId();

    bool portOK() const { return m_portOK; }

    // The port is the hub's until another window takes the line.
    void releasePort();
    // The last survey's log and whether every serial it read matched the database's; the survey
    // log viewer reads both each time it needs them.
    QString surveyLogFileName() const { return m_logFileName; }
    bool allSerialsMatched() const { return m_allSerialsMatch; }
    // The operator has seen the mismatch warning and gone back to the hub.
    void forgetSerialMismatch();
    // A survey's outcome as a test needs it, without running a survey.
    void setSurveyLogFileNameForTest(const QString& fileName) { m_logFileName = fileName; }
    void setAllSerialsMatchedForTest(bool matched) { m_allSerialsMatch = matched; }

    // Every way out of the hub ends a discovery or survey in progress: its next tick would take
    // the port from the window the operator went to. What was found or logged so far stays.
    void stopDiscoveryAndSurvey();

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    // Re-addressing.
    QGroupBox* reassignFrame;
    QLabel* oldDeviceIdLabel;
    QLabel* newDeviceIdLabel;
    QLabel* remarkLabel;
    QLineEdit* oldDeviceIdEntry;
    QLineEdit* newDeviceIdEntry;
    QLineEdit* remarkEntry;
    QPushButton* reassignButton;

    // The network list.
    QGroupBox* nodeListFrame;
    QLabel* nodeListHeaderLabel;
    QListWidget* nodeList;
    QPushButton* deleteButton;

    QPushButton* backButton;
    QPushButton* surveyButton;
    QLabel* statusLabel;

    QMenuBar* menuBar;
    QMenu* fileMenu;
    QAction* importAction;
    QAction* exportAction;
    QMenu* configureMenu;
    QAction* batchBasicAction;
    QAction* batchAdvancedAction;
    QAction* clearDatabaseAction;
    QMenu* discoveryMenu;
    QAction* fastDiscoveryAction;
    QAction* normalDiscoveryAction;
    QAction* slowDiscoveryAction;

    void openPort();
    void closePort();
    // What a cleared database leaves behind in the window.
    void forgetClearedList();
    Discovery::Hooks discoveryHooks();
    Survey::Hooks surveyHooks();
    static void switchTimer(QTimer& timer, bool on, int nominalMs);

    // Children of the window, so they are found by their names as its other controls are.
    QTimer surveyTimer{this};    // the survey, one controller per tick
    QTimer discoveryTimer{this}; // the discovery, one probe per tick

    // The result flags of the last duplicate check.
    bool dupDeviceId = false;
    bool dupSerial = false;
    bool dupRecord = false;

    bool m_portOK = false;
    QString m_logFileName;
    bool m_allSerialsMatch = true;
};

} // namespace zelk
