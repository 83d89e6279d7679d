/*
 * Exercises the main console window against a simulated serial line that answers for the devices
 * in kIds. Each test seeds a network table, obtains the console through Forms (fresh, loaded or
 * already polling, via the test helpers), then drives the console's slots directly and checks
 * widgets found by object name, its three timers, and the requests the line recorded. Timer slots
 * such as onStartupTick and onRoundPollTick are called by hand so no test waits on a clock. The
 * exception is the last test, which walks from the port window through the hub and the survey to
 * live polling and waits with QTRY timeouts.
 */
#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "hub/SurveyLogViewer.h"
#include "link/CommunicationModule.h"
#include "link/PortWindow.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"
#include "units/DisplayUnits.h"

#include "SimLine.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

using namespace zelk;
using test::itemTexts;
using test::requestedIds;
using test::statusFields;

namespace {

// Device ids the simulated line is started with; init writes the same mode and set point registers
// on each of them before every test, so seeded networks take their ids from this list.
const QList<int> kIds = {2, 4, 7, 12};
// Mode caption the console shows for a node whose table mode is ModeSetting::Sensor.
const QString kSensor = QStringLiteral("Superheat Sensor");

// Whether the tab bar lets the operator pick the page; kept apart from
// ConsoleWindow::isPageAvailable so tests can check that the two agree.
bool tabChoosable(const ConsoleWindow& c, int page) {
    return test::control<QTabWidget>(c, "SSTab1").tabBar()->isTabEnabled(page);
}

} // namespace

class TestConsole : public QObject, protected test::LineTest {
    Q_OBJECT

private slots:
    // The line is started once for the whole run, and restoreTimeouts runs once after the last
    // test.
    void initTestCase() { startLine(kIds); }
    void cleanupTestCase() { restoreTimeouts(); }

    // beginTest runs first, then every device gets mode 1 and set point 500, so register writes
    // made by one test never carry into the next.
    void init() {
        beginTest();
        for (const int id : kIds) {
            line.setValue(id, REG_DEVICE_MODE, 1);
            line.setValue(id, REG_SH_SETPOINT, 500);
        }
    }

    void cleanup() { endTest(); }

    // ---- Load ----

    void loadListsTheNodesInDatabaseOrder() {
        // Remarks are cut to their first 16 characters and joined to the zero-padded id with an
        // underscore: id 7 gives "007_A remark of twen", an empty remark gives just "012", and the
        // list keeps the seeded order rather than sorting by id.
        QVERIFY(test::seedNetwork({{7, "A remark of twenty-five ch"}, {12, ""}, {2, "Line 2"}}));
        ConsoleWindow& c = Forms::get<ConsoleWindow>();

        QCOMPARE(itemTexts(test::control<QComboBox>(c, "cboNodes")),
                 (QStringList{"007_A remark of twen", "012", "002_Line 2"}));
        QCOMPARE(test::control<QComboBox>(c, "cboNodes").currentIndex(), 0);
        // The first entry is selected, so the current device is 7 and its node number is 1; node
        // numbers follow list position, not device id.
        QCOMPARE(c.currentDeviceIdForTest(), qint16(7));
        QCOMPARE(c.currentNodeNumber(), qint16(1));
        QCOMPARE(c.nodeCountAtLoad(), 3);
        QCOMPARE(mod().guiVersion, windowCaption());
        QCOMPARE(itemTexts(test::control<QComboBox>(c, "cboControlScheme")), QStringList{"A"});
        // Loading lands on page 1, not the Status page 0, and the wait cursor stays until the
        // start-up step runs.
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
        QCOMPARE(c.cursor().shape(), Qt::WaitCursor);
        QVERIFY(c.startupTimer.isActive());
        // The start-up step is armed for 1500 ms while both poll timers stay off, so nothing is
        // polled before that step.
        QCOMPARE(c.startupTimer.interval(), 1500);
        QVERIFY(!c.statusPollTimer.enabled());
        QVERIFY(!c.roundPollTimer.enabled());
        // The selection of the first node opened the port; the load read that node's configuration
        // and asked nothing else.
        QVERIFY(c.masterForTest().isOpen());
        QVERIFY(c.portOK());
        QVERIFY(!line.requests().isEmpty());
        // Function code 3 is a holding register read; the load made only that read, of four
        // registers from REG_DEVICE_MODE on device 7.
        for (const sim::SimRequest& r : line.requests())
            QVERIFY(r.deviceId == 7 && r.function == 3 && r.start == REG_DEVICE_MODE && r.count == 4);
        QCOMPARE(prompts->count(), 0);
        // Page 1 is current: units, but no recording button and no refresh selector.
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata").isHidden());
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata1").isHidden());
        QVERIFY(test::control<QComboBox>(c, "cboStatusrefresh").isHidden());
        QVERIFY(!test::control<QComboBox>(c, "cboUnits").isHidden());
        QVERIFY(!test::control<QPushButton>(c, "lblManufacturingTests").isHidden());
        QCOMPARE(c.loadCount(), 1);
        // Axis limits after the first load; the second-load test shows they survive a reload.
        QCOMPARE(c.axisLimits().Max_Pressure, 500);
        QCOMPARE(c.axisLimits().Min_Temperature, -40);
        QCOMPARE(c.axisLimits().Max_CalculatedSH_F, 45);
    }

