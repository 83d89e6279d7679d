#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "console/DataLogFile.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "support/Controls.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"
#include "units/DisplayUnits.h"

#include "SimLine.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <optional>

using namespace zelk;
using test::fileBytes;
using test::statusFields;
using test::writeBytes;

namespace {

const QList<int> kIds = {3, 5, 7, 9};

const QByteArray kColumns =
    "Date,Time,Device Mode,Measured Pressure (psig),Measured Evap. Temperature (degF),Measured External "
    "Temperature (degF),Target Superheat (degF),Calculated Superheat (degF),PWM (%),Power Source (v),Control "
    "State,Control Scheme,Gain1,Gain2,Flood Control Superheat (degF),Sensitivity,System State,Notification";
const QByteArray kSeparator = QByteArray(52, '-') + ",User stopped data logging," + QByteArray(225, '-');

// The row of a controller of setStatus() below, without its date and time.
const QByteArray kDataRow = "Control,12.30,23.00,N/A,9.0,9.00,26.7,24VAC,3,A,1.5,0.8,3.6,4,Shutoff mode,"
                            "EEPROM error;+Pressure above range;";
const QByteArray kDashes = "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,";
const QByteArray kTimedOut = kDashes + "ZELK communication timedout;";
const QByteArray kInitialising = kDashes + "Initialization";
const QByteArray kPaused = kDashes + "User not on gui status screen;";

// Every log read through this clock: a fixed moment that moves on by `step` seconds at each reading.
class TestClock {
public:
    QDateTime at{QDate(2024, 3, 5), QTime(14, 7, 9)};
    int step = 0;

    TestClock() {
        DataLogFile::setClockForTesting([this] {
            const QDateTime now = at;
            at = at.addSecs(step);
            return now;
        });
    }
    ~TestClock() { DataLogFile::setClockForTesting({}); }
};

// The header of node k's log as its cache stands.
QByteArray headerOf(int node) {
    const LogNodeInfo info = LogNodeInfo::of(mod(), node);
    return "#Unit Information:\r\n#  Serial Number     - " + info.serialNumber.toLatin1() +
           "\r\n#  Hardware Version  - G1.3x\r\n#  Firmware Version  - 21.15.03.00.07\r\n"
           "#  GUI Version       - NORVEK Controls ZELK User Interface v1.12.12.2\r\n#  Refrigerant       "
           "- " +
           info.refrigerantName.toLatin1() + "\r\n\r\n" + kColumns + "\r\n";
}

// The lines after the header, without their date and time ("03-05-2024,14:07:09,").
QList<QByteArray> rowsOf(const QString& path) {
    QList<QByteArray> lines = fileBytes(path).split('\n');
    QList<QByteArray> out;
    for (qsizetype i = 8; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.isEmpty())
            continue;
        line.chop(1); // CR
        out << (line.startsWith('-') ? line : line.mid(20));
    }
    return out;
}

bool recordingLook(const QPushButton& b, const QString& caption) {
    return b.text() == caption && Look::backColour(b) == Look::Green && b.font().pointSizeF() == 9 &&
           b.font().bold();
}

// As designed: a larger font than after a stop.
bool designLook(const QPushButton& b, const QString& caption) {
    return b.text() == caption && Look::backColour(b) == Look::SystemButtonFace &&
           b.font().pointSizeF() == 11.5 && b.font().bold();
}

bool idleLook(const QPushButton& b, const QString& caption) {
    return b.text() == caption && Look::backColour(b) == Look::SystemButtonFace &&
           b.font().pointSizeF() == 11 && b.font().bold();
}

// The log folder goes while a recording runs: the fault, and the system's reason a write then gets.
void logFolderFaults() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("systemError");
    QTest::newRow("folder removed") << "folder removed" << ENOENT;
    // To the superuser, who may write anywhere, the folder that cannot be written.
    QTest::newRow("folder replaced by a file") << "folder replaced by a file" << ENOTDIR;
}

// The log folder as logFolderFaults() names its fault; false when that could not be done.
bool breakLogFolder(const QString& dir, const QString& fault) {
    if (!QDir(dir).removeRecursively())
        return false;
    return fault != "folder replaced by a file" || writeBytes(dir, "not a folder");
}

// A Status page that shows no pressure, which no read of the console ever gives.
StatusPage noPressure() {
    StatusPage page = clearedStatusPage();
    page.pressureLabel.clear();
    return page;
}

} // namespace

class TestRecording : public QObject, protected test::LineTest {
    Q_OBJECT

    std::unique_ptr<TestClock> clock;

