/*
 * Tests DataLogFile, which both builds the text of data logs and writes them. The text part covers
 * header lines, log and notice rows, the separator and file names. Writing goes through
 * DataLogFile::write. The Session helper carries the newSession flag and the last row stamp from
 * one call to the next, as the console does, so the tests can check the one-row-per-second rule,
 * the separator that starts a new recording, and header conflicts. Failure cases include missing
 * folders, special files, huge files, a full disk and a refused permission. Each test gets a fresh
 * TestEnv from init and drops it in cleanup.
 */
#include "console/DataLogFile.h"
#include "console/StatusDecode.h"
#include "platform/Timing.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using namespace zelk;
using test::fileBytes;
using test::writeBytes;

namespace {

// GUI version text passed to headerLines; it appears unchanged on the header's GUI Version line
// that headerBytes expects.
const QString kGui = QStringLiteral("NORVEK Controls ZELK User Interface v1.12.12.2");

// Column row written after the empty header line: 18 columns, the same count as each row built in
// rows_data.
const QByteArray kColumns =
    "Date,Time,Device Mode,Measured Pressure (psig),Measured Evap. Temperature (degF),Measured External "
    "Temperature (degF),Target Superheat (degF),Calculated Superheat (degF),PWM (%),Power Source (v),Control "
    "State,Control Scheme,Gain1,Gain2,Flood Control Superheat (degF),Sensitivity,System State,Notification";

// Length is 52 + 27 (",User stopped data logging,") + 225 = 304, the size separatorLine checks.
const QByteArray kSeparator = QByteArray(52, '-') + ",User stopped data logging," + QByteArray(225, '-');

// Node info used by every header and row here. Its serial and refrigerant match the defaults of
// headerBytes, so a file built from headerBytes() raises no conflict.
LogNodeInfo controller() {
    LogNodeInfo n;
    n.serialNumber = QStringLiteral("0012345678");
    n.firmwareVersion = QStringLiteral("21.15.03.00.07");
    n.refrigerantName = QStringLiteral("R404A");
    n.mode = ModeSetting::Control;
    n.powerSource = QStringLiteral("24VAC");
    n.controlScheme = QStringLiteral("B");
    n.gain1 = QStringLiteral("1.5");
    n.gain2 = QStringLiteral("0.8");
    n.sensitivity = QStringLiteral("3");
    return n;
}

// The bytes of a new log of the controller above: six header lines, the empty line, the columns.
QByteArray headerBytes(const QByteArray& serial = "0012345678", const QByteArray& refrigerant = "R404A") {
    // Every line ends in CRLF. serial and refrigerant are parameters so that headerConflict can
    // build a file whose header differs from controller().
    return "#Unit Information:\r\n"
           "#  Serial Number     - " +
           serial +
           "\r\n"
           "#  Hardware Version  - G1.3x\r\n"
           "#  Firmware Version  - 21.15.03.00.07\r\n"
           "#  GUI Version       - NORVEK Controls ZELK User Interface v1.12.12.2\r\n"
           "#  Refrigerant       - " +
           refrigerant + "\r\n\r\n" + kColumns + "\r\n";
}

// A status read of the registers given, decoded as the console decodes it.
NodeStatus statusOf(std::initializer_list<std::pair<Register, int>> values, bool extTemp, ModeSetting mode) {
    StatusRegisters regs;
    for (const auto& [reg, value] : values)
        regs.set(reg, static_cast<qint16>(static_cast<quint16>(value)));
    // Only the decoded status is kept; whatever else decodeStatus returns is dropped.
    return decodeStatus(regs, {extTemp, mode, QStringLiteral("5.00"), QStringLiteral("2.00")}, NodeStatus{})
        .status;
}

// Rows render this moment as 03-05-2024,14:07:09, month first.
const QDateTime kAt(QDate(2024, 3, 5), QTime(14, 7, 9));

// The request carries the controller's header and a notice row "row" stamped at the given moment;
// Session fills in newSession and last.
DataLogFile::Request request(DataLogFile::Kind kind, const QString& path, const QDateTime& at = kAt) {
    DataLogFile::Request r;
    r.kind = kind;
    r.path = path;
    r.nodeHeader = DataLogFile::headerLines(controller(), kGui);
    r.line = DataLogFile::buildNoticeRow(QStringLiteral("row"), at);
    r.now = LogStamp::of(at);
    return r;
}

// Carries a writer's state from call to call, as the console does.
struct Session {
    // Set to true to start a recording; write copies the result back, and every write test here
    // finds it false afterwards.
    bool newSession = false;
    // Stamp of the last row written; a default-constructed LogStamp means no row yet.
    LogStamp last;

