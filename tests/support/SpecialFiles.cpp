/*
 * Makes entries at a path that are not regular files, and snapshots folders so a test can compare
 * them before and after. makeSpecial picks the maker for each kind. A device is reached through a
 * link to a node the test made, next to the path. entryState and folderState call each other, so a
 * snapshot covers nested folders as well. It records link targets and the bytes of files, and
 * never follows a link.
 */
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace zelk::test {

namespace {

bool makeSocket(const QByteArray& path) {
    sockaddr_un address{};
    // The zeroed address keeps a terminating NUL only if the path is shorter than sun_path; a path
    // that fills it is refused.
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // The socket file stays after its descriptor is closed; nothing listens on it.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// A link at path to a character device of the memory driver (major 1) with the given minor number:
// a node of the test's own beside the path, or the machine's own where no node can be made and the
// machine's could not be replaced by this process anyway.
bool makeDeviceLink(const QString& path, unsigned minor, const QString& machineNode) {
    // For the path "config.txt" the node is "config.txt.device".
    const QString node = path + QStringLiteral(".device");
    const QByteArray nativeNode = QFile::encodeName(node);
    const dev_t device = makedev(1, minor);
    struct stat info {};
    // An entry already at the node name is reused only if it is a character device with exactly
    // these numbers; anything else there is refused, not replaced.
    if (::lstat(nativeNode.constData(), &info) == 0) {
        if (!S_ISCHR(info.st_mode) || info.st_rdev != device) {
            qWarning("%s is there and is not the device to link to", nativeNode.constData());
            return false;
        }
    } else if (::mknod(nativeNode.constData(), S_IFCHR | 0666, device) != 0) {
        // errno is saved before faccessat and qWarning can overwrite it.
        const int error = errno;
        // Root without the right to make nodes could still rename a file over the machine's.
        if (error == EPERM && ::faccessat(AT_FDCWD, "/dev", W_OK | X_OK, AT_EACCESS) != 0)
            return QFile::link(machineNode, path);
        qWarning("Could not make the device node %s: %s", nativeNode.constData(), std::strerror(error));
        return false;
    }
    // The link leads to the test's own node, so writes through it never reach the machine's
    // device.
    return QFile::link(node, path);
}

} // namespace

bool makeSpecial(Special special, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    switch (special) {
    case Special::NamedPipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Special::LinkToNamedPipe:
        // The pipe is made at path + ".fifo" and linked to from path. If mkfifo fails, for example
        // because that name already exists, the link is never made.
        return ::mkfifo(QFile::encodeName(path + QStringLiteral(".fifo")).constData(), 0600) == 0 &&
               QFile::link(path + QStringLiteral(".fifo"), path);
    case Special::Folder:
        // A relative path is taken from the process's current folder.
        return QDir().mkdir(path);
    case Special::Socket:
        return makeSocket(native);
    case Special::Zero:
        // Minor numbers 5, 9 and 3 under major 1 match the machine's /dev/zero, /dev/urandom and
        // /dev/null.
        return makeDeviceLink(path, 5, QStringLiteral("/dev/zero"));
    case Special::Random:
        return makeDeviceLink(path, 9, QStringLiteral("/dev/urandom"));
    case Special::Null:
        return makeDeviceLink(path, 3, QStringLiteral("/dev/null"));
    }
    // Reached only for a value outside the enum.
    return false;
}

// The column order must match the order of values each row streams in addSpecialRows.
void addSpecialColumns() {
    QTest::addColumn<Special>("special");
    QTest::addColumn<FileType>("type");
    QTest::addColumn<QString>("what");
}

void addSpecialRows() {
    const QString pipe = QStringLiteral("a named pipe (FIFO)");
    const QString device = QStringLiteral("a character device");
    QTest::newRow("named pipe") << Special::NamedPipe << FileType::NamedPipe << pipe;
    // The link is expected to be reported as the pipe it leads to, because the program follows it.
    QTest::newRow("link to a named pipe") << Special::LinkToNamedPipe << FileType::NamedPipe << pipe;
    QTest::newRow("folder") << Special::Folder << FileType::Folder << QStringLiteral("a folder");
    QTest::newRow("socket") << Special::Socket << FileType::Socket << QStringLiteral("a socket");
    QTest::newRow("/dev/zero") << Special::Zero << FileType::CharacterDevice << device;
    QTest::newRow("/dev/urandom") << Special::Random << FileType::CharacterDevice << device;
    QTest::newRow("/dev/null") << Special::Null << FileType::CharacterDevice << device;
}

QByteArray entryState(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a link is described as itself, and a broken link is still
    // found.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFile::encodeName(QFileInfo(path).symLinkTarget());
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        // Contents are given as hex so that any bytes compare safely; an unreadable file shows as
        // "?".
        return "file " + (file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : QByteArray("?"));
    }
    if (S_ISDIR(info.st_mode))
        return "folder [" + folderState(path) + "]";
    // Only the type bits are kept, in octal; a named pipe gives "mode 10000" and a character
    // device "mode 20000".
    return "mode " + QByteArray::number(info.st_mode & S_IFMT, 8);
}

QByteArray folderState(const QString& folder) {
    QByteArray state;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        state += name.toUtf8() + ": " + entryState(dir.filePath(name)) + "\n";
    return state;
}

} // namespace zelk::test
