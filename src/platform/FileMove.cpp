#include "platform/FileMove.h"

#include "platform/FileBeside.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {

// A rename that refuses an existing target, where the file system can tell; otherwise the target is
// looked up first. Returns 0 or the errno.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat existing {};
    if (::lstat(to.constData(), &existing) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Makes the name given to the copy as lasting as the copy itself, before the source goes. Some file
// systems cannot flush a folder; their rename is then as lasting as they make it.
void flushFolderOf(const QByteArray& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The copy across file systems. The source stays untouched unless it is done.
FileStatus copyThenRemove(const QByteArray& from, const QByteArray& to) {
    // A named pipe put in the source's place would hold the program at its opening.
    RegularFile in = RegularFile::openForReading(QFile::decodeName(from));
    if (!in.isOpen())
        return in.failure();
    struct stat source {}; // its permissions, which the copy takes
    if (::fstat(in.descriptor(), &source) != 0)
        return FileFailure::ofError(errno);

    // Removed when it goes unless it has been renamed into place.
    FileBeside out = FileBeside::create(to, 0600);
    if (!out.isOpen())
        return out.failure();
    int error = ::fchmod(out.descriptor(), source.st_mode & 0777) == 0 ? 0 : errno;

    std::array<char, 64 * 1024> buffer{};
    off_t copiedBytes = 0;
    while (error == 0) {
        const ssize_t n = ::read(in.descriptor(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno != EINTR)
                error = errno;
            continue;
        }
        if (n == 0)
            break;
        error = writeEveryByte(out.descriptor(), buffer.data(), n);
        copiedBytes += n;
    }
    if (error != 0)
        return FileFailure::ofError(error);
    if (const FileStatus finished = out.finish(); !finished)
        return finished;
    struct stat copy {};
    if (::stat(out.path().constData(), &copy) != 0)
        return FileFailure::ofError(errno);
    if (copy.st_size != source.st_size || copiedBytes != source.st_size)
        return FileFailure::other(QStringLiteral("the copy came out at %1 bytes of %2")
                                      .arg(QString::number(copy.st_size), QString::number(source.st_size)));
    if (const int renamed = renameWithoutReplacing(out.path(), to); renamed != 0)
        return FileFailure::ofError(renamed);
    out.renamed();
    flushFolderOf(to);
    // The copy is whole and in place: the file is saved even should its source refuse to go.
    ::unlink(from.constData());
    return {};
}

} // namespace

FileStatus moveFile(const QString& from, const QString& to) {
    // A rename would move whatever took the source's place: a named pipe is no file to be saved.
    if (const FileStatus movable = RegularFile::regularOrNothing(from); !movable)
        return movable;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int error = renameWithoutReplacing(source, target);
    if (error == 0)
        return {};
    // A rename cannot leave the file system: the file is copied there instead. (QFile::rename does
    // the same but does not see a failed flush of its copy, and then removes the source all the same.)
    if (error == EXDEV)
        return copyThenRemove(source, target);
    return FileFailure::ofError(error);
}

} // namespace zelk
