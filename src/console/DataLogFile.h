#pragma once

#include "console/StatusDecode.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The console's CSV data logs: one file chosen by the user when the network has a single node
// (the single log), or one file per node in a chosen folder (the per-node logs,
// "Unit_<item text>.csv").
// Both are 8-bit text with CR LF: six header lines naming the controller, an empty line, the column
// header, then one row per status read, notice rows in place of data and a separator line at each
// new recording into an existing file. Log values are always imperial (psig, degF).
namespace zelk {

struct CommunicationModule;

// The per-node cache entries a log names or carries.
struct LogNodeInfo {
    QString serialNumber;
    QString firmwareVersion;
    QString refrigerantName;
    ModeSetting mode = ModeSetting::Unread; // only a sensor is logged as one
    QString powerSource;
    QString controlScheme;
    QString gain1;
    QString gain2;
    QString sensitivity;

    // The entry of node number `node` in the module's cache.
    static LogNodeInfo of(const CommunicationModule& m, int node);
};

// When a row was written: the date as mm-dd-yyyy and the time as hh:mm:ss (24-hour).
struct LogStamp {
    QString date;
    QString time;

    static LogStamp of(const QDateTime& at);
    bool operator==(const LogStamp&) const = default;
};

// Why a log could not be read or written: the number and description the operator is shown, the
// file and what the system said about it.
struct DataLogError {
    int number = 0;
    QString description;
    QString path;
    QString reason; // empty when the program refused the file without asking the system

    static constexpr int SubscriptOutOfRange = 9;
    static constexpr int BadFileName = 52;
    static constexpr int InputPastEndOfFile = 62;
    static constexpr int PermissionDenied = 70;
    static constexpr int PathFileAccessError = 75;
    static constexpr int PathNotFound = 76;

    static DataLogError of(int number);
    // A denied file asks the operator to let go of it; the others read "<number>-<description>".
    QString message() const;
    // What the operator is told: the message, then the file's path and the system's reason, each on
    // a line of its own.
    QString report() const;

    bool operator==(const DataLogError&) const = default;
};

// What the file system says about a log that could not be opened.
struct LogFileFacts {
    bool exists = false;      // something of that name is there
    bool isFile = false;      // and it is a plain file
    bool accessible = true;   // we may read or write the file (for a missing file: create it)
    bool folderExists = true; // the folder the file is (to be) in
};

// Whether a write call wrote the header, the separator or a row, or why it stopped.
struct LogWriteResult {
    bool headerWritten = false;
    bool separatorWritten = false;
    bool rowWritten = false;
    // Not empty: the file names another controller or refrigerant; nothing was written.
    QString conflict;
    // Set when the file could not be read or written; nothing more happened in the call.
    std::optional<DataLogError> error;
    // The file's session flag and the node's row stamp after the call.
    bool newSession = false;
    LogStamp last;

    bool failed() const { return error.has_value(); }
};

class DataLogFile {
public:
    enum class Kind { Single, Unit };

    // The current moment of every row, time test and file name. Tests set a clock of their own;
    // an empty function restores the system clock.
    static QDateTime now();
    static void setClockForTesting(std::function<QDateTime()> clock);

    // The console's status line while a settings page is current and polling is paused.
    static QString pausedStatusText();

    // Header lines 1 to 6 of a node's log.
    static QStringList headerLines(const LogNodeInfo& node, const QString& guiVersion);
    // The column header. The per-node logs carry the same 18 columns as the single log: their rows
    // have no frequency value, so a "Frequency (Hz)" column would shift every later value.
    static QString columnHeader();
    // The line that marks a new recording into an existing file.
    static QString separatorLine();
    // Header lines 1-6, the empty line and the column header of a new file.
    static QStringList newFileLines(const QStringList& headerLines);

    // The 18 fields of one status read of a node, joined by ",".
    static QString buildLogRow(const NodeStatus& status, const LogNodeInfo& node, const QDateTime& at);
    // Date, time, fifteen "-" and the notice.
    static QString buildNoticeRow(const QString& notice, const QDateTime& at);
    // The line a write call appends: the row, unless the console is paused on a settings page
    // (`pausedNotice`: the status line holds the pause notice) or a poll brought no data (`pollNotice`
    // not empty), which wins.
    static QString chooseLine(const QString& row, bool pausedNotice, const QString& pollNotice,
                              const QDateTime& at);

    // "Unit_<item text>.csv", a "/" of the item text written "_", and that name in the folder.
    static QString unitLogFileName(const QString& nodeItemText);
    static QString unitLogPath(const QString& folder, const QString& nodeItemText);
    // An item text that would be no file name on any system.
    static bool isUsableInFileName(const QString& nodeItemText);

    // The text of the conflict box when the file's header lines 2 (serial) and 6 (refrigerant)
    // differ from the node's; empty when both match. `fileName` is the per-node log's name without
    // its folder, empty for the single log.
    static QString conflictText(const QStringList& fileLines, const QStringList& nodeHeader,
                                const QString& fileName);
    // The whole message of the "Conflict Info" box.
    static QString conflictMessage(const QString& conflictText);

    // Whether a row is due: at most one row per node and second. Any other stamp than the last one
    // is a new second, also across the change of year or when the clock is set back.
    static bool isRowDue(const LogStamp& last, const LogStamp& now);

    static DataLogError errorOf(const LogFileFacts& facts);

    // One write call of a log. The single log writes the header, the separator (then waits 300 ms)
    // or a row; a per-node log may write the separator and a row in one call. A failed call ends the
    // file's session as any first call does: the console ends a single-file recording at its first
    // failure and leaves a per-node file out of the recording, and a new start checks the header
    // again.
    struct Request {
        Kind kind = Kind::Single;
        QString path;
        QStringList nodeHeader; // the node's header lines 1-6
        QString line;           // the row or notice row of this call
        bool newSession = false;
        LogStamp last; // the node's last row
        LogStamp now;
    };
    static LogWriteResult write(const Request& request);
};

} // namespace zelk
