#include "link/CommunicationModule.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

using namespace zelk;

#ifndef QT_NO_DEBUG
namespace {
constexpr char kBadIndexChild[] = "ZELK_BAD_INDEX_CHILD";
} // namespace
#endif

class TestModuleState : public QObject {
    Q_OBJECT

private slots:
    // An index beyond a table is a caller's fault: a debug build stops on it (checked in a child
    // process); elsewhere it is never written and reads as the start value.
    void badIndexesAreNeverWrittenAndReadEmpty_data() {
        QTest::addColumn<int>("deviceId"); // an index of nodeByDeviceId (0..248)
        QTest::addColumn<int>("node");     // a node number beyond 1..249
        QTest::newRow("-1") << -1 << -1;
        QTest::newRow("249") << 249 << 250;
        QTest::newRow("large") << 100000 << 100000;
    }
    void badIndexesAreNeverWrittenAndReadEmpty() {
        QFETCH(int, deviceId);
        QFETCH(int, node);
#ifndef QT_NO_DEBUG
        if (!qEnvironmentVariableIsSet(kBadIndexChild)) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kBadIndexChild), QStringLiteral("1"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("badIndexesAreNeverWrittenAndReadEmpty:") +
                         QString::fromLatin1(QTest::currentDataTag())});
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            return;
        }
#endif
        test::TestEnv env;
        CommunicationModule& m = mod();
        m.nodeByDeviceId.set(deviceId, 5);
        NodeEntry& entry = m.nodeForUpdate(NodeNumber(node));
        entry.deviceId = 7;
        entry.databaseSerial = "1810111213";
        entry.extTempPresent = true;
        entry.plot.pressure = 12.5f;
        QCOMPARE(m.nodeByDeviceId(deviceId), 0);
        const NodeEntry& read = m.node(NodeNumber(node));
        QCOMPARE(read.deviceId, 0);
        QCOMPARE(read.databaseSerial, QString());
        QCOMPARE(read.extTempPresent, false);
        QCOMPARE(read.plot.pressure, 0.0f);
        // Neighbours at both ends stay untouched.
        QCOMPARE(m.nodeByDeviceId(0), 0);
        QCOMPARE(m.nodeByDeviceId(248), 0);
        for (const int neighbour : {1, NodeNumber::kMaxNodes}) {
            QCOMPARE(m.node(NodeNumber(neighbour)).deviceId, 0);
            QCOMPARE(m.node(NodeNumber(neighbour)).databaseSerial, QString());
            QCOMPARE(m.node(NodeNumber(neighbour)).extTempPresent, false);
        }
    }

    // Node 0 is "no node": it reads as a blank entry and takes no write, in every build.
    void noNodeReadsBlankAndKeepsNothing() {
        test::TestEnv env;
        CommunicationModule& m = mod();
        NodeEntry& entry = m.nodeForUpdate(NodeNumber());
        entry.serialNumber = "2112010003";
        entry.mode = ModeSetting::Sensor;
        entry.plotIsCurrent = true;
        const NodeEntry& none = m.node(NodeNumber(0));
        QCOMPARE(none.serialNumber, QString());
        QCOMPARE(none.mode, ModeSetting::Unread);
        QVERIFY(!none.plotIsCurrent);
        QCOMPARE(m.node(NodeNumber(1)).serialNumber, QString());
        QVERIFY(!m.node(NodeNumber(1)).plotIsCurrent);
    }

    void nodeMappingChain() {
        test::TestEnv env;
        CommunicationModule& m = mod();
        m.nodeCount = 3;
        m.nodeByDeviceId.set(7, 3);
        m.nodeForUpdate(NodeNumber(3)).deviceId = 7;
        m.nodeForUpdate(NodeNumber(3)).firmwareVersion = "21.15.03.00.07";
        const int node = m.nodeOfDeviceId(7);
        QCOMPARE(node, 3);
        QCOMPARE(m.deviceIdOfNode(node), 7);
        QCOMPARE(m.node(NodeNumber(node)).firmwareVersion, QString("21.15.03.00.07"));
    }

    void staleEntriesLeadToNoNode() {
        test::TestEnv env;
        CommunicationModule& m = mod();
        // ID 9 was node 3 of an earlier, longer list; node 3 is gone and node 2 now has ID 4.
        m.nodeCount = 2;
        m.nodeForUpdate(NodeNumber(1)).deviceId = 5;
        m.nodeForUpdate(NodeNumber(2)).deviceId = 4;
        m.nodeByDeviceId.set(5, 1);
        m.nodeByDeviceId.set(4, 2);
        m.nodeByDeviceId.set(9, 3);
        m.nodeByDeviceId.set(6, 2); // ID 6 was node 2 before the list changed
        QCOMPARE(m.nodeOfDeviceId(5), 1);
        QCOMPARE(m.nodeOfDeviceId(4), 2);
        QCOMPARE(m.nodeOfDeviceId(9), 0);
        QCOMPARE(m.nodeOfDeviceId(6), 0);
    }

    void noNodeForAddressesOutsideTheLine_data() {
        QTest::addColumn<int>("deviceId");
        QTest::newRow("broadcast 0") << 0;
        QTest::newRow("248") << 248;
        QTest::newRow("250") << 250;
        QTest::newRow("negative") << -3;
    }
    void noNodeForAddressesOutsideTheLine() {
        QFETCH(int, deviceId);
        test::TestEnv env;
        mod().nodeByDeviceId.set(0, 1); // even a stray entry at 0 or 248 must not make a node
        mod().nodeByDeviceId.set(248, 1);
        QCOMPARE(mod().nodeOfDeviceId(deviceId), 0);
    }

    void nodesOutsideTheTableHaveNoDevice() {
        test::TestEnv env;
        mod().nodeCount = 2;
        mod().nodeForUpdate(NodeNumber(1)).deviceId = 10;
        mod().nodeForUpdate(NodeNumber(2)).deviceId = 11;
        mod().nodeForUpdate(NodeNumber(3)).deviceId = 12; // stale entry beyond nodeCount
        QCOMPARE(mod().deviceIdOfNode(0), 0);
        QCOMPARE(mod().deviceIdOfNode(2), 11);
        QCOMPARE(mod().deviceIdOfNode(3), 0);
        QCOMPARE(mod().deviceIdOfNode(249), 0);
        // A node whose stored ID is not on the line (broadcast 0, 248 and up) has no device.
        mod().nodeForUpdate(NodeNumber(1)).deviceId = 0;
        mod().nodeForUpdate(NodeNumber(2)).deviceId = 250;
        QCOMPARE(mod().deviceIdOfNode(1), 0);
        QCOMPARE(mod().deviceIdOfNode(2), 0);
    }

    void startValues() {
        test::TestEnv env;
        QCOMPARE(mod().nodeCount, 0);
        QCOMPARE(mod().configComType, 0);
        QCOMPARE(mod().fwComType, 0);
        QVERIFY(mod().comSettings.isEmpty());
        QVERIFY(!mod().fwComTypeRequested);
        QVERIFY(!mod().node(NodeNumber(1)).plotIsCurrent);
    }
};

QTEST_GUILESS_MAIN(TestModuleState)
#include "tst_modulestate.moc"