    void setStatus(int id) {
        line.setValue(id, REG_PRESSURE_ABS, 1861); // 12.30 psig
        line.setValue(id, REG_EVAP_TEMP, -500);    // 23.00 degF
        line.setValue(id, REG_CALC_SUPERHEAT, 500);
        line.setValue(id, REG_ALARM_WORD, 0x11);
        line.setValue(id, REG_POWER_SOURCE, 1);
        line.setValue(id, REG_CONTROL_STATE, 3);
        line.setValue(id, REG_VALVE_PWM, 2665);
        line.setValue(id, REG_SYSTEM_STATE, 8);
    }

    // What the settings reads would have left in the cache; polling itself reads none of it.
    static void setCaches() {
        // The gains and the sensitivity as an operator's "Set" leaves them: as typed.
        for (int node = 1; node <= mod().nodeCount; ++node) {
            NodeEntry& entry = mod().nodeForUpdate(NodeNumber(node));
            entry.targetSH = Superheat::ofKelvin(5.0);
            entry.floodSH = Superheat::ofKelvin(2.0);
            entry.gain1 = SettingNumber::ofEntry("1.5", 150);
            entry.gain2 = SettingNumber::ofEntry("0.8", 80);
            entry.sensitivity = SettingNumber::ofEntry("4", 4);
            entry.controlScheme = SchemeSetting::A;
        }
    }

    ConsoleWindow& console(const QList<test::NetNode>& nodes) {
        if (!test::seedNetwork(nodes))
            qFatal("node database");
        ConsoleWindow& c = test::pollingConsole();
        setCaches();
        prompts->clear();
        return c;
    }

    QString folder(const QString& name) {
        QDir(env->dir()).mkdir(name);
        return env->file(name);
    }

    // Starts per-node recording into a folder; the first cycle writes every node's header.
    ConsoleWindow& recordingThreeNodes(const QString& dir) {
        ConsoleWindow& c = console({{3, ""}, {5, "Line 2"}, {9, ""}});
        prompts->queuePath(dir);
        test::control<QPushButton>(c, "lblSavestatusdata1").click();
        return c;
    }

private slots:
    void initTestCase() { startLine(kIds); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        clock = std::make_unique<TestClock>();
        for (const int id : kIds)
            setStatus(id);
    }

    void cleanup() {
        endTest();
        clock.reset();
    }

    // ---- One file ----

    void singleRecording() {
        ConsoleWindow& c = console({{7, "Line 1"}});
        QPushButton& recordButton = test::control<QPushButton>(c, "lblSavestatusdata");
        const QString path = env->file("run.csv");
        prompts->queuePath(path);

        recordButton.click();

        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& dialog = prompts->requests().first();
        QCOMPARE(dialog.kind, Prompts::Kind::SaveFile);
        QCOMPARE(dialog.title, QString("Save File(As)"));
        QCOMPARE(dialog.text, QString("Text Files (*.csv)"));
        const QByteArray header = "#Unit Information:\r\n"
                                  "#  Serial Number     - SN7\r\n"
                                  "#  Hardware Version  - G1.3x\r\n"
                                  "#  Firmware Version  - 21.15.03.00.07\r\n"
                                  "#  GUI Version       - NORVEK Controls ZELK User Interface v1.12.12.2\r\n"
                                  "#  Refrigerant       - " +
                                  refrigerantText(mod().node(NodeNumber(1)).refrigerant).toLatin1() +
                                  "\r\n\r\n" + kColumns + "\r\n";
        QCOMPARE(fileBytes(path), header);
        QVERIFY(recordingLook(recordButton, "Recording Data"));
        QVERIFY(!test::control<QPushButton>(c, "lblSavestatusdata1").isEnabled());

        // The new file took no row time: the first read of the same second is written, a second
        // read in that second is not.
        c.onStatusPollTick();
        QCOMPARE(fileBytes(path), header + "03-05-2024,14:07:09," + kDataRow + "\r\n");
        c.onStatusPollTick();
        QCOMPARE(rowsOf(path).size(), 1);

        clock->at = clock->at.addSecs(1);
        line.setFault(7, sim::Fault::Silent);
        c.onStatusPollTick();
        QCOMPARE(rowsOf(path), (QList<QByteArray>{kDataRow, kTimedOut}));
        QVERIFY(prompts->texts().isEmpty());

        // Stopped: the caption says so and nothing more is written.
        recordButton.click();
        QVERIFY(idleLook(recordButton, "Record Data"));
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata1").isEnabled());
        QVERIFY(!c.pausedMarkerTimer.enabled());
        line.clearFaults(7);
        clock->at = clock->at.addSecs(1);
        c.onStatusPollTick();
        QCOMPARE(rowsOf(path).size(), 2);

        // Started again on the same file: the separator at once, the rows from the next read on.
        prompts->queuePath(path);
        recordButton.click();
        QCOMPARE(rowsOf(path), (QList<QByteArray>{kDataRow, kTimedOut, kSeparator}));
        clock->at = clock->at.addSecs(1);
        c.onStatusPollTick();
        QCOMPARE(rowsOf(path), (QList<QByteArray>{kDataRow, kTimedOut, kSeparator, kDataRow}));
        QVERIFY(fileBytes(path).startsWith(header));
    }

