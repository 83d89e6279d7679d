/*
 * Installs a wait observer for its own lifetime. Each fixed wait is stored with how many requests
 * the line had received by then, and after filters the waits by that count.
 */
#include "support/WaitLog.h"

#include "platform/Timing.h"

namespace zelk::test {

WaitLog::WaitLog(const sim::SimLine& line) {
    // The observer holds this and the line by reference, so the line must outlive the WaitLog.
    Timing::setWaitObserver([this, &line](int nominalMs) {
        m_waits.append({nominalMs, static_cast<int>(line.requests().size())});
    });
}

WaitLog::~WaitLog() {
    // Removing the observer keeps later waits from calling into a destroyed WaitLog.
    Timing::setWaitObserver({});
}

QList<int> WaitLog::after(int requests) const {
    QList<int> out;
    for (const Wait& w : m_waits)
        if (w.requestsBefore == requests)
            out.append(w.nominalMs);
    return out;
}

} // namespace zelk::test
