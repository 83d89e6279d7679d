#include "hub/NodeDatabase.h"

#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/RegularFile.h"
#include "platform/Timing.h"

#include <QDir>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zelk {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kSelectNodes = QStringLiteral("Select * from tbl_nodeid order by fld_id");
const QString kDeleteNodes = QStringLiteral("Delete from tbl_nodeid");
const QString kInsertNode = QStringLiteral(
    "Insert into tbl_nodeid (fld_manid, fld_slaveid, fld_nodeid, fld_remarks) values (?, ?, ?, ?)");

// How long an open waits for another program that holds the file (the SQLite driver's own default).
constexpr int kBusyTimeoutMs = 5000;

// A list whose last load failed carries this property: it shows none of the database, so nothing may
// be written from it, nor counted on it, until a load succeeds.
const char* const kNotLoadedProperty = "zelkNodeListNotLoaded";

// The first 16 bytes of every SQLite database file.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// The files SQLite opens by the database's name and a suffix: the rollback journal, and the log and
// its index of write-ahead logging.
const char* const kFilesBeside[] = {"-journal", "-wal", "-shm"};

int g_connectionSerial = 0;

// Where a row keeps the fields it stands for.
constexpr int kDeviceIdRole = Qt::UserRole;
constexpr int kSerialRole = Qt::UserRole + 1;
constexpr int kRemarkRole = Qt::UserRole + 2;

// The character (0-based) where a row or line without a serial begins its remark: three for the
// device ID, then 17 and 23 blanks around the empty serial.
constexpr qsizetype kRemarkColumnWithoutSerial = 3 + 17 + 23;

QString nativePath() {
    return QDir::toNativeSeparators(NodeDatabase::path());
}

QString notRegularText(const QString& file, FileType type) {
    return QStringLiteral("The node database %1 is %2, not a regular file")
        .arg(QDir::toNativeSeparators(file), fileTypeText(type));
}

DatabaseStatus failureOf(const NodeDatabase& db) {
    return DatabaseStatus::failed(db.errorText());
}

// For the procedures that report their own failures: true when done.
bool reported(const DatabaseStatus& status) {
    reportFailure(status);
    return status.ok();
}

// The device ID text of a row as the column stores it; empty when it is no number that fits.
std::optional<qint16> storableDeviceId(const QString& text) {
    if (!Num::isNumeric(text))
        return std::nullopt;
    return Num::cInt(Num::val(text));
}

void fillFromRecords(QListWidget& list, const QList<NodeRecord>& records) {
    CommunicationModule& m = mod();
    int position = 0;
    for (const NodeRecord& r : records) {
        addNetworkListRow(list, networkListRow(r), {deviceIdText(r.deviceId), r.serial, r.remarks});
        ++position;
        // Three writes, each checked on its own: the database's node number need not be the row's.
        // The serial goes to the row's node, the way back to the device IDs 0..248, and the device ID
        // to the database's node 1..248 (node 249 gets none); anything beyond is dropped.
        if (const NodeNumber row(position); row.inTable())
            m.nodeForUpdate(row).databaseSerial = r.serial;
        if (NodeArray<qint16>::inRange(r.deviceId))
            m.nodeByDeviceId.set(r.deviceId, static_cast<qint16>(r.nodeId));
        if (r.nodeId >= 1 && r.nodeId < NodeArray<qint16>::kSize)
            m.nodeForUpdate(NodeNumber(r.nodeId)).deviceId = static_cast<qint16>(r.deviceId);
    }
    m.nodeCount = static_cast<qint16>(position);
    list.setCurrentRow(-1);
}

void setLoaded(QListWidget& list, bool loaded) {
    list.setProperty(kNotLoadedProperty, !loaded);
}

bool isLoaded(const QListWidget& list) {
    return !list.property(kNotLoadedProperty).toBool();
}

// Reloads the list from an open database; a failed read leaves it empty and marked as not loaded
// (the failure that led here has been reported already).
bool reload(QListWidget& list, NodeDatabase& db) {
    list.clear();
    const std::optional<QList<NodeRecord>> records = db.records();
    fillFromRecords(list, records.value_or(QList<NodeRecord>{}));
    setLoaded(list, records.has_value());
    return records.has_value();
}

