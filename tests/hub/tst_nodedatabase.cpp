#include "hub/HubTestData.h"
#include "hub/NodeDatabase.h"
#include "link/CommunicationModule.h"
#include "platform/AppPaths.h"
#include "support/OwnedDescriptor.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;
using test::Node;

Q_DECLARE_METATYPE(zelk::DuplicateCheck)

namespace {

QString blanks(int n) {
    return QString(n, u' ');
}

QStringList rowTexts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i)->text());
    return out;
}

void tick(QListWidget& list, int row) {
    list.item(row)->setCheckState(Qt::Checked);
}

// What a caller does with a failure the procedure returns: shows it, adding nothing of its own.
bool shown(const DatabaseStatus& status) {
    reportFailure(status);
    return status.ok();
}

DuplicateCheck shown(const DuplicateVerdict& verdict) {
    reportFailure(verdict.status);
    return verdict.check;
}

// Holds a named pipe at the path open at both ends, so that no open of it waits for another program:
// a program that opens it after all fails on the pipe and gives the test a wrong report, instead of
// hanging it. Anything else at the path is left alone.
class PipeHeldOpen {
public:
    explicit PipeHeldOpen(const QString& path) {
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        if (::stat(native.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
            return;
        m_pipe.reset(::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        m_failed = !m_pipe.isOpen();
    }

    bool failed() const { return m_failed; }

private:
    test::OwnedDescriptor m_pipe;
    bool m_failed = false;
};

// Takes away what test::makeSpecial made at the path.
bool removeSpecial(const QString& path) {
    QFile::remove(path + ".fifo");
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() ? QDir().rmdir(path) : QFile::remove(path);
}

// How the program's path reaches the database SQLite opens.
enum class DatabasePlace {
    Itself,              // the program's folder holds the database
    Link,                // a link to it elsewhere
    LinkToLink,          // a link to a link to it, whose target is named relative to its folder
    RelativeLink,        // a link named relative to its folder
    LinkedProgramFolder, // the program's folder reached through a link, its database a link to "../"
};

// Makes the program's folder in `base` (a new folder) with its database reached as `place` says,
// points the program there, and returns the path of the file SQLite opens: the database's path with
// every link on the way resolved, which SQLite names its journal and write-ahead log after. The
// database itself is not made.
QString placeDatabase(DatabasePlace place, const QString& base) {
    const QDir dir(base);
    if (!dir.mkpath(QStringLiteral("elsewhere")))
        return QString();
    const QString elsewhere = QFileInfo(dir.filePath(QStringLiteral("elsewhere"))).canonicalFilePath();
    const QString real = elsewhere + QStringLiteral("/real.mdb");
    AppPaths::setDir(base);
    const QString database = NodeDatabase::path();
    bool made = true;
    switch (place) {
    case DatabasePlace::Itself:
        return QFileInfo(base).canonicalFilePath() + QLatin1Char('/') + NodeDatabase::fileName();
    case DatabasePlace::Link:
        made = QFile::link(real, database);
        break;
    case DatabasePlace::LinkToLink:
        made = ::symlink("elsewhere/real.mdb", QFile::encodeName(dir.filePath("hop.mdb")).constData()) == 0 &&
               QFile::link(dir.filePath("hop.mdb"), database);
        break;
    case DatabasePlace::RelativeLink:
        made = ::symlink("elsewhere/real.mdb", QFile::encodeName(database).constData()) == 0;
        break;
    case DatabasePlace::LinkedProgramFolder:
        // "../" from the folder the link is in, not from the link that led there.
        made = dir.mkpath(QStringLiteral("elsewhere/program")) &&
               QFile::link(elsewhere + QStringLiteral("/program"), dir.filePath(QStringLiteral("program")));
        AppPaths::setDir(dir.filePath(QStringLiteral("program")));
        made = made && ::symlink("../real.mdb", QFile::encodeName(NodeDatabase::path()).constData()) == 0;
        break;
    }
    return made ? real : QString();
}

} // namespace

class TestNodeDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<test::ScriptedPrompts> prompts;
    std::unique_ptr<QListWidget> list;

private slots:
    void init() {
        // A connection left in use when it is removed would be a leak across every later open.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QSqlDatabase")));
        env = std::make_unique<test::TestEnv>();
        prompts = std::make_unique<test::ScriptedPrompts>();
        list = std::make_unique<QListWidget>();
    }

    void cleanup() {
        list.reset();
        prompts.reset();
        env.reset();
    }

    void missingFileGetsTheSchema() {
        loadNodeList(*list);
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(list->count(), 0);
        QCOMPARE(mod().nodeCount, 0);
        QVERIFY(test::fileBytes(NodeDatabase::path()).startsWith(QByteArray("SQLite format 3\0", 16)));
        // The column order is part of the format: readers go by position.
        QStringList columns;
        for (int i = 0; i < 5; ++i)
            columns.append(test::rawScalar(QStringLiteral("select name from pragma_table_info('tbl_nodeid') "
                                                          "where cid = %1")
                                               .arg(i))
                               .toString());
        QCOMPARE(columns, QStringList({"fld_id", "fld_nodeid", "fld_slaveid", "fld_manid", "fld_remarks"}));
        QCOMPARE(test::rawScalar("select count(*) from sqlite_master where name in "
                                 "('tbl_loadconfig', 'tbl_createconfig')")
                     .toInt(),
                 2);
    }

    void emptyFileIsInitialised() {
        QVERIFY(test::writeBytes(NodeDatabase::path(), QByteArray()));
        QVERIFY(test::seedNodes({{7, "2112010007", "Roof"}}));
        QCOMPARE(test::storedNodes(), QList<Node>({{7, "2112010007", "Roof"}}));
        QCOMPARE(prompts->count(), 0);
    }

    void foreignFileIsRefusedAndKept() {
        // The start of an Access database left by an older installation.
        const QByteArray foreign =
            QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, 'x');
        QVERIFY(test::writeBytes(NodeDatabase::path(), foreign));
        mod().nodeCount = 4;

        loadNodeList(*list);
        QCOMPARE(list->count(), 0);
        QCOMPARE(mod().nodeCount, 0);
        addNetworkListRow(*list, "007                 2112010007");
        QVERIFY(!rebuildFromList(*list));
        QVERIFY(!clearDatabase(*list));
        QVERIFY(!shown(appendNode(*list, 9, "2112010009", QString())));
        QCOMPARE(shown(checkDuplicateNode(*list, "9", "2112010009")), DuplicateCheck::Failed);

        QCOMPARE(prompts->count(), 5);
        for (const QString& text : prompts->texts())
            QVERIFY2(text.contains("tbl_config_mb.mdb"), qPrintable(text));
        QCOMPARE(test::fileBytes(NodeDatabase::path()), foreign);
    }

