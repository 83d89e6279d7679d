#include "link/OpenPort.h"

#include "link/CommunicationModule.h"
#include "platform/ModbusMaster.h"
#include "platform/Prompts.h"

namespace zelk {

QString PortNotAvailableText(int portNumber) {
    return QStringLiteral("COM") + QString::number(portNumber) + QStringLiteral(" is not available.");
}

bool OpenPort(ModbusMaster& master, const PortProfile& profile) {
    master.setCommPort(mod().portnum);
    master.setSettings(profile.fixedSettings.isEmpty() ? mod().comSettings : profile.fixedSettings);
    // A settings string the master refuses leaves the old one in force; the opening still decides.
    master.setPortOpen(true);
    if (master.LastErrorNumber() == 0)
        return true;
    const QString text = profile.report == PortFailureReport::NotAvailable
                             ? PortNotAvailableText(mod().portnum)
                             : master.LastErrorString();
    Prompts::message(text);
    return false;
}

} // namespace zelk
