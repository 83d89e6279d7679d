#include "platform/TextFile.h"

#include "platform/FileBeside.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>

namespace zelk {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray TextFile::encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The five bytes the code page leaves unassigned decode to the same code points and go back
        // to the same bytes, so a file read and written again keeps them.
        const bool unassigned = u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || unassigned) {
            out.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] != 0 && kHigh[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString TextFile::decode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(b)));
    }
    return out;
}

bool TextFile::exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

FileStatus TextFile::add(const QString& path, const QByteArray& bytes) {
    RegularFile file = RegularFile::openForAppending(path);
    if (!file.isOpen())
        return file.failure();
    // Written straight to the descriptor, so that a failing write is seen at the write and not lost
    // in a later flush.
    const FileStatus written = file.writeAll(bytes);
    if (written)
        return written;
    // A full disk takes part of the text: whoever appends next (a log's next row, say) would join it
    // to that part. What was there before is left, and a file this call created goes. The cut is made
    // on the open file, so a file put at the path meanwhile is not the one cut.
    if (file.created()) {
        if (file.isAt(path))
            QFile::remove(path);
    } else
        file.truncate(file.size());
    return written;
}

FileStatus TextFile::replace(const QString& path, const QByteArray& bytes) {
    // A new file renamed over a named pipe or a device (through a link, /dev/zero itself) would
    // replace it for every other program too.
    if (const FileStatus replaceable = RegularFile::regularOrNothing(path); !replaceable)
        return replaceable;
    // Through a link the file it leads to is replaced, and the link stays; a link to nothing gets its
    // file where it leads.
    const FileRead<ResolvedPath> resolved = resolveLinks(path);
    if (!resolved)
        return resolved.failure();
    const QByteArray target = QFile::encodeName(resolved->path);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A file replaced whole is written beside the old one and renamed over it only when complete,
    // so a failure (a full disk, say) leaves the old file as it was. The new file of an existing one
    // is no one else's to open until it has the old one's permissions.
    FileBeside file = FileBeside::create(target, exists ? 0600 : 0666);
    if (!file.isOpen())
        return file.failure();
    if (exists && ::fchmod(file.descriptor(), existing.st_mode & 0777) != 0)
        return FileFailure::ofError(errno);
    // Written straight to the descriptor, every write checked, so a full disk gives the system's
    // reason at the write that failed.
    if (const FileStatus written = file.writeAll(bytes.constData(), bytes.size()); !written)
        return written;
    if (const FileStatus finished = file.finish(); !finished)
        return finished;
    // Looked at again as late as can be: whatever took the file's place while it was written is
    // not replaced either.
    if (const FileStatus replaceable = RegularFile::regularOrNothing(path); !replaceable)
        return replaceable;
    if (::rename(file.path().constData(), target.constData()) != 0)
        return FileFailure::ofError(errno);
    file.renamed();
    return {};
}

FileStatus TextFile::write(const QString& path, const QString& text) {
    return replace(path, encode(text));
}

FileStatus TextFile::append(const QString& path, const QString& text) {
    return add(path, encode(text));
}

static QByteArray joinLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += TextFile::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

FileStatus TextFile::writeLines(const QString& path, const QStringList& lines) {
    return replace(path, joinLines(lines));
}

FileStatus TextFile::appendLines(const QString& path, const QStringList& lines) {
    return add(path, joinLines(lines));
}

namespace {

enum class ReadTo { Limit, WholeFile, FirstLine };

// At most maxBytes + 1 bytes of a regular file. A file with more than maxBytes is refused as too
// large, unless only its start was asked for (ReadTo::Limit) or its first line ends within maxBytes.
FileRead<QByteArray> readBytes(const QString& path, qint64 maxBytes, ReadTo readTo) {
    RegularFile file = RegularFile::openForReading(path);
    if (!file.isOpen())
        return file.failure();
    QByteArray bytes;
    if (const FileStatus read = file.readUpTo(maxBytes, bytes, readTo == ReadTo::FirstLine); !read)
        return read.failure();
    if (bytes.size() <= maxBytes)
        return bytes;
    if (readTo == ReadTo::Limit) {
        bytes.truncate(maxBytes);
        return bytes;
    }
    if (readTo == ReadTo::FirstLine) {
        qsizetype lineEnd = bytes.size();
        for (const char end : {'\r', '\n'}) {
            const qsizetype at = bytes.indexOf(end);
            if (at >= 0)
                lineEnd = std::min(lineEnd, at);
        }
        if (lineEnd <= maxBytes)
            return bytes.left(lineEnd);
    }
    // The size the system gives, unless it does not know it (as for some of /proc, whose files read 0).
    return FileFailure::tooLarge(maxBytes, file.size() > maxBytes ? file.size() : -1);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

FileRead<QString> TextFile::readAll(const QString& path, qint64 maxBytes) {
    const FileRead<QByteArray> bytes = readBytes(path, maxBytes, ReadTo::WholeFile);
    if (!bytes)
        return bytes.failure();
    return decode(*bytes);
}

FileRead<QByteArray> TextFile::readStart(const QString& path, qint64 maxBytes) {
    return readBytes(path, maxBytes, ReadTo::Limit);
}

FileRead<QStringList> TextFile::readLines(const QString& path, qint64 maxBytes) {
    const FileRead<QString> all = readAll(path, maxBytes);
    if (!all)
        return all.failure();
    return splitLines(*all);
}

FileRead<std::optional<QString>> TextFile::readFirstLine(const QString& path, qint64 maxBytes) {
    const FileRead<QByteArray> bytes = readBytes(path, maxBytes, ReadTo::FirstLine);
    if (!bytes)
        return bytes.failure();
    const QStringList lines = splitLines(decode(*bytes));
    if (lines.isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(lines.first());
}

} // namespace zelk
