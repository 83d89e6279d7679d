/*
 * Turns a COM number into a serial device path, preferring a path set for that port in the
 * settings over the default ttyS name, and turns an errno from opening a device into a short
 * sentence for a technician.
 */
#include "platform/PortMap.h"

#include "platform/Settings.h"

#include <cerrno>
#include <cstring>

namespace zelk {

QString PortMap::devicePath(int comNumber) {
    if (!isValidPort(comNumber))
        return QString();
    const QString mapped = Settings::portPath(comNumber);
    if (!mapped.isEmpty())
        return mapped;
    // Ports count from 1 and ttyS devices from 0: COM 1 gives /dev/ttyS0, COM 16 gives
    // /dev/ttyS15.
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

QString PortMap::describeOpenFailure(const QString& path, int errnoValue) {
    switch (errnoValue) {
    case EACCES:
    case EPERM:
        return QStringLiteral("%1: permission denied (the user must be in the dialout group)").arg(path);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("%1: no such serial device").arg(path);
    case EWOULDBLOCK: // locked by another master
    case EBUSY:       // held exclusively (TIOCEXCL) by another program
        return QStringLiteral("%1: in use by another program").arg(path);
    default:
        // Any other errno falls back to the system's own text for it.
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errnoValue)));
    }
}

} // namespace zelk
