#pragma once

#include "hub/NodeDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk {

// Node list files: the network list saved as text (Windows-1252, CR LF), a 67-character header and
// one network list row per line, to carry a site's list to another computer.

QString NodeListHeader();

// Writes the header and the rows to a new file. For an existing file the user chooses: overwrite
// (header and rows), append (rows only) or no export. A file that cannot be written is reported.
void ExportNodeList(const QString& path, const QStringList& rows);

// A node list file read and checked as a whole.
struct NodeListImport {
    bool hasHeader = false;        // the file has a first line at all
    QList<NetworkListFields> rows; // the accepted lines, in file order
    QStringList refusals;          // one message per refused line (text, CR LF, line), in order

    // A file whose lines after the header were all refused, or one without even a header, holds no
    // list: importing it must leave the site's list as it is. A header alone is an empty list.
    bool replacesList() const { return hasHeader && (!rows.isEmpty() || refusals.isEmpty()); }
};

// Reads the file; empty when it cannot be read. Line 1 is the header whatever it holds; tabs are
// dropped; blank lines are passed over. A line is refused when its first three characters are not
// a device ID 1..247, when its device ID or its serial came in an earlier accepted line, or when it
// repeats an earlier line. A remark loses its control characters.
std::optional<NodeListImport> ReadNodeListFile(const QString& path);

// The refusals of one import as the text of one message.
QString NodeListRefusalsText(const NodeListImport& import);
// The message of an import that changes nothing, with its refusals.
QString NodeListNothingToImportText(const QString& path, const NodeListImport& import);

QString NodeListUnreadableText(const QString& path);

} // namespace zelk
