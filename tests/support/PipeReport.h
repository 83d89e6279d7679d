#pragma once

#include <QByteArray>
#include <cerrno>
#include <unistd.h>

namespace zelk::test {

// What a child process wrote to a pipe for the test, read from the pipe's reading end until every
// writer has closed it, and no more than a report can hold; the end is closed.
inline QByteArray readReport(int fd) {
    constexpr qsizetype kMostBytes = 64 * 1024;
    QByteArray report;
    char buffer[4096];
    while (report.size() < kMostBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            report.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return report;
}

} // namespace zelk::test
