#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

namespace zelk {

// What a path names.
enum class FileType { Missing, Regular, Folder, NamedPipe, CharacterDevice, BlockDevice, Socket, Other };

// "a named pipe (FIFO)", "a character device", ...: what a refused path is, for messages.
QString fileTypeText(FileType type);

// Why a file was not read, written or moved. Each file operation returns it with its result, so the
// caller that reports it has the reason of its own call, whatever ran in between.
struct FileFailure {
    enum class Kind {
        None,           // no failure
        Missing,        // nothing at the path
        NotRegularFile, // the path names something else: `type` says what
        TooLarge,       // the file holds more than the operation takes
        Other,          // the system refused: `reason` says why
    };
    Kind kind = Kind::None;
    FileType type = FileType::Missing; // what the path named (NotRegularFile)
    int error = 0;                     // the system's error number, when it gave one
    qint64 size = -1;                  // TooLarge: the file's size, when the system knows it
    // For messages, as the system's reasons read: "No such file or directory", "Permission denied",
    // "Is a named pipe (FIFO), not a regular file", "More than 1048576 bytes".
    QString reason;

    static FileFailure ofError(int error);
    static FileFailure notRegular(FileType type);
    static FileFailure tooLarge(qint64 limit, qint64 size);
    static FileFailure other(const QString& reason);
};

// What a write, an append or a move gave: done, or the failure that kept it from being done.
class FileStatus {
public:
    FileStatus() = default;
    FileStatus(FileFailure failure) : m_failure(std::move(failure)) {}
    bool ok() const { return m_failure.kind == FileFailure::Kind::None; }
    explicit operator bool() const { return ok(); }
    const FileFailure& failure() const { return m_failure; }

private:
    FileFailure m_failure;
};

// What a read gave: the value read, or the failure that kept it from being read.
template <typename T> class FileRead {
public:
    FileRead(T value) : m_value(std::move(value)) {}
    FileRead(FileFailure failure) : m_failure(std::move(failure)) {}
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const FileFailure& failure() const { return m_failure; }

private:
    std::optional<T> m_value;
    FileFailure m_failure;
};

// Writes every byte to the descriptor: 0, or the system's error number. A full disk first takes part
// of a write and reports nothing; the write of the rest is refused and says why.
int writeEveryByte(int fd, const char* data, qint64 size);

// What a path leads to: the path with every symbolic link on the way (a folder of it or its own name,
// a link to a link, a link named relative to its folder) replaced by what it names, as an absolute
// path without ".", ".." or links. A part of it that is not there yet is taken as it is written, so
// a path whose file is still to be made leads to where an open would create it. throughLink: a link
// was met on the way.
struct ResolvedPath {
    QString path;
    bool throughLink = false;
};

// The system's reason when it would not say: a folder on the way that may not be searched, a loop of
// links (more than the system follows in one path), a link longer than a path may be.
FileRead<ResolvedPath> resolveLinks(const QString& path);

// A file the program reads or appends to by its path, opened so that nothing but a regular file is
// ever used. A named pipe would hold the program until some other program writes to it, and a device
// such as /dev/zero has no end. The path is looked at before it is opened, so a device is never opened
// at all (opening some has effects of its own); the open itself never waits; and the opened descriptor
// is looked at again, so something put in the file's place meanwhile is refused as well. The object
// is the descriptor's one owner: it reads, writes and cuts the file and closes it when it goes.
class RegularFile {
public:
    static RegularFile openForReading(const QString& path);
    // Creates a missing file (and says so in created()).
    static RegularFile openForAppending(const QString& path);
    // Whether the path names a regular file (through links, as an open follows them) or nothing at
    // all. Anything else (a named pipe, a device, a folder) is refused for what it is: a file replaced
    // whole by renaming a new one over it, or moved away, must be a file, so that a device or a pipe
    // (behind a link, /dev/zero itself) is never replaced or taken for a file.
    static FileStatus regularOrNothing(const QString& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Open on a regular file: its descriptor reads or writes as any blocking descriptor does.
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // When not open: why. Missing when nothing is at the path, NotRegularFile when the path names
    // something else, Other when the system refused to open or look at it (a permission, say).
    const FileFailure& failure() const { return m_failure; }
    // What the path named (Missing when nothing, or when the system would not say; Regular when the
    // system refused to open a regular file), and the system's error number (0 when the program
    // refused the path).
    FileType type() const { return m_failure.type; }
    int error() const { return m_failure.error; }
    // Not open because the path names something other than a regular file.
    bool refused() const { return m_failure.kind == FileFailure::Kind::NotRegularFile; }
    // Why it is not open, as the system's reasons read: "No such file or directory", or "Is a named
    // pipe (FIFO), not a regular file".
    QString reason() const { return m_failure.reason; }

    // When open: the file's size when it was opened, and whether the append created it.
    qint64 size() const { return m_size; }
    bool created() const { return m_created; }

    // Reads from the descriptor until the end of the file, or until more than maxBytes are in: then it
    // stops at maxBytes + 1 bytes, so a caller that refuses larger files learns so without holding
    // them. With untilLineEnd it also stops after the first block that holds a CR or LF.
    FileStatus readUpTo(qint64 maxBytes, QByteArray& bytes, bool untilLineEnd = false);
    // Writes every byte; a full disk takes part of a write and refuses the rest with its reason.
    FileStatus writeAll(const QByteArray& bytes);
    // Cuts the file back to `size` bytes, on the descriptor, so that it is this file that is cut even
    // should another be put at its path meanwhile.
    FileStatus truncate(qint64 size);
    // Whether the path still leads to this open file (and not to another put in its place).
    bool isAt(const QString& path) const;

private:
    RegularFile() = default;
    static RegularFile open(const QString& path, bool append);
    static RegularFile failed(FileFailure failure);
    void close();

    int m_fd = -1;
    FileFailure m_failure;
    qint64 m_size = 0;
    bool m_created = false;
};

} // namespace zelk
