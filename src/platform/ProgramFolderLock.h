#pragma once

#include <QString>

class QTextStream;

namespace zelk {

// One copy of the program per program folder: two copies would each keep their own view of the
// node database, the discovery list and config.txt, and write over each other's changes.
//
// The lock is an flock() on a descriptor of the folder itself. No file is created for it, so a copy
// that is refused changes nothing in the folder, and the kernel drops the lock with the descriptor
// when its process ends in any way, a crash or kill -9 included, so a stale lock cannot block a
// start. The descriptor is not inherited by programs started from this one.
class ProgramFolderLock {
public:
    enum class State {
        Held,          // this copy holds the folder
        HeldElsewhere, // another copy (another process, or another lock in this one) holds it
        NotLockable, // the folder cannot be opened or locked (gone, unreadable, a file system without flock)
    };

    // Tries the lock once, without waiting; a lock taken is held until the object goes.
    explicit ProgramFolderLock(const QString& dir);
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    State state() const { return m_state; }

    // The start's decision, on the Qt platform the program runs on. Another copy holding the folder:
    // says so on err, and in a message box above every other window where there is a screen to show
    // one, and returns true; this copy must end without touching a file. A folder that cannot be
    // locked does not keep the program from its work: a line on err says that a second copy would
    // not be stopped.
    bool refusesThisCopy(const QString& platformName, QTextStream& err) const;

    // Whether a message box on the platform can be seen and answered. The offscreen and minimal
    // platforms draw to no screen: a box there would wait for good, and a script that started the
    // copy would never learn that it was refused.
    static bool showsMessageBoxes(const QString& platformName);

    // What a refused copy says, on stderr and in its message box.
    static QString heldElsewhereText(const QString& dir);
    // What a copy that cannot lock its folder writes on stderr.
    static QString notLockableText(const QString& dir, const QString& reason);

private:
    QString m_dir;
    QString m_reason; // the system's reason when the folder is not lockable
    int m_fd = -1;
    State m_state = State::NotLockable;
};

} // namespace zelk
