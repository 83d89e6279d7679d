#pragma once

#include <QString>
#include <QStringList>

namespace zelk {

// The program has windows only: without a display to show them on it says so itself, instead of
// letting Qt end it with a message about reinstalling.
class GraphicalSession {
public:
    struct Surroundings {
        QString display;        // DISPLAY
        QString waylandDisplay; // WAYLAND_DISPLAY
        QString qtPlatform;     // QT_QPA_PLATFORM
        QStringList arguments;  // the command line, program name first
    };

    // The process's own environment and command line.
    static Surroundings current(int argc, char* argv[]);

    // True when there is a display to use (in the environment, or named by -display), or a platform
    // is chosen explicitly (offscreen, xcb, ...).
    static bool available(const Surroundings& surroundings);

    // What the program prints when there is none.
    static QString missingText();
};

} // namespace zelk
