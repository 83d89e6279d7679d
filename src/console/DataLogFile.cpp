/*
 * Writes the console's CSV data logs. It builds the header lines, the column header, data rows,
 * notice rows, the line that marks a resumed recording, and the per-node file name taken from a
 * list item text. write performs one step of a recording: it creates a missing file with its
 * header, and on a session's first call checks an existing file's header against the node and
 * appends a separator. It then appends the row when its second-resolution stamp differs from the
 * last one written, and hands newSession and last back in its result for the next request.
 * Failures become numbered DataLogErrors chosen from what the file system reports about the path.
 */
#include "console/DataLogFile.h"

#include "link/CommunicationModule.h"
#include "platform/CrLf.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "platform/Timing.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

namespace {

// Written in place of the controller-only fields on rows of a node in sensor mode.
const QString kNA = QStringLiteral("N/A");
// The header's hardware version is this fixed text, never a value read from the node.
const QString kHardwareVersion = QStringLiteral("G1.3x");

// A log's header is the six lines headerLines returns, and a new session reads back this many to
// check them.
constexpr int kHeaderLineCount = 6;
// Every label of header lines 2-6 is this long; the value follows it.
constexpr int kHeaderLabelLength = 23;
// These are indexes into those lines: 1 is the serial number line and 5 the refrigerant line.
constexpr int kSerialLine = 1;
constexpr int kRefrigerantLine = 5;
// Date and time, plus 15 dashes, plus the notice make 18 fields, one per column of columnHeader,
// so the notice lands under Notification.
constexpr int kNoticeDashes = 15;
// After the separator the single log holds the line for a moment before the next call may come.
constexpr int kSeparatorWaitMs = 300;

// Empty unless a test sets it through setClockForTesting, and then now reads it instead of the
// system clock; it is shared by all DataLogFile calls.
std::function<QDateTime()> g_clock;

// Example: "#  Serial Number     - 1234" gives "1234", since the 23 characters before it are the
// label.
QString headerValue(const QString& line) {
    return line.mid(kHeaderLabelLength);
}

// Room enough for the header lines of any log; a file whose first lines do not fit is no log of ours,
// and whatever it holds is not read past this.
constexpr qint64 kHeaderReadBytes = 64 * 1024;

// The first lines of a file, at most `count`, without their line ends; empty when it cannot be read,
// with the system's reason in `reason`.
std::optional<QStringList> firstLines(const QString& path, int count, QString& reason) {
    const FileRead<QByteArray> start = TextFile::readStart(path, kHeaderReadBytes);
    if (!start) {
        reason = start.failure().reason;
        return std::nullopt;
    }
    QStringList lines;
    qsizetype from = 0;
    // Splits on LF and strips any CR or LF left at the end, so CRLF and LF files read alike, and a
    // last line without a line end still counts. Example: "a\r\nb" with count 6 gives two lines.
    // An empty file gives an empty list, not nullopt.
    while (lines.size() < count && from < start->size()) {
        const qsizetype lineFeed = start->indexOf('\n', from);
        const qsizetype next = lineFeed < 0 ? start->size() : lineFeed + 1;
        QByteArray bytes = start->mid(from, next - from);
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        lines.append(TextFile::decode(bytes));
        from = next;
    }
    return lines;
}

// Gathers the facts errorOf judges. For an existing path it records whether the path can be read
// or written, as the call needs; for a missing one, whether its folder takes new files. The path
// and the system's reason are kept for report.
DataLogError errorOpening(const QString& path, bool forReading, const QString& reason) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    LogFileFacts facts;
    facts.exists = info.exists();
    facts.isFile = info.isFile();
    facts.folderExists = folder.isDir();
    if (facts.exists)
        facts.accessible = forReading ? info.isReadable() : info.isWritable();
    else
        facts.accessible = folder.isWritable();
    DataLogError error = DataLogFile::errorOf(facts);
    error.path = path;
    error.reason = reason;
    return error;
}

} // namespace

