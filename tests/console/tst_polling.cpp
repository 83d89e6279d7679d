#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

using namespace zelk;
using test::dashes;
using test::requestedIds;
using test::statusFields;

namespace {

const QList<int> kIds = {3, 4, 5, 7, 9};

const QString kInitialising = QStringLiteral("Initialization in process...");

bool noticeShown(const ConsoleWindow& c, const QString& text, quint32 colour) {
    QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
    return !statusLine.isHidden() && statusLine.text() == text && Look::foreColour(statusLine) == colour;
}

} // namespace

class TestPolling : public QObject, protected test::LineTest {
    Q_OBJECT

    // A controller in normal operation with values that decode to round texts.
    void setStatus(int id, int pwm = 2665) {
        line.setValue(id, REG_PRESSURE_ABS, 1861); // 84.77 kPa gauge, 12.30 psi
        line.setValue(id, REG_EVAP_TEMP, -500);    // -5.00 degC, 23.00 degF
        line.setValue(id, REG_CALC_SUPERHEAT, 500);
        line.setValue(id, REG_ALARM_WORD, 0x11); // bits 0 and 4
        line.setValue(id, REG_POWER_SOURCE, 1);
        line.setValue(id, REG_CONTROL_STATE, 3);
        line.setValue(id, REG_VALVE_PWM, static_cast<qint16>(pwm));
        line.setValue(id, REG_SYSTEM_STATE, 8);
        line.setValue(id, REG_EXT_TEMP, 1234);
        // The configuration the survey cached (seedNetwork), as the console's own reads find it.
        line.setValue(id, REG_DEVICE_MODE, 1);
        line.setValue(id, REG_REFRIGERANT, 2); // R404A
        line.setValue(id, REG_SH_SETPOINT, 500);
    }

    // The Status page of a node of setStatus with PWM 26.7, in imperial units.
    static QStringList shownValues(int id, const QString& pwm = QStringLiteral("26.7")) {
        return {"3",
                "12.30",
                "23.00",
                "9.00",
                pwm,
                "Shut off mode",
                "EEPROM Error. Pressure above Range. ",
                "R404A",
                "24VAC",
                QStringLiteral("SN%1").arg(id),
                "21.15.03.00.07",
                "Superheat Control",
                "G1.3x",
                "9.0",
                "N/A",
                "Normal",
                "9600,n",
                "A"};
    }

    // Three nodes with the middle one carrying a remark.
    void seedThree() { QVERIFY(test::seedNetwork({{3, ""}, {5, "Line 2"}, {9, ""}})); }

    void runFirstCycle(ConsoleWindow& c) {
        for (int i = 0; i < c.nodeCountAtLoad(); ++i)
            c.onRoundPollTick();
        QCOMPARE(c.firstPollRoundDone(), qint16(1));
    }

private slots:
    void initTestCase() { startLine(kIds); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        for (const int id : kIds)
            setStatus(id);
    }

    void cleanup() { endTest(); }

    // ---- One node ----

