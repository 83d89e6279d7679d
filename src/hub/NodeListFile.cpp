#include "hub/NodeListFile.h"

#include "hub/NodeDatabase.h"
#include "link/RegisterMap.h"
#include "platform/CrLf.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"

#include <QDir>

#include <algorithm>

namespace zelk {

namespace {

// The device ID of a file line's first three characters when it is a whole number 1..247. Any other
// ID would reach the database and, as 0, make later writes to that node go out as broadcasts.
bool isDeviceIdText(const QString& text) {
    if (!Num::isNumeric(text))
        return false;
    const double value = Num::val(text);
    return value == Num::floorToWhole(value) && isDeviceId(static_cast<int>(value));
}

// A refused line is quoted by its start only: a line of megabytes would hold up the message box for
// seconds, or for good, while the start is enough to find it in the file.
constexpr qsizetype kQuotedLineLength = 100;

QString quoted(const QString& line) {
    if (line.size() <= kQuotedLineLength)
        return line;
    return line.left(kQuotedLineLength) + QStringLiteral("...");
}

// size: the file's size, or -1 when the system does not know it (as for some of /proc): it is then
// judged by the bytes read, which stop one past the limit.
QString tooLargeText(const QString& path, qint64 size) {
    const QString sizeText = size > kNodeListMaxBytes
                                 ? QStringLiteral("%1 bytes").arg(size)
                                 : QStringLiteral("more than %1 bytes").arg(kNodeListMaxBytes);
    return QStringLiteral(
               "The file %1 (%2) is too large to be a node list; the database has not been changed.")
        .arg(QDir::toNativeSeparators(path), sizeText);
}

QString notRegularText(const QString& path, FileType type) {
    return QStringLiteral(
               "The file %1 is %2, not a regular file, and cannot be a node list; the database has "
               "not been changed.")
        .arg(QDir::toNativeSeparators(path), fileTypeText(type));
}

QString notTextText(const QString& path) {
    return QStringLiteral("The file %1 is not a text file and cannot be a node list; the database has not "
                          "been changed.")
        .arg(QDir::toNativeSeparators(path));
}

bool isOwnHeader(QString line) {
    while (line.endsWith(u' '))
        line.chop(1);
    return line == nodeListHeader();
}

} // namespace

QString nodeListHeader() {
    return QStringLiteral("DeviceID") + QString(14, u' ') + QStringLiteral("Serial Number") +
           QString(26, u' ') + QStringLiteral("Remark");
}

void exportNodeList(const QString& path, const QStringList& rows) {
    if (path.isEmpty())
        return;
    // Asked before the question, which would otherwise offer to overwrite a named pipe or a device
    // (behind a link) as if it were a file.
    FileStatus written = RegularFile::regularOrNothing(path);
    if (written && TextFile::exists(path)) {
        const Prompts::Answer answer =
            Prompts::message(QStringLiteral("Do you want to overwrite the existing file?") + kCrLf +
                                 QStringLiteral("yes--over write") + kCrLf + QStringLiteral("no-- append") +
                                 kCrLf + QStringLiteral("cancel-- no export"),
                             QString(), Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Yes)
            written = TextFile::writeLines(path, QStringList{nodeListHeader()} + rows);
        else if (answer == Prompts::Answer::No)
            written = TextFile::appendLines(path, rows);
        else
            return;
    } else if (written) {
        written = TextFile::writeLines(path, QStringList{nodeListHeader()} + rows);
    }
    if (written)
        return;
    const FileFailure& failure = written.failure();
    if (failure.kind == FileFailure::Kind::NotRegularFile)
        Prompts::message(QStringLiteral("The file %1 is %2, not a regular file; the node list has not been "
                                        "written.")
                             .arg(QDir::toNativeSeparators(path), fileTypeText(failure.type)),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    else
        Prompts::message(QStringLiteral("The node list could not be written to %1:\r\n%2")
                             .arg(QDir::toNativeSeparators(path), failure.reason),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

FileRead<NodeListImport> readNodeListFile(const QString& path) {
    NodeListImport result;
    // Read no further than one byte past the limit: an executable or a disk image picked by mistake
    // takes long to read and longer to refuse line by line, and a device never ends.
    const FileRead<QStringList> lines = TextFile::readLines(path, kNodeListMaxBytes);
    if (!lines) {
        const FileFailure& failure = lines.failure();
        if (failure.kind == FileFailure::Kind::TooLarge)
            result.refusedWhole = tooLargeText(path, failure.size);
        else if (failure.kind == FileFailure::Kind::NotRegularFile)
            result.refusedWhole = notRegularText(path, failure.type);
        else
            return failure;
        return result;
    }
    // No text file holds a NUL byte, so a file with one is binary (or text in a 16-bit encoding); its
    // other bytes may still happen to pass for a node line.
    for (const QString& line : *lines) {
        if (line.contains(QChar(u'\0'))) {
            result.refusedWhole = notTextText(path);
            return result;
        }
    }

    result.ownHeader = !lines->isEmpty() && isOwnHeader(lines->first());
    QList<NodeRecord> accepted;
    for (qsizetype i = 1; i < lines->size(); ++i) {
        QString line = lines->at(i);
        line.remove(u'\t');
        // An editor's trailing empty line, or a blank one between rows, holds no controller.
        if (line.trimmed().isEmpty())
            continue;
        const QString idText = line.left(3).trimmed();
        if (!isDeviceIdText(idText)) {
            result.refusals.append(
                QStringLiteral("Line %1 of the file has no DeviceID between 1~247, it is not "
                               "written into the database")
                    .arg(i + 1) +
                kCrLf + quoted(line));
            continue;
        }
        const NetworkListFields fields = readNetworkListRow(line);
        const QString& serial = fields.serial;
        const int id = static_cast<int>(Num::val(idText));
        switch (decideDuplicate(accepted, id, serial)) {
        case DuplicateCheck::DupDeviceId:
            result.refusals.append(
                QStringLiteral("Duplicated DeviceID found in the file, only the first record "
                               "is written into the database") +
                kCrLf + quoted(line));
            continue;
        case DuplicateCheck::DupRecord:
            result.refusals.append(
                QStringLiteral("Duplicated Record, only one record is written into the database") + kCrLf +
                quoted(line));
            continue;
        case DuplicateCheck::AcceptReplacing:
            // The first line keeps the serial; a later one under another ID is refused, not swapped in.
            result.refusals.append(
                QStringLiteral("Duplicated Serial Number found in the file, only the first "
                               "record is written into the database") +
                kCrLf + quoted(line));
            continue;
        case DuplicateCheck::Accept:
        case DuplicateCheck::Failed:
            break;
        }
        NodeRecord r;
        r.deviceId = id;
        r.serial = serial;
        accepted.append(r);
        result.rows.append(fields);
    }
    return result;
}

QString nodeListRefusalsText(const NodeListImport& import) {
    // A blank line between two refusals keeps each text with its own line. A text file of short lines
    // that is no node list brings hundreds of thousands of refusals, whose box takes seconds to lay
    // out; the first ones tell what the file is.
    const qsizetype shown = std::min(import.refusals.size(), kNodeListRefusalsShown);
    QString text = import.refusals.mid(0, shown).join(kCrLf + kCrLf);
    if (shown < import.refusals.size())
        text += kCrLf + kCrLf +
                QStringLiteral("%1 more lines of the file are not written into the database either.")
                    .arg(import.refusals.size() - shown);
    return text;
}

QString nodeListNothingToImportText(const QString& path, const NodeListImport& import) {
    QString text =
        QStringLiteral("The file %1 holds no line that can be written into the database; the database "
                       "has not been changed.")
            .arg(QDir::toNativeSeparators(path));
    if (!import.refusals.isEmpty())
        text += kCrLf + kCrLf + nodeListRefusalsText(import);
    return text;
}

QString nodeListUnreadableText(const QString& path, const FileFailure& failure) {
    return QStringLiteral("The file %1 could not be read; the database has not been changed:\r\n%2")
        .arg(QDir::toNativeSeparators(path), failure.reason);
}

} // namespace zelk
