#pragma once

#include "hub/SurveyLog.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace zelk {

class ModbusMaster;

// The hub's survey after "Next": one pass over the node table, one node per tick of the survey
// timer. Each controller gets the firmware line-settings type written into register 83, its
// identity, status and settings are read into the per-node cache, and one line per node goes to a
// new survey log beside the program. At the end the line settings are saved when every controller
// took them, and the survey log viewer is opened.
//
// The survey is the only writer of the identity part of the per-node cache (serialNumber,
// firmwareVersion, extTempPresent, bootloaderType, comType).
//
// The hub owns the engine, its master and its timer; the engine reaches the window only through
// the hooks below.
class Survey {
public:
    struct Hooks {
        // The hub's openPort, called when its port reads closed; returns portOK.
        std::function<bool()> openPort;
        // The hub's status line.
        std::function<void(const QString& text)> showStatus;
        // Hourglass while surveying, normal pointer at the end.
        std::function<void(bool busy)> setBusy;
        // The survey timer on or off.
        std::function<void(bool on)> setTimer;
        // The pass is over and the node table was not empty: hand the log over and show the viewer.
        std::function<void(const QString& logFileName, bool dbFwMatch)> showViewer;
        // A controller refused its bootloader-type correction: the hub unloads, which ends the
        // program.
        std::function<void()> unloadHub;
    };
    using Clock = std::function<QDateTime()>;

    // The clock names the log; by default it is the computer's local time.
    Survey(ModbusMaster& master, Hooks hooks, Clock clock = {});

    // "Next": a new log with its header, and the timer on. No request goes out here. During a
    // survey it starts again at node 1 with a new log.
    void start();
    // One tick of the survey timer: one node step, or the end of the survey. Returns whether the
    // survey goes on. A tick never runs inside another.
    bool tick();
    // The operator left the hub: no further node step, the timer off. The log keeps what was
    // written; nothing is saved.
    void stop();

    bool isRunning() const { return m_running; }

    // Full path of the current survey log, and whether every serial of this survey matched the
    // database; the hub hands both to the viewer.
    QString logFileName;
    bool allSerialsMatch = true;
    // The node number the next tick handles.
    qint16 surveyNode = 1;
    // What the survey learned about the node in hand.
    SurveyRecord record;
    // Device IDs whose controller did not take the line-settings type in this survey.
    QList<int> refusedIds() const { return m_refused; }

private:
    void resetSurveyValues();
    void applyCommTypeToNode(int node);
    // False when the bootloader-type correction failed and the program is ending.
    bool readNodeIdentity(int node);
    bool fixBootloaderType(int node, qint16 bootloaderType);
    void readSurveyData(int node);
    void lookupRefrigerantName(int node, int number);
    void appendSurveyLog(const QString& fileName);
    void reportLogError(const QString& fileName, const FileFailure& failure);
    void endSurvey();
    // No further tick: the timer off, the pointer and status line as they are between surveys.
    void stopTicking();
    void saveLineSettings();
    bool portReady();
    void closePort();

    ModbusMaster& m_master;
    Hooks m_hooks;
    Clock m_clock;
    bool m_running = false;
    bool m_inTick = false;
    bool m_logErrorReported = false;
    QList<int> m_refused;
};

} // namespace zelk
