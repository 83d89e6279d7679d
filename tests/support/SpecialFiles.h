#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace zelk::test {

// Things a path can name that are no regular file. A device is reached through a symbolic link at the
// path, as a file name the program makes itself (config.txt, a node's log) can only be; the named pipe
// is there as itself and behind a link. The device is the test's own: a node beside the path (its
// name and ".device") of the numbers the machine's /dev/zero, /dev/urandom or /dev/null has, so a
// fault that writes, truncates or replaces what the link leads to meets that node, never the
// machine's. Where the system makes no node (mknod needs root) and the process could not replace an
// entry of /dev either, the link leads to the machine's own node instead.
enum class Special { NamedPipe, LinkToNamedPipe, Folder, Socket, Zero, Random, Null };

// Makes it at path; false when it could not be made. A device node an earlier call left beside the
// same path is taken again.
bool makeSpecial(Special special, const QString& path);
// The columns "special" (Special), "type" (FileType) and "what" (QString: how the program names it)
// of the current test's data table, and one row per kind.
void addSpecialColumns();
void addSpecialRows();

// What the path names, not following a link there: a link with its target, a file with its bytes,
// a folder with its entries, anything else with its type; to compare before and after.
QByteArray entryState(const QString& path);
// Every entry of the folder with what it is: nothing made, removed, replaced or written.
QByteArray folderState(const QString& folder);

} // namespace zelk::test

Q_DECLARE_METATYPE(zelk::test::Special)
Q_DECLARE_METATYPE(zelk::FileType)