    // A named pipe in the database's place would hold the program at the read of its header. Nothing
    // but a regular file is opened; the message names what is there, and it is left as it is.
    void specialFileIsRefusedAndKept_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileIsRefusedAndKept() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        QVERIFY(test::makeSpecial(special, NodeDatabase::path()));
        const QByteArray before = test::folderState(env->dir());
        mod().nodeCount = 4;

        loadNodeList(*list);
        QCOMPARE(list->count(), 0);
        QCOMPARE(mod().nodeCount, 0);
        addNetworkListRow(*list, "007                 2112010007");
        QVERIFY(!rebuildFromList(*list));
        QVERIFY(!shown(appendNode(*list, 9, "2112010009", QString())));

        const QString refusal =
            "The node database " + NodeDatabase::path() + " is " + what + ", not a regular file";
        QCOMPARE(prompts->count(), 3);
        for (const QString& text : prompts->texts())
            QVERIFY2(text.startsWith(refusal), qPrintable(text));
        QCOMPARE(test::folderState(env->dir()), before);
    }

    // SQLite opens its journal and write-ahead log by the database's name without looking at them: a
    // named pipe there would hold the program in that open until another program opened the pipe, and
    // a pipe taken for a stale journal of an empty database would be deleted. Each is looked at as the
    // database is, whether the database is there or would be created.
    void specialFileBesideTheDatabase_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileBesideTheDatabase() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        // SQLite resolves every link of the database's path, a link to a database not made yet too,
        // and opens these files beside the file it leads to.
        const QList<QPair<QString, DatabasePlace>> places = {
            {"database itself", DatabasePlace::Itself},
            {"link", DatabasePlace::Link},
            {"link to a link", DatabasePlace::LinkToLink},
            {"relative link", DatabasePlace::RelativeLink},
            {"link in the program folder's path", DatabasePlace::LinkedProgramFolder},
        };
        for (const auto& [name, place] : places) {
            const auto where = qScopeGuard([&name] {
                if (QTest::currentTestFailed())
                    qWarning("with the database reached through: %s", qPrintable(name));
            });
            const QString real = placeDatabase(place, env->file(name));
            QVERIFY(!real.isEmpty());
            for (const bool seeded : {false, true}) {
                if (seeded)
                    QVERIFY(test::seedNodes({{7, "2112010007", "Roof"}}));
                for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                    const QString beside = real + suffix;
                    QVERIFY(test::makeSpecial(special, beside));
                    const QByteArray before = test::folderState(env->dir());
                    prompts->clear();
                    list->clear();
                    mod().nodeCount = 4;
                    {
                        const PipeHeldOpen pipe(beside);
                        QVERIFY(!pipe.failed());
                        loadNodeList(*list);
                        QVERIFY(!clearDatabase(*list));
                    }

                    const QString refusal = "The node database " + QDir::toNativeSeparators(beside) + " is " +
                                            what + ", not a regular file";
                    QCOMPARE(prompts->texts(), QStringList({refusal, refusal}));
                    QCOMPARE(list->count(), 0);
                    QCOMPARE(mod().nodeCount, 0);
                    QCOMPARE(test::folderState(env->dir()), before);
                    QVERIFY(removeSpecial(beside));
                }
            }
            QCOMPARE(test::fileBytes(real).left(16), QByteArray("SQLite format 3\0", 16));
            QCOMPARE(test::storedNodes(), QList<Node>({{7, "2112010007", "Roof"}}));
        }
    }

    void rowFormatAndReadBack_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("row");
        QTest::addColumn<Node>("afterRebuild");

        QTest::newRow("serial of 10")
            << 7 << "2112010007"
            << "Roof"
            << "007" + blanks(17) + "2112010007" + blanks(23) + "Roof" << Node{7, "2112010007", "Roof"};
        QTest::newRow("empty remark")
            << 123 << "2112010123"
            << ""
            << "123" + blanks(17) + "2112010123" + blanks(23) << Node{123, "2112010123", ""};
        QTest::newRow("blanks around remark")
            << 12 << "2112010012"
            << "  Cold room 2 "
            << "012" + blanks(17) + "2112010012" + blanks(23) + "  Cold room 2 "
            << Node{12, "2112010012", "Cold room 2"};
        // A rebuild stores each row's own fields: no serial length shifts or cuts anything.
        QTest::newRow("serial of 5") << 5 << "ABCDE"
                                     << "Roof top"
                                     << "005" + blanks(17) + "ABCDE" + blanks(23) + "Roof top"
                                     << Node{5, "ABCDE", "Roof top"};
        QTest::newRow("no serial") << 12 << ""
                                   << "Cold room 12"
                                   << "012" + blanks(40) + "Cold room 12" << Node{12, "", "Cold room 12"};
        QTest::newRow("serial of 17") << 200 << "ABCDEFGHIJKLMNOPQ"
                                      << "Roof"
                                      << "200" + blanks(17) + "ABCDEFGHIJKLMNOPQ" + blanks(23) + "Roof"
                                      << Node{200, "ABCDEFGHIJKLMNOPQ", "Roof"};
        QTest::newRow("serial of 40 is kept") << 201 << QString(40, 'S') << "Roof"
                                              << "201" + blanks(17) + QString(40, 'S') + blanks(23) + "Roof"
                                              << Node{201, QString(40, 'S'), "Roof"};
        QTest::newRow("serial with a blank")
            << 202 << "21 12"
            << "Roof top"
            << "202" + blanks(17) + "21 12" + blanks(23) + "Roof top" << Node{202, "21 12", "Roof top"};
    }
    void rowFormatAndReadBack() {
        QFETCH(int, id);
        QFETCH(QString, serial);
        QFETCH(QString, remark);
        QFETCH(QString, row);
        QFETCH(Node, afterRebuild);

        QVERIFY(test::seedNodes({{id, serial, remark}}));
        loadNodeList(*list);
        QCOMPARE(rowTexts(*list), QStringList{row});
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(mod().nodeCount, 1);
        QCOMPARE(mod().node(NodeNumber(1)).databaseSerial, serial);
        QCOMPARE(mod().nodeByDeviceId(id), 1);
        QCOMPARE(mod().node(NodeNumber(1)).deviceId, id);

        QVERIFY(rebuildFromList(*list));
        QCOMPARE(test::storedNodes(), QList<Node>{afterRebuild});
        QCOMPARE(prompts->count(), 0);
    }

    void nullRemarkShowsAsEmpty() {
        QVERIFY(test::seedNodes({{7, "2112010007", ""}}));
        QVERIFY(test::rawExec("update tbl_nodeid set fld_remarks = null"));
        loadNodeList(*list);
        QCOMPARE(rowTexts(*list), QStringList{"007" + blanks(17) + "2112010007" + blanks(23)});
    }

    void textIsStoredAsText() {
        const QString remark = "Roof'); Drop table tbl_nodeid; -- \"x\" %s ?";
        const QString serial = "21'12\"01--";
        QVERIFY(appendNode(*list, 7, serial, remark));
        QCOMPARE(test::storedNodes(), QList<Node>({{7, serial, remark}}));
        // Through a row and a rebuild as well (which trims the remark's end only of blanks).
        QVERIFY(rebuildFromList(*list));
        QCOMPARE(test::storedNodes(), QList<Node>({{7, serial, remark}}));
        QCOMPARE(prompts->count(), 0);
    }

    void deleteTickedRows() {
        QVERIFY(
            test::seedNodes({{10, "A0000000010", "a"}, {20, "A0000000020", "b"}, {30, "A0000000030", "c"}}));
        loadNodeList(*list);
        tick(*list, 0);
        tick(*list, 2);
        QVERIFY(rebuildFromList(*list));

        QCOMPARE(test::storedNodes(), QList<Node>({{20, "A0000000020", "b"}}));
        QCOMPARE(test::storedNodeNumbers(), QList<int>{1});
        QCOMPARE(mod().nodeCount, 1);
        QCOMPARE(mod().node(NodeNumber(1)).deviceId, 20);
        QCOMPARE(mod().nodeByDeviceId(20), 1);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    }

    void rebuildRenumbersInListOrder() {
        QVERIFY(test::seedNodes({{10, "S10", ""}, {20, "S20", ""}, {30, "S30", ""}}));
        QVERIFY(test::rawExec("update tbl_nodeid set fld_nodeid = fld_nodeid + 40"));
        const qint64 lastId = test::storedRecords().last().id;
        loadNodeList(*list);
        QVERIFY(rebuildFromList(*list));
        const QList<NodeRecord> after = test::storedRecords();
        QCOMPARE(test::storedNodeNumbers(), QList<int>({1, 2, 3}));
        QVERIFY(after.first().id > lastId); // fresh records, in order
        QCOMPARE(mod().nodeByDeviceId(30), 3);
    }

    void rowsThatCannotBeStoredAreDropped() {
        QVERIFY(test::seedNodes({{10, "S10", ""}}));
        loadNodeList(*list);
        addNetworkListRow(*list, "abc                 S99");
        addNetworkListRow(*list, "020                 S20");
        QVERIFY(rebuildFromList(*list));
        QCOMPARE(test::storedNodes(), QList<Node>({{10, "S10", ""}, {20, "S20", ""}}));
        QCOMPARE(test::storedNodeNumbers(), QList<int>({1, 2}));
    }

    void failedRebuildKeepsTheWholeList() {
        QVERIFY(test::seedNodes({{10, "S10", "x"}, {20, "S20", "y"}}));
        // The engine refuses one record midway through the rewrite.
        QVERIFY(test::rawExec("create trigger refuse before insert on tbl_nodeid when new.fld_slaveid = 99 "
                              "begin select raise(abort, 'refused by test'); end"));
        loadNodeList(*list);
        addNetworkListRow(*list, "099                 S99");
        addNetworkListRow(*list, "030                 S30");
        QVERIFY(!rebuildFromList(*list));

        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().contains("tbl_config_mb.mdb"));
        QVERIFY(prompts->lastText().contains("refused by test"));
        QCOMPARE(test::storedNodes(), QList<Node>({{10, "S10", "x"}, {20, "S20", "y"}}));
        QCOMPARE(rowTexts(*list).size(), 2); // the list shows what the database holds
        QCOMPARE(mod().nodeCount, 2);
    }

    void clearEmptiesAllThreeTables() {
        QVERIFY(test::seedNodes({{10, "S10", ""}, {20, "S20", ""}}));
        QVERIFY(test::rawExec("insert into tbl_loadconfig (fld_slaveid) values (10)"));
        QVERIFY(test::rawExec("insert into tbl_createconfig (fld_slaveid) values (10)"));
        loadNodeList(*list);
        QVERIFY(clearDatabase(*list));

        QCOMPARE(list->count(), 0);
        QCOMPARE(mod().nodeCount, 0);
        QCOMPARE(mod().node(NodeNumber(2)).deviceId, 20); // the node table keeps what it had
        for (const char* table : {"tbl_nodeid", "tbl_loadconfig", "tbl_createconfig"})
            QCOMPARE(test::rawScalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
        QCOMPARE(prompts->count(), 0);
    }

    void clearGoesOnPastAMissingTable() {
        QVERIFY(test::seedNodes({{10, "S10", ""}}));
        QVERIFY(test::rawExec("drop table tbl_loadconfig"));
        loadNodeList(*list);
        bool nodesEmptied = false;
        QVERIFY(!clearDatabase(*list, nullptr, &nodesEmptied));
        QVERIFY(nodesEmptied);
        QCOMPARE(prompts->count(), 1);
        QCOMPARE(test::rawScalar("select count(*) from tbl_nodeid").toInt(), 0);
        QCOMPARE(list->count(), 0);
    }

    void clearThatCannotEmptyTheNodeTable() {
        QVERIFY(test::seedNodes({{10, "S10", ""}, {20, "S20", "b"}}));
        QVERIFY(test::rawExec("insert into tbl_loadconfig (fld_slaveid) values (10)"));
        QVERIFY(test::rawExec("create trigger keep before delete on tbl_nodeid "
                              "begin select raise(abort, 'refused by test'); end"));
        loadNodeList(*list);
        bool statementsRan = false;
        bool nodesEmptied = true;
        QVERIFY(!clearDatabase(*list, &statementsRan, &nodesEmptied));

        QVERIFY(statementsRan);
        QVERIFY(!nodesEmptied);
        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().contains("refused by test"));
        QCOMPARE(test::rawScalar("select count(*) from tbl_loadconfig").toInt(), 0);
        QCOMPARE(test::storedNodes(), QList<Node>({{10, "S10", ""}, {20, "S20", "b"}}));
        QCOMPARE(list->count(), 2);
        QCOMPARE(mod().nodeCount, 2);
    }

    void duplicateCheck_data() {
        QTest::addColumn<QList<Node>>("before");
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<DuplicateCheck>("result");
        QTest::addColumn<QList<int>>("idsAfter");

        const QList<Node> abc = {{10, "A", ""}, {20, "B", ""}, {30, "C", ""}};
        QTest::newRow("new pair") << abc << "40"
                                  << "D" << DuplicateCheck::Accept << QList<int>{10, 20, 30};
        QTest::newRow("empty table") << QList<Node>{} << "40"
                                     << "D" << DuplicateCheck::Accept << QList<int>{};
        QTest::newRow("ID taken") << abc << "20"
                                  << "D" << DuplicateCheck::DupDeviceId << QList<int>{10, 20, 30};
        QTest::newRow("identical") << abc << "20"
                                   << "B" << DuplicateCheck::DupRecord << QList<int>{10, 20, 30};
        QTest::newRow("ID text by its number") << abc << "020"
                                               << "B" << DuplicateCheck::DupRecord << QList<int>{10, 20, 30};
        QTest::newRow("serial moves") << abc << "40"
                                      << "B" << DuplicateCheck::AcceptReplacing << QList<int>{10, 30};
        // A first match would remove device 10 for its serial and let a second ID 20 in.
        QTest::newRow("serial elsewhere, ID taken")
            << abc << "20"
            << "A" << DuplicateCheck::DupDeviceId << QList<int>{10, 20, 30};
        QTest::newRow("ID taken after a serial match")
            << QList<Node>{{10, "A", ""}, {20, "B", ""}} << "20"
            << "A" << DuplicateCheck::DupDeviceId << QList<int>{10, 20};
        QTest::newRow("serial under two IDs, both go")
            << QList<Node>{{10, "A", ""}, {20, "A", ""}, {30, "C", ""}} << "40"
            << "A" << DuplicateCheck::AcceptReplacing << QList<int>{30};
        QTest::newRow("identical beside the serial elsewhere")
            << QList<Node>{{10, "A", ""}, {20, "A", ""}} << "20"
            << "A" << DuplicateCheck::DupRecord << QList<int>{10, 20};
        QTest::newRow("empty serial matches nothing") << QList<Node>{{10, "", ""}, {20, "B", ""}} << "30"
                                                      << "" << DuplicateCheck::Accept << QList<int>{10, 20};
        QTest::newRow("empty serial on a taken ID") << QList<Node>{{10, "", ""}} << "10"
                                                    << "" << DuplicateCheck::DupDeviceId << QList<int>{10};
    }
    void duplicateCheck() {
        QFETCH(QList<Node>, before);
        QFETCH(QString, idText);
        QFETCH(QString, serial);
        QFETCH(DuplicateCheck, result);
        QFETCH(QList<int>, idsAfter);

        QVERIFY(test::seedNodes(before));
        loadNodeList(*list);
        QCOMPARE(shown(checkDuplicateNode(*list, idText, serial)), result);

        QList<int> ids;
        for (const Node& n : test::storedNodes())
            ids.append(n.id);
        QCOMPARE(ids, idsAfter);
        QCOMPARE(test::storedNodeNumbers(), test::oneToN(idsAfter.size()));
        QCOMPARE(list->count(), idsAfter.size());
        QCOMPARE(mod().nodeCount, idsAfter.size());
        QCOMPARE(prompts->count(), 0);
    }

    // A list whose load failed is empty without being the database's. Whatever writes from it, or
    // counts its nodes on it, loads it again first, so the site's records stay whole.
    void writeAfterAFailedLoad_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<Node>>("after");
        const Node a{10, "A", "a"};
        const Node b{20, "B", "b"};
        const Node c{30, "C", "c"};
        QTest::newRow("delete") << "rebuild" << QList<Node>{a, b, c};
        QTest::newRow("remove a device") << "remove" << QList<Node>{a, c};
        QTest::newRow("serial found under another ID") << "check" << QList<Node>{a, c};
        QTest::newRow("append") << "append" << QList<Node>{a, b, c, {40, "D", "d"}};
    }
    void writeAfterAFailedLoad() {
        QFETCH(QString, action);
        QFETCH(QList<Node>, after);
        QVERIFY(test::seedNodes({{10, "A", "a"}, {20, "B", "b"}, {30, "C", "c"}}));
        {
            test::HeldDatabase held;
            QVERIFY(held.isHeld());
            loadNodeList(*list);
        }
        QCOMPARE(prompts->count(), 1);
        QCOMPARE(list->count(), 0);
        QCOMPARE(mod().nodeCount, 0);

        if (action == "rebuild")
            QVERIFY(rebuildFromList(*list));
        else if (action == "remove")
            QVERIFY(shown(removeDeviceAndRebuild(*list, {20})));
        else if (action == "check")
            QCOMPARE(shown(checkDuplicateNode(*list, "40", "B")), DuplicateCheck::AcceptReplacing);
        else
            QVERIFY(shown(appendNode(*list, 40, "D", "d")));

        QCOMPARE(prompts->count(), 1);
        QCOMPARE(test::storedNodes(), after);
        QCOMPARE(test::storedNodeNumbers(), test::oneToN(after.size()));
        QCOMPARE(list->count(), after.size());
        QCOMPARE(mod().nodeCount, after.size());
    }

    // When the list cannot be loaded again either, the write says so and leaves every record as it
    // was; the list stays marked, so a later write loads it first as well.
    void writeWhileTheLoadStillFails_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete") << "rebuild";
        QTest::newRow("remove a device") << "remove";
        QTest::newRow("append") << "append";
    }
    void writeWhileTheLoadStillFails() {
        QFETCH(QString, action);
        const QList<Node> site = {{10, "A", "a"}, {20, "B", "b"}, {30, "C", "c"}};
        QVERIFY(test::seedNodes(site));
        QList<qint64> recordIds;
        for (const NodeRecord& r : test::storedRecords())
            recordIds.append(r.id);
        {
            test::HeldDatabase held;
            QVERIFY(held.isHeld());
            loadNodeList(*list);
            if (action == "rebuild")
                QVERIFY(!rebuildFromList(*list));
            else if (action == "remove")
                QVERIFY(!shown(removeDeviceAndRebuild(*list, {20})));
            else
                QVERIFY(!shown(appendNode(*list, 40, "D", "d")));
        }
        QCOMPARE(prompts->count(), 2);
        QVERIFY2(prompts->lastText().startsWith(
                     "The node list could not be loaded from the database, so nothing has been changed."),
                 qPrintable(prompts->lastText()));
        QVERIFY(prompts->lastText().contains("tbl_config_mb.mdb"));
        QList<qint64> idsAfter;
        for (const NodeRecord& r : test::storedRecords())
            idsAfter.append(r.id);
        QCOMPARE(idsAfter, recordIds); // not even rewritten
        QCOMPARE(list->count(), 0);

        QVERIFY(rebuildFromList(*list));
        QCOMPARE(test::storedNodes(), site);
        QCOMPARE(list->count(), 3);
        QCOMPARE(prompts->count(), 2);
    }

    // A rewrite whose reload fails leaves the list as a failed load does.
    void failedReloadAfterAWriteMarksTheList() {
        QVERIFY(test::seedNodes({{10, "A", "a"}, {20, "B", "b"}}));
        loadNodeList(*list);
        {
            test::HeldDatabase held;
            QVERIFY(held.isHeld());
            QVERIFY(!rebuildFromList(*list)); // neither written nor read back
        }
        QCOMPARE(list->count(), 0);
        QVERIFY(rebuildFromList(*list));
        QCOMPARE(test::storedNodes(), QList<Node>({{10, "A", "a"}, {20, "B", "b"}}));
        QCOMPARE(list->count(), 2);
    }

    void appendTakesTheNextNodeNumber() {
        QVERIFY(test::seedNodes({{10, "S10", ""}, {30, "S30", ""}}));
        loadNodeList(*list);
        QVERIFY(appendNode(*list, 40, "S40", "Roof"));
        QCOMPARE(test::storedNodeNumbers(), QList<int>({1, 2, 3}));
        QCOMPARE(test::storedNodes().last(), (Node{40, "S40", "Roof"}));
        QCOMPARE(mod().nodeCount, 3);
        QCOMPARE(mod().node(NodeNumber(3)).deviceId, 40);
        QCOMPARE(list->count(), 3);
    }
};

QTEST_MAIN(TestNodeDatabase)
#include "tst_nodedatabase.moc"
