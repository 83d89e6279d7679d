// The hub's timers driving the engines, end to end on the simulated line: the way from the port
// window through the survey and its log viewer into the console, and a discovery loaded into the
// database.
#include "HubTestData.h"
#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "hub/SurveyLogViewer.h"
#include "link/CommunicationModule.h"
#include "link/PortWindow.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zelk;
using test::fileBytes;
using test::settle;

namespace {

QString serialOf(sim::SimLine& line, int id) {
    return formatSerialNumber(line.value(id, REG_SERIAL_NUMBER_1), line.value(id, REG_SERIAL_NUMBER_2),
                              line.value(id, REG_SERIAL_NUMBER_3));
}

QList<int> writesOf(const QList<sim::SimRequest>& requests, int reg) {
    QList<int> ids;
    for (const sim::SimRequest& r : requests)
        if ((r.function == 6 || r.function == 16) && r.start == reg)
            ids.append(r.deviceId);
    return ids;
}

HubWindow& hubThroughPortWindow() {
    PortWindow& port = Forms::get<PortWindow>();
    port.show();
    test::control<QLineEdit>(port, "txtPortNumForMulti").setText("1");
    test::control<QPushButton>(port, "cboConfigNext").click();
    settle();
    return Forms::get<HubWindow>();
}

} // namespace

class TestHubRoad : public QObject, protected test::WindowTest {
    Q_OBJECT

    // Each test's own line, kept until its windows are gone.
    std::unique_ptr<test::SimLineFixture> fixture;

private slots:
    void init() { beginTest(); }

    void cleanup() {
        endTest();
        fixture.reset();
    }

    void surveyLeadsThroughTheViewerToTheConsole() {
        fixture = std::make_unique<test::SimLineFixture>(QList<int>{1, 2});
        QVERIFY(fixture->isReady());
        sim::SimLine& line = fixture->line();
        QVERIFY(test::seedNodes({{1, serialOf(line, 1), "Roof"}, {2, serialOf(line, 2), "Cellar"}}));

        HubWindow& hub = hubThroughPortWindow();
        QVERIFY(hub.isVisible());
        QCOMPARE(test::control<QListWidget>(hub, "cboSlaveIDList").count(), 2);
        QCOMPARE(mod().nodeCount, 2);

        test::control<QPushButton>(hub, "cmdTestDB").click();
        QVERIFY(test::control<QTimer>(hub, "Timer1").isActive());
        QTRY_VERIFY_WITH_TIMEOUT(
            Forms::isLoaded<SurveyLogViewer>() && Forms::get<SurveyLogViewer>().isVisible(), 10000);
        QVERIFY(!test::control<QTimer>(hub, "Timer1").isActive());
        const QString log = hub.surveyLogFileName();
        QVERIFY(QFile::exists(log));
        QVERIFY(hub.allSerialsMatched());
        // Every listed controller got the line settings type, and nothing went anywhere else.
        QCOMPARE(writesOf(line.requests(), REG_FW_COM_SETTINGS_TYPE), (QList<int>{1, 2}));
        for (const sim::SimRequest& r : line.requests())
            QVERIFY(r.deviceId == 1 || r.deviceId == 2);
        QCOMPARE(mod().node(NodeNumber(1)).serialNumber, serialOf(line, 1));
        QCOMPARE(mod().node(NodeNumber(2)).serialNumber, serialOf(line, 2));

        test::control<QPushButton>(Forms::get<SurveyLogViewer>(), "lblExit").click();
        settle();
        QVERIFY(!QFile::exists(log));
        QVERIFY(!hub.isVisible());
        QVERIFY(!hub.master.isOpen());
        QVERIFY(Forms::get<ConsoleWindow>().isVisible());
        QCOMPARE(test::control<QComboBox>(Forms::get<ConsoleWindow>(), "cboNodes").count(), 2);
        QVERIFY(!AppExit::requested());
    }

