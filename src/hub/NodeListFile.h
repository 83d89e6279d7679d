#pragma once

#include "hub/NodeDatabase.h"
#include "platform/RegularFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk {

// Node list files: the network list saved as text (Windows-1252, CR LF), a 67-character header and
// one network list row per line, to carry a site's list to another computer.

QString nodeListHeader();

// Writes the header and the rows to a new file. For an existing file the user chooses: overwrite
// (header and rows), append (rows only) or no export. A file that cannot be written is reported.
void exportNodeList(const QString& path, const QStringList& rows);

// A node list file read and checked as a whole.
struct NodeListImport {
    // Set when the file is refused as a whole (too large, not text, or no regular file at all): the
    // message that says why.
    // Nothing else is read from such a file.
    QString refusedWhole;
    bool ownHeader = false;        // line 1 is the header this program writes, trailing blanks aside
    QList<NetworkListFields> rows; // the accepted lines, in file order
    QStringList refusals;          // one message per refused line (text, CR LF, line), in order

    // Only a list this program wrote may empty the site's list: its own header with no line after it
    // (blank lines aside) is an exported empty list. Any other file without an accepted line (a single
    // line of text, another program's header, lines that were all refused) is a wrong file and must
    // leave the site's list as it is.
    bool replacesList() const {
        return refusedWhole.isEmpty() && (!rows.isEmpty() || (ownHeader && refusals.isEmpty()));
    }
};

// The largest file taken for a node list; a full list of 247 nodes is under 30 KB.
constexpr qint64 kNodeListMaxBytes = 1024 * 1024;

// Reads the file, or says why it cannot be read. A file over kNodeListMaxBytes is refused after no more
// than one byte past that is read, one holding a NUL byte is no text at all, and a named pipe, a
// device, a folder or a socket is no file to read: each is refused whole. Line 1 is the header
// whatever it holds; tabs are dropped; blank lines are passed over. A line is refused when its first
// three characters are not a device ID 1..247, when its device ID or its serial came in an earlier
// accepted line, or when it repeats an earlier line. A remark loses its control characters.
FileRead<NodeListImport> readNodeListFile(const QString& path);

// How many refusals one message lists; the rest are counted.
constexpr qsizetype kNodeListRefusalsShown = 1000;

// The refusals of one import as the text of one message: the first kNodeListRefusalsShown, then how
// many more there are.
QString nodeListRefusalsText(const NodeListImport& import);
// The message of an import that changes nothing, with its refusals.
QString nodeListNothingToImportText(const QString& path, const NodeListImport& import);

QString nodeListUnreadableText(const QString& path, const FileFailure& failure);

} // namespace zelk
