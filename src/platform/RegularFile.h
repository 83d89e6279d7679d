#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// What a path names.
enum class FileType { Missing, Regular, Folder, NamedPipe, CharacterDevice, BlockDevice, Socket, Other };

// "a named pipe (FIFO)", "a character device", ...: what a refused path is, for messages.
QString fileTypeText(FileType type);

// A file the program reads or appends to by its path, opened so that nothing but a regular file is
// ever used. A named pipe would hold the program until some other program writes to it, and a device
// such as /dev/zero has no end. The path is looked at before it is opened, so a device is never opened
// at all (opening some has effects of its own); the open itself never waits; and the opened descriptor
// is looked at again, so something put in the file's place meanwhile is refused as well.
class RegularFile {
public:
    static RegularFile openForReading(const QString& path);
    // Creates a missing file (and says so in created()).
    static RegularFile openForAppending(const QString& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Open on a regular file: its descriptor reads or writes as any blocking descriptor does.
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // Hands the descriptor over to whoever closes it from now on (a QFile, say).
    int release();

    // When not open: what the path named (Missing when nothing, Regular when the system refused to
    // open a regular file) and the system's error number (0 when the program refused the path).
    FileType type() const { return m_type; }
    int error() const { return m_error; }
    // Not open because the path names something other than a regular file.
    bool refused() const { return m_fd < 0 && m_type != FileType::Missing && m_type != FileType::Regular; }
    // Why it is not open, as the system's reasons read: "No such file or directory", or "Is a named
    // pipe (FIFO), not a regular file".
    QString reason() const;

    // When open: the file's size when it was opened, and whether the append created it.
    qint64 size() const { return m_size; }
    bool created() const { return m_created; }

    // Reads from the descriptor until the end of the file, or until more than maxBytes are in: then it
    // stops at maxBytes + 1 bytes, so a caller that refuses larger files learns so without holding
    // them. With untilLineEnd it also stops after the first block that holds a CR or LF. False on a
    // read error (reason() then says why).
    bool readUpTo(qint64 maxBytes, QByteArray& bytes, bool untilLineEnd = false);

private:
    RegularFile() = default;
    static RegularFile open(const QString& path, bool append);
    static RegularFile failed(FileType type, int error);
    void close();

    int m_fd = -1;
    FileType m_type = FileType::Missing;
    int m_error = 0;
    qint64 m_size = 0;
    bool m_created = false;
};

} // namespace zelk
