#include "platform/ProgramFolderLock.h"

#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelk {

ProgramFolderLock::ProgramFolderLock(const QString& dir) : m_dir(dir) {
    // A directory opens read-only, and flock() takes a lock on a descriptor opened so.
    m_fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_reason = qt_error_string(errno);
        return;
    }
    int result = 0;
    do
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::HeldElsewhere : State::NotLockable;
    m_reason = qt_error_string(errno);
    ::close(m_fd);
    m_fd = -1;
}

ProgramFolderLock::~ProgramFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProgramFolderLock::refusesThisCopy(const QString& platformName, QTextStream& err) const {
    switch (m_state) {
    case State::Held:
        return false;
    case State::HeldElsewhere:
        // Before the box, which may wait: whoever started this copy learns at once why it ends.
        err << heldElsewhereText(m_dir) << '\n';
        err.flush();
        // Two copies started together: the other one's splash and port window open while this box
        // waits, and must not hide it.
        if (showsMessageBoxes(platformName))
            Prompts::messageAboveOtherWindows(heldElsewhereText(m_dir), Prompts::Icon::Warning);
        return true;
    case State::NotLockable:
        break;
    }
    err << notLockableText(m_dir, m_reason);
    err.flush();
    return false;
}

bool ProgramFolderLock::showsMessageBoxes(const QString& platformName) {
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

QString ProgramFolderLock::heldElsewhereText(const QString& dir) {
    return QStringLiteral("ZELK_GUI is already running from the folder %1.\n"
                          "Only one copy of the program can run from a folder at a time; this copy ends.")
        .arg(QDir::toNativeSeparators(dir));
}

QString ProgramFolderLock::notLockableText(const QString& dir, const QString& reason) {
    return QStringLiteral("ZELK_GUI cannot lock its folder %1 (%2); a second copy started from it would "
                          "not be stopped.\n")
        .arg(QDir::toNativeSeparators(dir), reason);
}

} // namespace zelk
