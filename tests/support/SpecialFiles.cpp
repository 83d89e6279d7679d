#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zelk::test {

namespace {

bool makeSocket(const QByteArray& path) {
    sockaddr_un address{};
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

} // namespace

bool makeSpecial(Special special, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    switch (special) {
    case Special::NamedPipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Special::LinkToNamedPipe:
        return ::mkfifo(QFile::encodeName(path + QStringLiteral(".fifo")).constData(), 0600) == 0 &&
               QFile::link(path + QStringLiteral(".fifo"), path);
    case Special::Folder:
        return QDir().mkdir(path);
    case Special::Socket:
        return makeSocket(native);
    case Special::Zero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Special::Random:
        return QFile::link(QStringLiteral("/dev/urandom"), path);
    case Special::Null:
        return QFile::link(QStringLiteral("/dev/null"), path);
    }
    return false;
}

void addSpecialColumns() {
    QTest::addColumn<Special>("special");
    QTest::addColumn<FileType>("type");
    QTest::addColumn<QString>("what");
}

void addSpecialRows() {
    const QString pipe = QStringLiteral("a named pipe (FIFO)");
    const QString device = QStringLiteral("a character device");
    QTest::newRow("named pipe") << Special::NamedPipe << FileType::NamedPipe << pipe;
    QTest::newRow("link to a named pipe") << Special::LinkToNamedPipe << FileType::NamedPipe << pipe;
    QTest::newRow("folder") << Special::Folder << FileType::Folder << QStringLiteral("a folder");
    QTest::newRow("socket") << Special::Socket << FileType::Socket << QStringLiteral("a socket");
    QTest::newRow("/dev/zero") << Special::Zero << FileType::CharacterDevice << device;
    QTest::newRow("/dev/urandom") << Special::Random << FileType::CharacterDevice << device;
    QTest::newRow("/dev/null") << Special::Null << FileType::CharacterDevice << device;
}

QByteArray entryState(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFile::encodeName(QFileInfo(path).symLinkTarget());
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        return "file " + (file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : QByteArray("?"));
    }
    if (S_ISDIR(info.st_mode))
        return "folder [" + folderState(path) + "]";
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
