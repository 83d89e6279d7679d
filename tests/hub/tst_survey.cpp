/*
 * Tests the hub's survey in two parts: the fixed-width survey log format (file name, header, one
 * padded line per node, serial matching) and a full survey run against a simulated Modbus line. A
 * run test builds a simulated line answering given device ids, fills the node table with setNodes,
 * then builds a Survey whose hooks record status texts, timer switches, viewer calls and hub
 * unloads into the fixture's fields. runSurvey calls start() and then tick() until tick() returns
 * false. The checks cover the log's bytes, the requests each simulated device received, the node
 * cache in the communication module, the prompts shown and the config file. init clears the
 * recorded hook state, and cleanup tears down the survey before the master it refers to.
 */
#include "hub/Survey.h"
#include "hub/SurveyLog.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/ModbusMaster.h"
#include "platform/Prompts.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zelk;
using test::fileBytes;
using test::settle;

namespace {

// Short enough that a silent controller costs little, long enough for the simulated line to answer
// on a busy machine.
constexpr int kRcvMs = 200;

// Builds the padding in the expected log lines; each field is its text followed by blanks up to
// that field's width.
QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// The fixed clock handed to every Survey, so the log name is known in advance: logPath turns it
// into "log_2024-02-29_7-3-9.txt", with unpadded hour, minute and second as logFileName checks.
const QDateTime kSurveyTime(QDate(2024, 2, 29), QTime(7, 3, 9));

// The node table as the hub's load of the node list leaves it.
void setNodes(const QList<QPair<int, QString>>& nodes) {
    // Node k is 1-based and takes entry k-1, so {{3, ...}, {9, ...}} puts device 3 in node 1 and
    // device 9 in node 2, and maps device 3 to node 1 and device 9 to node 2. An empty list sets
    // the count to 0 and touches no node.
    CommunicationModule& m = mod();
    m.nodeCount = static_cast<qint16>(nodes.size());
    for (int k = 1; k <= nodes.size(); ++k) {
        m.nodeForUpdate(NodeNumber(k)).deviceId = static_cast<qint16>(nodes.at(k - 1).first);
        m.nodeByDeviceId.set(nodes.at(k - 1).first, static_cast<qint16>(k));
        m.nodeForUpdate(NodeNumber(k)).databaseSerial = nodes.at(k - 1).second;
    }
}

// The comparable part of a simulated request: function code, start register, register count and
// written values. The defaulted == lets QCOMPARE check whole lists of them, while the device id
// and answered flag are dropped.
struct SimRequestView {
    int function;
    int start;
    int count;
    QList<qint16> values;
    bool operator==(const SimRequestView&) const = default;
};

// Keeps one device's requests, in the order the line recorded them.
QList<SimRequestView> requestsOf(const sim::SimLine& line, int id) {
    QList<SimRequestView> out;
    for (const sim::SimRequest& r : line.requests())
        if (r.deviceId == id)
            out.append({r.function, r.start, r.count, r.values});
    return out;
}

} // namespace

namespace QTest {
// Lets a failing QCOMPARE print each request, for example "fn6 reg83 x1 [0 ]". QTest frees the
// qstrdup copy.
template <> char* toString(const SimRequestView& r) {
    QString values;
    for (const qint16 v : r.values)
        values += QString::number(v) + QLatin1Char(' ');
    return qstrdup(qPrintable(
        QStringLiteral("fn%1 reg%2 x%3 [%4]").arg(r.function).arg(r.start).arg(r.count).arg(values)));
}
} // namespace QTest

class TestSurvey : public QObject, protected test::WindowTest {
    Q_OBJECT

    std::unique_ptr<test::SimLineFixture> line;
    // Shared by the survey and the openPort hook, so the survey's port is the one these tests
    // opened.
    std::unique_ptr<ModbusMaster> master;
    // Built with a reference to *master, which is why cleanup resets it first.
    std::unique_ptr<Survey> survey;

    // Every text passed to showStatus, in order. A finished survey appends an empty text.
    QStringList statuses;
    // One entry per setTimer call. A completed survey leaves {true, false}.
    QList<bool> timer;
    // One (file, all serials match) pair per showViewer call.
    QList<QPair<QString, bool>> viewers;
    // Counts unloadHub calls. The bootloader checks expect none.
    int hubUnloads = 0;

    // The QVERIFY2 only leaves this helper. The port number is copied into the module so the
    // survey's openPort finds the simulated line.
    void makeLine(const QList<int>& ids) {
        line = std::make_unique<test::SimLineFixture>(ids);
        QVERIFY2(line->isReady(), qPrintable(line->line().errorString()));
        mod().comPortNumber = static_cast<qint16>(line->comPort());
    }

