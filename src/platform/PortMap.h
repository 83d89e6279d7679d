#pragma once

#include <QString>

namespace zelk {

// Turns COM n (1..16) into a device path. An entry "COMn=path" in the program's settings file wins
// (for example a stable /dev/serial/by-id/... path of a USB adapter); otherwise COM n is
// /dev/ttyS<n-1>.
class PortMap {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 16;

    static bool isValidPort(int comNumber) { return comNumber >= kFirstPort && comNumber <= kLastPort; }
    // Empty for a port number outside 1..16.
    static QString devicePath(int comNumber);
    // Why a device cannot be opened, in words for a technician (missing, permission, ...).
    static QString describeOpenFailure(const QString& path, int errnoValue);
};

} // namespace zelk