    // Feeds the state in and takes the returned state back, so each call sees what earlier calls
    // did, as in the console.
    LogWriteResult write(DataLogFile::Kind kind, const QString& path, const QDateTime& at) {
        DataLogFile::Request r = request(kind, path, at);
        r.newSession = newSession;
        r.last = last;
        const LogWriteResult result = DataLogFile::write(r);
        newSession = result.newSession;
        last = result.last;
        return result;
    }
};

// The bytes one notice row adds to a file: its Latin-1 text plus CRLF.
QByteArray noticeBytes(const QDateTime& at) {
    return DataLogFile::buildNoticeRow(QStringLiteral("row"), at).toLatin1() + "\r\n";
}

} // namespace

// Lets Kind be a column of QTest data tables.
Q_DECLARE_METATYPE(DataLogFile::Kind)

class TestDataLog : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;

private slots:
    // A new environment per test, released in cleanup, so files left by one test never reach the
    // next.
    void init() { env = std::make_unique<test::TestEnv>(); }
    void cleanup() { env.reset(); }

    // ---- Lines ----

    void newFileIsByteExact() {
        const QString path = env->file("log.csv");
        // The first write to a file that does not exist writes only the header, even though the
        // request carries a line.
        const LogWriteResult r = DataLogFile::write(request(DataLogFile::Kind::Single, path));
        QVERIFY(r.headerWritten);
        QVERIFY(!r.rowWritten);
        QCOMPARE(fileBytes(path), headerBytes());
    }

    void firmwareLine_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        QTest::newRow("dotted text stays") << "21.15.03.00.07"
                                           << "#  Firmware Version  - 21.15.03.00.07";
        // A version that reads as a number gets two decimals, so 1.2 is written as 1.20; dotted
        // text is kept as it is.
        QTest::newRow("number gets two decimals") << "1.2"
                                                  << "#  Firmware Version  - 1.20";
        QTest::newRow("empty") << ""
                               << "#  Firmware Version  - ";
    }
    void firmwareLine() {
        QFETCH(QString, version);
        QFETCH(QString, line);
        LogNodeInfo n = controller();
        n.firmwareVersion = version;
        // Index 3 is the fourth header line: after "#Unit Information:", the serial and the
        // hardware line.
        QCOMPARE(DataLogFile::headerLines(n, kGui).value(3), line);
    }

    void separatorLine() {
        QCOMPARE(DataLogFile::separatorLine().toLatin1(), kSeparator);
        // 304 = 52 + 27 + 225.
        QCOMPARE(DataLogFile::separatorLine().size(), 304);
    }

    void rows_data() {
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<bool>("extTemp");
        QTest::addColumn<QString>("row");
        // 1861 is 84.77 kPa gauge, 12.30 psig; -500 is -5.00 degC; 1234 is 12.34 degC.
        QTest::newRow("controller with external input")
            << false << true
            << "03-05-2024,14:07:09,Control,12.30,23.00,54.21,9.0,9.00,26.7,24VAC,3,B,1.5,0.8,3.6,3,Shutoff "
               "mode,EEPROM error;+Pressure above range;";
        // Without external input and in sensor mode, the external temperature, target superheat
        // and controller settings read N/A; pressure, evaporator temperature, calculated
        // superheat, PWM and power source are still given.
        QTest::newRow("sensor without external input") << true << false
                                                       << "03-05-2024,14:07:09,Sensor,12.30,23.00,N/A,N/"
                                                          "A,9.00,26.7,24VAC,N/A,N/A,N/A,N/A,N/A,N/A,Shutoff "
                                                          "mode,EEPROM error;+Pressure above range;";
    }
    void rows() {
        QFETCH(bool, sensor);
        QFETCH(bool, extTemp);
        QFETCH(QString, row);
        LogNodeInfo n = controller();
        if (sensor)
            n.mode = ModeSetting::Sensor;
        // Traced: 500 is a 5.00 degC difference, 9.00 degF; 2665 becomes 26.7 in the PWM column;
        // 0x11 sets two alarm bits, giving two notices joined by "+"; system state 8 reads
        // "Shutoff mode".
        const NodeStatus s = statusOf({{REG_PRESSURE_ABS, 1861},
                                       {REG_EVAP_TEMP, -500},
                                       {REG_CALC_SUPERHEAT, 500},
                                       {REG_ALARM_WORD, 0x11},
                                       {REG_CONTROL_STATE, 3},
                                       {REG_VALVE_PWM, 2665},
                                       {REG_SYSTEM_STATE, 8},
                                       {REG_EXT_TEMP, 1234}},
                                      extTemp, n.mode);
        QCOMPARE(DataLogFile::buildLogRow(s, n, kAt), row);
    }

    // Only a sensor is logged as one: a node whose mode was never read is logged as a controller.
    void rowOfModeNeverRead() {
        LogNodeInfo n = controller();
        const NodeStatus s =
            statusOf({{REG_CONTROL_STATE, 3}, {REG_SYSTEM_STATE, 8}}, false, ModeSetting::Unread);
        const QString asController = DataLogFile::buildLogRow(s, n, kAt);
        n.mode = ModeSetting::Unread;
        QCOMPARE(DataLogFile::buildLogRow(s, n, kAt), asController);
        n.mode = ModeSetting::Sensor;
        QVERIFY(DataLogFile::buildLogRow(s, n, kAt) != asController);
    }

    void chosenLine_data() {
        QTest::addColumn<bool>("pausedNotice");
        QTest::addColumn<QString>("pollNotice");
        QTest::addColumn<QString>("line");
        QTest::newRow("data") << false << ""
                              << "ROW";
        QTest::newRow("time-out")
            << false << "ZELK communication timedout;"
            << "03-05-2024,14:07:09,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,ZELK communication timedout;";
        QTest::newRow("first cycle") << false << "Initialization"
                                     << "03-05-2024,14:07:09,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,Initialization";
        QTest::newRow("paused")
            << true << ""
            << "03-05-2024,14:07:09,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,User not on gui status screen;";
        // A non-empty poll notice takes the Notification column even while paused. Every notice
        // row keeps the date and time and puts a dash in each data column.
        QTest::newRow("poll notice wins over pause")
            << true << "Initialization"
            << "03-05-2024,14:07:09,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,Initialization";
    }
    void chosenLine() {
        QFETCH(bool, pausedNotice);
        QFETCH(QString, pollNotice);
        QFETCH(QString, line);
        // "ROW" is returned unchanged when no notice applies.
        QCOMPARE(DataLogFile::chooseLine(QStringLiteral("ROW"), pausedNotice, pollNotice, kAt), line);
    }

    void paths_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("usable");
        QTest::newRow("digits") << "005" << true;
        QTest::newRow("remark with blank") << "005_Line 2" << true;
        // Written "_" in the file name (see below).
        QTest::newRow("slash") << "005_Evap 1/2" << true;
        QTest::newRow("backslash") << "005_a\\b" << false;
        QTest::newRow("colon") << "005_a:b" << false;
        // QChar(9) is a tab.
        QTest::newRow("control character") << QStringLiteral("005_a") + QChar(9) << false;
    }
    void paths() {
        QFETCH(QString, item);
        QFETCH(bool, usable);
        QCOMPARE(DataLogFile::isUsableInFileName(item), usable);
    }

    // A "/" of a remark is no folder: the file stays in the chosen one.
    void unitLogPath_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("path");
        QTest::newRow("remark with blank") << "005_Line 2"
                                           << "/data/logs/Unit_005_Line 2.csv";
        QTest::newRow("slash") << "005_Evap 1/2"
                               << "/data/logs/Unit_005_Evap 1_2.csv";
        // Each "/" becomes "_", so "../" cannot climb: the file stays in /data/logs.
        QTest::newRow("slashes that would climb out") << "005_../../x"
                                                      << "/data/logs/Unit_005_.._.._x.csv";
    }
    void unitLogPath() {
        QFETCH(QString, item);
        QFETCH(QString, path);
        QCOMPARE(DataLogFile::unitLogPath(QStringLiteral("/data/logs"), item), path);
        // The file name alone must equal the last part of the full path: "Unit_", the item with
        // "/" turned to "_", then ".csv".
        QCOMPARE(DataLogFile::unitLogFileName(item), QFileInfo(path).fileName());
    }

    // ---- Writing ----

    // The new single file records no row time, so the next call writes a row in the same second;
    // the new per-node file counts as this second's row.
    void firstRowAfterANewFile_data() {
        QTest::addColumn<DataLogFile::Kind>("kind");
        QTest::addColumn<bool>("rowInTheSameSecond");
        QTest::newRow("single") << DataLogFile::Kind::Single << true;
        QTest::newRow("per node") << DataLogFile::Kind::Unit << false;
    }
    // The first call writes only the header and clears newSession; the second call, in the same
    // second, differs by kind.
    void firstRowAfterANewFile() {
        QFETCH(DataLogFile::Kind, kind);
        QFETCH(bool, rowInTheSameSecond);
        const QString path = env->file("Unit_005.csv");
        Session s;
        s.newSession = true;
        QVERIFY(s.write(kind, path, kAt).headerWritten);
        QVERIFY(!s.newSession);

        QCOMPARE(s.write(kind, path, kAt).rowWritten, rowInTheSameSecond);
        QByteArray expected = headerBytes();
        if (rowInTheSameSecond)
            expected += noticeBytes(kAt);
        QCOMPARE(fileBytes(path), expected);

        // Within one second a node gets one row at most.
        const QDateTime next = kAt.addSecs(1);
        QVERIFY(s.write(kind, path, next).rowWritten);
        // The repeated call in the same second is refused, because last now holds that second's
        // stamp.
        QVERIFY(!s.write(kind, path, next).rowWritten);
        QCOMPARE(fileBytes(path), expected + noticeBytes(next));
    }

    // A new year: the date text of December 31 sorts above every date of January, yet rows go on.
    void rowsGoOnAcrossTheYear() {
        const QString path = env->file("log.csv");
        QVERIFY(writeBytes(path, headerBytes()));
        Session s;
        // Text order would put this stamp after the new one; the write must still go through.
        s.last = {QStringLiteral("12-31-2024"), QStringLiteral("23:59:59")};
        const QDateTime newYear(QDate(2025, 1, 1), QTime(0, 0, 1));
        QVERIFY(s.write(DataLogFile::Kind::Single, path, newYear).rowWritten);
        QCOMPARE(s.last, (LogStamp{QStringLiteral("01-01-2025"), QStringLiteral("00:00:01")}));
        QCOMPARE(fileBytes(path), headerBytes() + noticeBytes(newYear));
    }

    // A new recording into an existing file with the same controller: the single log marks it with
    // the separator alone and holds for 300 ms; the per-node log adds the row of the call.
    void newRecordingIntoAnExistingFile_data() {
        QTest::addColumn<DataLogFile::Kind>("kind");
        QTest::addColumn<bool>("row");
        QTest::newRow("single") << DataLogFile::Kind::Single << false;
        QTest::newRow("per node") << DataLogFile::Kind::Unit << true;
    }
    void newRecordingIntoAnExistingFile() {
        QFETCH(DataLogFile::Kind, kind);
        QFETCH(bool, row);
        Timing::setScale(0.2); // the 300 ms hold takes 60 ms; the fixture restores the scale
        const QString path = env->file("Unit_005.csv");
        // The existing file holds a matching header and one row from a minute earlier.
        const QByteArray before = headerBytes() + noticeBytes(kAt.addSecs(-60));
        QVERIFY(writeBytes(path, before));
        Session s;
        s.newSession = true;

        QElapsedTimer clock;
        clock.start();
        const LogWriteResult r = s.write(kind, path, kAt);
        const qint64 elapsed = clock.elapsed();

        QVERIFY(r.separatorWritten);
        QCOMPARE(r.rowWritten, row);
        QVERIFY(!s.newSession);
        QCOMPARE(fileBytes(path), before + kSeparator + "\r\n" + (row ? noticeBytes(kAt) : QByteArray()));
        // Only the single log holds; 300 ms at scale 0.2 is 60 ms.
        if (kind == DataLogFile::Kind::Single)
            QVERIFY2(elapsed >= 60, qPrintable(QString::number(elapsed)));
        // Later calls of the same recording append rows without another separator.
        QVERIFY(s.write(kind, path, kAt.addSecs(1)).rowWritten);
        // After the later row, the file still holds exactly one separator.
        QCOMPARE(fileBytes(path).count(kSeparator), 1);
    }

    // Message forms differ by kind: the single log writes "...conflict: ", while the per-node log
    // puts the file name first and leaves out the colon.
    void headerConflict_data() {
        QTest::addColumn<DataLogFile::Kind>("kind");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QByteArray>("refrigerant");
        QTest::addColumn<QString>("text");
        const QString serialPart = "\r\n\r\nID listed in file :               0099999999\r\n"
                                   "ID of the current ZELK :   0012345678\r\n\r\n";
        const QString refPart = "\r\n\r\nRefrigerant listed in file :               R134A\r\n"
                                "Refrigerant for the current ZELK : R404A\r\n\r\n";
        QTest::newRow("single, serial") << DataLogFile::Kind::Single << QByteArray("0099999999")
                                        << QByteArray("R404A") << "Manufacture ID conflict: " + serialPart;
        QTest::newRow("single, refrigerant") << DataLogFile::Kind::Single << QByteArray("0012345678")
                                             << QByteArray("R134A") << "Refrigerant conflict : " + refPart;
        // In the single log's "both" case, the refrigerant line has a different run of blanks than
        // refPart, so it is spelled out in full.
        QTest::newRow("single, both")
            << DataLogFile::Kind::Single << QByteArray("0099999999") << QByteArray("R134A")
            << "Manufacture ID conflict: " + serialPart +
                   "Refrigerant conflict : \r\n\r\nRefrigerant listed in file :                  R134A\r\n"
                   "Refrigerant for the current ZELK : R404A\r\n\r\n";
        QTest::newRow("per node, serial")
            << DataLogFile::Kind::Unit << QByteArray("0099999999") << QByteArray("R404A")
            << "Unit_005.csv: Manufacture ID conflict " + serialPart;
        QTest::newRow("per node, both")
            << DataLogFile::Kind::Unit << QByteArray("0099999999") << QByteArray("R134A")
            << "Unit_005.csv: Manufacture ID conflict " + serialPart + "Unit_005.csv: Refrigerant conflict " +
                   refPart;
    }
    void headerConflict() {
        QFETCH(DataLogFile::Kind, kind);
        QFETCH(QByteArray, serial);
        QFETCH(QByteArray, refrigerant);
        QFETCH(QString, text);
        const QString path = env->file("Unit_005.csv");
        const QByteArray before = headerBytes(serial, refrigerant) + noticeBytes(kAt.addSecs(-60));
        QVERIFY(writeBytes(path, before));
        Session s;
        s.newSession = true;

        const LogWriteResult r = s.write(kind, path, kAt);

        // A conflict is no failure: nothing is written and the file keeps its bytes.
        QCOMPARE(r.conflict, text);
        QVERIFY(!r.failed());
        QVERIFY(!r.separatorWritten && !r.rowWritten);
        QCOMPARE(fileBytes(path), before);
        // conflictMessage adds a CRLF and the advice line to the conflict text.
        QCOMPARE(DataLogFile::conflictMessage(r.conflict),
                 text + "\r\nCheck setting or create a new data file \r\n");
    }

    // ---- Failures ----

    // A failed call tells the log's own message, the file and the system's reason, writes nothing,
    // and ends the file's session as any first call does: the console ends the recording there, and
    // a new start checks the header again.
    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // "<dir>" makes the name a folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason"); // empty: the program found the fault itself
        QTest::newRow("folder missing")
            << "gone/log.csv" << QByteArray() << "76-Path not found" << qt_error_string(ENOENT);
        // What a folder that cannot be written is to the superuser as well.
        QTest::newRow("folder is a file")
            << "plain/log.csv" << QByteArray() << "76-Path not found" << qt_error_string(ENOTDIR);
        // A folder at the log's path is a 75 error, with a reason the program writes itself.
        QTest::newRow("name is a folder") << "log.csv" << QByteArray("<dir>") << "75-Path/File access error"
                                          << "Is a folder, not a regular file";
        // The header is shorter than six lines, so reading it ends early: a 62 error with no
        // system reason.
        QTest::newRow("fewer than six lines") << "log.csv" << QByteArray("#Unit Information:\r\n\r\n")
                                              << "62-Input past end of file" << QString();
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        const QString path = env->file(name);
        // "plain" is a regular file, so "plain/log.csv" has a file where its folder should be,
        // giving ENOTDIR.
        QVERIFY(writeBytes(env->file("plain"), "not a folder"));
        if (content == "<dir>")
            QVERIFY(QDir(env->dir()).mkdir(name));
        else if (!content.isEmpty())
            QVERIFY(writeBytes(path, content));
        Session s;
        s.newSession = true;

        const LogWriteResult r = s.write(DataLogFile::Kind::Unit, path, kAt);

        QVERIFY(r.failed());
        QCOMPARE(r.error->message(), message);
        // The report joins the message, the native path and, if given, the reason with CRLF.
        QString report = message + "\r\n" + QDir::toNativeSeparators(path);
        if (!reason.isEmpty())
            report += "\r\n" + reason;
        QCOMPARE(r.error->report(), report);
        QVERIFY(!r.headerWritten && !r.separatorWritten && !r.rowWritten);
        QVERIFY(!s.newSession);
        // No row stamp is recorded after a failure.
        QCOMPARE(s.last, LogStamp{});
        // Only a file that began as a header is checked, to show the failed write left its bytes
        // alone.
        if (content.startsWith('#'))
            QCOMPARE(fileBytes(path), content);
    }

    // A named pipe chosen as a log would hold the console at the open until another program reads it,
    // a device takes every row without end: neither is written, and the report says what it is.
    void specialFileIsRefused_data() {
        QTest::addColumn<DataLogFile::Kind>("kind");
        QTest::addColumn<bool>("newSession");
        // addSpecialColumns adds the columns that the rows below fill after kind and newSession:
        // special, the FileType and the text of what.
        test::addSpecialColumns();
        const struct {
            const char* name;
            DataLogFile::Kind kind;
            bool newSession;
        } calls[] = {{"single, start", DataLogFile::Kind::Single, true},
                     {"single, row", DataLogFile::Kind::Single, false},
                     {"per node, start", DataLogFile::Kind::Unit, true}};
        const QString pipe = "a named pipe (FIFO)";
        const QString device = "a character device";
        // Three calls times six special files give 18 rows.
        for (const auto& call : calls) {
            QTest::addRow("%s, named pipe", call.name)
                << call.kind << call.newSession << test::Special::NamedPipe << FileType::NamedPipe << pipe;
            QTest::addRow("%s, link to a named pipe", call.name)
                << call.kind << call.newSession << test::Special::LinkToNamedPipe << FileType::NamedPipe
                << pipe;
            QTest::addRow("%s, folder", call.name) << call.kind << call.newSession << test::Special::Folder
                                                   << FileType::Folder << QString("a folder");
            QTest::addRow("%s, socket", call.name) << call.kind << call.newSession << test::Special::Socket
                                                   << FileType::Socket << QString("a socket");
            QTest::addRow("%s, /dev/zero", call.name)
                << call.kind << call.newSession << test::Special::Zero << FileType::CharacterDevice << device;
            QTest::addRow("%s, /dev/null", call.name)
                << call.kind << call.newSession << test::Special::Null << FileType::CharacterDevice << device;
        }
    }
    void specialFileIsRefused() {
        QFETCH(DataLogFile::Kind, kind);
        QFETCH(bool, newSession);
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        const QString path = env->file("Unit_005.csv");
        QVERIFY(test::makeSpecial(special, path));
        // A snapshot of the folder taken before the write; comparing it afterwards shows nothing
        // was created or changed.
        const QByteArray before = test::folderState(env->dir());
        Session s;
        s.newSession = newSession;
        // A stamp from a minute earlier, so the test can see that a refused write leaves it
        // unchanged.
        s.last = LogStamp::of(kAt.addSecs(-60));

        const LogWriteResult r = s.write(kind, path, kAt);

        QVERIFY(r.failed());
        QCOMPARE(r.error->report(), "75-Path/File access error\r\n" + QDir::toNativeSeparators(path) +
                                        "\r\nIs " + what + ", not a regular file");
        QVERIFY(!r.headerWritten && !r.separatorWritten && !r.rowWritten);
        QVERIFY(!s.newSession);
        QCOMPARE(s.last, LogStamp::of(kAt.addSecs(-60)));
        QCOMPARE(test::folderState(env->dir()), before);
    }

    // A new recording reads the header of the file it goes into, and no more than a header can take:
    // a file of gigabytes in one line (a disk image chosen by mistake) is no log, not a read without end.
    void hugeFileIsNotReadWhole() {
        const QString path = env->file("log.csv");
        QVERIFY(writeBytes(path, "#Unit Information:"));
        // 64 GiB, 68719476736 bytes, which needs a 64-bit count.
        const qint64 size = qint64(64) * 1024 * 1024 * 1024;
        QVERIFY(QFile::resize(path, size)); // sparse: no disk is filled
        Session s;
        s.newSession = true;

        const LogWriteResult r = s.write(DataLogFile::Kind::Single, path, kAt);

        QVERIFY(r.failed());
        QCOMPARE(r.error->message(), QString("62-Input past end of file"));
        // The size is checked again to show the refused file is left as it was.
        QCOMPARE(QFileInfo(path).size(), size);
    }

    // A full disk takes part of a line and refuses the rest. The log keeps only whole lines, so the
    // separator of the next recording is a line of its own and the file still reads as CSV.
    void fullDisk_data() {
        QTest::addColumn<DataLogFile::Kind>("kind");
        QTest::addColumn<QString>("cut"); // the write that fails: header, separator or row
        QTest::newRow("single, row") << DataLogFile::Kind::Single << "row";
        QTest::newRow("single, separator") << DataLogFile::Kind::Single << "separator";
        QTest::newRow("single, header") << DataLogFile::Kind::Single << "header";
        QTest::newRow("per node, row") << DataLogFile::Kind::Unit << "row";
        QTest::newRow("per node, separator and row") << DataLogFile::Kind::Unit << "separator";
        QTest::newRow("per node, header") << DataLogFile::Kind::Unit << "header";
    }
    void fullDisk() {
        QFETCH(DataLogFile::Kind, kind);
        QFETCH(QString, cut);
        const QString path = env->file("Unit_005.csv");
        // For "header" there is no file yet; otherwise the file holds a header and one row.
        const QByteArray before =
            cut == "header" ? QByteArray() : headerBytes() + noticeBytes(kAt.addSecs(-60));
        if (!before.isEmpty())
            QVERIFY(writeBytes(path, before));
        Session s;
        // A new recording makes the failing write a header or a separator; for "row" it is a plain
        // append.
        s.newSession = cut != "row";

        LogWriteResult r;
        {
            // Room for a part of any line.
            test::FileSizeLimit full(static_cast<rlim_t>(before.size() + 20));
            r = s.write(kind, path, kAt);
        }

        QVERIFY(r.failed());
        QCOMPARE(r.error->report(), "75-Path/File access error\r\n" + QDir::toNativeSeparators(path) +
                                        "\r\n" + qt_error_string(EFBIG));
        QVERIFY(!r.headerWritten && !r.separatorWritten && !r.rowWritten);
        // The part of a line that was taken must not stay: a new file is gone and an old one keeps
        // its bytes.
        QCOMPARE(QFileInfo::exists(path), !before.isEmpty());
        if (!before.isEmpty())
            QCOMPARE(fileBytes(path), before);
        QCOMPARE(s.last, LogStamp{});

        // The next recording, with room again.
        s.newSession = true;
        const QDateTime next = kAt.addSecs(1);
        const LogWriteResult again = s.write(kind, path, next);
        QVERIFY(!again.failed());
        if (before.isEmpty()) {
            QCOMPARE(fileBytes(path), headerBytes());
            return;
        }
        // On a new recording, the single log writes the separator alone, while the per-node log
        // adds the call's row.
        const bool row = kind == DataLogFile::Kind::Unit;
        QCOMPARE(fileBytes(path), before + kSeparator + "\r\n" + (row ? noticeBytes(next) : QByteArray()));
    }

    void errorKinds_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("isFile");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("message");
        const QString denied = "Permission Denied - do not use Excel to view the data log while recording";
        QTest::newRow("file denied") << true << true << false << true << denied;
        QTest::newRow("folder denied") << false << false << false << true << denied;
        // "Path not found" needs a missing folder; with the folder present, a missing file is a
        // permission error.
        QTest::newRow("folder missing") << false << false << false << false << "76-Path not found";
        QTest::newRow("a folder of that name")
            << true << false << true << true << "75-Path/File access error";
        // The file exists, is a regular file and may be written, yet the write failed: the general
        // 75 error.
        QTest::newRow("write failed all the same")
            << true << true << true << true << "75-Path/File access error";
    }
    void errorKinds() {
        QFETCH(bool, exists);
        QFETCH(bool, isFile);
        QFETCH(bool, accessible);
        QFETCH(bool, folderExists);
        QFETCH(QString, message);
        QCOMPARE(DataLogFile::errorOf({exists, isFile, accessible, folderExists}).message(), message);
    }

    // Permissions bind everyone but the superuser, so as root the write is made as nobody, on a file
    // that nobody owns and may read but not write, in a folder it may enter.
    void deniedFileIsReported() {
        const QString path = env->file("log.csv");
        QVERIFY(writeBytes(path, headerBytes()));
        // The owner may only read the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // As root, the file goes to the unprivileged user, and others may enter the folder, so the
        // child can reach the file but not write it.
        if (geteuid() == 0) {
            QCOMPARE(
                ::chown(QFile::encodeName(path).constData(), test::kUnprivilegedUid, test::kUnprivilegedGid),
                0);
            QVERIFY(
                QFile::setPermissions(env->dir(), QFile::permissions(env->dir()) | QFileDevice::ExeOther));
        }
        // What the child saw, beside the error number of a refused write.
        constexpr int kUnreadable = 0;
        constexpr int kWritten = 1;
        constexpr int kStamped = 2;
        // Runs the lambda as an unprivileged user and returns its value; -1 means it could not be
        // run.
        const int outcome = test::asUnprivilegedUser([&path] {
            if (!QFile(path).open(QIODevice::ReadOnly))
                return kUnreadable;
            Session s;
            const LogWriteResult r = s.write(DataLogFile::Kind::Single, path, kAt);
            if (!r.failed())
                return kWritten;
            // LogStamp is compared with == only, hence the negation.
            if (!(s.last == LogStamp{}))
                return kStamped;
            return r.error->number;
        });
        QVERIFY2(outcome != -1, "could not run the write as an unprivileged user");
        QVERIFY2(outcome != kUnreadable,
                 "the log's user cannot even read it: the refusal would prove nothing");
        QVERIFY2(outcome != kWritten, "a file its user may not write was written");
        QVERIFY2(outcome != kStamped, "a refused write moved the node's row stamp");
        // The child returns the error number, which must be the permission error.
        QCOMPARE(outcome, DataLogError::PermissionDenied);
        // The refused write leaves the header bytes unchanged.
        QCOMPARE(fileBytes(path), headerBytes());
    }
};

QTEST_GUILESS_MAIN(TestDataLog)
#include "tst_datalog.moc"
