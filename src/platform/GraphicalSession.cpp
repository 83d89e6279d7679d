#include "platform/GraphicalSession.h"

namespace zelk {

GraphicalSession::Surroundings GraphicalSession::current(int argc, char* argv[]) {
    Surroundings s;
    s.display = qEnvironmentVariable("DISPLAY");
    s.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    s.qtPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 0; i < argc; ++i)
        s.arguments.append(QString::fromLocal8Bit(argv[i]));
    return s;
}

bool GraphicalSession::available(const Surroundings& s) {
    if (!s.display.isEmpty() || !s.waylandDisplay.isEmpty() || !s.qtPlatform.isEmpty())
        return true;
    // Qt takes "-platform NAME" and the X display "-display NAME" (also with two dashes) from the
    // command line. A display named there is Qt's to reach: one that cannot be reached ends the
    // program with Qt's own message, as one set in DISPLAY does.
    for (qsizetype i = 1; i < s.arguments.size(); ++i) {
        QString arg = s.arguments.at(i);
        if (arg.startsWith(QStringLiteral("--")))
            arg.remove(0, 1);
        if ((arg == QStringLiteral("-platform") || arg == QStringLiteral("-display")) &&
            i + 1 < s.arguments.size())
            return true;
    }
    return false;
}

QString GraphicalSession::missingText() {
    return QStringLiteral(
        "ZELK_GUI needs a graphical session to show its windows, and none was found: neither DISPLAY "
        "nor WAYLAND_DISPLAY is set.\n"
        "Start it from a desktop session. To run it without one (its windows are then not seen), start "
        "it under xvfb-run, for example: xvfb-run -a ./scripts/demo.sh\n");
}

} // namespace zelk