// Turns the communication module's entry for the node into the texts the log writes; headers and
// rows read only these texts.
LogNodeInfo LogNodeInfo::of(const CommunicationModule& m, int node) {
    const NodeEntry& entry = m.node(NodeNumber(node));
    LogNodeInfo info;
    info.serialNumber = entry.serialNumber;
    info.firmwareVersion = entry.firmwareVersion;
    info.refrigerantName = refrigerantText(entry.refrigerant);
    info.mode = entry.mode;
    info.powerSource = powerSourceText(entry.powerSourceWord);
    info.controlScheme = controlSchemeText(entry.controlScheme);
    info.gain1 = gainText(entry.gain1);
    info.gain2 = gainText(entry.gain2);
    info.sensitivity = sensitivityText(entry.sensitivity);
    return info;
}

LogStamp LogStamp::of(const QDateTime& at) {
    // Seconds are the finest unit: two times within the same second give equal stamps, so isRowDue
    // allows at most one row per stamp.
    return {at.date().toString(QStringLiteral("MM-dd-yyyy")), at.time().toString(QStringLiteral("HH:mm:ss"))};
}

// A number outside the switch keeps its own number but gets the generic description.
DataLogError DataLogError::of(int number) {
    const auto description = [number] {
        switch (number) {
        case SubscriptOutOfRange:
            return QStringLiteral("Subscript out of range");
        case BadFileName:
            return QStringLiteral("Bad file name or number");
        case InputPastEndOfFile:
            return QStringLiteral("Input past end of file");
        case PermissionDenied:
            return QStringLiteral("Permission denied");
        case PathFileAccessError:
            return QStringLiteral("Path/File access error");
        case PathNotFound:
            return QStringLiteral("Path not found");
        default:
            return QStringLiteral("Application-defined or object-defined error");
        }
    };
    DataLogError error;
    error.number = number;
    error.description = description();
    return error;
}

QString DataLogError::message() const {
    // Permission denied is shown as an operator hint without its number; every other error is
    // shown as number, dash and description.
    if (number == PermissionDenied)
        return QStringLiteral("Permission Denied - do not use Excel to view the data log while recording");
    return QString::number(number) + QLatin1Char('-') + description;
}

// Puts the message, the native path and the system's reason on lines of their own, joined with
// CRLF, and leaves out any empty part.
QString DataLogError::report() const {
    QStringList lines{message()};
    if (!path.isEmpty())
        lines << QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        lines << reason;
    return lines.join(kCrLf);
}