// An empty list after a failed load would otherwise be taken for the site's: a rebuild from it wipes
// the node table. So the list is loaded again first, and when that fails too nothing is changed.
DatabaseStatus loadIfNotLoaded(QListWidget& list, NodeDatabase& db) {
    if (isLoaded(list) || reload(list, db))
        return {};
    return DatabaseStatus::failed(QStringLiteral("The node list could not be loaded from the database, so "
                                                 "nothing has been changed.\r\n\r\n") +
                                  db.errorText());
}

NetworkListFields fieldsOf(const QListWidgetItem& item) {
    return {item.data(kDeviceIdRole).toString(), item.data(kSerialRole).toString(),
            item.data(kRemarkRole).toString()};
}

// The rows as records numbered 1..n in their order; rows whose ID cannot be stored are left out
// before anything is written.
QList<NodeRecord> recordsFromRows(const QList<NetworkListFields>& rows) {
    QList<NodeRecord> out;
    for (const NetworkListFields& fields : rows) {
        const std::optional<qint16> id = storableDeviceId(fields.deviceIdText.trimmed());
        if (!id)
            continue;
        NodeRecord r;
        r.serial = fields.serial.trimmed();
        r.deviceId = *id;
        r.nodeId = static_cast<int>(out.size()) + 1;
        r.remarks = fields.remark.trimmed();
        out.append(r);
    }
    return out;
}

// The rows of the list that stay, as records in list order.
template <typename Keep> QList<NodeRecord> recordsFromList(const QListWidget& list, Keep keep) {
    QList<NetworkListFields> rows;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        if (keep(*item))
            rows.append(fieldsOf(*item));
    }
    return recordsFromRows(rows);
}

DatabaseStatus rewrite(QListWidget& list, NodeDatabase& db, const QList<NodeRecord>& records,
                       bool emptyConfigTables = false) {
    // Taken before the reload, whose own failure would replace the error text.
    const DatabaseStatus written =
        db.replaceNodes(records, emptyConfigTables) ? DatabaseStatus() : failureOf(db);
    reload(list, db);
    return written;
}

// Rewrites the database from the rows of the list that are kept, the list being the database's.
template <typename Keep> DatabaseStatus rewriteFromList(QListWidget& list, Keep keep) {
    NodeDatabase db;
    if (!db.open())
        return failureOf(db);
    if (const DatabaseStatus loaded = loadIfNotLoaded(list, db); !loaded)
        return loaded;
    return rewrite(list, db, recordsFromList(list, keep));
}

} // namespace

QString NodeDatabase::fileName() {
    return QStringLiteral("tbl_config_mb.mdb");
}

QString NodeDatabase::path() {
    return AppPaths::file(fileName());
}

NodeDatabase::~NodeDatabase() {
    close();
}

bool NodeDatabase::fail(const QString& what, const QString& detail) {
    m_error = QStringLiteral("The node database %1 %2").arg(nativePath(), what);
    if (!detail.isEmpty())
        m_error += QStringLiteral(":\r\n") + detail;
    return false;
}

