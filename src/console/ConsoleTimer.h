#pragma once

#include <QTimer>

namespace zelk {

// A timer of the console as its code treats one: switched on or off, and an interval that can be 0.
// A timer that is on with interval 0 does not fire, and starts firing as soon as it gets an interval;
// switching on a timer that is already on does not restart its count. Intervals are nominal and pass
// through Timing.
class ConsoleTimer {
public:
    // The timer of a window is the window's child, so findChild finds it by its name there as it finds
    // the window's other controls.
    ConsoleTimer(int nominalMs, bool enabled, QObject* window = nullptr);

    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    void setInterval(int nominalMs);
    // The nominal interval in ms.
    int interval() const { return m_interval; }
    // Whether it fires: on and with an interval.
    bool isActive() const { return m_timer.isActive(); }

    QTimer& timer() { return m_timer; }

private:
    void apply();

    QTimer m_timer;
    int m_interval;
    bool m_enabled;
};

} // namespace zelk