    // With no nodes, the status line reads "Communicating ...." in green and the port is never
    // opened; the single record button is enabled but hidden and the multi button is disabled.
    void emptyNetworkLoad() {
        QVERIFY(test::seedNetwork({}));
        ConsoleWindow& c = Forms::get<ConsoleWindow>();
        QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");

        QCOMPARE(test::control<QComboBox>(c, "cboNodes").count(), 0);
        QVERIFY(!statusLine.isHidden());
        QCOMPARE(statusLine.text(), QString("Communicating ...."));
        QCOMPARE(Look::foreColour(statusLine), Look::Green);
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata").isEnabled());
        QVERIFY(!test::control<QPushButton>(c, "lblSavestatusdata1").isEnabled());
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata").isHidden());
        QVERIFY(!c.masterForTest().isOpen());
        QCOMPARE(prompts->count(), 0);
    }

    // A reload rebuilds the node list and restarts the poll cursor, but keeps the axis limits and
    // the chosen refresh period.
    void secondLoadStartsAgainButKeepsTheAxisLimits() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}, {7, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        // Two round ticks move the poll cursor away from its start so the reset below is visible.
        c.onRoundPollTick();
        c.onRoundPollTick();
        AxisLimits limits = c.axisLimits();
        limits.Max_Pressure = 300;
        c.setAxisLimits(limits);
        // Refresh "5" is kept as 5 seconds and becomes a 5000 ms status poll interval after the
        // reload.
        test::control<QComboBox>(c, "cboStatusrefresh").setCurrentText("5");

        // What the survey log viewer does after another survey of a smaller network.
        QVERIFY(test::seedNetwork({{12, "Line 9"}, {4, ""}}));
        c.reloadNodeList();

        QCOMPARE(itemTexts(test::control<QComboBox>(c, "cboNodes")), (QStringList{"012_Line 9", "004"}));
        QCOMPARE(c.nodeCountAtLoad(), 2);
        QCOMPARE(c.nextPolledNode(), qint16(1));
        QCOMPARE(c.firstPollRoundDone(), qint16(0));
        QCOMPARE(c.loadCount(), 2);
        QCOMPARE(c.axisLimits().Max_Pressure, 300);
        QCOMPARE(c.lastRefreshSeconds(), 5);
        QCOMPARE(c.statusPollTimer.interval(), 5000);
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(c.startupTimer.isActive());
    }

    // Row page 1 is the page the load lands on; pages 0 and 2 are opened by the operator before
    // the step runs.
    void startupStep_data() {
        QTest::addColumn<bool>("controlMode");
        QTest::addColumn<int>("page"); // the page the operator opened before the step came due
        QTest::addColumn<int>("nodes");
        QTest::newRow("control mode") << true << 1 << 1;
        QTest::newRow("sensor mode") << false << 1 << 1;
        QTest::newRow("Status page opened first, one node") << true << 0 << 1;
        QTest::newRow("Status page opened first, several nodes") << true << 0 << 2;
        QTest::newRow("Advanced Settings page opened first") << true << 2 << 1;
    }
    void startupStep() {
        QFETCH(bool, controlMode);
        QFETCH(int, page);
        QFETCH(int, nodes);
        QVERIFY(test::seedNetwork(nodes == 1 ? QList<test::NetNode>{{2, ""}}
                                             : QList<test::NetNode>{{2, ""}, {4, ""}}));
        ConsoleWindow& c = Forms::get<ConsoleWindow>();
        // Radio index 0 is control mode and index 1 is sensor mode.
        test::control<QRadioButton>(c, "OptSHCMode", controlMode ? 0 : 1).setChecked(true);
        if (page != 1)
            test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page);
        // Timer states are taken before the step so it can be shown to leave them alone, and the
        // request log is cleared so only the step's own reads remain.
        const bool singlePoll = c.statusPollTimer.enabled();
        const bool multiPoll = c.roundPollTimer.enabled();
        const bool pausedMarker = c.pausedMarkerTimer.enabled();
        line.clearRequests();

        c.onStartupTick();

        QVERIFY(!c.startupTimer.enabled());
        QCOMPARE(c.cursor().shape(), Qt::ArrowCursor);
        // After the step the node id label is drawn 11-point bold.
        QCOMPARE(test::control<QLabel>(c, "lblSHCNodeId").font().pointSizeF(), 11.0);
        QVERIFY(test::control<QLabel>(c, "lblSHCNodeId").font().bold());
        QVERIFY(c.isPageAvailable(0) && tabChoosable(c, 0));
        QVERIFY(c.isPageAvailable(1) && tabChoosable(c, 1));
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), page);
        if (page != 1) {
            // The page the operator opened keeps its work: nothing is read, polling goes on.
            QVERIFY(line.requests().isEmpty());
            QCOMPARE(c.statusPollTimer.enabled(), singlePoll);
            QCOMPARE(c.roundPollTimer.enabled(), multiPoll);
            QCOMPARE(c.pausedMarkerTimer.enabled(), pausedMarker);
            QCOMPARE(c.isPageAvailable(2), true);
            if (page == 0) {
                // On the Status page exactly one of the two poll timers runs; the record buttons
                // show which one: the single button for one node, the multi button for several.
                QVERIFY(singlePoll != multiPoll);
                QVERIFY(!test::control<QPushButton>(c, "ComViewPlot").isHidden());
                QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata").isHidden(), nodes != 1);
                QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata1").isHidden(), nodes == 1);
            }
            return;
        }
        // In control mode the step makes one read of device 2, shown in the trace's
        // id:function@start form; in sensor mode it reads nothing.
        QCOMPARE(test::trace(line), controlMode ? QStringList{"2:fc3@31="} : QStringList());
        // The Advanced Settings page is offered only when the node is in control mode.
        QCOMPARE(c.isPageAvailable(2), controlMode);
        QCOMPARE(tabChoosable(c, 2), controlMode);
        QVERIFY(test::control<QPushButton>(c, "ComViewPlot").isHidden());
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata").isHidden());
    }

    void recordControls_data() {
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("nodeCount");
        QTest::addColumn<bool>("single");  // "Record Data" visible and enabled
        QTest::addColumn<bool>("multi");   // "Record Multi Data" visible and enabled
        QTest::addColumn<bool>("refresh"); // refresh selector visible

        // With the controls shown, one node gets the single record button and the refresh
        // selector; zero or several nodes get only the multi button; hidden rows show nothing at
        // all.
        QTest::newRow("shown, one node") << true << 1 << true << false << true;
        QTest::newRow("shown, three nodes") << true << 3 << false << true << false;
        QTest::newRow("shown, no node") << true << 0 << false << true << false;
        QTest::newRow("hidden, one node") << false << 1 << false << false << false;
        QTest::newRow("hidden, three nodes") << false << 3 << false << false << false;
    }
    void recordControls() {
        QFETCH(bool, show);
        QFETCH(int, nodeCount);
        QFETCH(bool, single);
        QFETCH(bool, multi);
        QFETCH(bool, refresh);
        ConsoleWindow& c = Forms::get<ConsoleWindow>();
        // The node table decides, not the console's copy of it.
        mod().nodeCount = static_cast<qint16>(nodeCount);

        c.showRecordControls(show);

        QCOMPARE(!test::control<QPushButton>(c, "lblSavestatusdata").isHidden(), single);
        QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata").isEnabled(), single);
        QCOMPARE(!test::control<QPushButton>(c, "lblSavestatusdata1").isHidden(), multi);
        QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata1").isEnabled(), multi);
        QCOMPARE(!test::control<QLabel>(c, "lblStatusRefresh").isHidden(), refresh);
        QCOMPARE(!test::control<QComboBox>(c, "cboStatusrefresh").isHidden(), refresh);
    }

    // ---- Node selection and pages ----

    void selectionOnTheStatusPage() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, "Line 2"}}));
        // The mode and firmware of node 2 (device 4) are set in the table before the console
        // loads, so the page shows table values.
        mod().nodeForUpdate(NodeNumber(2)).mode = ModeSetting::Sensor;
        mod().nodeForUpdate(NodeNumber(2)).firmwareVersion = "21.16.00.00.01";
        ConsoleWindow& c = test::pollingConsole();
        QPushButton& diagnosticsButton = test::control<QPushButton>(c, "lblManufacturingTests");
        QVERIFY(diagnosticsButton.isEnabled());
        QVERIFY(!test::control<QPushButton>(c, "ComViewPlot").isHidden());
        QVERIFY(test::control<QPushButton>(c, "btnStartBootLoader").isHidden());

        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
        // The test calls the selection handler itself after moving the combo index.
        c.onNodeChosen();

        QCOMPARE(c.currentDeviceIdForTest(), qint16(4));
        QCOMPARE(c.currentNodeNumber(), qint16(2));
        QCOMPARE(test::control<QLabel>(c, "lblDeviceMode").text(), kSensor);
        QCOMPARE(test::control<QLineEdit>(c, "txtSoftware").text(), QString("21.16.00.00.01"));
        // A sensor node loses the diagnostics button and the Advanced Settings page; the Status
        // page stays current and the status line turns red.
        QVERIFY(!diagnosticsButton.isEnabled());
        QVERIFY(!c.isPageAvailable(2));
        QVERIFY(!tabChoosable(c, 2));
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QCOMPARE(Look::foreColour(test::control<QLabel>(c, "lblProcessing")), Look::Red);

        // Choosing node 1 again gives back the button and page 2.
        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(0);
        c.onNodeChosen();
        QVERIFY(diagnosticsButton.isEnabled());
        QVERIFY(c.isPageAvailable(2));
        QVERIFY(tabChoosable(c, 2));
    }

    void sensorNodeChosenOnTheAdvancedPage() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, "Line 2"}}));
        mod().nodeForUpdate(NodeNumber(2)).mode = ModeSetting::Sensor;
        // The line also reports device 4 in mode 2, so the register read agrees with the table.
        line.setValue(4, REG_DEVICE_MODE, 2);
        ConsoleWindow& c = test::loadedConsole();
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);

        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
        c.onNodeChosen();

        // Choosing a sensor node while on Advanced Settings raises one information prompt naming
        // the node by its list text, and the console falls back to page 1.
        QCOMPARE(prompts->texts(), QStringList{"there is no advanced settings for 004_Line 2"});
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Information);
        QCOMPARE(prompts->requests().last().title, Prompts::programTitle());
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
        QVERIFY(!test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
    }

    // Disabling the current page only greys its tab: the index does not change, the page-change
    // handling does not run, and status polling keeps going.
    void unavailableCurrentPageStaysCurrent() {
        QVERIFY(test::seedNetwork({{2, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        QVERIFY(c.statusPollTimer.enabled());

        c.setPageAvailable(0, false);

        // No page change: the page handling did not run, so polling goes on.
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QVERIFY(!tabChoosable(c, 0));
        QVERIFY(c.statusPollTimer.enabled());
        c.setPageAvailable(0, true);
        QVERIFY(tabChoosable(c, 0));
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
    }

    // Keys typed into the units and refresh lists leave them as they were: units stay IMP and the
    // refresh period stays "1".
    void typingIntoTheLists() {
        QVERIFY(test::seedNetwork({{2, ""}, {12, "Line 2"}}));
        ConsoleWindow& c = test::pollingConsole();

        // Units and refresh period are chosen from their lists only.
        QTest::keyClick(&test::control<QComboBox>(c, "cboUnits"), Qt::Key_S);
        QTest::keyClick(&test::control<QComboBox>(c, "cboStatusrefresh"), Qt::Key_5);
        QCOMPARE(test::control<QComboBox>(c, "cboUnits").currentText(), Units::kIMPText);
        QCOMPARE(test::control<QComboBox>(c, "cboStatusrefresh").currentText(), QString("1"));

        // A digit reaches the node selector, whose search picks the next node as a choice of it.
        QTest::keyClick(&test::control<QComboBox>(c, "cboNodes"), Qt::Key_0);
        // Key 0 moves from "002" to the next entry starting with 0, "012_Line 2", and the console
        // treats it as a choice of node 2.
        QCOMPARE(test::control<QComboBox>(c, "cboNodes").currentText(), QString("012_Line 2"));
        QCOMPARE(c.currentNodeNumber(), qint16(2));
    }

    // A turn of the wheel over a closed list moves it only while the list has the focus: over the
    // node chooser it would otherwise run the reads of every node it passes.
    void wheelOverTheLists_data() {
        QTest::addColumn<bool>("nodeChooser"); // else the units list
        QTest::newRow("node chooser") << true;
        QTest::newRow("units") << false;
    }

    void wheelOverTheLists() {
        QFETCH(bool, nodeChooser);
        QVERIFY(test::seedNetwork({{2, ""}, {12, "Line 2"}}));
        ConsoleWindow& c = test::pollingConsole();
        c.show();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QComboBox* box =
            nodeChooser ? &test::control<QComboBox>(c, "cboNodes") : &test::control<QComboBox>(c, "cboUnits");
        const QString before = box->currentText();
        // The wheel does not give the list the focus either.
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        // Focus goes to the back button so the list starts out without focus.
        test::control<QPushButton>(c, "btnMainBack").setFocus();
        line.clearRequests();

        // Towards the other end of the list: a notch down moves to the next item.
        const int notch = box->currentIndex() + 1 < box->count() ? -120 : 120;
        const auto turn = [box, notch] {
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, notch),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        };
        // Without focus the wheel leaves the text unchanged and no read goes out on the line.
        turn();
        QCOMPARE(box->currentText(), before);
        QVERIFY(line.requests().isEmpty());

        box->setFocus();
        turn();
        // With focus the same notch moves the list, and the move counts as a choice: node 2 for
        // the chooser, applied units for the units list.
        QVERIFY(box->currentText() != before);
        if (nodeChooser)
            QCOMPARE(c.currentNodeNumber(), qint16(2));
        else
            QCOMPARE(c.appliedUnitsText(), box->currentText());
    }

    // ---- Units ----

    void unitsOnTheStatusPage_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>("values");   // pressure, evap, external, superheat, set point
        QTest::addColumn<QStringList>("captions"); // pressure unit, unitLabels 0..5
        QTest::addColumn<QStringList>("pressureTicks");
        // Factor applied to Celsius temperature differences: 1.8 in IMP, 1.0 in both SI settings.
        QTest::addColumn<float>("cToF");

        const QString degF = QStringLiteral("\u00B0F");
        const QString degC = QStringLiteral("\u00B0C");
        // The SI captions use the ordinal indicator on the first four temperature labels and the
        // degree sign on the last two; the test pins both glyphs.
        const QString ordC = QStringLiteral("\u00BAC");
        // Raw -500 evap is -5.00 C, so 23.00 F (times 1.8 plus 32); 1234 external is 12.34 C, so
        // 54.21 F; superheat 500 is a difference, so 9.00 F with no offset. The pressure ticks
        // split the 500 kPa axis into five steps: up to 500 kPa, 5 bar or about 73 psi.
        QTest::newRow("IMP") << Units::kIMPText << QStringList{"12.30", "23.00", "54.21", "9.00", "9.0"}
                             << QStringList{"psi", degF, degF, degF, degF, degF, degF}
                             << QStringList{"0", "15", "29", "44", "58", "73"} << 1.8f;
        QTest::newRow("SI1") << Units::kSI1Text << QStringList{"84.8", "-5.00", "12.34", "5.00", "5.0"}
                             << QStringList{"kPa", ordC, ordC, ordC, ordC, degC, degC}
                             << QStringList{"0", "100", "200", "300", "400", "500"} << 1.0f;
        QTest::newRow("SI2") << Units::kSI2Text << QStringList{"0.85", "-5.00", "12.34", "5.00", "5.0"}
                             << QStringList{"bar", ordC, ordC, ordC, ordC, degC, degC}
                             << QStringList{"0", "1", "2", "3", "4", "5"} << 1.0f;
    }
    void unitsOnTheStatusPage() {
        QFETCH(QString, units);
        QFETCH(QStringList, values);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, pressureTicks);
        QFETCH(float, cToF);
        QVERIFY(test::seedNetwork({{7, ""}}));
        // The external input is marked present so the second temperature label shows a value.
        mod().nodeForUpdate(NodeNumber(1)).extTempPresent = true;
        line.setValue(7, REG_PRESSURE_ABS, 1861);
        line.setValue(7, REG_EVAP_TEMP, -500);
        line.setValue(7, REG_CALC_SUPERHEAT, 500);
        line.setValue(7, REG_EXT_TEMP, 1234);
        ConsoleWindow& c = test::pollingConsole();

        test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
        // Units are applied first, then one status tick reads the registers and draws them in
        // those units.
        c.onUnitsChosen();
        c.onStatusPollTick();

        QCOMPARE((QStringList{test::control<QLabel>(c, "lblMeasurePrus").text(),
                              test::control<QLabel>(c, "lblMsgTemp").text(),
                              test::control<QLabel>(c, "lblMsgSecondTemp").text(),
                              test::control<QLabel>(c, "lblCalSH").text(),
                              test::control<QLabel>(c, "lblTargetSh").text()}),
                 values);
        QStringList shown{test::control<QLabel>(c, "lblPressureUnit").text()};
        for (int i = 0; i < 6; ++i)
            shown << test::control<QLabel>(c, "lblC_F", i).text();
        QCOMPARE(shown, captions);
        QCOMPARE(c.unitsView().pressureTicks, pressureTicks);
        QCOMPARE(c.C_to_F(), cToF);
        QCOMPARE(c.appliedUnitsText(), units);
    }

    void superheatEntriesFollowTheUnits() {
        QVERIFY(test::seedNetwork({{7, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        const auto choose = [&c](const QString& units) {
            test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
            c.onUnitsChosen();
            return QStringList{test::control<QLineEdit>(c, "txtCFSuperheat").text(),
                               test::control<QLineEdit>(c, "txtFloodCtrlSH").text()};
        };

        // The set point as read (9.0 degF) and the flood control design value 3, both from degF.
        QCOMPARE(choose(Units::kSI1Text), (QStringList{"5.0", "1.7"}));
        test::control<QLineEdit>(c, "txtCFSuperheat").setText("5");
        test::control<QLineEdit>(c, "txtFloodCtrlSH").setText("3");
        // SI1 to SI2 keeps both entries untouched because both use Celsius; going to IMP
        // multiplies by 1.8 (5 to 9.0, 3 to 5.4).
        QCOMPARE(choose(Units::kSI2Text), (QStringList{"5", "3"}));
        QCOMPARE(choose(Units::kIMPText), (QStringList{"9.0", "5.4"}));
        // Choosing IMP again converts nothing, so a repeated choice never scales twice.
        QCOMPARE(choose(Units::kIMPText), (QStringList{"9.0", "5.4"}));
        // Back to SI1 divides by 1.8: 9.0 to 5.0 and 5.4 to 3.0.
        QCOMPARE(choose(Units::kSI1Text), (QStringList{"5.0", "3.0"}));
        // SI1 range captions; the superheat range label keeps its text but stays hidden.
        QCOMPARE(test::control<QLabel>(c, "lblSHRange").text(), QString("[0.5 - 25]"));
        QCOMPARE(test::control<QLabel>(c, "lblFloodCtrlRange").text(), QString("[-10 - 10]"));
        QVERIFY(test::control<QLabel>(c, "lblSHRange").isHidden());
    }

    // ---- Ending ----

    void exitClosesThePortAndEndsTheProgram() {
        QVERIFY(test::seedNetwork({{2, ""}}));
        // The hub is loaded as well so the test can show that exit unloads both forms.
        Forms::get<HubWindow>();
        ConsoleWindow& c = test::pollingConsole();
        QVERIFY(c.masterForTest().isOpen());

        // Exit closes the port, requests the end of the program, and unloads the console and the
        // hub.
        c.onExitClicked();

        QVERIFY(!c.masterForTest().isOpen());
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<ConsoleWindow>());
        QVERIFY(!Forms::isLoaded<HubWindow>());
        // Once pending events have run, the port can be opened again by another holder.
        test::settle();
        // The port is free for the next holder.
        QVERIFY(test::portIsFree());
    }

    void closeBoxEndsTheProgram() {
        QVERIFY(test::seedNetwork({{2, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        c.show();
        QVERIFY(c.masterForTest().isOpen());

        // Closing the window by its close box does what the Exit button does for the port, the
        // program and the console form.
        c.close();

        QVERIFY(!c.masterForTest().isOpen());
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<ConsoleWindow>());
    }

    // ---- The whole road ----

    void fromThePortWindowToPolling() {
        QVERIFY(test::seedNetwork({{2, "Line 1"}, {4, ""}}));
        // Device 4 gets a PWM value so the last check can follow it into node 2's plot data as
        // 33.3.
        line.setValue(4, REG_VALVE_PWM, 3333);

        PortWindow& port = Forms::get<PortWindow>();
        port.show();
        // Port 1 is typed into the multi-node field before Next.
        test::control<QLineEdit>(port, "txtPortNumForMulti").setText("1");
        port.onNextClicked();
        test::settle();
        HubWindow& hub = Forms::get<HubWindow>();
        QVERIFY(hub.isVisible());
        // The hub counts the two seeded nodes.
        QCOMPARE(mod().nodeCount, qint16(2));

        hub.onSurveyClicked();
        // The survey finishes asynchronously; the test waits up to 5 s for the log viewer to load.
        QTRY_VERIFY_WITH_TIMEOUT(Forms::isLoaded<SurveyLogViewer>(), 5000);
        Forms::get<SurveyLogViewer>().onGoToMainClicked();
        test::settle();

        ConsoleWindow& c = Forms::get<ConsoleWindow>();
        QVERIFY(c.isVisible());
        QVERIFY(!hub.isVisible());
        QCOMPARE(itemTexts(test::control<QComboBox>(c, "cboNodes")), (QStringList{"002_Line 1", "004"}));
        // The port passes from the hub to the console: the hub's master is closed and the
        // console's is open.
        QVERIFY(!hub.master.isOpen());
        QVERIFY(c.masterForTest().isOpen());

        // The start-up step on its own timer, then the operator opens the Status page.
        QTRY_VERIFY_WITH_TIMEOUT(!c.startupTimer.enabled(), 5000);
        line.clearRequests();
        // Opening the Status page with two nodes starts round polling.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        // Both controllers read in turn; after the first cycle node 1's values stand on the page.
        QTRY_VERIFY_WITH_TIMEOUT(c.firstPollRoundDone() == 1 &&
                                     test::control<QLabel>(c, "lblValvecommand").text() == "45.0",
                                 5000);
        // One controller after the other. The paused marker moved the cycle's cursor meanwhile, so
        // either may come first, and how many reads went out by now depends on the machine's pace.
        const QList<int> ids = requestedIds(line);
        QVERIFY(ids.size() >= 2);
        // Every read goes to device 2 or 4 and no device is read twice in a row.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QVERIFY(ids.at(i) == 2 || ids.at(i) == 4);
            QVERIFY(i == 0 || ids.at(i) != ids.at(i - 1));
        }
        QCOMPARE(line.requests().first().count, 9); // the survey found the external input
        // Raw PWM 3333 ends up in the plot data as 33.3.
        QTRY_COMPARE_WITH_TIMEOUT(mod().node(NodeNumber(2)).plot.pwm, 33.3f, 5000);
        // The whole run ends without any exit request.
        QVERIFY(!AppExit::requested());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot; the moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestConsole)
#include "tst_console.moc"
