#pragma once

#include <QString>

namespace zelk {

class ModbusMaster;

// How a window reports a port that cannot be opened.
enum class PortFailureReport {
    NotAvailable,    // "COM<port number> is not available.", the device path and the reason
    MasterErrorText, // the master's lastErrorText
};

// What differs between the windows' openings: the settings string and the report. The time-outs
// belong to the master, fixed when the window builds it.
struct PortProfile {
    PortFailureReport report = PortFailureReport::NotAvailable;
    // Empty: the line settings in force (comSettings); otherwise a fixed settings string.
    QString fixedSettings;
};

// The opening sequence every window uses: port number from the port window, the settings string,
// open, check the result. Returns what the window keeps as portOK. Always called on a closed port.
bool openPort(ModbusMaster& master, const PortProfile& profile = {});

QString portNotAvailableText(int portNumber);
// The whole report: that line, then the device that was tried and the system's reason, so that with
// a USB adapter the technician sees which device path failed. Without a path or a reason, the first
// line alone.
QString portNotAvailableText(int portNumber, const QString& devicePath, const QString& reason);

// The time-outs of the masters of the windows that configure controllers (console, batch windows,
// bootloader window): 3500 ms for a reply, 2000 ms for a request to leave.
namespace ConfigWindowTimeouts {
int receiveMs();
int transmitMs();
// A silent controller costs 3.5 s at the program's time-outs; tests set shorter ones for the windows
// built after the call. (0, 0) restores the program's own.
void setForTesting(int receiveMs, int transmitMs);
} // namespace ConfigWindowTimeouts

} // namespace zelk
