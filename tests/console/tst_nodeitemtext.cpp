#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"

#include <QTest>

using namespace zelk;

class TestNodeItemText : public QObject {
    Q_OBJECT

private slots:
    void init() { mod().reset(); }

    void itemText_data();
    void itemText();
    void deviceId_data();
    void deviceId();
    void nodeOfItemText();
};

void TestNodeItemText::itemText_data() {
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("text");
    QTest::newRow("no remark") << 12 << ""
                               << "012";
    QTest::newRow("null remark") << 5 << QString() << "005";
    QTest::newRow("three digits") << 247 << "Roof"
                                  << "247_Roof";
    QTest::newRow("remark of 16") << 7 << "ABCDEFGHIJKLMNOP"
                                  << "007_ABCDEFGHIJKLMNOP";
    QTest::newRow("remark of 25") << 7 << "ABCDEFGHIJKLMNOPQRSTUVWXY"
                                  << "007_ABCDEFGHIJKLMNOP";
    QTest::newRow("remark with blanks") << 1 << "Line 2"
                                        << "001_Line 2";
    QTest::newRow("blank remark") << 1 << " "
                                  << "001_ ";
}

void TestNodeItemText::itemText() {
    QFETCH(int, deviceId);
    QFETCH(QString, remark);
    QFETCH(QString, text);
    QCOMPARE(NodeItemText(deviceId, remark), text);
    // Every item leads back to its device ID, whatever the remark starts with.
    QCOMPARE(DeviceIdOfItemText(text), deviceId);
}

void TestNodeItemText::deviceId_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("deviceId");
    QTest::newRow("remark") << "012_Roof" << 12;
    QTest::newRow("digits alone") << "247" << 247;
    QTest::newRow("remark of digits") << "001_999" << 1;
    QTest::newRow("lowest") << "001" << 1;
    // Never the broadcast ID, never an ID beyond the line's.
    QTest::newRow("000") << "000" << 0;
    QTest::newRow("000 with remark") << "000_Spare" << 0;
    QTest::newRow("248") << "248" << 0;
    QTest::newRow("250 with remark") << "250_x" << 0;
    QTest::newRow("999") << "999" << 0;
    // The first three characters must be digits.
    QTest::newRow("short") << "7" << 0;
    QTest::newRow("two digits") << "12" << 0;
    QTest::newRow("two digits and remark") << "12_Roof" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("leading blank") << " 12" << 0;
    QTest::newRow("sign") << "+12" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("fourth digit ignored") << "1234" << 123;
}

void TestNodeItemText::deviceId() {
    QFETCH(QString, text);
    QFETCH(int, deviceId);
    QCOMPARE(DeviceIdOfItemText(text), deviceId);
}

void TestNodeItemText::nodeOfItemText() {
    CommunicationModule& m = mod();
    m.nodeCount = 2;
    m.nodeByDeviceId.set(7, 1);
    m.nodeByDeviceId.set(12, 2);
    m.nodeForUpdate(NodeNumber(1)).deviceId = 7;
    m.nodeForUpdate(NodeNumber(2)).deviceId = 12;
    // A stale entry at the broadcast ID must not make "000" a node.
    m.nodeByDeviceId.set(0, 1);

    QCOMPARE(NodeOfItemText(QStringLiteral("007_Line 2")), 1);
    QCOMPARE(NodeOfItemText(QStringLiteral("012")), 2);
    QCOMPARE(NodeOfItemText(QStringLiteral("013")), 0);
    QCOMPARE(NodeOfItemText(QStringLiteral("000")), 0);
    QCOMPARE(NodeOfItemText(QStringLiteral("7")), 0);
}

QTEST_GUILESS_MAIN(TestNodeItemText)
#include "tst_nodeitemtext.moc"
