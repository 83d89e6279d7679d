#pragma once

#include <QString>

namespace zelk {

// Moves a file to a name where no file is, without ever losing it. Within one file system the move
// is a rename. Across file systems it is a copy: written beside the target with every write checked,
// flushed to the disk and closed without error, and of the source's size; only then is it renamed
// into place and the source removed. A copy that fails on the way (a full disk) is removed again.
//
// False when the file has not been moved, with the system's reason in `reason`: the source is then
// where it was and nothing has been put at the target. An existing target is never replaced. Only a
// regular file is copied.
bool moveFile(const QString& from, const QString& to, QString* reason = nullptr);

} // namespace zelk
