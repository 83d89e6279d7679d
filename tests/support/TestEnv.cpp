/*
 * Sets up one test's surroundings and takes them down in reverse order. The constructor first
 * ignores the file-size signal, then points the program folder at a temporary folder, speeds up
 * timing, resets the module and exit state, replaces the exit handler, and installs navigation.
 * The free functions are small helpers that tests share.
 */
#include "support/TestEnv.h"

#include "app/Navigator.h"
#include "link/CommunicationModule.h"
#include "platform/AppExit.h"
#include "platform/AppPaths.h"
#include "platform/FileSizeSignal.h"
#include "platform/PortMap.h"
#include "platform/Timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

namespace zelk::test {

// The current scale is saved before it is replaced, so the destructor can restore it.
TestEnv::TestEnv(double timingScale) : m_previousScale(Timing::scale()) {
    // As the program does first thing: a write past a file-size limit then fails as on a full disk.
    ignoreFileSizeSignal();
    AppPaths::setDir(m_dir.path());
    Timing::setScale(timingScale);
    mod().reset();
    AppExit::reset();
    // An empty handler stands in for the program's end; tests read AppExit::requested instead.
    AppExit::setHandler([] {});
    installNavigator();
}

TestEnv::~TestEnv() {
    // The handler is cleared before reset, so no exit state outlives the test.
    AppExit::setHandler({});
    AppExit::reset();
    mod().reset();
    Timing::setScale(m_previousScale);
    AppPaths::setDir(QString());
}

QString TestEnv::file(const QString& name) const {
    return QDir(m_dir.path()).filePath(name);
}

void settle() {
    // processEvents alone does not run deleteLater deletions here, so they are sent explicitly.
    // The second pass handles deletions that the processed events posted, such as a form unloaded
    // while another closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the marker "<missing>", never empty bytes, so a missing
    // file cannot pass as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString missingPortText(int comPort) {
    // For comPort 3 this gives "COM3 is not available." then CRLF, then the mapped device path and
    // the system's error text.
    return QStringLiteral("COM%1 is not available.\r\n%2: No such file or directory")
        .arg(QString::number(comPort), PortMap::devicePath(comPort));
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace zelk::test