    void singleNodeReadsItsStatusBlock() {
        QVERIFY(test::seedNetwork({{7, "Line 1"}}));
        ConsoleWindow& c = test::pollingConsole();
        QVERIFY(c.statusPollTimer.isActive());
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QCOMPARE(c.statusPollTimer.interval(), 1000);
        line.clearRequests();

        c.onStatusPollTick();

        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].deviceId, 7);
        QCOMPARE(requests[0].function, 3);
        QCOMPARE(requests[0].start, 0);
        QCOMPARE(requests[0].count, 8);
        QCOMPARE(statusFields(c), shownValues(7));
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());
        QCOMPARE(c.currentNodeNumber(), qint16(1));

        const CommunicationModule& m = mod();
        QCOMPARE(powerSourceText(m.node(NodeNumber(1)).powerSourceWord), QString("24VAC"));
        QVERIFY(m.node(NodeNumber(1)).plotIsCurrent);
        QVERIFY(!m.node(NodeNumber(1)).commFailed);
        QCOMPARE(m.node(NodeNumber(1)).plot.pressure, 84.77f);
        QCOMPARE(m.node(NodeNumber(1)).plot.pwm, 26.7f);
        QCOMPARE(m.node(NodeNumber(1)).plot.targetSH, 5.0f);
        QCOMPARE(m.node(NodeNumber(1)).plot.extTemp, -40.0f);
        QCOMPARE(c.nodeStatus().notificationList, QString("EEPROM error;+Pressure above range;"));
        QCOMPARE(c.nodeStatus().systemStateLogText, QString("Shutoff mode"));
    }

    void externalInputReadsNineRegisters() {
        QVERIFY(test::seedNetwork({{7, ""}}));
        mod().nodeForUpdate(NodeNumber(1)).extTempPresent = true;
        ConsoleWindow& c = test::pollingConsole();
        line.clearRequests();

        c.onStatusPollTick();

        QCOMPARE(line.requests().size(), 1);
        QCOMPARE(line.requests()[0].count, 9);
        QCOMPARE(test::control<QLabel>(c, "lblMsgSecondTemp").text(), QString("54.21")); // 12.34 degC
        QCOMPARE(mod().node(NodeNumber(1)).plot.extTemp, 12.34f);
        QCOMPARE(c.nodeStatus().extTempFText, QString("54.21"));
    }

    void silentSingleNode() {
        QVERIFY(test::seedNetwork({{7, "Line 1"}}));
        ConsoleWindow& c = test::pollingConsole();
        c.onStatusPollTick();
        QCOMPARE(statusFields(c), shownValues(7));
        mod().nodeForUpdate(NodeNumber(1)).plotIsCurrent = false; // the trend window has taken the sample
        const NodeStatus before = c.nodeStatus();

        line.setFault(7, sim::Fault::Silent);
        line.clearRequests();
        c.onStatusPollTick();

        QCOMPARE(requestedIds(line), QList<int>{7});
        QVERIFY(noticeShown(c, "Warning: ZELK communication timed out", Look::Red));
        QCOMPARE(statusFields(c), dashes());
        QVERIFY(mod().node(NodeNumber(1)).commFailed);
        QVERIFY(mod().node(NodeNumber(1)).plotIsCurrent);
        // Nothing of the last good read is overwritten: its texts, the power source, the sample.
        QVERIFY(c.nodeStatus() == before);
        QCOMPARE(powerSourceText(mod().node(NodeNumber(1)).powerSourceWord), QString("24VAC"));
        QCOMPARE(mod().node(NodeNumber(1)).plot.pressure, 84.77f);
        QCOMPARE(c.currentNodeNumber(), qint16(1));
        QCOMPARE(c.logNoticeForTest(), QString()); // only for the writers within the tick

        line.clearFaults(7);
        c.onStatusPollTick();
        QCOMPARE(statusFields(c), shownValues(7));
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());
        QVERIFY(!mod().node(NodeNumber(1)).commFailed);
    }

    // The device goes away under the open port (an adapter pulled out, the line restarted) and comes
    // back behind the same link: the console finds it again on its own, with nobody changing page.
    void recoversWhenTheLineComesBackBehindTheSameLink() {
        const auto restartLine = qScopeGuard([this] {
            if (!line.isRunning())
                line.start();
        });
        QVERIFY(test::seedNetwork({{7, "Line 1"}}));
        const QString link = env->file("zelk-line");
        QVERIFY(QFile::link(line.devicePath(), link));
        Settings::setPortPath(1, link);
        ConsoleWindow& c = test::pollingConsole();
        c.onStatusPollTick();
        QCOMPARE(statusFields(c), shownValues(7));

        line.stop();
        prompts->clear();
        c.onStatusPollTick();
        QVERIFY(noticeShown(c, "Warning: ZELK communication timed out", Look::Red));
        QVERIFY(!c.masterForTest().isOpen());
        QCOMPARE(prompts->count(), 0);
        // While it is away, each tick tries to open the port.
        c.onStatusPollTick();
        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(1)});
        QVERIFY(mod().node(NodeNumber(1)).commFailed);

        QVERIFY(line.start());
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(line.devicePath(), link));
        line.clearRequests();
        prompts->clear();
        c.onStatusPollTick();
        QCOMPARE(requestedIds(line), QList<int>{7});
        QCOMPARE(statusFields(c), shownValues(7));
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());
        QVERIFY(!mod().node(NodeNumber(1)).commFailed);
        QCOMPARE(prompts->count(), 0);
    }

    void portThatWillNotOpenIsAMiss() {
        QVERIFY(test::seedNetwork({{7, ""}}));
        Settings::setPortPath(1, env->file("no-such-device"));
        ConsoleWindow& c = test::pollingConsole();
        // The load's selection and configuration reads each tried the port.
        const QStringList loadTexts = prompts->texts();
        QVERIFY(!loadTexts.isEmpty());
        QCOMPARE(loadTexts, QStringList(loadTexts.size(), test::missingPortText(1)));
        QVERIFY(!c.portOK());
        prompts->clear();

        c.onStatusPollTick();

        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(1)});
        QVERIFY(line.requests().isEmpty());
        QVERIFY(noticeShown(c, "Warning: ZELK communication timed out", Look::Red));
        QVERIFY(mod().node(NodeNumber(1)).commFailed);
    }

    void refreshPeriodTakesEffectOnTheNextTick() {
        QVERIFY(test::seedNetwork({{7, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        QCOMPARE(c.statusPollTimer.interval(), 1000);

        // Set without the operator's choice: the next tick reads the period from the text.
        test::control<QComboBox>(c, "cboStatusrefresh").setCurrentText("5");
        c.onStatusPollTick();
        QCOMPARE(c.statusPollTimer.interval(), 5000);
        QVERIFY(c.statusPollTimer.isActive());

        // The operator's choice sets it at once and asks the trend window to start its histories again.
        c.setPlotViewCountForTest(2);
        test::control<QComboBox>(c, "cboStatusrefresh").setCurrentText("3");
        c.onRefreshRateChosen();
        QCOMPARE(c.statusPollTimer.interval(), 3000);
        QCOMPARE(c.plotViewCountForTest(), qint16(0));
        QVERIFY(c.plotRefreshChangedForTest());
        QCOMPARE(c.lastRefreshSeconds(), 3);

        // The period in force chosen again withdraws a request not yet taken.
        c.onRefreshRateChosen();
        QVERIFY(!c.plotRefreshChangedForTest());
    }

    // ---- Several nodes ----

    void multiNodeCycleWithInitialisation() {
        seedThree();
        setStatus(5, 1000); // 10.0 %
        ConsoleWindow& c = test::pollingConsole();
        QVERIFY(c.roundPollTimer.isActive());
        QVERIFY(!c.statusPollTimer.enabled());
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QCOMPARE(c.roundPollTimer.interval(), 2000);
        QCOMPARE(test::control<QComboBox>(c, "cboNodes").currentText(), QString("003"));
        line.clearRequests();

        // The first cycle reports every node as initialising, although each read succeeds.
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(c.nextPolledNode(), qint16(k));
            c.onRoundPollTick();
            QVERIFY(noticeShown(c, kInitialising, Look::Black));
            QVERIFY(mod().node(NodeNumber(k)).commFailed);
            QVERIFY(mod().node(NodeNumber(k)).plotIsCurrent);
            QCOMPARE(c.roundPollTimer.interval(), 1000);
            // The selected node 1 is blanked by its own initialisation and stays so.
            QCOMPARE(statusFields(c), dashes());
        }
        QCOMPARE(c.nextPolledNode(), qint16(1));
        QCOMPARE(c.firstPollRoundDone(), qint16(1));

        c.onRoundPollTick();
        QCOMPARE(statusFields(c), shownValues(3));
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());
        QVERIFY(!mod().node(NodeNumber(1)).commFailed);

        // Node 2 is read while node 1 is selected: the page stays, the trend window gets the sample.
        c.onRoundPollTick();
        QCOMPARE(statusFields(c), shownValues(3));
        QVERIFY(mod().node(NodeNumber(2)).plotIsCurrent);
        QVERIFY(!mod().node(NodeNumber(1)).plotIsCurrent);
        QCOMPARE(mod().node(NodeNumber(2)).plot.pwm, 10.0f);

        QCOMPARE(requestedIds(line), (QList<int>{3, 5, 9, 3, 5}));
    }

    void silentNodeDuringTheFirstCycle() {
        seedThree();
        line.setFault(9, sim::Fault::Silent);
        ConsoleWindow& c = test::pollingConsole();
        c.onRoundPollTick();
        c.onRoundPollTick();

        c.onRoundPollTick(); // node 3 does not answer, but the first cycle only initialises
        QVERIFY(noticeShown(c, kInitialising, Look::Black));
        QVERIFY(mod().node(NodeNumber(3)).commFailed);
        QVERIFY(!mod().node(NodeNumber(3)).plotIsCurrent); // no sample: left as node 2's read set it
        QVERIFY(mod().node(NodeNumber(2)).plotIsCurrent);

        c.onRoundPollTick();
        c.onRoundPollTick();
        c.onRoundPollTick(); // now the miss is a miss
        QVERIFY(noticeShown(c, "Warning: Unit_009 communication timed out", Look::Red));
        QVERIFY(mod().node(NodeNumber(3)).plotIsCurrent);
    }

    void silentNodeInLaterCycles() {
        seedThree();
        ConsoleWindow& c = test::pollingConsole();
        runFirstCycle(c);
        c.onRoundPollTick(); // node 1, the selected one
        QCOMPARE(statusFields(c), shownValues(3));

        line.setFault(5, sim::Fault::Silent);
        c.onRoundPollTick();
        QVERIFY(noticeShown(c, "Warning: Unit_005_Line 2 communication timed out", Look::Red));
        QVERIFY(mod().node(NodeNumber(2)).commFailed);
        QVERIFY(mod().node(NodeNumber(2)).plotIsCurrent);
        QCOMPARE(statusFields(c), shownValues(3)); // not the node shown

        c.onRoundPollTick(); // node 3 answers: node 2's warning stays
        QVERIFY(noticeShown(c, "Warning: Unit_005_Line 2 communication timed out", Look::Red));

        // Node 2 selected: now its miss blanks the page.
        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
        c.onNodeChosen();
        c.onRoundPollTick(); // node 1, no longer the one shown: the page keeps what it had
        QCOMPARE(statusFields(c), shownValues(3));
        c.onRoundPollTick(); // node 2
        QCOMPARE(statusFields(c), dashes());
        QVERIFY(noticeShown(c, "Warning: Unit_005_Line 2 communication timed out", Look::Red));
    }

    // A time-out warning stays on the line until a later read of that same node succeeds; with several
    // silent nodes the line shows the latest warning. Ticks fire one node each: 1 (ID 3), 2 (ID 5),
    // 3 (ID 9).
    void timeOutWarningStaysUntilThatNodeAnswers_data() {
        QTest::addColumn<QStringList>("script"); // per tick: the IDs that are silent during it
        QTest::addColumn<QStringList>("shown");  // per tick: the warning's item, or "" for a hidden line
        QTest::newRow("one silent node, a whole cycle")
            << QStringList{"", "5", "5", "5", ""}
            << QStringList{"", "005_Line 2", "005_Line 2", "005_Line 2", ""};
        QTest::newRow("two silent nodes, the latest shown")
            << QStringList{"", "5 9", "5 9", "9", "9", "", ""}
            << QStringList{"", "005_Line 2", "009", "009", "009", "", ""};
    }
    void timeOutWarningStaysUntilThatNodeAnswers() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, shown);
        seedThree();
        ConsoleWindow& c = test::pollingConsole();
        runFirstCycle(c);
        for (int t = 0; t < script.size(); ++t) {
            for (const int id : {3, 5, 9}) {
                const bool silent = script[t].split(' ').contains(QString::number(id));
                line.setFault(id, silent ? sim::Fault::Silent : sim::Fault::None);
            }
            c.onRoundPollTick();
            const QString expected =
                shown[t].isEmpty() ? QString() : "Warning: Unit_" + shown[t] + " communication timed out";
            QVERIFY2(expected.isEmpty() ? test::control<QLabel>(c, "lblProcessing").isHidden()
                                        : noticeShown(c, expected, Look::Red),
                     qPrintable(QStringLiteral("tick %1: %2")
                                    .arg(t + 1)
                                    .arg(test::control<QLabel>(c, "lblProcessing").text())));
        }
    }

    void otherTextsReplaceTheWarning() {
        seedThree();
        ConsoleWindow& c = test::pollingConsole();
        QTabWidget& pages = test::control<QTabWidget>(c, "SSTab1");
        runFirstCycle(c);
        line.setFault(5, sim::Fault::Silent);
        c.onRoundPollTick();
        c.onRoundPollTick();
        QVERIFY(noticeShown(c, "Warning: Unit_005_Line 2 communication timed out", Look::Red));

        // The paused notice of a settings page opened while recording takes the line.
        c.setRecordingForTest(false, true);
        pages.setCurrentIndex(1);
        const QString paused =
            "Data recording and/or plot updating paused. Return to Status screen to continute recording.";
        QVERIFY(noticeShown(c, paused, Look::Red));
        c.setRecordingForTest(false, false);

        // Back on the Status page the first tick clears it as any other text, and the silent node's
        // next miss brings its warning back.
        pages.setCurrentIndex(0);
        line.clearFaults(5);
        line.setFault(9, sim::Fault::Silent);
        while (c.nextPolledNode() != 2)
            c.onRoundPollTick();
        line.setFault(5, sim::Fault::Silent);
        line.clearFaults(9);
        c.onRoundPollTick();
        QVERIFY(noticeShown(c, "Warning: Unit_005_Line 2 communication timed out", Look::Red));

        // A new load's first cycle reports initialisation instead.
        c.reloadNodeList();
        c.onStartupTick();
        pages.setCurrentIndex(0);
        c.onRoundPollTick();
        QVERIFY(noticeShown(c, kInitialising, Look::Black));
    }

    void timersDriveTheCycle() {
        seedThree();
        ConsoleWindow& c = test::pollingConsole();
        line.clearRequests();
        // Real ticks on the scaled clock: one node per tick, in node order.
        QTRY_VERIFY_WITH_TIMEOUT(line.requests().size() >= 4, 5000);
        QCOMPARE(requestedIds(line).mid(0, 4), (QList<int>{3, 5, 9, 3}));
        QCOMPARE(c.roundPollTimer.interval(), 1000);

        // Paused and resumed: the cycle goes on at the one-second pace.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        QVERIFY(!c.roundPollTimer.enabled());
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        QCOMPARE(c.roundPollTimer.interval(), 1000);

        // A new load: the first tick waits 2 s again, and the first cycle initialises again.
        c.reloadNodeList();
        QVERIFY(!c.roundPollTimer.enabled());
        QCOMPARE(c.roundPollTimer.interval(), 2000);
        QCOMPARE(c.nextPolledNode(), qint16(1));
        QCOMPARE(c.firstPollRoundDone(), qint16(0));
    }

    // ---- Nothing to address ----

    void nothingGoesToANodeWithoutDeviceId_data() {
        QTest::addColumn<QList<test::NetNode>>("nodes");
        QTest::addColumn<int>("selected");       // item to select, -1 for none
        QTest::addColumn<QList<int>>("allowed"); // the only IDs that may be asked

        QTest::newRow("empty node list") << QList<test::NetNode>{} << -1 << QList<int>{};
        QTest::newRow("record of ID 0 selected")
            << QList<test::NetNode>{{4, ""}, {0, ""}} << 1 << QList<int>{4};
        QTest::newRow("record of ID 250") << QList<test::NetNode>{{250, "x"}} << 0 << QList<int>{};
    }
    void nothingGoesToANodeWithoutDeviceId() {
        QFETCH(QList<test::NetNode>, nodes);
        QFETCH(int, selected);
        QFETCH(QList<int>, allowed);
        QVERIFY(test::seedNetwork(nodes));
        ConsoleWindow& c = test::pollingConsole();
        if (selected >= 0) {
            test::control<QComboBox>(c, "cboNodes").setCurrentIndex(selected);
            c.onNodeChosen();
            QCOMPARE(c.currentNodeNumber(), qint16(0));
            QCOMPARE(c.currentDeviceIdForTest(), qint16(0));
            QCOMPARE(test::control<QLabel>(c, "lblDeviceMode").text(), QString());
        }
        line.clearRequests();

        for (int i = 0; i < 4; ++i) {
            c.onRoundPollTick();
            c.onStatusPollTick();
            c.onPausedMarkerTick();
        }
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);

        for (const int id : requestedIds(line))
            QVERIFY2(allowed.contains(id), qPrintable(QString::number(id)));
    }

    void emptyNodeListStartsNoPoll() {
        QVERIFY(test::seedNetwork({}));
        ConsoleWindow& c = test::pollingConsole();
        QVERIFY(!c.statusPollTimer.enabled());
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QVERIFY(!c.masterForTest().isOpen());
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(prompts->count(), 0);
    }

    // ---- Paused ----

    void pausedMarker() {
        seedThree();
        ConsoleWindow& c = test::pollingConsole();
        QTabWidget& pages = test::control<QTabWidget>(c, "SSTab1");
        c.onRoundPollTick();
        QCOMPARE(c.nextPolledNode(), qint16(2));

        // Without recording or trend window the marker only moves the cursor on.
        pages.setCurrentIndex(1);
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());
        mod().nodeForUpdate(NodeNumber(2)).commFailed = false;
        mod().nodeForUpdate(NodeNumber(2)).plotIsCurrent = false;
        c.onPausedMarkerTick();
        QCOMPARE(c.nextPolledNode(), qint16(3));
        QVERIFY(!mod().node(NodeNumber(2)).commFailed);
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());

        // While recording, each tick marks one node's sample as paused, in turn.
        c.setRecordingForTest(false, true);
        pages.setCurrentIndex(0);
        pages.setCurrentIndex(1);
        QVERIFY(c.pausedMarkerTimer.enabled());
        const QString paused =
            "Data recording and/or plot updating paused. Return to Status screen to continute recording.";
        QVERIFY(noticeShown(c, paused, Look::Red));
        const qint16 k = c.nextPolledNode();
        mod().nodeForUpdate(NodeNumber(k)).commFailed = false;
        mod().nodeForUpdate(NodeNumber(k)).plotIsCurrent = false;
        c.onPausedMarkerTick();
        QVERIFY(mod().node(NodeNumber(k)).commFailed);
        QVERIFY(mod().node(NodeNumber(k)).plotIsCurrent);
        QCOMPARE(c.nextPolledNode(), qint16(k % 3 + 1));
        QCOMPARE(c.firstPollRoundDone(), qint16(0)); // the marker never ends the first cycle

        pages.setCurrentIndex(0);
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QVERIFY(c.roundPollTimer.enabled());
    }

    // ---- Re-entry ----

    void tickInsideAMessageBoxDoesNothing() {
        seedThree();
        ConsoleWindow& c = test::pollingConsole();
        line.clearRequests();
        Settings::setPortPath(1, env->file("no-such-device"));
        c.releasePort();
        prompts->clear();
        prompts->insideNextBox = [&c] {
            c.onRoundPollTick();
            c.onPausedMarkerTick();
            c.onStatusPollTick();
        };

        c.onRoundPollTick();

        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(1)});
        QCOMPARE(c.nextPolledNode(), qint16(2));
        QVERIFY(line.requests().isEmpty());
    }
};

QTEST_MAIN(TestPolling)
#include "tst_polling.moc"
