#pragma once

// Helpers the hub tests share: seeding and reading the node database, file bytes, deferred work.

#include "hub/NodeDatabase.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace zelk::test {

// A node as a test writes it: device ID, serial, remark.
struct Node {
    int id;
    QString serial;
    QString remark;
};

inline bool operator==(const Node& a, const Node& b) {
    return a.id == b.id && a.serial == b.serial && a.remark == b.remark;
}

inline char* toString(const Node& n) {
    return QTest::toString(QStringLiteral("(%1, \"%2\", \"%3\")").arg(n.id).arg(n.serial, n.remark));
}

// Replaces the node table with the nodes as nodes 1..n.
inline bool seedNodes(const QList<Node>& nodes) {
    QList<NodeRecord> records;
    for (const Node& n : nodes) {
        NodeRecord r;
        r.deviceId = n.id;
        r.serial = n.serial;
        r.remarks = n.remark;
        r.nodeId = static_cast<int>(records.size()) + 1;
        records.append(r);
    }
    NodeDatabase db;
    return db.open() && db.replaceNodes(records);
}

// Runs one statement on the node database behind the program's back, through a connection of the
// test's own (a test's trigger, a row the program would never write); firstValue takes the first
// column of the first row.
inline bool rawExec(const QString& sql, QVariant* firstValue = nullptr) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-raw"));
        db.setDatabaseName(NodeDatabase::path());
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (ok && firstValue && q.next())
                *firstValue = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-raw"));
    return ok;
}

inline QVariant rawScalar(const QString& sql) {
    QVariant value;
    rawExec(sql, &value);
    return value;
}

inline QList<NodeRecord> storedRecords() {
    NodeDatabase db;
    if (!db.open())
        return {};
    return db.records().value_or(QList<NodeRecord>{});
}

inline QList<Node> storedNodes() {
    QList<Node> out;
    for (const NodeRecord& r : storedRecords())
        out.append({r.deviceId, r.serial, r.remarks});
    return out;
}

// Another program holding the node database in a write transaction: while it holds it, the program
// can neither read nor write the file (it gives up after the driver's wait, which tests scale down).
class HeldDatabase {
public:
    HeldDatabase() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(NodeDatabase::path());
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("begin exclusive"));
    }
    ~HeldDatabase() { release(); }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool isHeld() const { return m_held; }

    void release() {
        if (!QSqlDatabase::contains(name()))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            if (m_held)
                QSqlQuery(db).exec(QStringLiteral("rollback"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
        m_held = false;
    }

private:
    static QString name() { return QStringLiteral("test-held"); }
    bool m_held = false;
};

// The node numbers in insertion order.
inline QList<int> storedNodeNumbers() {
    QList<int> out;
    for (const NodeRecord& r : storedRecords())
        out.append(r.nodeId);
    return out;
}

inline QList<int> oneToN(qsizetype n) {
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out.append(i);
    return out;
}

} // namespace zelk::test

Q_DECLARE_METATYPE(zelk::test::Node)
