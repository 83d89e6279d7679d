#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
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

// What the path names now, following symbolic links as an open does.
FileType typeAt(const QByteArray& nativePath) {
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0)
        return FileType::Missing;
    return typeOfMode(info.st_mode);
}

int openNonBlocking(const QByteArray& nativePath, int flags) {
    int fd = -1;
    do {
        fd = ::open(nativePath.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

constexpr qint64 kReadBlock = 64 * 1024;

} // namespace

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

RegularFile RegularFile::failed(FileType type, int error) {
    RegularFile file;
    file.m_type = type;
    file.m_error = error;
    return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_type(other.m_type), m_error(other.m_error), m_size(other.m_size),
      m_created(other.m_created) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_type = other.m_type;
        m_error = other.m_error;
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

int RegularFile::release() {
    return std::exchange(m_fd, -1);
}

QString RegularFile::reason() const {
    if (refused())
        return QStringLiteral("Is ") + fileTypeText(m_type) + QStringLiteral(", not a regular file");
    return qt_error_string(m_error);
}

RegularFile RegularFile::openForReading(const QString& path) {
    return open(path, false);
}

RegularFile RegularFile::openForAppending(const QString& path) {
    return open(path, true);
}

RegularFile RegularFile::open(const QString& path, bool append) {
    const QByteArray native = QFile::encodeName(path);
    const FileType before = typeAt(native);
    if (before != FileType::Regular && before != FileType::Missing)
        return failed(before, 0);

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
        const FileType now = typeAt(native);
        if (now != FileType::Regular && now != FileType::Missing)
            return failed(now, 0);
        return failed(now, error);
    }

    RegularFile file;
    file.m_fd = fd;
    file.m_created = created;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(FileType::Regular, errno);
    if (!S_ISREG(info.st_mode))
        return failed(typeOfMode(info.st_mode), 0);
    // Blocking from here on, as every user of a regular file's descriptor expects.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(FileType::Regular, errno);
    file.m_type = FileType::Regular;
    file.m_size = info.st_size;
    return file;
}

bool RegularFile::readUpTo(qint64 maxBytes, QByteArray& bytes, bool untilLineEnd) {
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
            m_error = errno;
            bytes.resize(at);
            return false;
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
    return true;
}

} // namespace zelk
