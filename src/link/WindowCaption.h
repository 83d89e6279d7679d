#pragma once

#include <QString>

namespace zelk {

// The program's version, as its windows, its data logs and "zelk_gui --version" give it.
inline QString programVersion() {
    return QStringLiteral("1.12.12.2");
}

// The caption of every window of the program but the splash.
inline QString windowCaption() {
    return QStringLiteral("NORVEK Controls ZELK User Interface v") + programVersion();
}

} // namespace zelk
