#include "platform/FileBeside.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace zelk {

namespace {

constexpr char kRandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 6;
// Names taken by other files in a row before the folder is given up on (as mkstemp does).
constexpr int kAttempts = 100;

QByteArray randomPart() {
    QByteArray part;
    for (int i = 0; i < kRandomLength; ++i)
        part += kRandomCharacters[QRandomGenerator::global()->bounded(
            static_cast<quint32>(sizeof kRandomCharacters - 1))];
    return part;
}

// The longest name the folder takes, in bytes; NAME_MAX where the system does not say.
qsizetype longestName(const QByteArray& folder) {
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<qsizetype>(longest) : NAME_MAX;
}

// The target's folder ("" for the current one, else ending in '/') and the start of the new file's
// name: the target's name, cut where the dot and the random part would not fit after it.
std::pair<QByteArray, QByteArray> folderAndHead(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    const qsizetype room =
        std::max<qsizetype>(0, longestName(folder.isEmpty() ? "." : folder) - 1 - kRandomLength);
    qsizetype head = std::min(name.size(), room);
    // Not within a character: the encoded name is UTF-8, whose continuation bytes are 10xxxxxx.
    while (head > 0 && head < name.size() && (static_cast<unsigned char>(name.at(head)) & 0xC0) == 0x80)
        --head;
    return {folder, name.left(head)};
}

} // namespace

FileBeside FileBeside::create(const QByteArray& target, mode_t mode) {
    const auto [folder, head] = folderAndHead(target);
    FileBeside file;
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        const QByteArray path = folder + head + '.' + randomPart();
        int fd = -1;
        do {
            fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            file.m_fd = fd;
            file.m_path = path;
            return file;
        }
        error = errno;
    }
    file.m_failure = FileFailure::ofError(error);
    return file;
}

FileBeside::FileBeside(FileBeside&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::exchange(other.m_path, QByteArray())),
      m_failure(std::move(other.m_failure)) {}

FileBeside::~FileBeside() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
}

FileStatus FileBeside::writeAll(const char* data, qint64 size) {
    if (const int error = writeEveryByte(m_fd, data, size); error != 0)
        return FileFailure::ofError(error);
    return {};
}

FileStatus FileBeside::finish() {
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return FileFailure::ofError(error);
    return {};
}

} // namespace zelk
