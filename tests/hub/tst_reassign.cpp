/*
 * Exercises the hub window's re-addressing frame against a simulated line that answers as ZELK
 * controllers. It checks the requests sent, where controllers answer afterwards, the stored list,
 * the module's node table, the messages and what the three boxes keep. Each test starts with
 * controllers at 5, 7 and 9, stored with the serials the simulation gives them. A successful move
 * reads the ID permission register, writes the unlocked word, writes the new ID, then reads three
 * serial registers at the new ID, and the node's record goes to the end of the list.
 */
#include "hub/HubTestData.h"
#include "hub/HubWindow.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <optional>

using namespace zelk;
using test::Node;

namespace {

// The serial the simulated line gives the controller that started at ID n.
QString simSerial(int n) {
    // simSerial(5) is "2112010005": the ID padded to four digits after the fixed prefix.
    return QStringLiteral("211201%1").arg(n, 4, 10, QLatin1Char('0'));
}

// read and write turn each request into a short text, so whole request sequences compare as string
// lists.
QString read(int id, int start, int count) {
    return QStringLiteral("read %1x%2 at %3").arg(start).arg(count).arg(id);
}

QString write(int id, int reg, int value) {
    return QStringLiteral("write %1=%2 at %3").arg(reg).arg(value).arg(id);
}

QStringList described(const QList<sim::SimRequest>& requests) {
    QStringList out;
    for (const sim::SimRequest& r : requests) {
        // Modbus function 3 reads holding registers and 6 writes a single register. A write shows
        // only its first value, 0 if it has none.
        if (r.function == 3)
            out.append(read(r.deviceId, r.start, r.count));
        else if (r.function == 6)
            out.append(write(r.deviceId, r.start, r.values.value(0)));
        else
            out.append(QStringLiteral("function %1 at %2").arg(r.function).arg(r.deviceId));
    }
    return out;
}

const QString kInvalidId = "The DeviceId has to be between 1~247";
// Every ID a test may use, so init can clear faults left on any of them.
const QList<int> kLineIds = {5, 7, 9, 12, 20};

} // namespace

class TestReassign : public QObject, protected test::LineTest {
    Q_OBJECT

    HubWindow& hubWith(const QString& oldId, const QString& newId, const QString& remark) {
        // The window is shown because refusedIdWriteShowsTheMastersError and
        // serialUnreadableAtTheNewId check the label's visibility.
        HubWindow& w = Forms::get<HubWindow>();
        w.show();
        test::control<QLineEdit>(w, "txtOldSlaveID").setText(oldId);
        test::control<QLineEdit>(w, "txtNewSlaveID").setText(newId);
        test::control<QLineEdit>(w, "txtNewRemark").setText(remark);
        // Requests made while the window came up are dropped, so line.requests() holds only what
        // pressing OK sends.
        line.clearRequests();
        return w;
    }

    // The re-addressing frame's "OK".
    static void pressOk(HubWindow& w) { test::control<QPushButton>(w, "btnWriteSlaveID").click(); }

    static void setRegisterEntry(const QString& key, const QString& value) {
        // Writes straight into the program's settings file. sync flushes the entry before the
        // press that reads it.
        QSettings ini(Settings::filePath(), QSettings::IniFormat);
        ini.setValue("Registers/" + key, value);
        ini.sync();
    }

    static QStringList boxes(const HubWindow& w) {
        return {test::control<QLineEdit>(w, "txtOldSlaveID").text(),
                test::control<QLineEdit>(w, "txtNewSlaveID").text(),
                test::control<QLineEdit>(w, "txtNewRemark").text()};
    }

private slots:
    // The line starts with no controllers, and each test's init adds its own.
    void initTestCase() { startLine({}); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        // A test moves controllers: each finds them back at 5, 7 and 9.
        for (const int id : line.deviceIds())
            line.removeDevice(id);
        // A fault may sit on an ID that holds no controller now.
        for (const int id : kLineIds)
            line.clearFaults(id);
        // Controllers and records start again at 5, 7 and 9, with the remarks "old", none and
        // "Hall".
        for (const int id : {5, 7, 9})
            QVERIFY(line.addDevice(id));
        QVERIFY(
            test::seedNodes({{5, simSerial(5), "old"}, {7, simSerial(7), ""}, {9, simSerial(9), "Hall"}}));
    }

    void cleanup() { endTest(); }

