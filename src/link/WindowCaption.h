#pragma once

#include <QString>

namespace zelk {

// The caption of every window of the program but the splash.
inline QString windowCaption() {
    return QStringLiteral("NORVEK Controls ZELK User Interface v1.12.12.2");
}

} // namespace zelk
