#include "hub/NodeDatabase.h"
#include "hub/NodeListFile.h"
#include "link/RegisterMap.h"
#include "platform/TextFile.h"
#include "support/TestEnv.h"

#include "DemoNodeList.h"
#include "SimLine.h"

#include <QTest>

using namespace zelk;

// The simulated line writes the demo node list with a writer of its own; these tests hold it to the
// bytes the hub's export writes for the same controllers, and to what the hub's import accepts.
class TestDemoNodeList : public QObject {
    Q_OBJECT

private slots:
    void matchesExportAndImports_data() {
        QTest::addColumn<QList<int>>("ids");
        // Serial registers 69, 70, 71 of the first controller; empty keeps the line's defaults.
        QTest::addColumn<QList<int>>("serialWords");

        QTest::newRow("demo line") << QList<int>{1, 2, 3} << QList<int>{};
        QTest::newRow("three-digit IDs and serial parts")
            << QList<int>{247, 100, 9} << QList<int>{100, 0xFF00, 0x00FF};
        QTest::newRow("zero serial words") << QList<int>{5} << QList<int>{0, 0, 0};
        QTest::newRow("no controllers") << QList<int>{} << QList<int>{};
    }

    void matchesExportAndImports() {
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, serialWords);
        test::TestEnv env;
        sim::SimLine line;
        for (const int id : ids)
            QVERIFY(line.addDevice(id));
        if (!serialWords.isEmpty()) {
            for (int i = 0; i < 3; ++i)
                QVERIFY(
                    line.setValue(ids.first(), REG_SERIAL_NUMBER_1 + i, static_cast<qint16>(serialWords[i])));
        }

        // The file the hub's export writes for the line's controllers, numbered in rising ID order.
        QStringList rows;
        int node = 0;
        for (const int id : line.deviceIds()) {
            NodeRecord record;
            record.nodeId = ++node;
            record.deviceId = id;
            record.serial =
                formatSerialNumber(line.value(id, REG_SERIAL_NUMBER_1), line.value(id, REG_SERIAL_NUMBER_2),
                                   line.value(id, REG_SERIAL_NUMBER_3));
            record.remarks = QStringLiteral("Demo %1").arg(node);
            rows.append(networkListRow(record));
        }
        const QString exported = env.file(QStringLiteral("exported.txt"));
        exportNodeList(exported, rows);

        const QString demo = env.file(QStringLiteral("demo-nodes.txt"));
        QVERIFY(test::writeBytes(demo, "an older list, longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n"));
        QVERIFY(sim::writeDemoNodeList(line, demo));
        QCOMPARE(test::fileBytes(demo), test::fileBytes(exported));

        const FileRead<NodeListImport> imported = readNodeListFile(demo);
        QVERIFY(imported.ok());
        QCOMPARE(imported->refusals, QStringList{});
        QCOMPARE(imported->rows.size(), ids.size());
    }
};

QTEST_GUILESS_MAIN(TestDemoNodeList)
#include "tst_demonodelist.moc"
