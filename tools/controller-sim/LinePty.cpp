/*
 * Opens a pseudo-terminal pair, sets the slave side raw at 9600 baud with two stop bits, and takes
 * the slave's path from the master. On any failure it keeps an error text and leaves both
 * descriptors at -1.
 */
#include "LinePty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zelk::sim {

namespace {

// Reads errno as it stands, so it must run right after the failing call, before a close can change
// it.
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

LinePty LinePty::open() {
    LinePty pty;
    if (::openpty(&pty.masterFd, &pty.slaveFd, nullptr, nullptr, nullptr) != 0) {
        pty.error = systemError("openpty");
        pty.masterFd = pty.slaveFd = -1;
        return pty;
    }
    ::fcntl(pty.masterFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty.slaveFd, F_SETFD, FD_CLOEXEC);
    termios tio{};
    ::tcgetattr(pty.slaveFd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    ::tcsetattr(pty.slaveFd, TCSANOW, &tio);
    char name[128] = {};
    if (::ptsname_r(pty.masterFd, name, sizeof name) != 0) {
        pty.error = systemError("ptsname");
        ::close(pty.masterFd);
        ::close(pty.slaveFd);
        pty.masterFd = pty.slaveFd = -1;
        return pty;
    }
    pty.slavePath = QString::fromLocal8Bit(name);
    return pty;
}

} // namespace zelk::sim
