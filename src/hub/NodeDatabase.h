#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

class QListWidget;

namespace zelk {

// One controller of the site as the node database keeps it (a row of tbl_nodeid).
struct NodeRecord {
    qint64 id = 0;    // fld_id: given by the database, rising in insertion order
    int nodeId = 0;   // fld_nodeid: node number 1..n
    int deviceId = 0; // fld_slaveid: the controller's device ID
    QString serial;   // fld_manid: its serial number text
    QString remarks;  // fld_remarks; a Null remark reads as empty
};

// The node database tbl_config_mb.mdb beside the program: an SQLite file holding tbl_nodeid,
// tbl_loadconfig and tbl_createconfig. A missing or empty file gets the schema; a file that is not
// SQLite (an Access file of an older installation, say) is refused and never written, and so is the
// database when its path, or that of a journal or write-ahead log SQLite keeps beside it (-journal,
// -wal, -shm), names anything but a regular file. Every open uses a connection of its own, removed
// again on close, so readers and writers never share state.
class NodeDatabase {
public:
    static QString fileName();
    static QString path();

    NodeDatabase() = default;
    ~NodeDatabase();
    NodeDatabase(const NodeDatabase&) = delete;
    NodeDatabase& operator=(const NodeDatabase&) = delete;

    // False with errorText() naming the file when it cannot be used.
    bool open();
    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    // The last failure as a message for the user.
    QString errorText() const { return m_error; }

    // All records in insertion order; empty on failure.
    std::optional<QList<NodeRecord>> records();
    // Replaces every record of tbl_nodeid by the given ones, in their order, in one transaction:
    // on failure the table is as it was. With emptyConfigTables, tbl_createconfig and
    // tbl_loadconfig are emptied in the same transaction.
    bool replaceNodes(const QList<NodeRecord>& records, bool emptyConfigTables = false);
    bool appendNode(const NodeRecord& record);
    // Empties tbl_createconfig, tbl_loadconfig and tbl_nodeid; a statement that fails does not keep
    // the others from running. False when any failed; nodesEmptied tells whether tbl_nodeid was.
    bool clearAll(bool* nodesEmptied = nullptr);

private:
    bool fail(const QString& what, const QString& detail);
    bool connect(const QString& file);
    bool createSchema();

    QString m_connection;
    QString m_error;
};

// The row of the network list for a record: device ID as three digits, 17 blanks, serial,
// 23 blanks, remark.
QString networkListRow(const NodeRecord& record);

// What a row of the network list stands for. Every row the program adds keeps the fields it was
// made of, so a rebuild stores each row's own device ID, serial and remark, whatever their length.
struct NetworkListFields {
    QString deviceIdText;
    QString serial;
    QString remark;
};
// The fields of a network list row, or of a node list file line, read by their layout: the device
// ID from the first three characters; the serial is the first word after them when it begins
// before character 44, where a row without a serial begins its remark; the remark is the rest,
// without control characters. Each is trimmed of blanks; none is cut.
NetworkListFields readNetworkListRow(const QString& row);

// A remark as the program keeps it: without control characters, so a line break pasted into the
// box or read from a file can never split a node list line in two.
QString remarkText(const QString& text);

// What a procedure on the node database came to: done, or failed with the message for the user,
// which names the file. A procedure that returns it shows nothing itself, so that its caller can add
// in the same box what the failure leaves behind for it.
class DatabaseStatus {
public:
    DatabaseStatus() = default;
    static DatabaseStatus failed(const QString& message);
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty when done.
    const QString& failure() const { return m_failure; }

private:
    bool m_failed = false;
    QString m_failure;
};

// Shows a failure in a warning box, and after a blank line the note, when there is one: what the
// failure leaves behind for the caller. Shows nothing when done.
void reportFailure(const DatabaseStatus& status, const QString& note = QString());

// The network list procedures. The list is a list box with a check box on every row (ticked rows
// are marked for deletion); it shows the database and fills the node table of the module state.
// Database failures are reported in a message box that names the file, but for the procedures the
// re-assignment calls once the controller has moved: they return theirs, for the caller to report with
// where the controller answers now. A write that fails leaves the database whole and the list showing
// what it holds. A list whose last load failed shows nothing of the database: whatever would write
// from it, or count on it, loads it again first, and when that fails too, says so and changes nothing.

// Adds an unticked row standing for the given fields.
void addNetworkListRow(QListWidget& list, const QString& row, const NetworkListFields& fields);
// Adds an unticked row standing for the fields its text shows (readNetworkListRow).
void addNetworkListRow(QListWidget& list, const QString& row);
// Appends a row per record to the list (which callers empty first) and fills nodeCount,
// nodeByDeviceId and each node's device ID and database serial. Entries of IDs no longer listed keep their
// values. A load that fails is reported and marks the list as not the database's.
void loadNodeList(QListWidget& list);
// Whether the list shows the database. A list whose last load failed is loaded again first; when
// that fails too, it says so (nothing has been changed) and the result is false. For whatever reads
// the list as the site's without writing the database (an export).
bool loadListAgainIfNotLoaded(QListWidget& list);
// Rewrites the database from the unticked rows, in list order, as nodes 1..n, and reloads the list.
// Each row's own fields are stored, trimmed of blanks. Rows whose device ID text cannot be stored
// are dropped.
bool rebuildFromList(QListWidget& list);
// As rebuildFromList, keeping every row, ticked or not, except those of the given device IDs. A
// failure is returned, not reported.
DatabaseStatus removeDeviceAndRebuild(QListWidget& list, const QList<int>& deviceIds);
// Empties the three tables and the list; nodeCount becomes 0. A statement that fails does not keep
// the others from running; it is reported, the list then shows what the database still holds, and
// the result is false. statementsRan tells whether the database could be opened at all,
// nodesEmptied whether tbl_nodeid was emptied.
bool clearDatabase(QListWidget& list, bool* statementsRan = nullptr, bool* nodesEmptied = nullptr);
// What an import does to the database: empties the three tables and stores the rows as nodes 1..n,
// all in one transaction, and reloads the list. On failure the database and the list are as they
// were, so a failed import never leaves the site's list lost.
bool replaceWithRows(QListWidget& list, const QList<NetworkListFields>& rows);

// Whether a (device ID, serial) pair may join the database, judged over the whole table.
enum class DuplicateCheck {
    Accept,          // neither the ID nor the serial is listed
    AcceptReplacing, // the serial is listed under other IDs; those records have been removed
    DupDeviceId,     // the ID is listed with another serial; nothing removed
    DupRecord,       // the identical pair is listed
    Failed,          // the database could not be read or rewritten
};
struct DuplicateVerdict {
    DuplicateCheck check = DuplicateCheck::Failed;
    DatabaseStatus status; // why, for Failed
    bool accepted() const {
        return check == DuplicateCheck::Accept || check == DuplicateCheck::AcceptReplacing;
    }
};
// The device ID text counts by its leading number; an empty serial matches no record. A failure is
// returned, not reported.
DuplicateVerdict checkDuplicateNode(QListWidget& list, const QString& deviceIdText, const QString& serial);
// The same decision on given records, without touching the database. replacedIds receives the IDs
// that hold the serial for AcceptReplacing.
DuplicateCheck decideDuplicate(const QList<NodeRecord>& records, double deviceId, const QString& serial,
                               QList<int>* replacedIds = nullptr);

// Appends a controller as node nodeCount + 1 and reloads the list. A failure is returned, not
// reported.
DatabaseStatus appendNode(QListWidget& list, int deviceId, const QString& serial, const QString& remark);

} // namespace zelk
