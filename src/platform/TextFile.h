#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk {

// The program's 8-bit text files: Windows-1252 bytes, CR LF line ends, no byte-order mark. Each
// operation opens the file, does its work and closes it again, so nothing stays held between writes.
// Reads and appends use a regular file only (RegularFile): a named pipe, a device, a folder or a socket
// at the path is refused and left as it is.
class TextFile {
public:
    // The largest file a read takes unless its caller names another limit. The program's own files
    // stay far below it; a read never takes more than its limit and one byte.
    static constexpr qint64 kReadLimit = 16 * 1024 * 1024;
    static QByteArray encode(const QString& text); // characters outside the code page become '?'
    static QString decode(const QByteArray& bytes);

    static bool exists(const QString& path);

    // Replaces the file's content with the text (no line end added); creates a missing file. The
    // new content is written to a file beside it and renamed over it, so a failed write leaves the
    // old file whole.
    static bool write(const QString& path, const QString& text);
    // Adds the text at the end (no line end added); creates a missing file. A failed append leaves
    // the file as it was before it (a file it created is removed), never with part of the text.
    static bool append(const QString& path, const QString& text);
    // Replaces (as write() does) or adds lines, each ended by CR LF.
    static bool writeLines(const QString& path, const QStringList& lines);
    static bool appendLines(const QString& path, const QStringList& lines);

    // The text up to the first line end (CR, LF or CR LF), or the whole file when there is none.
    // Empty when the file is missing, unreadable or of zero bytes (there is no line to read), or when
    // no line end comes within maxBytes of a longer file; the rest of the file is not read.
    static std::optional<QString> readFirstLine(const QString& path, qint64 maxBytes = kReadLimit);
    // All lines without their line ends; a final line end does not start another line. Empty when the
    // file cannot be read or holds more than maxBytes.
    static std::optional<QStringList> readLines(const QString& path, qint64 maxBytes = kReadLimit);
    static std::optional<QString> readAll(const QString& path, qint64 maxBytes = kReadLimit);
    // The file's first bytes, at most maxBytes of them (all of a shorter file).
    static std::optional<QByteArray> readStart(const QString& path, qint64 maxBytes);

    // Why the last operation failed; None after one that succeeded.
    enum class Failure {
        None,
        Missing,        // no file at the path
        NotRegularFile, // the path names something else: lastFileType() says what
        TooLarge,       // a read found more bytes than its limit
        Other,          // the system refused (lastError() says why)
    };
    static Failure lastFailure();
    // What the path of the last refused operation named (Failure::NotRegularFile).
    static FileType lastFileType();
    // The last error text, for messages: the system's reason, or what a refused path is ("Is a named
    // pipe (FIFO), not a regular file").
    static QString lastError();

private:
    static bool put(const QString& path, const QByteArray& bytes, bool append);
};

} // namespace zelk