    // The name as typed in the save dialog, and the file the log goes to.
    void singleLogFileName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "run"
                                      << "run.csv";
        QTest::newRow("ends in a dot") << "run."
                                       << "run.csv";
        QTest::newRow("csv") << "run.csv"
                             << "run.csv";
        QTest::newRow("another extension") << "run.txt"
                                           << "run.txt";
        QTest::newRow("dot in the folder only") << "v1.2/run"
                                                << "v1.2/run.csv";
    }

    void singleLogFileName() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        folder("v1.2");
        ConsoleWindow& c = console({{7, ""}});
        prompts->queuePath(env->file(typed));
        test::control<QPushButton>(c, "lblSavestatusdata").click();
        QVERIFY(recordingLook(test::control<QPushButton>(c, "lblSavestatusdata"), "Recording Data"));
        QVERIFY(fileBytes(env->file(written)).startsWith("#Unit Information:"));
        if (typed != written)
            QVERIFY(!QFileInfo::exists(env->file(typed)));
    }

    // Both log dialogs start in the user's home folder, then in the folder a log went to last,
    // whichever of the two chose it (the console loaded again after a survey may show the other).
    void logDialogsStartInTheFolderUsedLast() {
        const QString first = folder("first");
        const QString second = folder("second");
        ConsoleWindow& c = console({{7, ""}});
        QPushButton& recordButton = test::control<QPushButton>(c, "lblSavestatusdata");
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");

        prompts->queuePath(first + "/run.csv");
        recordButton.click();
        QCOMPARE(prompts->requests().last().initialPath, QDir::homePath());
        recordButton.click(); // stop
        recordButton.click(); // cancelled: the folder stays
        QCOMPARE(prompts->requests().last().initialPath, first);

        if (!test::seedNetwork({{3, ""}, {5, ""}}))
            QFAIL("node database");
        c.reloadNodeList();
        c.onStartupTick();
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        c.onStatusPollTick();
        QVERIFY(!test::control<QLabel>(c, "lblMeasurePrus").text().isEmpty());
        prompts->queuePath(second);
        recordAllButton.click();
        QCOMPARE(prompts->requests().last().initialPath, first);
        recordAllButton.click(); // stop
        recordAllButton.click(); // cancelled
        QCOMPARE(prompts->requests().last().initialPath, second);
        QCOMPARE(prompts->count(), 4);
    }

    void singleStartThatDoesNotRecord_data() {
        QTest::addColumn<QString>("name");        // empty: the dialog is cancelled
        QTest::addColumn<QByteArray>("existing"); // the file as it was before
        QTest::addColumn<QString>("title");       // empty: the program's title
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("cancelled") << "" << QByteArray() << ""
                                   << "" << 0;
        QTest::newRow("file of another controller")
            << "run.csv"
            << QByteArray(
                   "#Unit Information:\r\n#  Serial Number     - SN8\r\n#  Hardware Version  - G1.3x\r\n"
                   "#  Firmware Version  - 1\r\n#  GUI Version       - v\r\n#  Refrigerant       - R404A\r\n"
                   "\r\n")
            << "Conflict Info"
            << "Manufacture ID conflict: \r\n\r\nID listed in file :               SN8\r\n"
               "ID of the current ZELK :   SN7\r\n\r\n\r\nCheck setting or create a new data file \r\n"
            << int(Prompts::Icon::Critical);
        QTest::newRow("folder that is not there")
            << "gone/run.csv" << QByteArray() << ""
            << "76-Path not found\r\n<path>\r\n" + qt_error_string(ENOENT) << int(Prompts::Icon::None);
        // Opened to append, it would hold the console until another program reads it.
        QTest::newRow("named pipe") << "run.csv" << QByteArray("<named pipe>") << ""
                                    << "75-Path/File access error\r\n<path>\r\nIs a named pipe (FIFO), not a "
                                       "regular file"
                                    << int(Prompts::Icon::None);
    }
    void singleStartThatDoesNotRecord() {
        QFETCH(QString, name);
        QFETCH(QByteArray, existing);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, icon);
        ConsoleWindow& c = console({{7, ""}});
        const QString path = name.isEmpty() ? QString() : env->file(name);
        const bool pipe = existing == "<named pipe>";
        if (pipe) {
            QVERIFY(test::makeSpecial(test::Special::NamedPipe, path));
        } else if (!existing.isEmpty()) {
            mod().nodeForUpdate(NodeNumber(1)).refrigerant = refrigerantNumberOfName(QStringLiteral("R404A"));
            QVERIFY(writeBytes(path, existing));
        }
        const QByteArray pipeBefore = pipe ? test::entryState(path) : QByteArray();
        if (!path.isEmpty())
            prompts->queuePath(path);
        // The poll timer fires while the box is open: a start that failed records nothing, so the
        // tick neither writes nor opens a second box.
        prompts->insideNextBox = [&c] { c.onStatusPollTick(); };

        c.onRecordClicked();

        QVERIFY(idleLook(test::control<QPushButton>(c, "lblSavestatusdata"), "Record Data"));
        if (message.isEmpty()) {
            QCOMPARE(prompts->texts(), QStringList());
        } else {
            QCOMPARE(prompts->texts(),
                     QStringList{QString(message).replace("<path>", QDir::toNativeSeparators(path))});
            QCOMPARE(prompts->requests().last().title, title.isEmpty() ? Prompts::programTitle() : title);
            QCOMPARE(int(prompts->requests().last().icon), icon);
        }
        // Nothing is recorded: the reads that follow write nothing and report nothing.
        c.onStatusPollTick();
        QCOMPARE(prompts->texts().size(), message.isEmpty() ? 0 : 1);
        if (pipe)
            QCOMPARE(test::entryState(path), pipeBefore);
        else if (!path.isEmpty())
            QCOMPARE(fileBytes(path), existing.isEmpty() ? QByteArray("<missing>") : existing);
    }

    // The first write that fails ends a single-file recording, before its one message (the log's
    // text, the file, the system's reason) opens, so no later read repeats it. Polling goes on: the
    // Status page and the trend window still get every read.
    void writeFailureWhileRecording_data() { logFolderFaults(); }
    void writeFailureWhileRecording() {
        QFETCH(QString, fault);
        QFETCH(int, systemError);
        clock->step = 1;
        const QString dir = folder("logs");
        const QString path = dir + "/run.csv";

        ConsoleWindow& c = console({{7, ""}});
        QPushButton& recordButton = test::control<QPushButton>(c, "lblSavestatusdata");
        prompts->queuePath(path);
        recordButton.click();
        QVERIFY(recordingLook(recordButton, "Recording Data"));
        prompts->clear();
        QVERIFY(breakLogFolder(dir, fault));
        mod().nodeForUpdate(NodeNumber(1)).plotIsCurrent = false;

        for (int i = 0; i < 3; ++i)
            c.onStatusPollTick();

        QCOMPARE(prompts->texts(), QStringList{"76-Path not found\r\n" + QDir::toNativeSeparators(path) +
                                               "\r\n" + qt_error_string(systemError)});
        QVERIFY(idleLook(recordButton, "Record Data"));
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata1").isEnabled());
        QVERIFY(c.statusPollTimer.enabled());
        QCOMPARE(test::control<QLabel>(c, "lblMeasurePrus").text(), QString("12.30"));
        QVERIFY(mod().node(NodeNumber(1)).plotIsCurrent);
    }

    // A node's file that cannot be written leaves that node out of the recording: one message (the
    // log's text, the file, the system's reason) opens after it is left out, so no later read
    // repeats it, and the other nodes' logs go on. A new recording tries the file again.
    void nodeLogFailureLeavesOnlyThatNodeOut_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("remark"); // node 2's
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason"); // empty: the program found the fault itself
        QTest::newRow("fewer than six lines")
            << "short file"
            << "Line 2" << QStringList{"Unit_005_Line 2.csv"} << "62-Input past end of file" << QString();
        QTest::newRow("a folder of the file's name")
            << "file is a folder"
            << "Line 2" << QStringList{"Unit_005_Line 2.csv"} << "75-Path/File access error"
            << "Is a folder, not a regular file";
        // Opened to append, a named pipe would hold the console until another program reads it.
        QTest::newRow("a named pipe of the file's name")
            << "file is a named pipe"
            << "Line 2" << QStringList{"Unit_005_Line 2.csv"} << "75-Path/File access error"
            << "Is a named pipe (FIFO), not a regular file";
        QTest::newRow("/dev/null under the file's name")
            << "file is /dev/null"
            << "Line 2" << QStringList{"Unit_005_Line 2.csv"} << "75-Path/File access error"
            << "Is a character device, not a regular file";
        QTest::newRow("disk full") << "disk full"
                                   << "Line 2" << QStringList{"Unit_005_Line 2.csv"}
                                   << "75-Path/File access error" << qt_error_string(EFBIG);
        QTest::newRow("name no Windows file may hold")
            << ""
            << "Line:2" << QStringList{"Unit_005_Line:2.csv"} << "52-Bad file name or number" << QString();
    }
    void nodeLogFailureLeavesOnlyThatNodeOut() {
        QFETCH(QString, fault);
        QFETCH(QString, remark);
        QFETCH(QStringList, failing);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        clock->step = 1;
        const QString dir = folder("logs");
        const QString path = dir + "/Unit_005_" + remark + ".csv";
        ConsoleWindow& c = console({{3, ""}, {5, remark}, {9, ""}});
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");
        QByteArray before = "#Unit Information:\r\n#  Serial Number     - SN5\r\n";
        if (fault == "disk full") {
            // Longer than the disk lets any file grow; the other logs stay well below it.
            before = headerOf(2);
            while (before.size() <= 4096)
                before += "03-04-2024,09:00:00," + kDataRow + "\r\n";
        }
        if (fault == "short file" || fault == "disk full")
            QVERIFY(writeBytes(path, before));
        if (fault == "file is a folder")
            QVERIFY(QDir(dir).mkdir(QFileInfo(path).fileName()));
        if (fault == "file is a named pipe")
            QVERIFY(test::makeSpecial(test::Special::NamedPipe, path));
        if (fault == "file is /dev/null")
            QVERIFY(test::makeSpecial(test::Special::Null, path));
        const QByteArray entryBefore = test::entryState(path);
        prompts->queuePath(dir);
        recordAllButton.click();
        prompts->clear();
        mod().nodeForUpdate(NodeNumber(3)).plotIsCurrent = false;

        {
            std::optional<test::FileSizeLimit> full;
            if (fault == "disk full")
                full.emplace(4096);
            // Two rounds of every node.
            for (int i = 0; i < 6; ++i)
                c.onRoundPollTick();
        }

        QStringList reports;
        for (const QString& name : failing) {
            reports << message + "\r\n" + QDir::toNativeSeparators(dir + "/" + name);
            if (!reason.isEmpty())
                reports.last() += "\r\n" + reason;
        }
        QCOMPARE(prompts->texts(), reports);
        QVERIFY(recordingLook(recordAllButton, "Recording Multi Data"));
        QVERIFY(!test::control<QPushButton>(c, "lblSavestatusdata").isEnabled());
        QVERIFY(c.roundPollTimer.enabled());
        QVERIFY(mod().node(NodeNumber(3)).plotIsCurrent);
        for (const QString& name : QStringList{"Unit_003.csv", "Unit_009.csv"}) {
            if (failing.contains(name))
                continue;
            QVERIFY(fileBytes(dir + "/" + name).startsWith("#Unit Information:"));
            QCOMPARE(rowsOf(dir + "/" + name), (QList<QByteArray>{kInitialising, kDataRow}));
        }
        if (fault == "short file" || fault == "disk full")
            QCOMPARE(fileBytes(path), before);
        if (fault.startsWith("file is "))
            QCOMPARE(test::entryState(path), entryBefore);

        // Stopped and started again: the file is tried again, and reported again while it still fails.
        recordAllButton.click();
        prompts->queuePath(dir);
        recordAllButton.click();
        prompts->clear();
        for (int i = 0; i < 3; ++i)
            c.onRoundPollTick();
        if (fault == "disk full") {
            QCOMPARE(prompts->texts(), QStringList());
            const QByteArray after = fileBytes(path);
            QVERIFY(after.startsWith(before));
            const QList<QByteArray> added = after.mid(before.size()).split('\n');
            QCOMPARE(added.size(), 3);
            QCOMPARE(added[0], kSeparator + "\r");
            QVERIFY(added[1].endsWith("," + kDataRow + "\r"));
        } else {
            QCOMPARE(prompts->texts(), reports);
        }
    }

    // A recording that has left out every node records nothing more: it ends as a single log that
    // fails does, before the last node's message opens, so no tick writes while the box is open. The
    // other record button comes back and polling goes on. A new recording tries the files again.
    void lastNodeLeftOutEndsTheRecording_data() { logFolderFaults(); }
    void lastNodeLeftOutEndsTheRecording() {
        QFETCH(QString, fault);
        QFETCH(int, systemError);
        clock->step = 1;
        const QString dir = folder("logs");
        ConsoleWindow& c = recordingThreeNodes(dir);
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");
        QPushButton& recordButton = test::control<QPushButton>(c, "lblSavestatusdata");
        prompts->clear();
        // The first round writes every node's header.
        for (int i = 0; i < 3; ++i)
            c.onRoundPollTick();
        QCOMPARE(prompts->count(), 0);
        QVERIFY(fileBytes(dir + "/Unit_009.csv").startsWith("#Unit Information:"));

        QVERIFY(breakLogFolder(dir, fault));
        QStringList reports;
        for (const QString name : {"Unit_003.csv", "Unit_005_Line 2.csv", "Unit_009.csv"})
            reports << "76-Path not found\r\n" + QDir::toNativeSeparators(dir + "/" + name) + "\r\n" +
                           qt_error_string(systemError);

        // While one node is left the recording goes on.
        c.onRoundPollTick();
        c.onRoundPollTick();
        QCOMPARE(prompts->texts(), reports.mid(0, 2));
        QVERIFY(recordingLook(recordAllButton, "Recording Multi Data"));
        QVERIFY(!recordButton.isEnabled());

        bool endedBeforeTheBox = false;
        prompts->insideNextBox = [&] { endedBeforeTheBox = idleLook(recordAllButton, "Record Multi Data"); };
        c.onRoundPollTick();
        QCOMPARE(prompts->texts(), reports);
        QVERIFY(endedBeforeTheBox);
        QVERIFY(idleLook(recordAllButton, "Record Multi Data"));
        QVERIFY(recordButton.isEnabled());
        QVERIFY(c.roundPollTimer.enabled());
        QCOMPARE(test::control<QLabel>(c, "lblMeasurePrus").text(), QString("12.30"));
        for (int i = 0; i < 3; ++i)
            c.onRoundPollTick();
        QCOMPARE(prompts->texts(), reports);

        // Started again: each file is tried again and reported again, and the recording ends again.
        prompts->queuePath(dir);
        recordAllButton.click();
        QVERIFY(recordingLook(recordAllButton, "Recording Multi Data"));
        prompts->clear();
        for (int i = 0; i < 3; ++i)
            c.onRoundPollTick();
        QCOMPARE(prompts->texts(), reports);
        QVERIFY(idleLook(recordAllButton, "Record Multi Data"));
        QVERIFY(recordButton.isEnabled());
    }

    // The log is in psig and degF whatever units the Status page shows.
    void rowsStayImperial_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("pressureShown");
        QTest::newRow("SI1") << Units::kSI1Text << "84.8";
        QTest::newRow("SI2") << Units::kSI2Text << "0.85";
        QTest::newRow("IMP") << Units::kIMPText << "12.30";
    }
    void rowsStayImperial() {
        QFETCH(QString, units);
        QFETCH(QString, pressureShown);
        ConsoleWindow& c = console({{7, ""}});
        test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
        const QString path = env->file("run.csv");
        prompts->queuePath(path);
        test::control<QPushButton>(c, "lblSavestatusdata").click();

        c.onStatusPollTick();

        QCOMPARE(test::control<QLabel>(c, "lblMeasurePrus").text(), pressureShown);
        QCOMPARE(rowsOf(path), QList<QByteArray>{kDataRow});
    }

    void buttonsDoNothingWithoutAPressure() {
        ConsoleWindow& c = console({{7, ""}});
        c.showStatusPageForTest(noPressure());
        prompts->queuePath(env->file("run.csv"));
        c.onRecordClicked();
        c.onRecordAllClicked();
        QCOMPARE(prompts->count(), 0);
        QVERIFY(designLook(test::control<QPushButton>(c, "lblSavestatusdata"), "Record Data"));
        QVERIFY(designLook(test::control<QPushButton>(c, "lblSavestatusdata1"), "Record Multi Data"));
    }

    // ---- One file per node ----

    void multiRecording() {
        clock->step = 1; // every write call comes a second after the one before
        const QString dir = folder("logs");
        ConsoleWindow& c = recordingThreeNodes(dir);
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");

        const Prompts::Request& picker = prompts->requests().first();
        QCOMPARE(picker.kind, Prompts::Kind::Folder);
        QCOMPARE(picker.title, QString("Please select a folder for data log:"));
        QCOMPARE(picker.initialPath, QDir::homePath());
        QVERIFY(recordingLook(recordAllButton, "Recording Multi Data"));
        QVERIFY(!test::control<QPushButton>(c, "lblSavestatusdata").isEnabled());
        QVERIFY(QDir(dir).isEmpty()); // no file before each node's first write

        for (int i = 0; i < 3; ++i) // the first cycle: every node initialises
            c.onRoundPollTick();
        line.setFault(9, sim::Fault::Silent);
        for (int i = 0; i < 3; ++i)
            c.onRoundPollTick();

        QCOMPARE(QDir(dir).entryList(QDir::Files),
                 (QStringList{"Unit_003.csv", "Unit_005_Line 2.csv", "Unit_009.csv"}));
        const QString second = dir + "/Unit_005_Line 2.csv";
        QVERIFY(fileBytes(second).startsWith(headerOf(2)));
        QCOMPARE(rowsOf(second), (QList<QByteArray>{kInitialising, kDataRow}));
        QVERIFY(fileBytes(dir + "/Unit_003.csv").startsWith(headerOf(1)));
        QVERIFY(fileBytes(dir + "/Unit_009.csv").startsWith(headerOf(3)));
        QCOMPARE(rowsOf(dir + "/Unit_009.csv"), (QList<QByteArray>{kInitialising, kTimedOut}));
        QVERIFY(prompts->texts().isEmpty());

        // A full row: date and time as the clock gave them, one second per write call.
        const QList<QByteArray> lines = fileBytes(second).split('\n');
        QCOMPARE(lines.value(9), "03-05-2024,14:07:16," + kDataRow + "\r");

        // Stopped and started again: the picker offers the folder chosen before, and each file
        // gets the separator and the row of its node's next read.
        recordAllButton.click();
        QVERIFY(idleLook(recordAllButton, "Record Multi Data"));
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata").isEnabled());
        c.onRoundPollTick();
        QCOMPARE(rowsOf(dir + "/Unit_003.csv").size(), 2);

        prompts->queuePath(dir);
        recordAllButton.click();
        QCOMPARE(prompts->requests().last().initialPath, dir);
        // Node 3's time-out warning, still on the line, leaves node 2's row a row of data.
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(),
                 QString("Warning: Unit_009 communication timed out"));
        c.onRoundPollTick(); // node 2
        QCOMPARE(rowsOf(second), (QList<QByteArray>{kInitialising, kDataRow, kSeparator, kDataRow}));
    }

    // The program's ticks come a second apart (the first one two), and the read of a node and its
    // notice fall in the same tick, so in the same second: the first cycle's notice finds that second
    // taken by the new file's header or by the separator and first row of an existing file. A node
    // that does not answer has only its notice call, which makes or marks its file.
    void firstCycleInTheSameSecond_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new files") << false;
        QTest::newRow("existing files") << true;
    }
    void firstCycleInTheSameSecond() {
        QFETCH(bool, existing);
        const QString dir = folder("logs");
        const QStringList names{"Unit_003.csv", "Unit_005_Line 2.csv", "Unit_009.csv"};
        ConsoleWindow& c = console({{3, ""}, {5, "Line 2"}, {9, ""}});
        const QByteArray earlier = "03-04-2024,09:00:00," + kDataRow + "\r\n";
        QList<QByteArray> files;
        for (int node = 1; node <= 3; ++node) {
            files << (existing ? headerOf(node) + earlier : QByteArray());
            if (existing)
                QVERIFY(writeBytes(dir + "/" + names[node - 1], files.last()));
        }
        prompts->queuePath(dir);
        test::control<QPushButton>(c, "lblSavestatusdata1").click();
        line.setFault(9, sim::Fault::Silent);

        const auto stamp = [this] { return clock->at.toString("MM-dd-yyyy,HH:mm:ss,").toLatin1(); };
        clock->at = clock->at.addSecs(2);
        for (int node = 1; node <= 3; ++node) {
            c.onRoundPollTick();
            if (existing)
                files[node - 1] +=
                    kSeparator + "\r\n" + stamp() + (node == 3 ? kInitialising : kDataRow) + "\r\n";
            else
                files[node - 1] += headerOf(node);
            clock->at = clock->at.addSecs(1);
        }
        for (int node = 1; node <= 3; ++node) {
            c.onRoundPollTick();
            files[node - 1] += stamp() + (node == 3 ? kTimedOut : kDataRow) + "\r\n";
            clock->at = clock->at.addSecs(1);
        }

        for (int node = 1; node <= 3; ++node)
            QCOMPARE(fileBytes(dir + "/" + names[node - 1]), files[node - 1]);
        QCOMPARE(prompts->texts(), QStringList());
        QVERIFY(recordingLook(test::control<QPushButton>(c, "lblSavestatusdata1"), "Recording Multi Data"));
    }

    void multiRecordingCancelled() {
        ConsoleWindow& c = console({{3, ""}, {5, ""}});
        c.onRecordAllClicked();
        QCOMPARE(prompts->count(), 1);
        QVERIFY(designLook(test::control<QPushButton>(c, "lblSavestatusdata1"), "Record Multi Data"));
        QCOMPARE(c.nodeLogFolderForTest(), QString());
        c.onRoundPollTick();
        QVERIFY(prompts->texts().isEmpty());
    }

    // Node 3's file names another controller: recording stops before the box opens, and the
    // file stays as it was.
    void multiRecordingConflict() {
        clock->step = 1;
        const QString dir = folder("logs");
        ConsoleWindow& c = recordingThreeNodes(dir);
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");
        for (int i = 0; i < 3; ++i)
            c.onRoundPollTick();
        recordAllButton.click();
        const QByteArray before = fileBytes(dir + "/Unit_009.csv");
        mod().nodeForUpdate(NodeNumber(3)).serialNumber = QStringLiteral("SN10");

        prompts->queuePath(dir);
        recordAllButton.click();
        prompts->clear();
        c.onRoundPollTick();
        c.onRoundPollTick();
        // The stop does not depend on the Status page showing a pressure, as the operator's click does.
        c.showStatusPageForTest(noPressure());
        c.onRoundPollTick();

        QCOMPARE(
            prompts->texts(),
            QStringList{
                "Unit_009.csv: Manufacture ID conflict \r\n\r\nID listed in file :               SN9\r\n"
                "ID of the current ZELK :   SN10\r\n\r\n\r\nCheck setting or create a new data file \r\n"});
        QCOMPARE(prompts->requests().last().title, QString("Conflict Info"));
        QVERIFY(idleLook(recordAllButton, "Record Multi Data"));
        QCOMPARE(fileBytes(dir + "/Unit_009.csv"), before);
        // The nodes before it were checked and marked.
        QCOMPARE(rowsOf(dir + "/Unit_005_Line 2.csv").mid(1, 1), QList<QByteArray>{kSeparator});

        c.onRoundPollTick();
        QCOMPARE(prompts->texts().size(), 1);
        QCOMPARE(rowsOf(dir + "/Unit_003.csv").size(), 3); // initialisation, separator, row; no more
    }

    // On a settings page the paused marker goes round the nodes, writing the pause into each node's
    // own file, although the node read last is another one.
    void pausedMarkerWritesEachNodesFile() {
        clock->step = 1;
        const QString dir = folder("logs");
        ConsoleWindow& c = recordingThreeNodes(dir);
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");
        for (int i = 0; i < 4; ++i)
            c.onRoundPollTick();
        QCOMPARE(c.currentNodeNumber(), qint16(1));
        // A new recording: each file's header is checked again at its next write.
        recordAllButton.click();
        prompts->queuePath(dir);
        recordAllButton.click();

        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        QVERIFY(c.pausedMarkerTimer.enabled());
        prompts->clear();
        for (int i = 0; i < 3; ++i)
            c.onPausedMarkerTick();

        QCOMPARE(prompts->texts(), QStringList());
        QVERIFY(recordingLook(recordAllButton, "Recording Multi Data"));
        QCOMPARE(rowsOf(dir + "/Unit_005_Line 2.csv"),
                 (QList<QByteArray>{kInitialising, kSeparator, kPaused}));
        QCOMPARE(rowsOf(dir + "/Unit_009.csv"), (QList<QByteArray>{kInitialising, kSeparator, kPaused}));
        QCOMPARE(rowsOf(dir + "/Unit_003.csv").mid(2), (QList<QByteArray>{kSeparator, kPaused}));
    }

    // A "/" in a remark is written "_" in the file name: the file is in the chosen folder like the
    // others'.
    void slashInARemark_data() {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("file");
        QTest::newRow("between words") << "Evap 1/2"
                                       << "Unit_005_Evap 1_2.csv";
        QTest::newRow("leading out of the folder") << "../escape"
                                                   << "Unit_005_.._escape.csv";
    }
    void slashInARemark() {
        QFETCH(QString, remark);
        QFETCH(QString, file);
        clock->step = 1;
        const QString dir = folder("logs");
        ConsoleWindow& c = console({{3, ""}, {5, remark}});
        prompts->queuePath(dir);
        test::control<QPushButton>(c, "lblSavestatusdata1").click();
        for (int i = 0; i < 4; ++i)
            c.onRoundPollTick();

        QCOMPARE(prompts->texts(), QStringList());
        QVERIFY(recordingLook(test::control<QPushButton>(c, "lblSavestatusdata1"), "Recording Multi Data"));
        QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList{"Unit_003.csv", file}));
        QVERIFY(fileBytes(dir + "/" + file).startsWith(headerOf(2)));
        QCOMPARE(rowsOf(dir + "/" + file), (QList<QByteArray>{kInitialising, kDataRow}));
        QVERIFY(QDir(env->dir()).entryList(QDir::Files).filter("escape").isEmpty());
    }
};

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