    void makeSurvey() {
        // kRcvMs is the receive timeout, short so a silent device costs about 200 ms per request.
        master = std::make_unique<ModbusMaster>(kRcvMs, 500);
        Survey::Hooks hooks;
        hooks.openPort = [this] { return openPort(*master); };
        hooks.showStatus = [this](const QString& text) { statuses.append(text); };
        hooks.setTimer = [this](bool on) { timer.append(on); };
        hooks.showViewer = [this](const QString& file, bool match) { viewers.append({file, match}); };
        hooks.unloadHub = [this] { ++hubUnloads; };
        // Each hook only records into the fixture, so a test can compare exactly what the survey
        // reported and in what order.
        survey = std::make_unique<Survey>(*master, hooks, [] { return kSurveyTime; });
    }

    // Every tick until the survey ends; a survey never takes more ticks than nodes + 1.
    int runSurvey() {
        // The count includes the final tick that returns false: with two nodes, ticks 1 and 2
        // return true and tick 3 ends the survey, giving 3. With no nodes, the first tick ends it,
        // giving 1. The cap stops the loop after at most nodeCount + 2 calls, so a survey that
        // never ends cannot hang the test.
        survey->start();
        int ticks = 0;
        while (ticks <= mod().nodeCount + 1) {
            ++ticks;
            if (!survey->tick())
                break;
        }
        return ticks;
    }

    // The log name that kSurveyTime yields, placed in the test environment's folder.
    QString logPath() const { return env->file("log_2024-02-29_7-3-9.txt"); }

private slots:
    // Clearing the hook records here keeps each test's comparisons free of an earlier test's
    // calls.
    void init() {
        beginTest();
        buildRefrigerantTable();
        mod().loadComSettings(); // no config.txt: type 0, "9600,n,8,2"
        statuses.clear();
        timer.clear();
        viewers.clear();
        hubUnloads = 0;
    }

    // Order matters: the survey holds a reference to the master and the master talks over the
    // line, so each is destroyed before what it uses.
    void cleanup() {
        survey.reset();
        master.reset();
        line.reset();
        endTest();
    }

    // ---- The survey log's format ----