bool NodeDatabase::open() {
    close();
    m_error.clear();
    const QString file = path();
    bool fresh = false;
    {
        // A named pipe in the database's place would hold the program at the header's read. The
        // descriptor checked here stays open until SQLite has opened the file by its name, so that
        // something put in the file's place meanwhile is told from it (below).
        RegularFile checked = RegularFile::openForReading(file);
        if (checked.refused()) {
            m_error = notRegularText(file, checked.type());
            return false;
        }
        fresh =
            checked.failure().kind == FileFailure::Kind::Missing || (checked.isOpen() && checked.size() == 0);
        if (!fresh) {
            // No more than the header's own bytes (readUpTo reads one past its limit).
            QByteArray header;
            if (!checked.isOpen() || !checked.readUpTo(kSqliteHeader.size() - 1, header))
                return fail(QStringLiteral("cannot be opened"), checked.reason());
            if (header != kSqliteHeader)
                return fail(
                    QStringLiteral("is not a database this program can use; it has been left as it is"),
                    QString());
        }
        // SQLite opens its journal and write-ahead log by name without looking at them first: a named
        // pipe there would hold the program in that open until another program opened the pipe, and
        // SQLite deletes one it takes for a stale journal. Looked at as the database itself is. SQLite
        // names them after the database's path with every symbolic link on it resolved (its unix
        // layer does so before it opens anything), so through a link they lie beside the file the
        // link leads to, and a refusal names them there.
        const FileRead<ResolvedPath> real = resolveLinks(file);
        if (!real)
            return fail(QStringLiteral("cannot be opened"), real.failure().reason);
        const QString opened = real->throughLink ? real->path : file;
        for (const char* suffix : kFilesBeside) {
            const QString beside = opened + QLatin1String(suffix);
            const FileStatus looked = RegularFile::regularOrNothing(beside);
            if (looked.failure().kind == FileFailure::Kind::NotRegularFile) {
                m_error = notRegularText(beside, looked.failure().type);
                return false;
            }
        }
        if (!connect(file))
            return false;
        // SQLite has opened the path anew, but has not read it yet: it must still lead to the file
        // whose header was checked, or, where nothing was, to the regular file SQLite has just created.
        const bool sameFile =
            checked.isOpen() ? checked.isAt(file) : RegularFile::openForReading(file).isOpen();
        if (!sameFile) {
            close();
            return fail(QStringLiteral("was replaced while it was being opened; it has been left as it is"),
                        QString());
        }
        // The checked descriptor closes here, before SQLite takes its first lock on the file: closing any
        // descriptor of a file drops every lock the process holds on it.
    }
    if (fresh && !createSchema()) {
        const QString error = m_error;
        close();
        m_error = error;
        return false;
    }
    return true;
}

bool NodeDatabase::connect(const QString& file) {
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return fail(QStringLiteral("cannot be opened"), QStringLiteral("the SQLite driver is missing"));

    m_connection = QStringLiteral("zelk-nodedb-%1").arg(++g_connectionSerial);
    bool opened = false;
    QString detail;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Timing::interval(kBusyTimeoutMs)));
        opened = db.open();
        if (!opened)
            detail = db.lastError().text();
    }
    if (!opened) {
        close();
        return fail(QStringLiteral("cannot be opened"), detail);
    }
    return true;
}

void NodeDatabase::close() {
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool NodeDatabase::createSchema() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QStringList statements = {
        QStringLiteral("Create table if not exists tbl_nodeid (fld_id integer primary key autoincrement, "
                       "fld_nodeid integer, fld_slaveid integer, fld_manid text, fld_remarks text)"),
        QStringLiteral("Create table if not exists tbl_loadconfig (fld_id integer primary key autoincrement, "
                       "fld_slaveid integer, fld_setting text, fld_value text)"),
        QStringLiteral("Create table if not exists tbl_createconfig (fld_id integer primary key "
                       "autoincrement, fld_slaveid integer, fld_setting text, fld_value text)"),
    };
    if (!db.transaction())
        return fail(QStringLiteral("cannot be created"), db.lastError().text());
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QString detail = q.lastError().text();
            db.rollback();
            return fail(QStringLiteral("cannot be created"), detail);
        }
    }
    if (!db.commit())
        return fail(QStringLiteral("cannot be created"), db.lastError().text());
    return true;
}

std::optional<QList<NodeRecord>> NodeDatabase::records() {
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(kSelectNodes)) {
        fail(QStringLiteral("cannot be read"), q.lastError().text());
        return std::nullopt;
    }
    QList<NodeRecord> out;
    // Columns by position: the table's column order is part of its format.
    while (q.next()) {
        NodeRecord r;
        r.id = q.value(0).toLongLong();
        r.nodeId = q.value(1).toInt();
        r.deviceId = q.value(2).toInt();
        r.serial = q.value(3).toString();
        r.remarks = q.value(4).toString();
        out.append(r);
    }
    return out;
}

