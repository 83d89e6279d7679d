#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk {

// The program's 8-bit text files: Windows-1252 bytes, CR LF line ends, no byte-order mark. Each
// operation opens the file, does its work and closes it again, so nothing stays held between writes.
// Reads, appends and whole-file writes use a regular file only (RegularFile): a named pipe, a device,
// a folder or a socket at the path is refused and left as it is. Each operation returns what kept it
// from being done with its result.
class TextFile {
public:
    // The largest file a read takes unless its caller names another limit. The program's own files
    // stay far below it; a read never takes more than its limit and one byte.
    static constexpr qint64 kReadLimit = 16 * 1024 * 1024;
    static QByteArray encode(const QString& text); // characters outside the code page become '?'
    static QString decode(const QByteArray& bytes);

    static bool exists(const QString& path);

    // Replaces the file's content with the text (no line end added); creates a missing file. The
    // new content is written to a file beside it (FileBeside, whose name fits whatever the target's
    // is), flushed to the disk and renamed over it, so a failed write leaves the old file whole and
    // nothing beside it; the file keeps its permissions. Only a regular file is replaced (through a
    // link to one, the link stays): a named pipe, a device or a folder at the path is refused for
    // what it is, and nothing is written. A failure gives the system's reason.
    static FileStatus write(const QString& path, const QString& text);
    // Adds the text at the end (no line end added); creates a missing file. A failed append leaves
    // the file as it was before it (a file it created is removed), never with part of the text.
    static FileStatus append(const QString& path, const QString& text);
    // Replaces (as write() does) or adds lines, each ended by CR LF.
    static FileStatus writeLines(const QString& path, const QStringList& lines);
    static FileStatus appendLines(const QString& path, const QStringList& lines);

    // The text up to the first line end (CR, LF or CR LF), or the whole file when there is none; no
    // text when the file is of zero bytes (there is no line to read). Refused as too large when no
    // line end comes within maxBytes of a longer file; the rest of the file is not read.
    static FileRead<std::optional<QString>> readFirstLine(const QString& path, qint64 maxBytes = kReadLimit);
    // All lines without their line ends; a final line end does not start another line. Refused as
    // too large when the file holds more than maxBytes.
    static FileRead<QStringList> readLines(const QString& path, qint64 maxBytes = kReadLimit);
    static FileRead<QString> readAll(const QString& path, qint64 maxBytes = kReadLimit);
    // The file's first bytes, at most maxBytes of them (all of a shorter file).
    static FileRead<QByteArray> readStart(const QString& path, qint64 maxBytes);

private:
    static FileStatus replace(const QString& path, const QByteArray& bytes);
    static FileStatus add(const QString& path, const QByteArray& bytes);
};

} // namespace zelk
