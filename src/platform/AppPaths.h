#pragma once

#include <QString>

namespace zelk {

// The program's folder: config.txt, the node database, nodeid.txt, the survey logs and the
// program's settings file live beside the executable.
class AppPaths {
public:
    static QString dir();
    // Tests point the program at a temporary folder; an empty path returns to the executable's folder.
    static void setDir(const QString& dir);
    static QString file(const QString& name);
};

} // namespace zelk
