#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <sys/types.h>

namespace zelk {

// A new file in a target's folder, written whole and only then renamed into the target's place, so
// that nothing ever finds the target half written. Its name is the target's with a dot and six random
// characters ("name.XXXXXX"). Where that is longer than the folder takes (its NAME_MAX, counted in
// bytes of the encoded name), the target's name is cut short, at a character's end, to make room for
// them: whatever name the file system took for the target, the new file beside it has one as well.
// Until the caller says it has renamed the file, the object removes it when it goes, so a failed
// write leaves nothing behind.
class FileBeside {
public:
    // Made where nothing is (O_EXCL), with the permissions given (less the umask, as any new file).
    static FileBeside create(const QByteArray& target, mode_t mode);

    FileBeside(FileBeside&& other) noexcept;
    FileBeside& operator=(FileBeside&&) = delete;
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside();

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // Why it could not be made, when it is not open.
    const FileFailure& failure() const { return m_failure; }
    // Its path: the target's folder, then its own name.
    const QByteArray& path() const { return m_path; }

    // Writes every byte; a full disk takes part of a write and refuses the rest with its reason.
    FileStatus writeAll(const char* data, qint64 size);
    // Flushed to the disk and closed, each checked: a file system may report a failed write at either.
    FileStatus finish();
    // The caller has renamed it: it is no longer this object's to remove.
    void renamed() { m_path.clear(); }

private:
    FileBeside() = default;

    int m_fd = -1;
    QByteArray m_path;
    FileFailure m_failure;
};

} // namespace zelk
