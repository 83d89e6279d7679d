/*
 * Checks how a controller's device ID and a node-list item's text map to each other, both ways.
 * nodeItemText builds the text from an ID and a remark. nodeItemOfText reads the strict device ID,
 * the node and the loose leading number back from a text. nodeItemData and nodeItemOfData carry an
 * item through a selector's data. Node lookups use the shared module from mod(), whose node count,
 * entries and nodeByDeviceId table the tests fill first.
 */
#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "platform/Numbers.h"

#include <QTest>

using namespace zelk;

class TestNodeItemText : public QObject {
    Q_OBJECT

private slots:
    // The module is shared by every test function, so each starts from a reset one and no node
    // table carries over from the test before.
    void init() { mod().reset(); }

    void itemText_data();
    void itemText();
    void deviceId_data();
    void deviceId();
    void nodeOfItemText();
    void itemReadsAsTheTextDid_data();
    void itemReadsAsTheTextDid();
    void selectorDataRoundTrip();
};

void TestNodeItemText::itemText_data() {
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("text");
    // The ID is padded to three digits, and an empty or null remark adds no "_": 12 with "" gives
    // "012".
    QTest::newRow("no remark") << 12 << ""
                               << "012";
    QTest::newRow("null remark") << 5 << QString() << "005";
    QTest::newRow("three digits") << 247 << "Roof"
                                  << "247_Roof";
    QTest::newRow("remark of 16") << 7 << "ABCDEFGHIJKLMNOP"
                                  << "007_ABCDEFGHIJKLMNOP";
    // A remark is cut to its first 16 characters: of the 25 letters A to Y only A to P are kept,
    // giving the same text as the remark of 16.
    QTest::newRow("remark of 25") << 7 << "ABCDEFGHIJKLMNOPQRSTUVWXY"
                                  << "007_ABCDEFGHIJKLMNOP";
    QTest::newRow("remark with blanks") << 1 << "Line 2"
                                        << "001_Line 2";
    // Only an empty remark drops the separator; a single blank is kept as typed.
    QTest::newRow("blank remark") << 1 << " "
                                  << "001_ ";
}

void TestNodeItemText::itemText() {
    QFETCH(int, deviceId);
    QFETCH(QString, remark);
    QFETCH(QString, text);
    QCOMPARE(nodeItemText(deviceId, remark), text);
    // Every item leads back to its device ID, whatever the remark starts with.
    QCOMPARE(nodeItemOfText(text).deviceId, deviceId);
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
    // Only the first three characters are read, so "1234" gives 123.
    QTest::newRow("fourth digit ignored") << "1234" << 123;
}

void TestNodeItemText::deviceId() {
    QFETCH(QString, text);
    QFETCH(int, deviceId);
    QCOMPARE(nodeItemOfText(text).deviceId, deviceId);
}

void TestNodeItemText::nodeOfItemText() {
    CommunicationModule& m = mod();
    // Each node is entered both in the ID table and in its own entry, so a lookup finds it either
    // way.
    m.nodeCount = 2;
    m.nodeByDeviceId.set(7, 1);
    m.nodeByDeviceId.set(12, 2);
    m.nodeForUpdate(NodeNumber(1)).deviceId = 7;
    m.nodeForUpdate(NodeNumber(2)).deviceId = 12;
    // A stale entry at the broadcast ID must not make "000" a node.
    m.nodeByDeviceId.set(0, 1);

    QCOMPARE(nodeItemOfText(QStringLiteral("007_Line 2")).node, NodeNumber(1));
    QCOMPARE(nodeItemOfText(QStringLiteral("012")).node, NodeNumber(2));
    // An ID with no table entry and a text the strict reading refuses both give node 0, meaning no
    // node.
    QCOMPARE(nodeItemOfText(QStringLiteral("013")).node, NodeNumber(0));
    QCOMPARE(nodeItemOfText(QStringLiteral("000")).node, NodeNumber(0));
    QCOMPARE(nodeItemOfText(QStringLiteral("7")).node, NodeNumber(0));
}

// The text's first three characters read as a number name a node loosely; the item's strict device
// ID must find the same node for every text a list can hold, including those of database IDs off
// the line. The trend window keeps the loose number.
void TestNodeItemText::itemReadsAsTheTextDid_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("leadingNumber");
    QTest::newRow("node") << "007" << 1 << 7;
    QTest::newRow("node with remark") << "007_Remark" << 1 << 7;
    QTest::newRow("remark of digits") << "123_456" << 3 << 123;
    QTest::newRow("000") << "000" << 0 << 0;
    QTest::newRow("248") << "248" << 0 << 248;
    QTest::newRow("999") << "999" << 0 << 999;
    QTest::newRow("-01") << "-01" << 0 << -1;
    QTest::newRow("1234") << "1234" << 3 << 123;
    QTest::newRow("not in the table") << "013" << 0 << 13;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("placeholder") << "----- Select -------" << 0 << 0;
}

void TestNodeItemText::itemReadsAsTheTextDid() {
    QFETCH(QString, text);
    QFETCH(int, node);
    QFETCH(int, leadingNumber);
    CommunicationModule& m = mod();
    // A table holding off-line IDs as a database may give them.
    const QList<int> ids{7, 0, 123, 248, -1};
    // Nodes 1 to 5 take the listed IDs in order, so node 3 holds 123 and node 4 holds 248.
    m.nodeCount = static_cast<qint16>(ids.size());
    for (int row = 0; row < ids.size(); ++row) {
        m.nodeForUpdate(NodeNumber(row + 1)).deviceId = static_cast<qint16>(ids[row]);
        // Only IDs 0 to 248 go into the ID table; node 5's -1 is kept only in its entry.
        if (ids[row] >= 0 && ids[row] <= 248)
            m.nodeByDeviceId.set(ids[row], static_cast<qint16>(row + 1));
    }

    const NodeItem item = nodeItemOfText(text);
    QCOMPARE(item.text, text);
    QCOMPARE(item.node.value(), node);
    // Looking up the strict ID must give the item's own node.
    QCOMPARE(m.nodeOfDeviceId(item.deviceId), node);
    const std::optional<qint16> loose = Num::cInt(Num::val(text.left(3)));
    // The loose reading, or 0 when it gives no number, must land on the same node. "248" reads as
    // 248, and node 4 is entered under it, yet the expected node is 0, so nodeOfDeviceId must
    // refuse 248 as it refuses 0 and -1.
    QCOMPARE(m.nodeOfDeviceId(loose ? *loose : 0), node);
    QCOMPARE(item.leadingNumber, leadingNumber);
}

void TestNodeItemText::selectorDataRoundTrip() {
    const NodeItem item = nodeItemOfText(QStringLiteral("012_Roof"));
    // The item goes into a selector's data and back, keeping its text and strict ID.
    const NodeItem back = nodeItemOfData(nodeItemData(item));
    QCOMPARE(back.text, item.text);
    QCOMPARE(back.deviceId, 12);
    // An item put in without data stands for no node.
    const NodeItem none = nodeItemOfData(QVariant());
    QVERIFY(none.text.isEmpty());
    QCOMPARE(none.deviceId, 0);
    QCOMPARE(none.node, NodeNumber());
    // A bare text as data is not read as an item: "012" there gives ID 0, not 12.
    QCOMPARE(nodeItemOfData(QVariant(QStringLiteral("012"))).deviceId, 0);
}

QTEST_GUILESS_MAIN(TestNodeItemText)
#include "tst_nodeitemtext.moc"
