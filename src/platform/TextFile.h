#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk {

// The program's 8-bit text files: Windows-1252 bytes, CR LF line ends, no byte-order mark. Each
// operation opens the file, does its work and closes it again, so nothing stays held between writes.
class TextFile {
public:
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
    // Empty when the file is missing, unreadable or of zero bytes (there is no line to read).
    static std::optional<QString> readFirstLine(const QString& path);
    // All lines without their line ends; a final line end does not start another line.
    static std::optional<QStringList> readLines(const QString& path);
    static std::optional<QString> readAll(const QString& path);

    // The last error text of the platform, for messages.
    static QString lastError();

private:
    static bool put(const QString& path, const QByteArray& bytes, bool append);
};

} // namespace zelk