    // "Next" again while the viewer of the last survey is still open: the old viewer goes as by its
    // close box, with its log, and the viewer shows the new log and its serial check.
    void newSurveyReplacesAnOpenViewer() {
        fixture = std::make_unique<test::SimLineFixture>(QList<int>{1, 2});
        QVERIFY(fixture->isReady());
        sim::SimLine& line = fixture->line();
        QVERIFY(test::seedNodes({{1, serialOf(line, 1), ""}, {2, serialOf(line, 2), ""}}));
        HubWindow& hub = hubThroughPortWindow();

        test::control<QPushButton>(hub, "cmdTestDB").click();
        QTRY_VERIFY_WITH_TIMEOUT(Forms::isLoaded<SurveyLogViewer>(), 10000);
        QPointer<SurveyLogViewer> first = Forms::ifLoaded<SurveyLogViewer>();
        // As if the first survey had been a while ago: its log has a name of its own.
        const QString firstLog = env->file("log_2000-01-01_1-2-3.txt");
        QVERIFY(QFile::rename(hub.surveyLogFileName(), firstLog));
        hub.setSurveyLogFileNameForTest(firstLog);

        line.setValue(2, REG_SERIAL_NUMBER_3, 0x0101); // the database no longer matches node 2
        const QString newSerial = serialOf(line, 2);
        prompts->clear();
        test::control<QPushButton>(hub, "cmdTestDB").click();
        QTRY_VERIFY_WITH_TIMEOUT(!test::control<QTimer>(hub, "Timer1").isActive(), 10000);
        settle();

        QVERIFY(!QFile::exists(firstLog));
        QVERIFY(first.isNull());
        SurveyLogViewer* viewer = Forms::ifLoaded<SurveyLogViewer>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(hub.surveyLogFileName() != firstLog);
        QVERIFY(QFile::exists(hub.surveyLogFileName()));
        QVERIFY(test::control<QPlainTextEdit>(*viewer, "txtTestResultLog").toPlainText().contains(newSerial));
        QCOMPARE(prompts->lastText(), QString("SerialNumber mismatch found between database and the FW. "
                                              "Please check the software manual for the details."));
    }

    void discoveryFromTheMenuLoadsTheDatabase() {
        // At the top of the address range, so the pass ends without waiting on silent IDs.
        fixture = std::make_unique<test::SimLineFixture>(QList<int>{246, 247});
        QVERIFY(fixture->isReady());
        sim::SimLine& line = fixture->line();

        HubWindow& hub = hubThroughPortWindow();
        QCOMPARE(test::control<QListWidget>(hub, "cboSlaveIDList").count(), 0);
        prompts->queueAnswer(Prompts::Answer::Yes);
        hub.onFastDiscoveryChosen();
        QVERIFY(test::control<QTimer>(hub, "Timer2").isActive());
        QVERIFY(!test::control<QAction>(hub, "menuNormalDiscovery").isEnabled());
        hub.discovery.currentTestUnitId = 246;

        QTRY_VERIFY_WITH_TIMEOUT(!test::control<QTimer>(hub, "Timer2").isActive(), 10000);
        settle();
        QVERIFY(test::control<QAction>(hub, "menuNormalDiscovery").isEnabled());
        QCOMPARE(prompts->requests().last().title, QString("Quit"));
        QCOMPARE(test::storedNodes(),
                 (QList<test::Node>{{246, serialOf(line, 246), ""}, {247, serialOf(line, 247), ""}}));
        QCOMPARE(test::control<QListWidget>(hub, "cboSlaveIDList").count(), 2);
        QCOMPARE(mod().nodeCount, 2);
        QCOMPARE(mod().nodeByDeviceId(247), 2);
    }

    void closingTheHubEndsTheProgramAndTheConsole() {
        fixture = std::make_unique<test::SimLineFixture>(QList<int>{1});
        QVERIFY(fixture->isReady());
        HubWindow& hub = hubThroughPortWindow();
        Forms::get<ConsoleWindow>();
        hub.close();
        settle();
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<ConsoleWindow>());
        QVERIFY(!Forms::isLoaded<HubWindow>());
    }
};

QTEST_MAIN(TestHubRoad)
#include "tst_hubroad.moc"