    void logFileName_data() {
        // The date is zero-padded, while the hour, minute and second are not: 9:05:07 becomes
        // "9-5-7" and midnight becomes "0-0-0".
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("name");
        QTest::newRow("single digits")
            << QDateTime(QDate(2016, 10, 6), QTime(9, 5, 7)) << "log_2016-10-06_9-5-7.txt";
        QTest::newRow("midnight") << QDateTime(QDate(2023, 1, 1), QTime(0, 0, 0))
                                  << "log_2023-01-01_0-0-0.txt";
        QTest::newRow("two digits") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))
                                    << "log_2023-12-31_23-59-58.txt";
    }
    void logFileName() {
        QFETCH(QDateTime, at);
        QFETCH(QString, name);
        QCOMPARE(SurveyLogFile::fileName(at), name);
    }

    // Titles are placed by 1-based column. The last, "CalculatedSH(F)", starts at 176 and has 15
    // characters, so it ends exactly at 190 and the header carries no trailing blanks.
    void logHeaderColumns() {
        const QString header = SurveyLogFile::header();
        QCOMPARE(header.size(), 190);
        const QList<QPair<int, QString>> titles = {
            {1, "DeviceID"},
            {16, "SerialNumber_fromDB"},
            {39, "SerialNumber_fromFW"},
            {61, "FirmwareVersion"},
            {81, "Refrigerant"},
            {96, "DeviceMode"},
            {110, "TargetedSH(F)"},
            {128, "MeasuredPressure(psi)"},
            {155, "MeasuredTemp(F)"},
            {176, "CalculatedSH(F)"},
        };
        for (const auto& [column, title] : titles)
            QCOMPARE(header.mid(column - 1, title.size()), title);
        // Only blanks between the titles.
        QString rest = header;
        // Removing every title must leave only spaces, which proves nothing else sits between the
        // columns.
        for (const auto& [column, title] : titles)
            rest.replace(title, QString());
        QCOMPARE(rest.trimmed(), QString());
    }

    void logLine_data() {
        // Field widths, from the expected strings: id 16, database serial 24, reported serial 24,
        // firmware 20, refrigerant 15, mode 18, target 20, pressure 30, temperature 22 and
        // superheat 20, which add up to 209. The target is shown with one decimal and the measured
        // superheat with two, so 6 K becomes "10.8" and "10.80".
        QTest::addColumn<QStringList>(
            "record"); // serial, firmware, pressure, temp, SH, mode, target, refrigerant
        QTest::addColumn<QString>("line");

        // 450.0 kPa absolute: 348.67 kPa gauge = 50.575... psi; -5 degC = 23 F; 6 K = 10.8 F.
        QTest::newRow("controller") << QStringList{"2112010003", "21.15.03.00.07", "348.67", "-5.00",
                                                   "6.00",       "Control",        "6",      "R404A"}
                                    << "003" + blanks(13) + "2112010003" + blanks(14) + "2112010003" +
                                           blanks(14) + "21.15.03.00.07" + blanks(6) + "R404A" + blanks(10) +
                                           "Control" + blanks(11) + "10.8" + blanks(16) + "50.58" +
                                           blanks(25) + "23.00" + blanks(17) + "10.80" + blanks(15);
        // A target of 5.55 K is 9.99 F, shown with one decimal; a negative gauge pressure stays negative.
        QTest::newRow("controller, rounding")
            << QStringList{"2112010003", "21.15.03.00.07", "-1.33", "12.34", "0.05", "Control", "5.55", ""}
            << "003" + blanks(13) + "2112010003" + blanks(14) + "2112010003" + blanks(14) + "21.15.03.00.07" +
                   blanks(6) + blanks(15) + "Control" + blanks(11) + "10.0" + blanks(16) + "-0.19" +
                   blanks(25) + "54.21" + blanks(17) + "0.09" + blanks(16);
        QTest::newRow("sensor keeps N/A")
            << QStringList{"2112010003", "21.15.03.00.07", "0.00", "0.00", "0.00", "Sensor", "N/A", "R22"}
            << "003" + blanks(13) + "2112010003" + blanks(14) + "2112010003" + blanks(14) + "21.15.03.00.07" +
                   blanks(6) + "R22" + blanks(12) + "Sensor" + blanks(12) + "N/A" + blanks(17) + "0.00" +
                   blanks(26) + "32.00" + blanks(17) + "0.00" + blanks(16);
        // Settings unread but status read: the target is not converted.
        QTest::newRow("mode unknown")
            << QStringList{"Unknown", "Unknown", "100.00", "1.00", "1.00", "Unknown", "Unknown", "Unknown"}
            << "003" + blanks(13) + "2112010003" + blanks(14) + "Unknown" + blanks(17) + "Unknown" +
                   blanks(13) + "Unknown" + blanks(8) + "Unknown" + blanks(11) + "Unknown" + blanks(13) +
                   "14.51" + blanks(25) + "33.80" + blanks(17) + "1.80" + blanks(16);
        // Without a status read nothing is converted, even a target that was read.
        QTest::newRow("pressure unknown")
            << QStringList{"2112010003", "21.15.03.00.07", "Unknown", "Unknown",
                           "Unknown",    "Control",        "6",       "R22"}
            << "003" + blanks(13) + "2112010003" + blanks(14) + "2112010003" + blanks(14) + "21.15.03.00.07" +
                   blanks(6) + "R22" + blanks(12) + "Control" + blanks(11) + "6" + blanks(19) + "Unknown" +
                   blanks(23) + "Unknown" + blanks(15) + "Unknown" + blanks(13);
    }
    // The database serial comes from the argument, not the record, which is why the "mode unknown"
    // row still shows 2112010003 in the second field.
    void logLine() {
        QFETCH(QStringList, record);
        QFETCH(QString, line);
        SurveyRecord r;
        r.reportedSerial = record[0];
        r.firmwareVersion = record[1];
        r.pressure = record[2];
        r.evapTemp = record[3];
        r.superheat = record[4];
        r.modeWord = record[5];
        r.targetSH = record[6];
        r.refrigerant = record[7];
        const QString built = SurveyLogFile::line(3, "2112010003", r);
        QCOMPARE(built, line);
        QCOMPARE(built.size(), 209);
    }

    // A 30-character serial overruns its 24-wide field, so the next field follows with no blank. A
    // default SurveyRecord shows "Unknown" for firmware. Id 247 fills the three digits that pad 3
    // to "003".
    void longTextIsNotCut() {
        SurveyRecord r;
        r.reportedSerial = QString(30, QLatin1Char('9'));
        const QString built = SurveyLogFile::line(247, "x", r);
        QVERIFY(built.startsWith("247" + blanks(13) + "x" + blanks(23) + QString(30, QLatin1Char('9')) +
                                 "Unknown"));
    }

    // Leading zeros are ignored, and "Unknown" matches only a database serial of "0".
    void serialsMatch_data() {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << "2112010003"
                              << "2112010003" << true;
        QTest::newRow("leading zeros") << "0012"
                                       << "12" << true;
        QTest::newRow("unknown against 0") << "Unknown"
                                           << "0" << true;
        QTest::newRow("unknown against a serial") << "Unknown"
                                                  << "2112010003" << false;
        QTest::newRow("different") << "2112010003"
                                   << "2112010004" << false;
    }
    void serialsMatch() {
        QFETCH(QString, reported);
        QFETCH(QString, database);
        QFETCH(bool, match);
        QCOMPARE(SurveyLogFile::serialsMatch(reported, database), match);
    }

    // ---- The survey on the line ----

    // One controller answering, one silent: the log line of each, what each received, and the
    // cache of the one that answered.
    void answeringAndSilentController() {
        // Device 3 answers every register and device 9 never answers, so each survey path shows up
        // once in one run.
        makeLine({3, 9});
        sim::SimLine& sim = line->line();
        sim.setValue(3, REG_PRESSURE_ABS, 3000);  // 300.0 kPa abs: 198.67 gauge = 28.8178 psi
        sim.setValue(3, REG_EVAP_TEMP, -1234);    // -12.34 degC = 9.788 F
        sim.setValue(3, REG_CALC_SUPERHEAT, 555); // 5.55 K = 9.99 F
        sim.setValue(3, REG_POWER_SOURCE, 1);
        sim.setValue(3, REG_DEVICE_MODE, 1);
        sim.setValue(3, REG_REFRIGERANT, 14);  // R448A
        sim.setValue(3, REG_SH_SETPOINT, 550); // 5.5 K = 9.9 F
        sim.setValue(3, REG_GAIN1, 125);
        sim.setValue(3, REG_GAIN2, 250);
        sim.setValue(3, REG_FLOOD_SH, 300);
        sim.setValue(3, REG_CONTROL_SCHEME, 3);
        sim.setValue(3, REG_SENSITIVITY, 7);
        sim.setValue(3, REG_BOOTLOADER_TYPE, 39);
        sim.setFault(9, sim::Fault::Silent);
        setNodes({{3, "2112010003"}, {9, "2112010009"}});
        makeSurvey();

        // Two node ticks plus the tick that ends the survey.
        QCOMPARE(runSurvey(), 3);

        const QString line3 = "003" + blanks(13) + "2112010003" + blanks(14) + "2112010003" + blanks(14) +
                              "21.15.03.00.07" + blanks(6) + "R448A" + blanks(10) + "Control" + blanks(11) +
                              "9.9" + blanks(17) + "28.82" + blanks(25) + "9.79" + blanks(18) + "9.99" +
                              blanks(16);
        // A silent device gets "Unknown" in all eight fields after its database serial, each
        // padded to the widths listed at logLine_data.
        QString line9 = "009" + blanks(13) + "2112010009" + blanks(14);
        for (const int width : {24, 20, 15, 18, 20, 30, 22, 20})
            line9 += "Unknown" + blanks(width - 7);
        QCOMPARE(QString::fromLatin1(fileBytes(logPath())),
                 SurveyLogFile::header() + "\r\n" + line3 + "\r\n" + line9 + "\r\n");

        using R = SimRequestView;
        // Device 3 sees, in order: a single-register write of com type 0, a read of that register,
        // a 22-register read from 68, the write of 38 to register 81 that replaces the stored 39,
        // then reads at 0, 31 and 35. Device 9 gets the write, one 22-register read and one read
        // at 0, and nothing more once it stays silent.
        const QList<R> expected3 = {
            {6, 83, 1, {0}}, {3, 83, 1, {}}, {3, 68, 22, {}}, {6, 81, 1, {38}},
            {3, 0, 5, {}},   {3, 31, 4, {}}, {3, 35, 6, {}},
        };
        QCOMPARE(requestsOf(sim, 3), expected3);
        const QList<R> expected9 = {{6, 83, 1, {0}}, {3, 68, 22, {}}, {3, 0, 5, {}}};
        QCOMPARE(requestsOf(sim, 9), expected9);
        QCOMPARE(sim.value(3, REG_BOOTLOADER_TYPE), qint16(38));

        const CommunicationModule& m = mod();
        QCOMPARE(m.node(NodeNumber(1)).extTempPresent, true);
        QCOMPARE(m.node(NodeNumber(1)).serialNumber, QString("2112010003"));
        QCOMPARE(m.node(NodeNumber(1)).firmwareVersion, QString("21.15.03.00.07"));
        QCOMPARE(static_cast<qint16>(m.node(NodeNumber(1)).bootloaderType), qint16(38));
        QCOMPARE(static_cast<qint16>(m.node(NodeNumber(1)).comType), qint16(0));
        QCOMPARE(powerSourceText(m.node(NodeNumber(1)).powerSourceWord), QString("24VAC"));
        QCOMPARE(deviceModeText(m.node(NodeNumber(1)).mode), QString("Superheat Control"));
        QCOMPARE(superheatText(m.node(NodeNumber(1)).targetSH), QString("5.5"));
        QCOMPARE(refrigerantText(m.node(NodeNumber(1)).refrigerant), QString("R448A"));
        QCOMPARE(gainText(m.node(NodeNumber(1)).gain1), QString("1.25"));
        QCOMPARE(gainText(m.node(NodeNumber(1)).gain2), QString("2.50"));
        QCOMPARE(superheatText(m.node(NodeNumber(1)).floodSH), QString("3"));
        QCOMPARE(controlSchemeText(m.node(NodeNumber(1)).controlScheme), QString("C"));
        QCOMPARE(sensitivityText(m.node(NodeNumber(1)).sensitivity), QString("7"));
        QCOMPARE(m.node(NodeNumber(2)).serialNumber, QString()); // never read

        // The first prompt comes from device 9 not answering the com type write. The second is the
        // completion count.
        QCOMPARE(prompts->texts(),
                 (QStringList{
                     "Com Setting Configuration does not match with ZELK Firmware Type or Device ID Setup is "
                     "incorrect or ZELK is Power Off.",
                     " Retrieving information from 2 ZELK completed"}));
        QVERIFY(!survey->allSerialsMatch);
        QCOMPARE(viewers, (QList<QPair<QString, bool>>{{logPath(), false}}));
        QCOMPARE(survey->logFileName, logPath());
        QCOMPARE(timer, (QList<bool>{true, false}));
        // The first device's status appears twice, once at start() and once at its own tick, and
        // the empty text is the survey's end.
        QCOMPARE(statuses, (QStringList{"Retrieving Firmware Information of ZELK (DeviceID=003)",
                                        "Retrieving Firmware Information of ZELK (DeviceID=003)",
                                        "Retrieving Firmware Information of ZELK (DeviceID=009)", ""}));
        // The last write failed: nothing is saved.
        QVERIFY(!QFile::exists(CommunicationModule::configPath()));
    }

    // Mode 2 is a sensor: the log shows "N/A" as the target even though the setpoint 500 was read
    // and cached as "5".
    void sensorNodeAndMatchingSerials() {
        makeLine({5});
        line->line().setValue(5, REG_DEVICE_MODE, 2);
        line->line().setValue(5, REG_SH_SETPOINT, 500);
        // A refrigerant number outside the table is logged as "Unknown", and the cached
        // refrigerant stays as it was.
        line->line().setValue(5, REG_REFRIGERANT, 40); // outside the table
        setNodes({{5, "02112010005"}});                // leading zero: still a match
        mod().nodeForUpdate(NodeNumber(1)).refrigerant = refrigerantNumberOfName("R22");
        makeSurvey();
        runSurvey();

        // Splitting on CRLF gives the header, the node's line and an empty tail after the final
        // line break.
        const QStringList lines = QString::fromLatin1(fileBytes(logPath())).split("\r\n");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].mid(84, 15), "Unknown" + blanks(8));
        QCOMPARE(lines[1].mid(99, 18), "Sensor" + blanks(12));
        QCOMPARE(lines[1].mid(117, 20), "N/A" + blanks(17));
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5"));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Sensor"));
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), QString("R22")); // left as it was
        QVERIFY(survey->allSerialsMatch);
        QCOMPARE(viewers.size(), 1);
        QVERIFY(viewers.first().second);
    }

    // Two "Next" clicks within one second: the second start finds the log name taken and starts
    // that log afresh, so the log holds its header and one line per node, and no serial is
    // reported as a mismatch.
    void secondStartInTheSameSecondStartsTheLogAfresh() {
        makeLine({3});
        setNodes({{3, "2112010003"}});
        makeSurvey();
        // runSurvey calls start() again at once, within the same second of the fixed clock, so
        // both starts use the same log name.
        survey->start();
        runSurvey();

        const QStringList lines = QString::fromLatin1(fileBytes(logPath())).split("\r\n");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], SurveyLogFile::header());
        QVERIFY(lines[1].startsWith("003" + blanks(13) + "2112010003" + blanks(14) + "2112010003"));
        QCOMPARE(lines[2], QString());
        QCOMPARE(viewers, (QList<QPair<QString, bool>>{{logPath(), true}}));
        QVERIFY(!prompts->texts().join('\n').contains("Could not write"));
    }

    void bootloaderTypeFixUp_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("written"); // 0: no write
        QTest::addColumn<int>("cached");
        // 39 becomes 38, 37 and 38 are kept, and any other stored value, 0 and 40 here, becomes
        // 37. "written" is 0 when no write is expected.
        QTest::newRow("39 becomes 38") << 39 << 38 << 38;
        QTest::newRow("0 becomes 37") << 0 << 37 << 37;
        QTest::newRow("40 becomes 37") << 40 << 37 << 37;
        QTest::newRow("37 stays") << 37 << 0 << 37;
        QTest::newRow("38 stays") << 38 << 0 << 38;
    }
    void bootloaderTypeFixUp() {
        QFETCH(int, stored);
        QFETCH(int, written);
        QFETCH(int, cached);
        makeLine({7});
        line->line().setValue(7, REG_BOOTLOADER_TYPE, static_cast<qint16>(stored));
        setNodes({{7, "2112010007"}});
        makeSurvey();
        runSurvey();

        QList<int> writes;
        for (const SimRequestView& r : requestsOf(line->line(), 7))
            if (r.function == 6 && r.start == REG_BOOTLOADER_TYPE)
                writes.append(r.values.first());
        // At most one bootloader write per survey, and none when the stored value is kept.
        QCOMPARE(writes, written ? QList<int>{written} : QList<int>{});
        QCOMPARE(static_cast<qint16>(mod().node(NodeNumber(1)).bootloaderType), qint16(cached));
        QCOMPARE(hubUnloads, 0);
    }

    // No change asked for: the current type is written again and the file saved with it.
    void unchangedTypeIsSavedAgain() {
        makeLine({4});
        // A config of "1" loads as "9600,e,8,2", as the check below shows. The survey writes 1 to
        // the controller first and saves the same "1".
        QVERIFY(mod().writeConfigText("1"));
        mod().loadComSettings();
        setNodes({{4, "2112010004"}});
        makeSurvey();
        runSurvey();

        QCOMPARE(requestsOf(line->line(), 4).first(), (SimRequestView{6, 83, 1, {1}}));
        QCOMPARE(fileBytes(CommunicationModule::configPath()), QByteArray("1"));
        QCOMPARE(mod().comSettings, QString("9600,e,8,2"));
        QVERIFY(!prompts->texts().join('\n').contains("Firmware Type"));
    }

    // A change to 19200 baud on a line whose controllers listen only at their own settings: each
    // write goes out on a port reopened at the settings in force, so every controller gets it.
    void requestedChangeReachesEveryController() {
        makeLine({3, 9});
        // The simulated controllers then answer only at their own line settings, so a write sent
        // at the old settings after an earlier controller has switched would go unanswered.
        line->line().setLineSettingsCheck(true);
        QVERIFY(mod().writeConfigText("0"));
        mod().loadComSettings();
        // Asks for type 2, which the checks below show as "19200,n,8,2".
        mod().fwComType = 2;
        mod().fwComTypeRequested = true;
        setNodes({{3, "2112010003"}, {9, "2112010009"}});
        makeSurvey();
        runSurvey();

        for (const int id : {3, 9}) {
            const QList<sim::SimRequest> all = line->line().requests();
            const auto write = std::find_if(all.begin(), all.end(), [id](const sim::SimRequest& r) {
                return r.deviceId == id && r.function == 6 && r.start == REG_FW_COM_SETTINGS_TYPE;
            });
            QVERIFY(write != all.end());
            QCOMPARE(write->values, QList<qint16>{2});
            // The message names the device id whose write went unanswered.
            QVERIFY2(write->answered, qPrintable(QString::number(id)));
            QCOMPARE(line->line().value(id, REG_FW_COM_SETTINGS_TYPE), qint16(2));
        }
        // The identity reads went out at the new settings and were answered.
        QCOMPARE(mod().node(NodeNumber(1)).serialNumber, QString("2112010003"));
        QCOMPARE(mod().node(NodeNumber(2)).serialNumber, QString("2112010009"));
        QCOMPARE(fileBytes(CommunicationModule::configPath()), QByteArray("2"));
        QCOMPARE(mod().configComType, qint16(2));
        QCOMPARE(mod().comSettings, QString("19200,n,8,2"));
        QCOMPARE(prompts->texts(), (QStringList{"Firmware Type has been changed to =19200,n,8,2",
                                                " Retrieving information from 2 ZELK completed"}));
    }

    // The first controller refuses, the last accepts: the line is not all switched over, so
    // nothing is saved and the refusing controller is named.
    void refusedChangeLeavesConfigUnchanged() {
        makeLine({3, 9});
        // Device 9 answers with exception 3. It is node 1 here, so it refuses first and device 3,
        // the last node, accepts.
        line->line().setFault(9, sim::Fault::Exception, 3);
        QVERIFY(mod().writeConfigText("0"));
        mod().loadComSettings();
        mod().fwComType = 2;
        mod().fwComTypeRequested = true;
        setNodes({{9, "2112010009"}, {3, "2112010003"}});
        makeSurvey();
        runSurvey();

        // A write going through on the last node alone is not enough: the refusal keeps the config
        // at "0" and the settings unchanged.
        QVERIFY(mod().fwComTypeWritten); // the last write went through
        QCOMPARE(survey->refusedIds(), QList<int>{9});
        QCOMPARE(fileBytes(CommunicationModule::configPath()), QByteArray("0"));
        QCOMPARE(mod().configComType, qint16(0));
        QCOMPARE(mod().comSettings, QString("9600,n,8,2"));
        const QStringList texts = prompts->texts();
        QVERIFY(!texts.join('\n').contains("has been changed"));
        const auto refusal = std::find_if(
            texts.begin(), texts.end(), [](const QString& t) { return t.contains("has not been changed"); });
        QVERIFY(refusal != texts.end());
        QVERIFY(refusal->contains("009"));
        QVERIFY(!refusal->contains("003"));
        QCOMPARE(texts.last(), QString(" Retrieving information from 2 ZELK completed"));
    }

    void typeOutsideTheFourIsNeverSent() {
        makeLine({3});
        // 7 is outside the accepted types: no com type write goes out and no config file is
        // created, but the node's identity is still read.
        mod().fwComType = 7;
        setNodes({{3, "2112010003"}});
        makeSurvey();
        runSurvey();
        for (const SimRequestView& r : requestsOf(line->line(), 3))
            QVERIFY(r.function != 6 || r.start != REG_FW_COM_SETTINGS_TYPE);
        QVERIFY(!QFile::exists(CommunicationModule::configPath()));
        QCOMPARE(mod().node(NodeNumber(1)).serialNumber,
                 QString("2112010003")); // the rest of the step still runs
    }

    void emptyNodeListEndsAtOnce() {
        makeLine({3});
        setNodes({});
        makeSurvey();
        // With no nodes, the first tick ends the survey: no request goes out, the log holds only
        // its header and the status names DeviceID=000.
        QCOMPARE(runSurvey(), 1);

        QCOMPARE(prompts->texts(), (QStringList{" Retrieving information from 0 ZELK completed",
                                                "This is no deviceId in the database."}));
        QVERIFY(viewers.isEmpty());
        QVERIFY(line->line().requests().isEmpty());
        QCOMPARE(fileBytes(logPath()), (SurveyLogFile::header() + "\r\n").toLatin1());
        QCOMPARE(statuses, (QStringList{"Retrieving Firmware Information of ZELK (DeviceID=000)", ""}));
        QCOMPARE(timer, (QList<bool>{true, false}));
    }

    // Each opening of a node step reports; the status read still goes out and fails.
    void portThatCannotOpen() {
        // Port 5 maps to a path that does not exist, so every open fails. One node step reports
        // three times before the completion prompt.
        test::SimLineFixture::mapPort(5, env->file("no-such-port"));
        mod().comPortNumber = 5;
        setNodes({{3, "2112010003"}});
        makeSurvey();
        runSurvey();

        QCOMPARE(prompts->texts(),
                 (QStringList{test::missingPortText(5), test::missingPortText(5), test::missingPortText(5),
                              " Retrieving information from 1 ZELK completed"}));
        const QStringList lines = QString::fromLatin1(fileBytes(logPath())).split("\r\n");
        // Nothing could be read, so all eight read fields are "Unknown".
        QCOMPARE(lines[1].count("Unknown"), 8);
        QCOMPARE(viewers.size(), 1);
    }

    // The survey log cannot be written (a folder holds its name): one report, the survey goes on.
    void logWriteErrorIsReportedOnce() {
        makeLine({3, 4});
        // A directory at the log's path makes every append fail. The check below expects one
        // report for both nodes, and node 2 is still read.
        QVERIFY(QDir().mkpath(logPath()));
        setNodes({{3, "2112010003"}, {4, "2112010004"}});
        makeSurvey();
        runSurvey();

        int reports = 0;
        for (const QString& text : prompts->texts())
            reports += text.startsWith("Could not write the survey log") ? 1 : 0;
        QCOMPARE(reports, 1);
        QCOMPARE(mod().node(NodeNumber(2)).serialNumber, QString("2112010004"));
        QCOMPARE(viewers.size(), 1);
    }

    // The log file is missing when the first node's step comes: its header could not be written at
    // the start (a full disk that has room again), or the file was removed since. The header goes
    // first and every node still gets its line.
    void missingLogGetsItsHeaderAndTheNodesLine_data() {
        QTest::addColumn<bool>("startCannotWrite");
        QTest::newRow("header write failed") << true;
        QTest::newRow("file removed after the start") << false;
    }

    void missingLogGetsItsHeaderAndTheNodesLine() {
        QFETCH(bool, startCannotWrite);
        makeLine({3, 4});
        setNodes({{3, "2112010003"}, {4, "2112010004"}});
        makeSurvey();
        if (startCannotWrite) {
            // The size limit lasts only for this scope, so start() cannot write the whole header
            // but the node ticks later can.
            test::FileSizeLimit full(SurveyLogFile::header().size() / 2);
            survey->start();
        } else {
            survey->start();
            QVERIFY(QFile::remove(logPath()));
        }
        QVERIFY(!QFile::exists(logPath()));
        // Up to three ticks: two nodes plus the end, stopping early if tick() returns false.
        for (int tick = 0; tick < 3 && survey->tick(); ++tick) {
        }

        const QStringList lines = QString::fromLatin1(fileBytes(logPath())).split("\r\n");
        // Header, two node lines and the empty tail after the last CRLF.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], SurveyLogFile::header());
        QVERIFY2(lines[1].startsWith("003" + blanks(13) + "2112010003" + blanks(14) + "2112010003"),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith("004" + blanks(13) + "2112010004" + blanks(14) + "2112010004"),
                 qPrintable(lines[2]));
        QCOMPARE(viewers, (QList<QPair<QString, bool>>{{logPath(), true}}));
        // Only the failed header write at start() is reported. A file removed after a good start
        // is recreated silently.
        QCOMPARE(prompts->texts().join('\n').count("Could not write"), startCannotWrite ? 1 : 0);
    }

    // Something other than a file put in the log's place during the survey (a named pipe would hold
    // the hub at the append until another program reads it) is not written: one report names what it
    // is, and the survey goes on.
    void logReplacedByASpecialFile_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void logReplacedByASpecialFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        makeLine({3, 4});
        setNodes({{3, "2112010003"}, {4, "2112010004"}});
        makeSurvey();
        survey->start();
        QVERIFY(QFile::remove(logPath()));
        QVERIFY(test::makeSpecial(special, logPath()));
        // Taken before the ticks, so the comparison at the end proves the special file was neither
        // written nor replaced.
        const QByteArray before = test::entryState(logPath());
        for (int tick = 0; tick < 3 && survey->tick(); ++tick) {
        }

        // Exactly one survey-log prompt, naming the kind of special file that stands at the path.
        QCOMPARE(prompts->texts().filter("survey log"),
                 QStringList{"Could not write the survey log " + logPath() + ": Is " + what +
                             ", not a regular file"});
        QCOMPARE(mod().node(NodeNumber(2)).serialNumber, QString("2112010004"));
        QCOMPARE(test::entryState(logPath()), before);
    }

    // A tick that fires while a box of a node step is open does nothing.
    void tickInsideAMessageBoxDoesNothing() {
        makeLine({3});
        // Exception 4 from device 3 makes the node step open a message box, which is where the
        // responder runs a tick from inside.
        line->line().setFault(3, sim::Fault::Exception, 4);
        setNodes({{3, "2112010003"}});
        makeSurvey();

        // Answers every prompt with Ok after running onMessage. Only the first call runs a nested
        // tick, so further boxes cannot recurse.
        class Reentering : public Prompts::Responder {
        public:
            std::function<void()> onMessage;
            Prompts::Answer answer(const Prompts::Request&) override {
                if (onMessage)
                    onMessage();
                return Prompts::Answer::Ok;
            }
            QString path(const Prompts::Request&) override { return QString(); }
        } reentering;
        int nestedRuns = 0;
        bool nestedResult = false;
        qint16 nodeInside = 0;
        reentering.onMessage = [&] {
            if (nestedRuns++ == 0) {
                nestedResult = survey->tick();
                // Read inside the box, so it shows the survey is still on node 1 while the outer
                // tick has not finished.
                nodeInside = survey->surveyNode;
            }
        };
        survey->start();
        Prompts::setResponder(&reentering);
        QVERIFY(survey->tick());
        // Puts back the recording responder so later prompts land in prompts->texts().
        Prompts::setResponder(prompts.get());

        QVERIFY(nestedRuns > 0);
        QVERIFY(nestedResult);
        QCOMPARE(nodeInside, qint16(1));
        // The outer tick alone advanced to node 2, and only one com type write reached device 3,
        // so the nested tick did no work.
        QCOMPARE(survey->surveyNode, qint16(2));
        int writes = 0;
        for (const SimRequestView& r : requestsOf(line->line(), 3))
            writes += r.function == 6 && r.start == REG_FW_COM_SETTINGS_TYPE ? 1 : 0;
        QCOMPARE(writes, 1);
    }
};

// Builds main with a QCoreApplication, so these tests run without a window system.
QTEST_GUILESS_MAIN(TestSurvey)
#include "tst_survey.moc"