    void listedControllerMovesToTheEnd() {
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        // Four requests: the permission read, the unlocked word, the new ID written at the old
        // address, and the serial read at the new one.
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(described(line.requests()),
                 QStringList({read(5, REG_DEVICE_ID_PERMISSION, 1),
                              write(5, REG_DEVICE_ID_PERMISSION, DeviceIdPermission::Unlocked),
                              write(5, REG_DEVICE_ID, 12), read(12, REG_SERIAL_NUMBER_1, 3)}));
        QVERIFY(line.hasDevice(12));
        QVERIFY(!line.hasDevice(5));
        // The moved controller's record goes last, as 12 with 5's serial and the new remark, and
        // the others move up: 7 is node 1, 9 node 2, 12 node 3.
        QCOMPARE(test::storedNodes(),
                 QList<Node>({{7, simSerial(7), ""}, {9, simSerial(9), "Hall"}, {12, simSerial(5), "Roof"}}));
        QCOMPARE(test::storedNodeNumbers(), QList<int>({1, 2, 3}));
        QCOMPARE(mod().nodeCount, 3);
        QCOMPARE(mod().node(NodeNumber(3)).deviceId, 12);
        QCOMPARE(mod().nodeByDeviceId(12), 3);
        QCOMPARE(mod().nodeByDeviceId(7), 1);
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), 3);
        // All three boxes are cleared after success, and the port stays open.
        QCOMPARE(boxes(w), QStringList({"", "", ""}));
        QVERIFY(w.master.isOpen());
    }

    void unlistedControllerIsAppended() {
        QVERIFY(line.addDevice(20));
        // seedNodes replaces the stored list here, so only 7 is listed and the controller at 20 is
        // unknown to it.
        QVERIFY(test::seedNodes({{7, simSerial(7), ""}}));
        HubWindow& w = hubWith("20", "30", "New");
        pressOk(w);
        // The unlisted controller is appended after the listed one, as node 2.
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::storedNodes(), QList<Node>({{7, simSerial(7), ""}, {30, simSerial(20), "New"}}));
        QCOMPARE(test::storedNodeNumbers(), QList<int>({1, 2}));
    }

    // The hub loaded while another program held the database shows an empty list that is not the
    // site's: the re-assignment loads it again before it writes, so no record is lost and no node
    // number given twice.
    void reassignAfterAFailedLoad_data() {
        QTest::addColumn<QString>("oldId");
        QTest::addColumn<QList<Node>>("after");
        QTest::newRow("listed controller")
            << "5"
            << QList<Node>{{7, simSerial(7), ""}, {9, simSerial(9), "Hall"}, {12, simSerial(5), "Roof"}};
        QTest::newRow("unlisted controller") << "20"
                                             << QList<Node>{{5, simSerial(5), "old"},
                                                            {7, simSerial(7), ""},
                                                            {9, simSerial(9), "Hall"},
                                                            {12, simSerial(20), "Roof"}};
    }
    void reassignAfterAFailedLoad() {
        QFETCH(QString, oldId);
        QFETCH(QList<Node>, after);
        QVERIFY(line.addDevice(20));
        {
            // While the database is held, the window's load fails, leaving its list empty and
            // showing one message. The block releases the database before the re-assignment.
            test::HeldDatabase held;
            QVERIFY(held.isHeld());
            QCOMPARE(test::control<QListWidget>(Forms::get<HubWindow>(), "cboSlaveIDList").count(), 0);
        }
        QCOMPARE(prompts->count(), 1);
        HubWindow& w = hubWith(oldId, "12", "Roof");
        pressOk(w);

        // No new message: the re-assignment reloaded the site's list instead of writing over it
        // with the empty one.
        QCOMPARE(prompts->count(), 1);
        QVERIFY(line.hasDevice(12));
        QCOMPARE(test::storedNodes(), after);
        QCOMPARE(test::storedNodeNumbers(), test::oneToN(after.size()));
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), after.size());
        QCOMPARE(mod().nodeCount, after.size());
        // The new record is always last, so its node number equals the list's length.
        QCOMPARE(mod().nodeByDeviceId(12), after.size());
    }

    // The database fails after the controller has been moved: the report says where it answers now
    // and what the list still holds, and the database keeps what it had.
    void reassignWithTheDatabaseFailing_data() {
        QTest::addColumn<QString>("oldId");
        QTest::addColumn<bool>("held"); // otherwise the records of one device ID are refused
        QTest::addColumn<int>("refusedId");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("listNow");
        QTest::addColumn<QList<Node>>("after");
        const QList<Node> site = {{5, simSerial(5), "old"}, {7, simSerial(7), ""}, {9, simSerial(9), "Hall"}};
        const QString unchanged = "The node list has not been changed: where it listed this ZELK, it still "
                                  "holds the old DeviceID %1.";
        // A held database fails at once, so for either controller the list keeps the old entry.
        QTest::newRow("held, listed controller")
            << "5" << true << 0 << "database is locked" << unchanged.arg(5) << site;
        QTest::newRow("held, unlisted controller")
            << "20" << true << 0 << "database is locked" << unchanged.arg(20) << site;
        // The rebuild that takes the earlier entry out is refused midway and rolled back.
        QTest::newRow("earlier entry kept") << "5" << false << 7 << "refused" << unchanged.arg(5) << site;
        // Refusing 12 lets the removal of 5's entry stand but stops the new record, so the list
        // ends up without device 5.
        QTest::newRow("new record refused") << "5" << false << 12 << "refused"
                                            << "Its earlier entry has been removed from the node list, and "
                                               "it could not be added under the new "
                                               "DeviceID."
                                            << QList<Node>{{7, simSerial(7), ""}, {9, simSerial(9), "Hall"}};
    }
    void reassignWithTheDatabaseFailing() {
        QFETCH(QString, oldId);
        QFETCH(bool, held);
        QFETCH(int, refusedId);
        QFETCH(QString, failure);
        QFETCH(QString, listNow);
        QFETCH(QList<Node>, after);
        QVERIFY(line.addDevice(20));
        HubWindow& w = hubWith(oldId, "12", "Roof");
        // The held database lives in an optional, so it is released right after the press and
        // before the checks.
        std::optional<test::HeldDatabase> holder;
        if (held) {
            holder.emplace();
            QVERIFY(holder->isHeld());
        } else {
            // The trigger aborts any insert of the chosen device ID into tbl_nodeid, with
            // "refused" as its error text.
            QVERIFY(
                test::rawExec(QStringLiteral("create trigger refuse before insert on tbl_nodeid when "
                                             "new.fld_slaveid = %1 begin select raise(abort, 'refused'); end")
                                  .arg(refusedId)));
        }
        pressOk(w);
        holder.reset();

        // The controller has moved whatever happened to the database.
        QVERIFY(line.hasDevice(12));
        QVERIFY(!line.hasDevice(oldId.toInt()));
        QCOMPARE(prompts->count(), 1);
        const QString report = prompts->lastText();
        // The report names the database file and the engine's error, then ends with the new
        // address and what the list now holds.
        QVERIFY2(report.contains("tbl_config_mb.mdb") && report.contains(failure), qPrintable(report));
        QVERIFY2(report.endsWith("\r\n\r\nThe ZELK at DeviceID " + oldId + " now answers at DeviceID 12. " +
                                 listNow),
                 qPrintable(report));
        QCOMPARE(test::storedNodes(), after);
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), after.size());
        // The boxes keep what was typed, for another try once the database is free.
        QCOMPARE(boxes(w), QStringList({oldId, "12", "Roof"}));
    }

    // A remark pasted with a line break: stored without its control characters, so an export
    // writes the node as one line.
    void remarkLosesControlCharacters() {
        QVERIFY(line.addDevice(20));
        QVERIFY(test::seedNodes({{7, simSerial(7), ""}}));
        HubWindow& w = hubWith("20", "30", "Cold room\r\n12\t");
        pressOk(w);
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::storedNodes(),
                 QList<Node>({{7, simSerial(7), ""}, {30, simSerial(20), "Cold room12"}}));

        const QString path = env->file("site.txt");
        w.exportNodeList(path);
        QCOMPARE(test::fileBytes(path),
                 QByteArray("DeviceID              Serial Number                          Remark\r\n") +
                     "007" + QByteArray(17, ' ') + simSerial(7).toLatin1() + QByteArray(23, ' ') + "\r\n" +
                     "030" + QByteArray(17, ' ') + simSerial(20).toLatin1() + QByteArray(23, ' ') +
                     "Cold room12\r\n");
    }

    void refusedEntries_data() {
        QTest::addColumn<QString>("oldId");
        QTest::addColumn<QString>("newId");
        QTest::newRow("new 248") << "5"
                                 << "248";
        QTest::newRow("new 0") << "5"
                               << "0";
        // Inputs that rounding would turn into an ID, valid or not, must be refused as typed, not
        // rounded.
        QTest::newRow("new 247.5 would round to 248") << "5"
                                                      << "247.5";
        QTest::newRow("new 0.4 would round to broadcast") << "5"
                                                          << "0.4";
        QTest::newRow("new 12.5") << "5"
                                  << "12.5";
        QTest::newRow("new text") << "5"
                                  << "abc";
        QTest::newRow("new 12x") << "5"
                                 << "12x";
        QTest::newRow("new empty") << "5"
                                   << "";
        QTest::newRow("old 0") << "0"
                               << "12";
        QTest::newRow("old empty") << ""
                                   << "12";
        QTest::newRow("old -5") << "-5"
                                << "12";
    }
    void refusedEntries() {
        QFETCH(QString, oldId);
        QFETCH(QString, newId);
        HubWindow& w = hubWith(oldId, newId, "Roof");
        pressOk(w);

        // One message with an Ok button, nothing sent on the line, both ID boxes cleared and the
        // remark kept.
        QCOMPARE(prompts->texts(), QStringList{kInvalidId});
        QCOMPARE(prompts->requests().first().buttons, Prompts::Buttons::Ok);
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(boxes(w), QStringList({"", "", "Roof"}));
        QCOMPARE(test::storedNodes().size(), 3);
    }

    void permissionWord_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("moves");
        // The locked word and the already unlocked word both let the move go ahead. Any other
        // word, zero included, stops it right after the read.
        QTest::newRow("locked") << int(DeviceIdPermission::Locked) << true;
        QTest::newRow("already unlocked") << int(DeviceIdPermission::Unlocked) << true;
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("other firmware") << 0x1234 << false;
    }
    void permissionWord() {
        QFETCH(int, word);
        QFETCH(bool, moves);
        // Controller 5's permission register is set before the window reads it.
        QVERIFY(line.setValue(5, REG_DEVICE_ID_PERMISSION, static_cast<qint16>(word)));
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        QCOMPARE(line.hasDevice(12), moves);
        if (moves) {
            QCOMPARE(prompts->count(), 0);
            // Whatever word was read, the second request writes the unlocked word.
            QCOMPARE(described(line.requests()).value(1),
                     write(5, REG_DEVICE_ID_PERMISSION, DeviceIdPermission::Unlocked));
        } else {
            QCOMPARE(prompts->texts(),
                     QStringList{"Only device with Firmware above 21.15.xx.xx.xx can be Re-Assign its Id"});
            QCOMPARE(described(line.requests()), QStringList{read(5, REG_DEVICE_ID_PERMISSION, 1)});
            QCOMPARE(boxes(w), QStringList({"", "", "Roof"}));
        }
    }

    void permissionWordsFromTheSettingsFile() {
        // A firmware with words of its own: the file names them, and the controller here holds its
        // locked word.
        setRegisterEntry("Register67Locked", "0x0F0F");
        // The locked word is given in hex and the unlocked one in decimal, and both forms are
        // read.
        setRegisterEntry("Register67Unlocked", "4660");
        QVERIFY(line.setValue(5, REG_DEVICE_ID_PERMISSION, 0x0F0F));
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        // The controller's word matches the file's locked word, so the file's unlocked word, 4660,
        // is what gets written.
        QCOMPARE(
            described(line.requests()).mid(0, 2),
            QStringList({read(5, REG_DEVICE_ID_PERMISSION, 1), write(5, REG_DEVICE_ID_PERMISSION, 4660)}));
    }

    void permissionWordThatCannotBeUsed_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("locked") << "Register67Locked";
        QTest::newRow("unlocked") << "Register67Unlocked";
    }
    void permissionWordThatCannotBeUsed() {
        QFETCH(QString, key);
        // 0x5A5A5 has five hex digits and exceeds 65535. Either key is refused before any request,
        // and the boxes keep all three entries.
        setRegisterEntry(key, "0x5A5A5");
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        QCOMPARE(prompts->texts(),
                 QStringList{"The value " + key +
                             " under [Registers] in ZELK_GUI.ini is not valid; give a number "
                             "from 0 to 65535 or 0x0000 to 0xFFFF. Nothing was sent."});
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(boxes(w), QStringList({"5", "12", "Roof"}));
    }

    void silentOldId() {
        // A silent controller at 5: only reads go out, and the move never starts.
        line.setFault(5, sim::Fault::Silent);
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        QCOMPARE(prompts->texts(), QStringList{"Device 5 is not an ZELK or not on the network"});
        for (const sim::SimRequest& r : line.requests())
            QCOMPARE(r.function, 3);
        QCOMPARE(boxes(w), QStringList({"", "", "Roof"}));
        QCOMPARE(test::storedNodes().size(), 3);
    }

    void portThatCannotOpen() {
        // Port 3 points at a path that does not exist. The open fails with the missing-port
        // message, then the controller is reported unreachable, with nothing sent.
        mod().comPortNumber = 3;
        Settings::setPortPath(3, env->file("no-such-device"));
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);
        QCOMPARE(prompts->texts(),
                 QStringList({test::missingPortText(3), "Device 5 is not an ZELK or not on the network"}));
        QVERIFY(!w.portOK());
        QVERIFY(line.requests().isEmpty());
    }

    void refusedIdWriteShowsTheMastersError() {
        // ID 7 is taken on the line: the controller refuses to move there.
        HubWindow& w = hubWith("5", "7", "Roof");
        pressOk(w);

        // No message box. The master's error text, here the illegal-data-value text, goes to the
        // visible label after three requests, the refused ID write being the last.
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::control<QLabel>(w, "lblconfigure").text(), w.master.lastErrorText());
        QCOMPARE(test::control<QLabel>(w, "lblconfigure").text(),
                 ModbusMaster::resultText(ModbusMaster::IllegalDataValue));
        QVERIFY(test::control<QLabel>(w, "lblconfigure").isVisible());
        QCOMPARE(described(line.requests()).size(), 3);
        QCOMPARE(boxes(w), QStringList({"5", "7", "Roof"}));
        QCOMPARE(test::storedNodes().size(), 3);
    }

    void serialUnreadableAtTheNewId() {
        // The controller will not answer at 12, so the serial read after the move fails.
        line.setFault(12, sim::Fault::Silent);
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        // No message box. The label shows the serial error even though the controller has moved,
        // and neither the boxes nor the list change.
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::control<QLabel>(w, "lblconfigure").text(), QString("Retrieve Serial Number wrong!"));
        QVERIFY(test::control<QLabel>(w, "lblconfigure").isVisible());
        QVERIFY(line.hasDevice(12)); // moved all the same
        QCOMPARE(boxes(w), QStringList({"5", "12", "Roof"}));
        QCOMPARE(test::storedNodes(),
                 QList<Node>({{5, simSerial(5), "old"}, {7, simSerial(7), ""}, {9, simSerial(9), "Hall"}}));
    }

    void newIdListedForAnotherController() {
        // 12 is now listed under another serial. The controller still moves, as the line check
        // shows, but no record is added, and only the new-ID box is cleared.
        QVERIFY(test::seedNodes({{5, simSerial(5), "old"}, {12, "2112019999", "elsewhere"}}));
        HubWindow& w = hubWith("5", "12", "Roof");
        pressOk(w);

        QCOMPARE(prompts->texts(),
                 QStringList{
                     "Invalid input--The DeviceID chosen has already been assigned to other ZELK according "
                     "to the database record.\r\n\r\nYou can delete the record from database or use "
                     "different DeviceID"});
        QVERIFY(line.hasDevice(12));
        QCOMPARE(test::storedNodes(),
                 QList<Node>({{5, simSerial(5), "old"}, {12, "2112019999", "elsewhere"}}));
        QCOMPARE(boxes(w), QStringList({"5", "", "Roof"}));
    }

    void sameIdAgain() {
        // Moving 5 to 5 still runs the permission steps, writes the ID and reads the serial back.
        // The list keeps the remark "old" rather than the typed one, and only the new-ID box is
        // cleared.
        HubWindow& w = hubWith("5", "5", "Roof");
        pressOk(w);

        QCOMPARE(prompts->count(), 0);
        QCOMPARE(described(line.requests()).mid(2),
                 QStringList({write(5, REG_DEVICE_ID, 5), read(5, REG_SERIAL_NUMBER_1, 3)}));
        QCOMPARE(test::storedNodes(),
                 QList<Node>({{5, simSerial(5), "old"}, {7, simSerial(7), ""}, {9, simSerial(9), "Hall"}}));
        QCOMPARE(boxes(w), QStringList({"5", "", "Roof"}));
    }
};

QTEST_MAIN(TestReassign)
#include "tst_reassign.moc"
