#include "console/ConsoleTimer.h"

#include "platform/Timing.h"

namespace zelk {

ConsoleTimer::ConsoleTimer(int nominalMs, bool enabled, QObject* window)
    : m_timer(window), m_interval(nominalMs), m_enabled(enabled) {
    // The poll and batch timers keep the pace they are timed at; a coarse timer may be 5 % off.
    m_timer.setTimerType(Qt::PreciseTimer);
    apply();
}

void ConsoleTimer::setEnabled(bool on) {
    if (on == m_enabled)
        return;
    m_enabled = on;
    apply();
}

void ConsoleTimer::setInterval(int nominalMs) {
    m_interval = nominalMs;
    apply();
}

void ConsoleTimer::apply() {
    const int ms = Timing::interval(m_interval);
    if (!m_enabled || ms == 0) {
        m_timer.stop();
        return;
    }
    if (m_timer.isActive()) {
        Timing::setInterval(m_timer, m_interval);
        return;
    }
    m_timer.setInterval(ms);
    m_timer.start();
}

} // namespace zelk
