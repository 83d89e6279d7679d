#include "link/CommunicationModule.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace zelk;

class TestModuleState : public QObject {
    Q_OBJECT

private slots:
    void badIndexesAreNeverWrittenAndReadEmpty_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("249") << 249;
        QTest::newRow("large") << 100000;
    }
    void badIndexesAreNeverWrittenAndReadEmpty() {
        QFETCH(int, index);
        test::TestEnv env;
        CommunicationModule& m = mod();
        m.nodeByDeviceId.set(index, 5);
        m.deviceIdByNode.set(index, 7);
        m.serialOfNode.set(index, "1810111213");
        m.extTempPresent.set(index, true);
        m.plotPressure.set(index, 12.5f);
        QCOMPARE(m.nodeByDeviceId(index), 0);
        QCOMPARE(m.deviceIdByNode(index), 0);
        QCOMPARE(m.serialOfNode(index), QString());
        QCOMPARE(m.extTempPresent(index), false);
        QCOMPARE(m.plotPressure(index), 0.0f);
        // Neighbours at both ends stay untouched.
        QCOMPARE(m.deviceIdByNode(0), 0);
        QCOMPARE(m.deviceIdByNode(248), 0);
    }

    void nodeMappingChain() {
        test::TestEnv env;
        CommunicationModule& m = mod();
        m.nodeCount = 3;
        m.nodeByDeviceId.set(7, 3);
        m.deviceIdByNode.set(3, 7);
        m.firmwareVersion.set(2, "21.15.03.00.07");
        const int node = m.nodeOfDeviceId(7);
        QCOMPARE(node, 3);
        QCOMPARE(m.deviceIdOfNode(node), 7);
        QCOMPARE(m.firmwareVersion(node - 1), QString("21.15.03.00.07"));
    }

    void staleEntriesLeadToNoNode() {
        test::TestEnv env;
        CommunicationModule& m = mod();
        // ID 9 was node 3 of an earlier, longer list; node 3 is gone and node 2 now has ID 4.
        m.nodeCount = 2;
        m.deviceIdByNode.set(1, 5);
        m.deviceIdByNode.set(2, 4);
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
        mod().deviceIdByNode.set(1, 10);
        mod().deviceIdByNode.set(2, 11);
        mod().deviceIdByNode.set(3, 12); // stale entry beyond nodeCount
        QCOMPARE(mod().deviceIdOfNode(0), 0);
        QCOMPARE(mod().deviceIdOfNode(2), 11);
        QCOMPARE(mod().deviceIdOfNode(3), 0);
        QCOMPARE(mod().deviceIdOfNode(249), 0);
        // A node whose stored ID is not on the line (broadcast 0, 248 and up) has no device.
        mod().deviceIdByNode.set(1, 0);
        mod().deviceIdByNode.set(2, 250);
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
        QVERIFY(!mod().plotIsCurrent(0));
    }
};

QTEST_GUILESS_MAIN(TestModuleState)
#include "tst_modulestate.moc"
