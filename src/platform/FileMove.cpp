#include "platform/FileMove.h"

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes it and says whether the close went well: a file system may report a failed write here.
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The copy across file systems. The source stays untouched unless it is done.
FileStatus copyThenRemove(const QByteArray& from, const QByteArray& to) {
    // A named pipe put in the source's place would hold the program at its opening.
    RegularFile in = RegularFile::openForReading(QFile::decodeName(from));
    if (!in.isOpen())
        return in.failure();
    struct stat source {}; // its permissions, which the copy takes
    if (::fstat(in.descriptor(), &source) != 0)
        return FileFailure::ofError(errno);

    QByteArray copyName = to + ".XXXXXX";
    Descriptor out(::mkostemp(copyName.data(), O_CLOEXEC));
    if (out.get() < 0)
        return FileFailure::ofError(errno);
    int error = ::fchmod(out.get(), source.st_mode & 0777) == 0 ? 0 : errno;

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
        error = writeEveryByte(out.get(), buffer.data(), n);
        copiedBytes += n;
    }
    if (error == 0 && ::fsync(out.get()) != 0)
        error = errno;
    const int closed = out.close();
    if (error == 0)
        error = closed;
    FileStatus copied = error == 0 ? FileStatus() : FileFailure::ofError(error);
    if (copied) {
        struct stat copy {};
        if (::stat(copyName.constData(), &copy) != 0)
            copied = FileFailure::ofError(errno);
        else if (copy.st_size != source.st_size || copiedBytes != source.st_size)
            copied = FileFailure::other(
                QStringLiteral("the copy came out at %1 bytes of %2").arg(copy.st_size).arg(source.st_size));
    }
    if (copied) {
        if (const int renamed = renameWithoutReplacing(copyName, to); renamed != 0)
            copied = FileFailure::ofError(renamed);
    }
    if (!copied) {
        ::unlink(copyName.constData());
        return copied;
    }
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