bool NodeDatabase::replaceNodes(const QList<NodeRecord>& records, bool emptyConfigTables) {
    if (!isOpen())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(QStringLiteral("cannot be written"), db.lastError().text());
    QString detail;
    {
        QSqlQuery q(db);
        bool ok = !emptyConfigTables || (q.exec(QStringLiteral("Delete from tbl_createconfig")) &&
                                         q.exec(QStringLiteral("Delete from tbl_loadconfig")));
        ok = ok && q.exec(kDeleteNodes) && q.prepare(kInsertNode);
        for (qsizetype i = 0; ok && i < records.size(); ++i) {
            const NodeRecord& r = records.at(i);
            q.addBindValue(r.serial);
            q.addBindValue(r.deviceId);
            q.addBindValue(r.nodeId);
            q.addBindValue(r.remarks);
            ok = q.exec();
        }
        if (!ok)
            detail = q.lastError().text();
    }
    if (detail.isEmpty() && db.commit())
        return true;
    if (detail.isEmpty())
        detail = db.lastError().text();
    db.rollback();
    return fail(QStringLiteral("cannot be written; it has been left as it was"), detail);
}

bool NodeDatabase::appendNode(const NodeRecord& record) {
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.prepare(kInsertNode)) {
        q.addBindValue(record.serial);
        q.addBindValue(record.deviceId);
        q.addBindValue(record.nodeId);
        q.addBindValue(record.remarks);
        if (q.exec())
            return true;
    }
    return fail(QStringLiteral("cannot be written"), q.lastError().text());
}

bool NodeDatabase::clearAll(bool* nodesEmptied) {
    if (nodesEmptied)
        *nodesEmptied = false;
    if (!isOpen())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QStringList failures;
    for (const QString& table : {QStringLiteral("tbl_createconfig"), QStringLiteral("tbl_loadconfig"),
                                 QStringLiteral("tbl_nodeid")}) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("Delete from ") + table))
            failures.append(q.lastError().text());
        else if (nodesEmptied && table == QStringLiteral("tbl_nodeid"))
            *nodesEmptied = true;
    }
    if (failures.isEmpty())
        return true;
    return fail(QStringLiteral("cannot be emptied completely"), failures.join(QStringLiteral("\r\n")));
}

DatabaseStatus DatabaseStatus::failed(const QString& message) {
    DatabaseStatus status;
    status.m_failed = true;
    status.m_failure = message;
    return status;
}

