/*
 * Locates the program's folder: one set by setDir first, then the executable's, then the current
 * directory.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace zelk {

namespace {
QString g_dir;
}

QString AppPaths::dir() {
    if (!g_dir.isEmpty())
        return g_dir;
    // applicationDirPath needs an application object.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void AppPaths::setDir(const QString& dir) {
    g_dir = dir;
}

QString AppPaths::file(const QString& name) {
    return QDir(dir()).filePath(name);
}

} // namespace zelk
