#pragma once

#include "platform/RegularFile.h"

#include <QString>

namespace zelk {

// Moves a file to a name where no file is, without ever losing it. Within one file system the move
// is a rename. Across file systems it is a copy: written beside the target (FileBeside, whose name
// fits whatever the target's is) with every write checked, flushed to the disk and closed without
// error, and of the source's size; only then is it renamed into place and the source removed. A copy
// that fails on the way (a full disk) is removed again.
//
// A failure says why the file has not been moved: the source is then where it was and nothing has
// been put at the target. An existing target is never replaced. Only a regular file is moved: a named
// pipe or a device put in the source's place is refused for what it is.
FileStatus moveFile(const QString& from, const QString& to);

} // namespace zelk
