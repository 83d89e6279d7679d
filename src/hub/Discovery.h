#pragma once

#include "platform/RegularFile.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace zelk {

class ModbusMaster;

// The hub's search of the line for controllers: every device ID from 1 to 247 is probed in turn,
// one (device ID, try) pair per tick of the hub's discovery timer, and each controller found is
// written with its serial number to nodeid.txt beside the program. At the end the user may load
// that list into the node database.
//
// The hub owns the engine, its master and its timer; the engine reaches the window only through
// the hooks below.
class Discovery {
public:
    // Tries per device ID.
    enum class Mode { Fast = 1, Normal = 2, Slow = 3 };

    struct Hooks {
        // The hub's openPort, called when its port reads closed; returns portOK.
        std::function<bool()> openPort;
        // The hub's status line.
        std::function<void(const QString& text)> showStatus;
        // Hourglass while probing, normal pointer at the end.
        std::function<void(bool busy)> setBusy;
        // Running: only the started speed menu stays enabled. Not running: all three enabled.
        std::function<void(bool running)> setMenus;
        // The discovery timer on or off.
        std::function<void(bool on)> setTimer;
        // The user chose to load the list: empty the node database, then import the file.
        std::function<void(const QString& path)> loadList;
    };

    Discovery(ModbusMaster& master, Hooks hooks);

    // A click on one of the three speed menus; starts afresh when a discovery is running. Blocks
    // for the 1000 ms start wait, then switches the timer on. When nodeid.txt cannot be replaced,
    // this is reported and a pass in progress stops.
    void start(Mode mode);
    // One tick of the discovery timer: one probe, or the end of the pass. Returns whether the
    // discovery goes on. A tick never runs inside another.
    bool tick();
    // The operator left the hub: no further probe, the timer off, the menus enabled. nodeid.txt
    // keeps what was found so far.
    void stop();

    bool isRunning() const { return m_running; }
    Mode mode() const { return m_mode; }

    // The device ID the next tick probes, the number of its next try, the tries per ID.
    qint16 currentTestUnitId = 1;
    qint16 retry = 1;
    qint16 total_retry = 1;
    // Device IDs found by the pass under way or the last one, in the order found.
    QList<int> found;

    // nodeid.txt beside the program, and its lines.
    static QString listPath();
    static QString listHeader();
    static QString listLine(int deviceId, const QString& serial);

private:
    // Replaces nodeid.txt by its header; false when it cannot.
    FileStatus createNodeFile();
    bool probeDevice(int deviceId);
    QString readSerialNumber(int deviceId);
    bool appendNodeFile(const QString& line);
    void finishDiscovery();
    // Stops the pass; only a pass that went through every ID ends with the completion prompt.
    void end(bool completed);
    // Opens the port when it is closed; false when it cannot be opened.
    bool portReady();
    static void reportListError(const QString& path, const FileFailure& failure);

    ModbusMaster& m_master;
    Hooks m_hooks;
    Mode m_mode = Mode::Fast;
    bool m_running = false;
    bool m_inTick = false;
    bool m_portFailed = false;
};

} // namespace zelk
