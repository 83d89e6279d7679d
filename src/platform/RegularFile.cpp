#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zelk {

namespace {

FileType typeOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISDIR(mode))
        return FileType::Folder;
    if (S_ISFIFO(mode))
        return FileType::NamedPipe;
    if (S_ISCHR(mode))
        return FileType::CharacterDevice;
    if (S_ISBLK(mode))
        return FileType::BlockDevice;
    if (S_ISSOCK(mode))
        return FileType::Socket;
    return FileType::Other;
}

// What the path names now, following symbolic links as an open does: its type, or why the system
// would not say. Only a path that leads nowhere is missing; a folder on the way that may not be
// searched, say, is the system's refusal.
struct PathLook {
    FileType type = FileType::Missing;
    int error = 0;
};

PathLook lookAt(const QByteArray& nativePath) {
    struct stat info {};
    if (::stat(nativePath.constData(), &info) == 0)
        return {typeOfMode(info.st_mode), 0};
    return {FileType::Missing, errno};
}

bool leadsNowhere(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// A regular file or nothing at the path; anything else refused for what it is.
FileStatus regularOrNothingAt(const QByteArray& nativePath) {
    const PathLook look = lookAt(nativePath);
    if (look.type == FileType::Regular || (look.type == FileType::Missing && leadsNowhere(look.error)))
        return {};
    if (look.type == FileType::Missing)
        return FileFailure::ofError(look.error);
    return FileFailure::notRegular(look.type);
}

int openNonBlocking(const QByteArray& nativePath, int flags) {
    int fd = -1;
    do {
        fd = ::open(nativePath.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

constexpr qint64 kReadBlock = 64 * 1024;

// As many links as the system follows in one path (MAXSYMLINKS); one more is a loop to an open too.
constexpr int kMaxLinks = 40;

// Builds the resolved path one name at a time, each looked at on the path built so far, whose folders
// are real ones by then: a link's relative target is read from the folder the link really is in, and
// ".." leaves that folder.
class LinkResolver {
public:
    QByteArray path; // "" is the root
    int links = 0;
    int error = 0;

    void appendAll(QByteArrayView names) {
        for (qsizetype at = 0; error == 0 && at < names.size();) {
            qsizetype end = names.indexOf('/', at);
            if (end < 0)
                end = names.size();
            if (end > at)
                appendOne(names.sliced(at, end - at));
            at = end + 1;
        }
    }

private:
    void appendOne(QByteArrayView name) {
        if (name == ".")
            return;
        if (name == "..") {
            if (!path.isEmpty())
                path.truncate(path.lastIndexOf('/'));
            return;
        }
        const qsizetype folderEnd = path.size();
        path += '/';
        path += name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (!leadsNowhere(errno))
                error = errno;
            return;
        }
        if (!S_ISLNK(info.st_mode))
            return;
        if (++links > kMaxLinks) {
            error = ELOOP;
            return;
        }
        char target[PATH_MAX];
        const ssize_t got = ::readlink(path.constData(), target, sizeof target);
        if (got < 0) {
            error = errno;
            return;
        }
        // A target that fills the buffer may have been cut.
        if (got == 0 || got >= static_cast<ssize_t>(sizeof target)) {
            error = ENAMETOOLONG;
            return;
        }
        const QByteArray named(target, got);
        path.truncate(named.startsWith('/') ? 0 : folderEnd);
        appendAll(named);
    }
};

} // namespace

FileRead<ResolvedPath> resolveLinks(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    LinkResolver resolver;
    if (!native.startsWith('/'))
        resolver.appendAll(QFile::encodeName(QDir::currentPath()));
    resolver.appendAll(native);
    if (resolver.error != 0)
        return FileFailure::ofError(resolver.error);
    return ResolvedPath{QFile::decodeName(resolver.path.isEmpty() ? QByteArray("/") : resolver.path),
                        resolver.links > 0};
}

QString fileTypeText(FileType type) {
    switch (type) {
    case FileType::Missing:
        return QStringLiteral("nothing");
    case FileType::Regular:
        return QStringLiteral("a regular file");
    case FileType::Folder:
        return QStringLiteral("a folder");
    case FileType::NamedPipe:
        return QStringLiteral("a named pipe (FIFO)");
    case FileType::CharacterDevice:
        return QStringLiteral("a character device");
    case FileType::BlockDevice:
        return QStringLiteral("a block device");
    case FileType::Socket:
        return QStringLiteral("a socket");
    case FileType::Other:
        break;
    }
    return QStringLiteral("a special file");
}

FileFailure FileFailure::ofError(int error) {
    FileFailure failure;
    failure.kind = leadsNowhere(error) ? Kind::Missing : Kind::Other;
    failure.error = error;
    failure.reason = qt_error_string(error);
    return failure;
}

FileFailure FileFailure::notRegular(FileType type) {
    FileFailure failure;
    failure.kind = Kind::NotRegularFile;
    failure.type = type;
    failure.reason = QStringLiteral("Is ") + fileTypeText(type) + QStringLiteral(", not a regular file");
    return failure;
}

FileFailure FileFailure::tooLarge(qint64 limit, qint64 size) {
    FileFailure failure;
    failure.kind = Kind::TooLarge;
    failure.type = FileType::Regular;
    failure.size = size;
    failure.reason = QStringLiteral("More than %1 bytes").arg(limit);
    return failure;
}

FileFailure FileFailure::other(const QString& reason) {
    FileFailure failure;
    failure.kind = Kind::Other;
    failure.reason = reason;
    return failure;
}

RegularFile RegularFile::failed(FileFailure failure) {
    RegularFile file;
    file.m_failure = std::move(failure);
    return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_failure(std::move(other.m_failure)), m_size(other.m_size),
      m_created(other.m_created) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_failure = std::move(other.m_failure);
        m_size = other.m_size;
        m_created = other.m_created;
    }
    return *this;
}

RegularFile::~RegularFile() {
    close();
}

void RegularFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

RegularFile RegularFile::openForReading(const QString& path) {
    return open(path, false);
}

RegularFile RegularFile::openForAppending(const QString& path) {
    return open(path, true);
}

FileStatus RegularFile::regularOrNothing(const QString& path) {
    return regularOrNothingAt(QFile::encodeName(path));
}

RegularFile RegularFile::open(const QString& path, bool append) {
    const QByteArray native = QFile::encodeName(path);
    if (const FileStatus before = regularOrNothingAt(native); !before)
        return failed(before.failure());

    int fd = -1;
    bool created = false;
    if (!append) {
        fd = openNonBlocking(native, O_RDONLY);
    } else {
        fd = openNonBlocking(native, O_WRONLY | O_APPEND);
        if (fd < 0 && errno == ENOENT) {
            // Created only where nothing is, so that a failed append knows whether the file is its own.
            fd = openNonBlocking(native, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
            created = fd >= 0;
            // A symbolic link to no file: the file it names is created, as any writer of the path does.
            if (fd < 0 && errno == EEXIST)
                fd = openNonBlocking(native, O_WRONLY | O_APPEND | O_CREAT);
        }
    }
    if (fd < 0) {
        // The open may fail on a special file before its descriptor can be looked at: a named pipe
        // without a reader refuses a write-only open (ENXIO), a folder any write (EISDIR).
        const int error = errno;
        const PathLook now = lookAt(native);
        if (now.type != FileType::Regular && now.type != FileType::Missing)
            return failed(FileFailure::notRegular(now.type));
        FileFailure failure = FileFailure::ofError(error);
        failure.type = now.type;
        return failed(failure);
    }

    RegularFile file;
    file.m_fd = fd;
    file.m_created = created;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(FileFailure::ofError(errno));
    if (!S_ISREG(info.st_mode))
        return failed(FileFailure::notRegular(typeOfMode(info.st_mode)));
    // Blocking from here on, as every user of a regular file's descriptor expects.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(FileFailure::ofError(errno));
    file.m_failure.type = FileType::Regular;
    file.m_size = info.st_size;
    return file;
}

FileStatus RegularFile::readUpTo(qint64 maxBytes, QByteArray& bytes, bool untilLineEnd) {
    bytes.clear();
    const qint64 room = maxBytes + 1;
    while (bytes.size() < room) {
        const qsizetype at = bytes.size();
        const qint64 block = std::min(kReadBlock, room - at);
        bytes.resize(at + block);
        ssize_t n = 0;
        do {
            n = ::read(m_fd, bytes.data() + at, static_cast<size_t>(block));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int error = errno;
            bytes.resize(at);
            return FileFailure::ofError(error);
        }
        bytes.resize(at + n);
        if (n == 0)
            break;
        if (untilLineEnd) {
            const QByteArrayView got = QByteArrayView(bytes).sliced(at);
            if (got.contains('\r') || got.contains('\n'))
                break;
        }
    }
    return {};
}

FileStatus RegularFile::writeAll(const QByteArray& bytes) {
    if (const int error = writeEveryByte(m_fd, bytes.constData(), bytes.size()); error != 0)
        return FileFailure::ofError(error);
    return {};
}

FileStatus RegularFile::truncate(qint64 size) {
    int result = 0;
    do {
        result = ::ftruncate(m_fd, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return FileFailure::ofError(errno);
    return {};
}

int writeEveryByte(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and says nothing would loop for good.
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

bool RegularFile::isAt(const QString& path) const {
    struct stat opened {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &opened) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace zelk
