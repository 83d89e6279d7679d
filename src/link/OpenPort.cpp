/*
 * Opens a window's Modbus master on the port number and line settings the module holds, and
 * reports a failure in the form the window's profile asks for. Also keeps the time-outs of the
 * configuring windows' masters as file-level values that a test may override. Zero or a negative
 * value falls back to the program's own time-out.
 */
#include "link/OpenPort.h"

#include "link/CommunicationModule.h"
#include "platform/ModbusMaster.h"
#include "platform/PortMap.h"
#include "platform/Prompts.h"

namespace zelk {

namespace ConfigWindowTimeouts {

namespace {
int g_receiveMs = 0;
int g_transmitMs = 0;
} // namespace

int receiveMs() {
    // Any value of 0 or below counts as not overridden, so setForTesting(0, 0) brings back 3500
    // ms.
    return g_receiveMs > 0 ? g_receiveMs : 3500;
}

int transmitMs() {
    return g_transmitMs > 0 ? g_transmitMs : 2000;
}

void setForTesting(int receiveMs, int transmitMs) {
    g_receiveMs = receiveMs;
    g_transmitMs = transmitMs;
}

} // namespace ConfigWindowTimeouts

QString portNotAvailableText(int portNumber) {
    return QStringLiteral("COM") + QString::number(portNumber) + QStringLiteral(" is not available.");
}

QString portNotAvailableText(int portNumber, const QString& devicePath, const QString& reason) {
    const QString first = portNotAvailableText(portNumber);
    if (devicePath.isEmpty() || reason.isEmpty())
        return first;
    return first + QStringLiteral("\r\n") + devicePath + QStringLiteral(": ") + reason;
}

bool openPort(ModbusMaster& master, const PortProfile& profile) {
    master.setComPort(mod().comPortNumber);
    // An empty fixedSettings means the window follows the module's comSettings.
    master.setLineSettings(profile.fixedSettings.isEmpty() ? mod().comSettings : profile.fixedSettings);
    // A settings string the master refuses leaves the old one in force; the opening still decides.
    if (master.open() == ModbusMaster::NoError)
        return true;
    // The device path is looked up from the master's own port after setComPort, so the report
    // names the port that was actually tried.
    const QString text =
        profile.report == PortFailureReport::NotAvailable
            ? portNotAvailableText(mod().comPortNumber, PortMap::devicePath(master.comPort()),
                                   master.lastOpenReason())
            : master.lastErrorText();
    // The failure is reported here, before false is returned, so a caller only has to keep the
    // result.
    Prompts::message(text);
    return false;
}

} // namespace zelk