QDateTime DataLogFile::now() {
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

void DataLogFile::setClockForTesting(std::function<QDateTime()> clock) {
    g_clock = std::move(clock);
}

QString DataLogFile::pausedStatusText() {
    return QStringLiteral(
        "Data recording and/or plot updating paused. Return to Status screen to continute recording.");
}

QStringList DataLogFile::headerLines(const LogNodeInfo& node, const QString& guiVersion) {
    return {
        QStringLiteral("#Unit Information:"), QStringLiteral("#  Serial Number     - ") + node.serialNumber,
        QStringLiteral("#  Hardware Version  - ") + kHardwareVersion,
        // A dotted version text is no number and stays as it is.
        QStringLiteral("#  Firmware Version  - ") + Num::format(node.firmwareVersion, QStringLiteral("0.00")),
        QStringLiteral("#  GUI Version       - ") + guiVersion,
        QStringLiteral("#  Refrigerant       - ") + node.refrigerantName};
}

QString DataLogFile::columnHeader() {
    return QStringLiteral("Date,Time,Device Mode,Measured Pressure (psig),Measured Evap. Temperature (degF),"
                          "Measured External Temperature (degF),Target Superheat (degF),Calculated Superheat "
                          "(degF),PWM (%),Power Source (v),Control State,Control Scheme,Gain1,Gain2,Flood "
                          "Control Superheat (degF),Sensitivity,System State,Notification");
}

// One line of 52 dashes, the notice and 225 dashes, written when a new session resumes an existing
// file.
QString DataLogFile::separatorLine() {
    return QString(52, QLatin1Char('-')) + QStringLiteral(",User stopped data logging,") +
           QString(225, QLatin1Char('-'));
}

QStringList DataLogFile::newFileLines(const QStringList& headerLines) {
    // The header, a blank line and then the column header make eight lines for a new file.
    return headerLines + QStringList{QString(), columnHeader()};
}

// Builds the 18 fields in columnHeader's order. For a node in sensor mode, the controller-only
// fields (target superheat, control state and scheme, gains, flood superheat, sensitivity) read
// N/A, while measured values and power stay.
QString DataLogFile::buildLogRow(const NodeStatus& s, const LogNodeInfo& node, const QDateTime& at) {
    const LogStamp stamp = LogStamp::of(at);
    const bool sensor = isSensor(node.mode);
    const auto control = [sensor](const QString& value) { return sensor ? kNA : value; };
    const QStringList fields = {stamp.date,
                                stamp.time,
                                sensor ? QStringLiteral("Sensor") : QStringLiteral("Control"),
                                s.pressurePsiText,
                                s.evapTempFText,
                                s.extTempFText,
                                control(s.targetSHFText),
                                s.calcSHFText,
                                s.pwmText,
                                node.powerSource,
                                control(s.controlStateLogText),
                                control(node.controlScheme),
                                control(node.gain1),
                                control(node.gain2),
                                control(s.floodSHFText),
                                control(node.sensitivity),
                                s.systemStateLogText,
                                s.notificationList};
    return fields.join(QLatin1Char(','));
}

QString DataLogFile::buildNoticeRow(const QString& notice, const QDateTime& at) {
    const LogStamp stamp = LogStamp::of(at);
    QStringList fields = {stamp.date, stamp.time};
    for (int i = 0; i < kNoticeDashes; ++i)
        fields << QStringLiteral("-");
    fields << notice;
    return fields.join(QLatin1Char(','));
}

// A poll notice wins over the paused notice, and either one replaces the data row entirely.
QString DataLogFile::chooseLine(const QString& row, bool pausedNotice, const QString& pollNotice,
                                const QDateTime& at) {
    if (!pollNotice.isEmpty())
        return buildNoticeRow(pollNotice, at);
    if (pausedNotice)
        return buildNoticeRow(QStringLiteral("User not on gui status screen;"), at);
    return row;
}

QString DataLogFile::unitLogFileName(const QString& nodeItemText) {
    // A remark such as "Evap 1/2" is a fair name for a controller but would make a path of the
    // file name.
    QString name = nodeItemText;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Example: "Evap 1/2" gives "Unit_Evap 1_2.csv".
    return QStringLiteral("Unit_") + name + QStringLiteral(".csv");
}

QString DataLogFile::unitLogPath(const QString& folder, const QString& nodeItemText) {
    return QDir(folder).filePath(unitLogFileName(nodeItemText));
}

bool DataLogFile::isUsableInFileName(const QString& nodeItemText) {
    // The remark in an item text is typed by the operator. A "/" is written "_" in the file name;
    // the characters no Windows file name may hold are refused, so the logs can be copied to any
    // machine.
    static const QString kForbidden = QStringLiteral("\\:*?\"<>|");
    for (const QChar c : nodeItemText) {
        if (c.unicode() < 0x20 || kForbidden.contains(c))
            return false;
    }
    return true;
}

QString DataLogFile::conflictText(const QStringList& fileLines, const QStringList& nodeHeader,
                                  const QString& fileName) {
    // The whole serial and refrigerant lines of the file and of this node are compared. A line the
    // file lacks reads as empty and so differs.
    const bool serialDiffers = fileLines.value(kSerialLine) != nodeHeader.value(kSerialLine);
    const bool refrigerantDiffers = fileLines.value(kRefrigerantLine) != nodeHeader.value(kRefrigerantLine);
    // An empty fileName gives the single log's wording; otherwise each conflict starts with the
    // file name. Empty text in return means no conflict.
    const bool single = fileName.isEmpty();

    QString text;
    if (serialDiffers) {
        text += single ? QStringLiteral("Manufacture ID conflict: ")
                       : fileName + QStringLiteral(": Manufacture ID conflict ");
        // Each conflict block ends with two CRLFs, so the refrigerant block can follow the serial
        // block in one message.
        text += kCrLf + kCrLf + QStringLiteral("ID listed in file :               ") +
                headerValue(fileLines.value(kSerialLine)) + kCrLf +
                QStringLiteral("ID of the current ZELK :   ") + headerValue(nodeHeader.value(kSerialLine)) +
                kCrLf + kCrLf;
    }
    if (refrigerantDiffers) {
        text += single ? QStringLiteral("Refrigerant conflict : ")
                       : fileName + QStringLiteral(": Refrigerant conflict ");
        // After a serial conflict the single log's box indents the file's refrigerant three spaces
        // further; the multi log's text and a refrigerant conflict alone do not.
        const QString listed = single && serialDiffers
                                   ? QStringLiteral("Refrigerant listed in file :                  ")
                                   : QStringLiteral("Refrigerant listed in file :               ");
        text += kCrLf + kCrLf + listed + headerValue(fileLines.value(kRefrigerantLine)) + kCrLf +
                QStringLiteral("Refrigerant for the current ZELK : ") +
                headerValue(nodeHeader.value(kRefrigerantLine)) + kCrLf + kCrLf;
    }
    return text;
}

QString DataLogFile::conflictMessage(const QString& conflictText) {
    return conflictText + kCrLf + QStringLiteral("Check setting or create a new data file ") + kCrLf;
}

bool DataLogFile::isRowDue(const LogStamp& last, const LogStamp& now) {
    // Due whenever the stamp changed since the last written row, even by only one second.
    return !(last == now);
}

// Checked in order: a missing folder, then a path that exists but is no regular file, then access.
// When all of these pass, the failure is still reported as a path/file access error.
DataLogError DataLogFile::errorOf(const LogFileFacts& facts) {
    if (!facts.folderExists)
        return DataLogError::of(DataLogError::PathNotFound);
    if (facts.exists && !facts.isFile)
        return DataLogError::of(DataLogError::PathFileAccessError);
    if (!facts.accessible)
        return DataLogError::of(DataLogError::PermissionDenied);
    return DataLogError::of(DataLogError::PathFileAccessError);
}

// Performs one call of a recording. A missing file gets its header and no row. On a new session,
// an existing file must be readable, hold six header lines and match this node, or nothing is
// written. The separator and any due row are then appended in one append.
LogWriteResult DataLogFile::write(const Request& request) {
    LogWriteResult result;
    result.newSession = request.newSession;
    result.last = request.last;
    const bool unit = request.kind == Kind::Unit;

    // Whatever the outcome, the first call ends the file's session; a failure ends the recording.
    const auto fail = [&result](DataLogError error) {
        result.error = std::move(error);
        result.newSession = false;
        return result;
    };

    if (!TextFile::exists(request.path)) {
        if (const FileStatus created = TextFile::appendLines(request.path, newFileLines(request.nodeHeader));
            !created)
            return fail(errorOpening(request.path, false, created.failure().reason));
        result.headerWritten = true;
        // A freshly written header needs no session check, because a new file cannot conflict with
        // its node.
        result.newSession = false;
        // A new per-node file counts as this second's row: its first row comes a second later.
        if (unit)
            result.last = request.now;
        return result;
    }

    QStringList lines;
    if (request.newSession) {
        QString reason;
        const std::optional<QStringList> fileLines = firstLines(request.path, kHeaderLineCount, reason);
        // An unreadable file is judged by the facts for reading.
        if (!fileLines)
            return fail(errorOpening(request.path, true, reason));
        if (fileLines->size() < kHeaderLineCount) {
            // The file is readable but too short to name its controller; the system has no reason
            // to give.
            DataLogError error = DataLogError::of(DataLogError::InputPastEndOfFile);
            error.path = request.path;
            return fail(error);
        }
        const QString conflict = conflictText(*fileLines, request.nodeHeader,
                                              unit ? QFileInfo(request.path).fileName() : QString());
        // A conflict is no error: nothing is written, conflict carries the text for the caller,
        // and newSession is cleared.
        if (!conflict.isEmpty()) {
            result.conflict = conflict;
            result.newSession = false;
            return result;
        }
        lines << separatorLine();
    }
    // After the separator the single log waits for the next call to write its first row.
    const bool rowDue = (unit || !request.newSession) && isRowDue(request.last, request.now);
    if (rowDue)
        lines << request.line;
    // Reached only when no separator is due and the stamp is unchanged, such as a second call
    // within the same second.
    if (lines.isEmpty())
        return result;
    if (const FileStatus appended = TextFile::appendLines(request.path, lines); !appended)
        return fail(errorOpening(request.path, false, appended.failure().reason));
    // The flags tell the caller what reached the file, and last moves only when a row was written.
    result.separatorWritten = request.newSession;
    result.rowWritten = rowDue;
    result.newSession = false;
    if (rowDue)
        result.last = request.now;
    if (result.separatorWritten && !unit)
        Timing::wait(kSeparatorWaitMs);
    return result;
}

} // namespace zelk
