#pragma once

#include "SimLine.h"

#include <QList>

namespace zelk::test {

// Records every fixed wait of the program while it lives, with the number of requests the line had
// received when the wait began, so a test can tell which requests a wait came between.
class WaitLog {
public:
    explicit WaitLog(const sim::SimLine& line);
    ~WaitLog();
    WaitLog(const WaitLog&) = delete;
    WaitLog& operator=(const WaitLog&) = delete;

    // The nominal lengths of the waits that began after exactly `requests` requests had reached the
    // line (counted from the line's last clearRequests()), in order.
    QList<int> after(int requests) const;

private:
    struct Wait {
        int nominalMs;
        int requestsBefore;
    };
    QList<Wait> m_waits;
};

} // namespace zelk::test
