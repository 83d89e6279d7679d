#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>

namespace zelk {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString g_lastError;
TextFile::Failure g_lastFailure = TextFile::Failure::None;
FileType g_lastFileType = FileType::Missing;

void succeeded() {
    g_lastFailure = TextFile::Failure::None;
}

void failed(TextFile::Failure failure, const QString& reason) {
    g_lastFailure = failure;
    g_lastError = reason;
}

// A file that could not be opened: missing, refused for what it is, or refused by the system.
void failedToOpen(const RegularFile& file) {
    g_lastFileType = file.type();
    if (file.refused())
        failed(TextFile::Failure::NotRegularFile, file.reason());
    else if (file.type() == FileType::Missing)
        failed(TextFile::Failure::Missing, file.reason());
    else
        failed(TextFile::Failure::Other, file.reason());
}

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

namespace {

// Writes every byte or fails with the system's reason. A full disk first takes part of a write and
// reports nothing; the retry of the rest is refused and says why.
bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool TextFile::put(const QString& path, const QByteArray& bytes, bool append) {
    succeeded();
    // Unbuffered, so that a failing write is seen at the write and not lost in a later flush.
    if (append) {
        RegularFile opened = RegularFile::openForAppending(path);
        if (!opened.isOpen()) {
            failedToOpen(opened);
            return false;
        }
        const bool created = opened.created();
        const qint64 before = opened.size();
        QFile file;
        if (!file.open(opened.descriptor(), QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
            failed(Failure::Other, file.errorString());
            if (created)
                QFile::remove(path);
            return false;
        }
        opened.release();
        const bool written = writeAll(file, bytes);
        if (written)
            file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            failed(Failure::Other, file.errorString());
            // A full disk takes part of the text: whoever appends next (a log's next row, say) would
            // join it to that part. What was there before is left, and a file this call created goes.
            file.close();
            if (created)
                QFile::remove(path);
            else
                QFile::resize(path, before);
            return false;
        }
        return true;
    }
    // A file replaced whole is written beside the old one and renamed over it only when complete,
    // so a failure (a full disk, say) leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes)) {
        failed(Failure::Other, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        failed(Failure::Other, file.errorString());
        return false;
    }
    return true;
}

bool TextFile::write(const QString& path, const QString& text) {
    return put(path, encode(text), false);
}

bool TextFile::append(const QString& path, const QString& text) {
    return put(path, encode(text), true);
}

static QByteArray joinLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += TextFile::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool TextFile::writeLines(const QString& path, const QStringList& lines) {
    return put(path, joinLines(lines), false);
}

bool TextFile::appendLines(const QString& path, const QStringList& lines) {
    return put(path, joinLines(lines), true);
}

namespace {

enum class ReadTo { Limit, WholeFile, FirstLine };

// At most maxBytes + 1 bytes of a regular file. A file with more than maxBytes is refused as too
// large, unless only its start was asked for (ReadTo::Limit) or its first line ends within maxBytes.
std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes, ReadTo readTo) {
    succeeded();
    RegularFile file = RegularFile::openForReading(path);
    if (!file.isOpen()) {
        failedToOpen(file);
        return std::nullopt;
    }
    QByteArray bytes;
    if (!file.readUpTo(maxBytes, bytes, readTo == ReadTo::FirstLine)) {
        failed(TextFile::Failure::Other, file.reason());
        return std::nullopt;
    }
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
    failed(TextFile::Failure::TooLarge, QStringLiteral("More than %1 bytes").arg(maxBytes));
    return std::nullopt;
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

std::optional<QString> TextFile::readAll(const QString& path, qint64 maxBytes) {
    const std::optional<QByteArray> bytes = readBytes(path, maxBytes, ReadTo::WholeFile);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

std::optional<QByteArray> TextFile::readStart(const QString& path, qint64 maxBytes) {
    return readBytes(path, maxBytes, ReadTo::Limit);
}

std::optional<QStringList> TextFile::readLines(const QString& path, qint64 maxBytes) {
    const std::optional<QString> all = readAll(path, maxBytes);
    if (!all)
        return std::nullopt;
    return splitLines(*all);
}

std::optional<QString> TextFile::readFirstLine(const QString& path, qint64 maxBytes) {
    const std::optional<QByteArray> bytes = readBytes(path, maxBytes, ReadTo::FirstLine);
    if (!bytes)
        return std::nullopt;
    const QStringList lines = splitLines(decode(*bytes));
    if (lines.isEmpty())
        return std::nullopt;
    return lines.first();
}

TextFile::Failure TextFile::lastFailure() {
    return g_lastFailure;
}

FileType TextFile::lastFileType() {
    return g_lastFileType;
}

QString TextFile::lastError() {
    return g_lastError;
}

} // namespace zelk