void reportFailure(const DatabaseStatus& status, const QString& note) {
    if (status.ok())
        return;
    const QString& text = status.failure();
    Prompts::message(note.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + note, QString(),
                     Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

QString networkListRow(const NodeRecord& record) {
    return deviceIdText(record.deviceId) + QString(17, u' ') + record.serial + QString(23, u' ') +
           record.remarks;
}

NetworkListFields readNetworkListRow(const QString& row) {
    NetworkListFields fields;
    fields.deviceIdText = row.left(3).trimmed();
    qsizetype start = 3;
    while (start < row.size() && row.at(start).isSpace())
        ++start;
    qsizetype remarkStart = start;
    if (start < kRemarkColumnWithoutSerial) {
        qsizetype end = start;
        while (end < row.size() && !row.at(end).isSpace())
            ++end;
        fields.serial = row.mid(start, end - start);
        remarkStart = end;
    }
    fields.remark = remarkText(row.mid(remarkStart)).trimmed();
    return fields;
}

QString remarkText(const QString& text) {
    QString out = text;
    out.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return out;
}

void addNetworkListRow(QListWidget& list, const QString& row, const NetworkListFields& fields) {
    auto* item = new QListWidgetItem(row, &list);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kDeviceIdRole, fields.deviceIdText);
    item->setData(kSerialRole, fields.serial);
    item->setData(kRemarkRole, fields.remark);
}

void addNetworkListRow(QListWidget& list, const QString& row) {
    addNetworkListRow(list, row, readNetworkListRow(row));
}

void loadNodeList(QListWidget& list) {
    NodeDatabase db;
    std::optional<QList<NodeRecord>> records;
    if (db.open())
        records = db.records();
    if (!records)
        reportFailure(failureOf(db));
    fillFromRecords(list, records.value_or(QList<NodeRecord>{}));
    setLoaded(list, records.has_value());
}

bool loadListAgainIfNotLoaded(QListWidget& list) {
    if (isLoaded(list))
        return true;
    NodeDatabase db;
    if (!db.open())
        return reported(failureOf(db));
    return reported(loadIfNotLoaded(list, db));
}

bool rebuildFromList(QListWidget& list) {
    return reported(rewriteFromList(
        list, [](const QListWidgetItem& item) { return item.checkState() == Qt::Unchecked; }));
}

DatabaseStatus removeDeviceAndRebuild(QListWidget& list, const QList<int>& deviceIds) {
    return rewriteFromList(list, [&deviceIds](const QListWidgetItem& item) {
        const double id = Num::val(fieldsOf(item).deviceIdText);
        for (const int removed : deviceIds)
            if (id == removed)
                return false;
        return true;
    });
}

bool clearDatabase(QListWidget& list, bool* statementsRan, bool* nodesEmptied) {
    if (nodesEmptied)
        *nodesEmptied = false;
    NodeDatabase db;
    const bool opened = db.open();
    if (statementsRan)
        *statementsRan = opened;
    if (!opened)
        return reported(failureOf(db));
    list.clear();
    const bool cleared = db.clearAll(nodesEmptied);
    if (!cleared) {
        reportFailure(failureOf(db));
        reload(list, db);
        return false;
    }
    mod().nodeCount = 0;
    // The empty list is the emptied table's.
    setLoaded(list, true);
    return true;
}

bool replaceWithRows(QListWidget& list, const QList<NetworkListFields>& rows) {
    // The rows come from a file, not from the list: what the list shows does not matter.
    NodeDatabase db;
    if (!db.open())
        return reported(failureOf(db));
    return reported(rewrite(list, db, recordsFromRows(rows), true));
}

DuplicateCheck decideDuplicate(const QList<NodeRecord>& records, double deviceId, const QString& serial,
                               QList<int>* replacedIds) {
    bool sameId = false;
    bool identical = false;
    QList<int> elsewhere;
    for (const NodeRecord& r : records) {
        const bool idMatches = r.deviceId == deviceId;
        const bool serialMatches = !serial.isEmpty() && r.serial == serial;
        if (idMatches && serialMatches)
            identical = true;
        else if (idMatches)
            sameId = true;
        else if (serialMatches && !elsewhere.contains(r.deviceId))
            elsewhere.append(r.deviceId);
    }
    // Another controller on the ID outweighs everything: the caller must not add a second one.
    if (sameId)
        return DuplicateCheck::DupDeviceId;
    if (identical)
        return DuplicateCheck::DupRecord;
    if (elsewhere.isEmpty())
        return DuplicateCheck::Accept;
    if (replacedIds)
        *replacedIds = elsewhere;
    return DuplicateCheck::AcceptReplacing;
}

DuplicateVerdict checkDuplicateNode(QListWidget& list, const QString& deviceIdText, const QString& serial) {
    std::optional<QList<NodeRecord>> records;
    {
        NodeDatabase db;
        if (db.open())
            records = db.records();
        if (!records)
            return {DuplicateCheck::Failed, failureOf(db)};
    }
    QList<int> replaced;
    const DuplicateCheck result = decideDuplicate(*records, Num::val(deviceIdText), serial, &replaced);
    if (result == DuplicateCheck::AcceptReplacing) {
        if (const DatabaseStatus removed = removeDeviceAndRebuild(list, replaced); !removed)
            return {DuplicateCheck::Failed, removed};
    }
    return {result, {}};
}

DatabaseStatus appendNode(QListWidget& list, int deviceId, const QString& serial, const QString& remark) {
    NodeDatabase db;
    if (!db.open())
        return failureOf(db);
    // The node number counts on the list being the database's.
    if (const DatabaseStatus loaded = loadIfNotLoaded(list, db); !loaded)
        return loaded;
    NodeRecord r;
    r.serial = serial;
    r.deviceId = deviceId;
    r.nodeId = mod().nodeCount + 1;
    r.remarks = remark;
    // Taken before the reload, whose own failure would replace the error text.
    const DatabaseStatus appended = db.appendNode(r) ? DatabaseStatus() : failureOf(db);
    reload(list, db);
    return appended;
}

} // namespace zelk
