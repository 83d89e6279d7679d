/*
 * Tests the batch window that writes basic parameters to each chosen controller on a simulated
 * line, one controller per tick of the window's pass timer. Each write is a four-register block at
 * 31 holding the mode, the refrigerant number, 24 and the set point; in sensor mode a valve
 * command at 41 follows it. Each test loads the window through Forms and picks rows with choose,
 * which confirms the choice as Ok does. It then clicks Set and steps the pass with onPassTick or
 * runs it to the end with runPass. Results are read from the requests the line recorded, the
 * prompts shown and the node cache of the communication module. init reseeds the network with IDs
 * 3, 5 and 9 before each test, so row indexes 0, 1 and 2 always stand for those IDs.
 */
#include "ConsoleTestData.h"

#include "console/BatchBasicWindow.h"
#include "console/BatchSettings.h"
#include "console/BatchWindow.h"
#include "hub/HubWindow.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"
#include "units/DisplayUnits.h"

#include "SimLine.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace zelk;
using test::choose;
using test::control;
using test::pickUnits;
using test::requestsOf;
using test::trace;

namespace {

// On the line: three listed controllers and one (12) that no list names.
const QList<int> kLineIds = {3, 5, 9, 12};
// The whole text of the completion prompt when every chosen node took all of its writes; failed
// nodes add a second line.
const QString kDone = QStringLiteral("Basic parameters setup done");
// The prompt expected once for each chosen ID that has no node in the node table, shown at that
// ID's tick and before the completion message.
const QString kNoNode = QStringLiteral("System10 Error 9  Subscript out of range");

// The completion message of a pass in which the nodes given were not fully written.
QString doneWithout(const QString& ids) {
    // IDs are three-digit and comma-separated in the order of the pass, as in doneWithout("003,
    // 009").
    return kDone + QStringLiteral("\nNot fully written: DeviceID ") + ids;
}

// "Set", which checks the boxes and starts a pass.
QPushButton& setButton(const BatchBasicWindow& w) {
    // The button is looked up by this object name, which starts with "lbl" although the control is
    // a button.
    return control<QPushButton>(w, "lblConfigSet");
}

// Ticks until the pass has completed; the number of ticks it took.
int runPass(BatchBasicWindow& w) {
    // The count includes the final tick that shows the completion message. A pass over n nodes,
    // one tick each, returns n + 1, so two chosen nodes give 3.
    return test::runPass(w.passTimer(), [&w] { w.onPassTick(); });
}

} // namespace

// The simulated line, the scripted prompts, env and mod() come from test::LineTest; each test
// starts through beginTest with the network seeded by init.
class TestBatchBasic : public QObject, protected test::LineTest {
    Q_OBJECT

    BatchBasicWindow& window() {
        // Forms::get returns the loaded window or loads a new one. A test that closed the window
        // therefore gets a fresh instance whose node list is read again.
        BatchBasicWindow& w = Forms::get<BatchBasicWindow>();
        w.show();
        return w;
    }

    // One chosen node (ID 3) written in the units and with the set point given; register 34 and the
    // cached set point.
    std::pair<qint16, QString> writeSetpoint(const QString& units, const QString& setpoint) {
        BatchBasicWindow& w = window();
        pickUnits(w, units);
        control<QLineEdit>(w, "txtCFSuperheat").setText(setpoint);
        choose(w, {0});
        setButton(w).click();
        runPass(w);
        // One chosen node in control mode sends exactly one request. values[3] is the fourth
        // register of the block at 31, that is, register 34.
        const QList<sim::SimRequest> requests = line.requests();
        // The sentinel -1 and the null string make the caller's comparisons fail whenever the pass
        // did not send that single four-value block.
        if (requests.size() != 1 || requests[0].values.size() != 4)
            return {qint16(-1), QString()};
        // ID 3 is the first row of the seeded table, so its cache sits at NodeNumber(1).
        return {requests[0].values[3], superheatText(mod().node(NodeNumber(1)).targetSH)};
    }

private slots:
    // ID 12 is answered on the line but never listed, so any request to it would show up in the
    // trace.
    void initTestCase() { startLine(kLineIds); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        // Only 5 carries a name, so its row reads "005_Line 2" while the others show just the
        // padded ID.
        QVERIFY(test::seedNetwork({{3, ""}, {5, "Line 2"}, {9, ""}}));
        // The hub builds the table at its load, before any batch window can open.
        buildRefrigerantTable();
    }

    void cleanup() { endTest(); }

    // ---- Load ----

    void loadShowsTheDefaults() {
        BatchBasicWindow& w = window();
        QListWidget& list = control<QListWidget>(w, "cboNodesList");

        QCOMPARE(w.windowTitle(), windowCaption());
        // The window opens in imperial units, so the caption reads °F and the range label gives
        // the imperial bounds.
        QCOMPARE(control<QComboBox>(w, "cboUnits").currentText(), Units::kIMPText);
        QCOMPARE(w.appliedUnitsText(), Units::kIMPText);
        QCOMPARE(control<QLabel>(w, "lblC_F", 3).text(), QString("\u00B0F"));
        // The range text is filled in at load but stays hidden until a Set fails its check.
        QCOMPARE(control<QLabel>(w, "lblSHRange").text(), QString("[0.9 - 45]"));
        QVERIFY(control<QLabel>(w, "lblSHRange").isHidden());
        QVERIFY(control<QLabel>(w, "lblValveCmdBValidate").isHidden());
        // Option index 3 is R404A, which goes out as controller number 2 in the block.
        QVERIFY(control<QRadioButton>(w, "OptRefrigerant", 3).isChecked());
        QCOMPARE(control<QRadioButton>(w, "OptRefrigerant", 3).text(), QString("R404A"));
        QVERIFY(control<QRadioButton>(w, "OptSHCMode", 0).isChecked());
        // 9 °F is the default set point, which is 5 K and is written as 500.
        QCOMPARE(control<QLineEdit>(w, "txtCFSuperheat").text(), QString("9"));
        QVERIFY(control<QLineEdit>(w, "txtCFSuperheat").isEnabled());
        QCOMPARE(control<QLineEdit>(w, "txtValveCommand").text(), QString("5"));
        // In control mode the valve command is disabled and the frequency field is hidden; its 24
        // is still written as the third register.
        QVERIFY(!control<QLineEdit>(w, "txtValveCommand").isEnabled());
        QCOMPARE(control<QLineEdit>(w, "txtModeFrequency").text(), QString("24"));
        QVERIFY(control<QLineEdit>(w, "txtModeFrequency").isHidden());

        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), QString("003"));
        QCOMPARE(list.item(1)->text(), QString("005_Line 2"));
        QCOMPARE(list.item(2)->text(), QString("009"));
        // Every row starts selected, yet chosenCount is 0 and Set is disabled: a selection chooses
        // nothing until it is confirmed.
        QCOMPARE(list.selectedItems().size(), 3);
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(!setButton(w).isEnabled());
        QVERIFY(!w.passTimer().enabled());
        // The timer fires once a second and stays off until a Set is accepted.
        QCOMPARE(w.passTimer().interval(), 1000);
        QCOMPARE(w.chosenCount(), 0);
    }

    void selectionEnablesSetOnlyAfterOk() {
        BatchBasicWindow& w = window();
        // choose takes row indexes. Clicking row 2 before row 0 still yields the IDs in list
        // order.
        choose(w, {2, 0});
        QVERIFY(setButton(w).isEnabled());
        QCOMPARE(w.chosenIds(), QList<qint16>({3, 9})); // list order, not click order

        // Selecting directly on the list without Ok disables Set and leaves the confirmed IDs as
        // they were.
        control<QListWidget>(w, "cboNodesList").item(1)->setSelected(true);
        QVERIFY(!setButton(w).isEnabled());
        QCOMPARE(w.chosenIds(), QList<qint16>({3, 9}));
    }

    void chosenIdsComeFromTheItemsNotTheirText() {
        BatchBasicWindow& w = window();
        QListWidget& list = control<QListWidget>(w, "cboNodesList");
        // The text is only shown: what an item stands for was fixed when the list was filled.
        list.item(0)->setText("abc");
        // Row 2 now shows the text of ID 5 but still stands for 9, and row 0 still stands for 3.
        list.item(2)->setText("005_Line 2");
        choose(w, {0, 2});
        QCOMPARE(w.chosenIds(), QList<qint16>({3, 9}));
    }

    // ---- The pass ----

    void passWritesEachChosenNodeOnePerTick() {
        BatchBasicWindow& w = window();
        // Option index 1 is R22, which the block carries as controller number 6.
        control<QRadioButton>(w, "OptRefrigerant", 1).click(); // R22, number 6
        choose(w, {0, 2});
        // Set only starts the timer and shows the wait cursor; no request goes out before the
        // first tick.
        setButton(w).click();
        QVERIFY(w.passTimer().enabled());
        QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
        QVERIFY(line.requests().isEmpty()); // nothing before the first tick

        w.onPassTick();
        // Trace entries read: device ID, function 16 at register 31, then mode 1 for control,
        // refrigerant 6, 24, and the set point in K times 100 (9 °F / 1.8 = 5 K, giving 500).
        QCOMPARE(trace(line), QStringList({"3:fc16@31=1,6,24,500"}));
        // The port opened at the first tick stays open between the ticks of a pass.
        QVERIFY(w.master.isOpen());

        w.onPassTick();
        QCOMPARE(trace(line), QStringList({"3:fc16@31=1,6,24,500", "9:fc16@31=1,6,24,500"}));
        QVERIFY(prompts->texts().isEmpty());

        // The third tick finds no node left. It shows the completion prompt under the program
        // title, stops the timer, closes the port and restores the arrow cursor.
        w.onPassTick();
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        QCOMPARE(prompts->requests().last().title, Prompts::programTitle());
        QVERIFY(!w.passTimer().enabled());
        QVERIFY(!w.master.isOpen());
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // Only the two chosen nodes were written: 5 was not chosen and 12 is not listed.
        QCOMPARE(line.requests().size(), 2); // none to 5, none to 12

        const CommunicationModule& m = mod();
        // NodeNumber is the position in the node table: 1 and 3 are IDs 3 and 9, and 2 is ID 5,
        // which keeps the cached R404A.
        for (const int node : {1, 3}) {
            QCOMPARE(refrigerantText(m.node(NodeNumber(node)).refrigerant), QString("R22"));
            QCOMPARE(deviceModeText(m.node(NodeNumber(node)).mode), QString("Superheat Control"));
            QCOMPARE(superheatText(m.node(NodeNumber(node)).targetSH), QString("5")); // 9 degF is 5 K
        }
        QCOMPARE(refrigerantText(m.node(NodeNumber(2)).refrigerant), QString("R404A"));
        QCOMPARE(superheatText(m.node(NodeNumber(2)).targetSH), QString("5"));
    }

    void timerDrivesThePass() {
        BatchBasicWindow& w = window();
        choose(w, {1});
        setButton(w).click();
        // The real timer drives this pass; two ticks at 1000 ms fit within QTRY_COMPARE's default
        // wait.
        QTRY_COMPARE(prompts->texts(), QStringList({kDone}));
        QCOMPARE(trace(line), QStringList({"5:fc16@31=1,2,24,500"}));
        QVERIFY(!w.passTimer().enabled());
    }

    void sensorModeWritesTheValveCommandAfterTheBlock() {
        BatchBasicWindow& w = window();
        QLineEdit& valveCommand = control<QLineEdit>(w, "txtValveCommand");
        QLineEdit& setPoint = control<QLineEdit>(w, "txtCFSuperheat");
        // Sensor mode enables the valve command and disables the set point; switching back to
        // control reverses both.
        control<QRadioButton>(w, "OptSHCMode", 1).click();
        QVERIFY(valveCommand.isEnabled());
        QVERIFY(!setPoint.isEnabled());
        valveCommand.setText("50.125");
        setPoint.setText("abc"); // not checked, not written in sensor mode
        choose(w, {0});
        setButton(w).click();
        // Two ticks are needed: the block and the valve command go out in the same tick, and a
        // second tick finishes the pass.
        QCOMPARE(runPass(w), 2);

        // The sensor block carries mode 2 and 500 in register 34 even with "abc" in the set point
        // box. The valve command goes out times 100, so 50.125 arrives as 5012 by function 6 at
        // 41.
        QCOMPARE(trace(line), QStringList({"3:fc16@31=2,2,24,500", "3:fc6@41=5012"}));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Sensor"));
        // A sensor write leaves the target superheat cache untouched; the 5 is the cached value
        // from before the pass.
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5")); // left alone

        control<QRadioButton>(w, "OptSHCMode", 0).click();
        QVERIFY(!valveCommand.isEnabled());
        QVERIFY(setPoint.isEnabled());
    }

    void silentControllerIsSkippedAndNamedAtTheEnd() {
        // ID 5 receives its requests but never answers.
        line.setFault(5, sim::Fault::Silent);
        BatchBasicWindow& w = window();
        control<QRadioButton>(w, "OptRefrigerant", 4).click(); // R407A
        choose(w, {0, 1, 2});
        setButton(w).click();

        // The silent node still uses only one tick, so three nodes take four ticks.
        QCOMPARE(runPass(w), 4);
        QCOMPARE(requestedIdsOf(line), QList<int>({3, 5, 9}));
        // The request to 5 is recorded as sent but unanswered, and the pass moves on to 9.
        QVERIFY(!line.requests()[1].answered);
        QCOMPARE(prompts->texts(), QStringList({doneWithout("005")}));
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), QString("R407A"));
        QCOMPARE(refrigerantText(mod().node(NodeNumber(2)).refrigerant),
                 QString("R404A")); // the silent one keeps its cache
        QCOMPARE(refrigerantText(mod().node(NodeNumber(3)).refrigerant), QString("R407A"));
    }

    void refusedWriteLeavesTheCache() {
        // ID 3 answers every request with an exception, here with code 2.
        line.setFault(3, sim::Fault::Exception, 2);
        BatchBasicWindow& w = window();
        control<QRadioButton>(w, "OptSHCMode", 1).click();
        choose(w, {0});
        setButton(w).click();
        runPass(w);
        // A refused block stops that node's writes, so no valve command follows it.
        QCOMPARE(trace(line), QStringList({"3:fc16@31=2,2,24,500"})); // no valve command after a refusal
        // The mode cache keeps its control default because the block was not taken.
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Control"));
        QCOMPARE(prompts->texts(), QStringList({doneWithout("003")}));
    }

    // The completion message names every node that did not take all of its write; the pass and the
    // caches are as without it.
    void completionNamesTheNodesNotFullyWritten_data() {
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<int>("refusingId");        // answers with an exception; 0: none
        QTest::addColumn<int>("silentId");          // does not answer; 0: none
        QTest::addColumn<int>("droppedAfterBlock"); // takes the block, then falls silent; 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("modes"); // the mode cached for 3, 5, 9 afterwards
        const QString c = QStringLiteral("Superheat Control");
        const QString s = QStringLiteral("Superheat Sensor");
        // With no fault in sensor mode, every node takes both the block and the valve command and
        // caches the sensor mode.
        QTest::newRow("every node written") << true << 0 << 0 << 0 << kDone << QStringList({s, s, s});
        // The block was taken, so the cache follows it, as it always has.
        QTest::newRow("valve command not taken")
            << true << 0 << 0 << 9 << doneWithout("009") << QStringList({s, s, s});
        // In control mode, 3 refuses and 9 stays silent. Both are named in the order of the pass,
        // and all modes stay at control.
        QTest::newRow("two nodes, in the order of the pass")
            << false << 3 << 9 << 0 << doneWithout("003, 009") << QStringList({c, c, c});
        // 5 refuses its block and keeps control. 3 takes its block and then misses the valve
        // command, so it is named while caching sensor.
        QTest::newRow("one refused, one silent after its block")
            << true << 5 << 0 << 3 << doneWithout("003, 005") << QStringList({s, c, s});
    }
    void completionNamesTheNodesNotFullyWritten() {
        QFETCH(bool, sensor);
        QFETCH(int, refusingId);
        QFETCH(int, silentId);
        QFETCH(int, droppedAfterBlock);
        QFETCH(QString, message);
        QFETCH(QStringList, modes);
        if (refusingId)
            line.setFault(refusingId, sim::Fault::Exception, 4);
        if (silentId)
            line.setFault(silentId, sim::Fault::Silent);
        if (droppedAfterBlock)
            line.setSilentFromTry(droppedAfterBlock, 2);
        BatchBasicWindow& w = window();
        if (sensor)
            control<QRadioButton>(w, "OptSHCMode", 1).click();
        choose(w, {0, 1, 2});
        setButton(w).click();

        // Three nodes take four ticks whatever the faults, because a failed node never takes a
        // second tick.
        QCOMPARE(runPass(w), 4);

        QCOMPARE(prompts->texts(), QStringList({message}));
        // In sensor mode the default valve command "5" goes out as 500 at 41 after each block.
        const QStringList perNode = sensor ? QStringList({"%1:fc16@31=2,2,24,500", "%1:fc6@41=500"})
                                           : QStringList({"%1:fc16@31=1,2,24,500"});
        QStringList expected;
        // A refusing or silent node gets the block only. The node dropped after its block still
        // appears with both requests, since the trace records requests sent whether or not they
        // were answered.
        for (const int id : {3, 5, 9})
            expected += requestsOf(id == refusingId || id == silentId ? perNode.mid(0, 1) : perNode,
                                   {QString::number(id)});
        QCOMPARE(trace(line), expected);
        QCOMPARE((QStringList{deviceModeText(mod().node(NodeNumber(1)).mode),
                              deviceModeText(mod().node(NodeNumber(2)).mode),
                              deviceModeText(mod().node(NodeNumber(3)).mode)}),
                 modes);
    }

    void nodesNamedAreThoseOfTheLatestPass() {
        line.setFault(5, sim::Fault::Silent);
        BatchBasicWindow& w = window();
        choose(w, {0, 1, 2});
        setButton(w).click();
        runPass(w);
        QCOMPARE(prompts->texts(), QStringList({doneWithout("005")}));

        // A node that failed and is written again after "Ok" counts by that write.
        setButton(w).click();
        // Set starts the pass over: the first tick writes 3, the second tries 5 and fails again.
        w.onPassTick();
        w.onPassTick(); // 5 fails again
        line.clearFaults(5);
        // Ok with only row 1 starts the pass over on ID 5 and forgets the earlier failure. 5 now
        // answers, so the second message is the plain completion text.
        choose(w, {1});
        runPass(w); // 5 again, then done
        QCOMPARE(prompts->texts(), QStringList({doneWithout("005"), kDone}));
    }

    void setpointEncoding_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("setpoint");
        QTest::addColumn<int>("register34");
        QTest::addColumn<QString>("cached");
        // 2.3 must give 230. Multiplying in binary floating point and then dropping the fraction
        // would give 229.
        QTest::newRow("SI 2.3 is 2.30, not cut by binary rounding")
            << Units::kSI1Text << "2.3" << 230 << "2.3";
        QTest::newRow("SI 0.5") << Units::kSI1Text << "0.5" << 50 << "0.5";
        QTest::newRow("SI 25") << Units::kSI1Text << "25" << 2500 << "25";
        // For the set point the second SI item works like the first: 5 is 5 K and is written as
        // 500.
        QTest::newRow("SI2 5") << Units::kSI2Text << "5" << 500 << "5";
        // Imperial entries are degree differences, divided by 1.8: 9 °F is 5 K, written as 500.
        QTest::newRow("IMP 9") << Units::kIMPText << "9" << 500 << "5";
        // 10 / 1.8 = 5.555… K. The register gets 555 with the fraction dropped, while the cache
        // keeps 15 significant digits.
        QTest::newRow("IMP 10") << Units::kIMPText << "10" << 555 << "5.55555555555556";
        // 45 °F, the top of the imperial range, is 25 K, the top of the SI range.
        QTest::newRow("IMP 45") << Units::kIMPText << "45" << 2500 << "25";
        QTest::newRow("IMP 0.9") << Units::kIMPText << "0.9" << 50 << "0.5";
    }

    void setpointEncoding() {
        QFETCH(QString, units);
        QFETCH(QString, setpoint);
        QFETCH(int, register34);
        QFETCH(QString, cached);
        const auto [written, stored] = writeSetpoint(units, setpoint);
        QCOMPARE(int(written), register34);
        QCOMPARE(stored, cached);
    }

    void refrigerantOption_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        // The options are ordered for the screen, the numbers by the controllers' table.
        const QList<std::pair<const char*, int>> table = {
            {"R410A", 1},  {"R22", 6},    {"R134A", 4},  {"R404A", 2},  {"R407A", 3},  {"R407C", 7},
            {"R407F", 8},  {"R417A", 9},  {"R422A", 10}, {"R422D", 11}, {"R427A", 12}, {"R438A", 13},
            {"R448A", 14}, {"R449A", 15}, {"R450A", 16}, {"R507A", 17}, {"R513A", 18}};
        // Row i is option index i, so the table order must match the order of the options on
        // screen.
        for (int i = 0; i < table.size(); ++i)
            QTest::newRow(table[i].first) << i << QString(table[i].first) << table[i].second;
    }

    void refrigerantOption() {
        QFETCH(int, option);
        QFETCH(QString, caption);
        QFETCH(int, number);
        BatchBasicWindow& w = window();
        QCOMPARE(control<QRadioButton>(w, "OptRefrigerant", option).text(), caption);
        control<QRadioButton>(w, "OptRefrigerant", option).click();
        // Row 2 is ID 9, whose cache is NodeNumber(3).
        choose(w, {2});
        setButton(w).click();
        runPass(w);
        QCOMPARE(line.requests().size(), 1);
        QCOMPARE(int(line.requests()[0].values[1]), number);
        QCOMPARE(refrigerantText(mod().node(NodeNumber(3)).refrigerant), caption);
    }

    // ---- Validation ----

    void validation_data() {
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("setpoint");
        QTest::addColumn<QString>("valve");
        QTest::addColumn<bool>("setpointHint");
        QTest::addColumn<bool>("valveHint");
        const QString si = Units::kSI1Text;
        const QString imp = Units::kIMPText;
        // The set point range is 0.5 to 25 in SI and 0.9 to 45 in imperial, bounds included.
        QTest::newRow("SI 0.49") << false << si << "0.49"
                                 << "5" << true << false;
        QTest::newRow("SI 25.01") << false << si << "25.01"
                                  << "5" << true << false;
        QTest::newRow("SI 0.5") << false << si << "0.5"
                                << "5" << false << false;
        QTest::newRow("IMP 0.8") << false << imp << "0.8"
                                 << "5" << true << false;
        QTest::newRow("IMP 45.1") << false << imp << "45.1"
                                  << "5" << true << false;
        // 30 passes as °F (16.7 K) but fails as K, so the check follows the units chosen.
        QTest::newRow("IMP 30 passes") << false << imp << "30"
                                       << "5" << false << false;
        QTest::newRow("SI 30 fails") << false << si << "30"
                                     << "5" << true << false;
        // Blank text, letters and a number followed by letters all fail; the whole entry must be a
        // number.
        QTest::newRow("blank") << false << imp << "   "
                               << "5" << true << false;
        QTest::newRow("letters") << false << imp << "abc"
                                 << "5" << true << false;
        QTest::newRow("number then letters") << false << imp << "5abc"
                                             << "5" << true << false;
        // The valve command must be a number from 2 to 95 inclusive; 1.9 and 95.5 fail.
        QTest::newRow("valve blank") << true << imp << "9"
                                     << "" << false << true;
        QTest::newRow("valve letters") << true << imp << "9"
                                       << "x" << false << true;
        QTest::newRow("valve 1.9") << true << imp << "9"
                                   << "1.9" << false << true;
        QTest::newRow("valve 95.5") << true << imp << "9"
                                    << "95.5" << false << true;
        QTest::newRow("valve 2") << true << imp << "9"
                                 << "2" << false << false;
        QTest::newRow("valve 95") << true << imp << "9"
                                  << "95" << false << false;
        // In sensor mode the set point is not checked, so "abc" does not stop the Set.
        QTest::newRow("sensor ignores set point") << true << imp << "abc"
                                                  << "50" << false << false;
    }

    void validation() {
        QFETCH(bool, sensor);
        QFETCH(QString, units);
        QFETCH(QString, setpoint);
        QFETCH(QString, valve);
        QFETCH(bool, setpointHint);
        QFETCH(bool, valveHint);
        BatchBasicWindow& w = window();
        control<QRadioButton>(w, "OptSHCMode", sensor ? 1 : 0).click();
        pickUnits(w, units);
        control<QLineEdit>(w, "txtCFSuperheat").setText(setpoint);
        control<QLineEdit>(w, "txtValveCommand").setText(valve);
        choose(w, {0});

        setButton(w).click();

        // A hint shows exactly when its field fails, and the timer starts only when neither hint
        // shows.
        QCOMPARE(!control<QLabel>(w, "lblSHRange").isHidden(), setpointHint);
        QCOMPARE(!control<QLabel>(w, "lblValveCmdBValidate").isHidden(), valveHint);
        QCOMPARE(w.passTimer().enabled(), !setpointHint && !valveHint);
        // No tick has run, so even accepted values have not been sent yet.
        QVERIFY(line.requests().isEmpty());
    }

    void hintStaysUntilTheNextSet() {
        BatchBasicWindow& w = window();
        QLabel& setPointHint = control<QLabel>(w, "lblSHRange");
        choose(w, {0});
        control<QLineEdit>(w, "txtCFSuperheat").setText("0.1");
        setButton(w).click();
        QVERIFY(!setPointHint.isHidden());
        control<QLineEdit>(w, "txtCFSuperheat").setText("9");
        // Editing the field does not hide the hint; only the next Set checks it again.
        QVERIFY(!setPointHint.isHidden());
        setButton(w).click();
        QVERIFY(setPointHint.isHidden());
        QVERIFY(w.passTimer().enabled());
    }

    // ---- Units ----

    void unitsChoiceConvertsTheSetpoint() {
        BatchBasicWindow& w = window();
        QLineEdit& setPoint = control<QLineEdit>(w, "txtCFSuperheat");
        // Changing units converts the entry in place: 9.0 °F becomes 5.0 °C. Moving between the SI
        // items leaves it alone, and returning to imperial gives 9.0 back.
        setPoint.setText("9.0");
        pickUnits(w, Units::kSI1Text);
        QCOMPARE(setPoint.text(), QString("5.0"));
        QCOMPARE(control<QLabel>(w, "lblC_F", 3).text(), QString("\u00B0C"));
        // The range label follows the units: SI shows [0.5 - 25].
        QCOMPARE(control<QLabel>(w, "lblSHRange").text(), QString("[0.5 - 25]"));

        pickUnits(w, Units::kSI2Text);
        QCOMPARE(setPoint.text(), QString("5.0"));

        pickUnits(w, Units::kIMPText);
        QCOMPARE(setPoint.text(), QString("9.0"));
        QCOMPARE(control<QLabel>(w, "lblC_F", 3).text(), QString("\u00B0F"));
        QCOMPARE(control<QLabel>(w, "lblSHRange").text(), QString("[0.9 - 45]"));
    }

    void arrowKeyMovesFromTheUnitsShown() {
        BatchBasicWindow& w = window();
        QComboBox& unitsBox = control<QComboBox>(w, "cboUnits");
        QCOMPARE(unitsBox.currentIndex(), unitsBox.findText(Units::kIMPText));
        // Up from the imperial item is a choice of the item above it, as a click on it would be.
        QTest::keyClick(&unitsBox, Qt::Key_Up);
        QCOMPARE(unitsBox.currentText(), Units::kSI2Text);
        QCOMPARE(w.appliedUnitsText(), Units::kSI2Text);
        QCOMPARE(control<QLineEdit>(w, "txtCFSuperheat").text(), QString("5.0"));
        QCOMPARE(control<QLabel>(w, "lblC_F", 3).text(), QString("\u00B0C"));
    }

    // The units are chosen from the list only: keys typed into the box change nothing, so "Set"
    // writes the set point in the units its caption shows. Were a typed text taken, the captions
    // would stay as they were while the write took the entry for K.
    void typedKeysOnTheUnitsChangeNothing_data() {
        QTest::addColumn<QString>("picked"); // from the list, before the typing
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("setpoint");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("written"); // the request of node ID 3
        QTest::addColumn<QString>("targetSH");
        const QString imp = Units::kIMPText;
        const QString si = Units::kSI1Text;
        QTest::newRow("letters after the imperial item") << imp << "xyz"
                                                         << "9"
                                                         << "\u00B0F"
                                                         << "3:fc16@31=1,2,24,500"
                                                         << "5";
        QTest::newRow("an SI item's text over the imperial item") << imp << si << "9"
                                                                  << "\u00B0F"
                                                                  << "3:fc16@31=1,2,24,500"
                                                                  << "5";
        // 30 is valid only as °F, so its acceptance shows the imperial choice still applies: 30 /
        // 1.8 = 16.67 K, written as 1666.
        QTest::newRow("a word over the imperial item, in its range only there") << imp << "psi please"
                                                                                << "30"
                                                                                << "\u00B0F"
                                                                                << "3:fc16@31=1,2,24,1666"
                                                                                << "16.6666666666667";
        QTest::newRow("the imperial item's text over an SI item") << si << imp << "5"
                                                                  << "\u00B0C"
                                                                  << "3:fc16@31=1,2,24,500"
                                                                  << "5";
    }

    void typedKeysOnTheUnitsChangeNothing() {
        QFETCH(QString, picked);
        QFETCH(QString, typed);
        QFETCH(QString, setpoint);
        QFETCH(QString, caption);
        QFETCH(QString, written);
        QFETCH(QString, targetSH);
        BatchBasicWindow& w = window();
        QComboBox& unitsBox = control<QComboBox>(w, "cboUnits");
        pickUnits(w, picked);
        control<QLineEdit>(w, "txtCFSuperheat").setText(setpoint);

        // The keys are typed straight into the combo box.
        QTest::keyClicks(&unitsBox, typed);

        // The current item, the applied units, the caption and the entry all stay as they were
        // picked.
        QCOMPARE(unitsBox.currentText(), picked);
        QCOMPARE(w.appliedUnitsText(), picked);
        QCOMPARE(control<QLabel>(w, "lblC_F", 3).text(), caption);
        QCOMPARE(control<QLineEdit>(w, "txtCFSuperheat").text(), setpoint);

        choose(w, {0});
        setButton(w).click();
        // The entry passes the range check of the picked units, so no hint shows.
        QVERIFY(control<QLabel>(w, "lblSHRange").isHidden());
        runPass(w);
        QCOMPARE(trace(line), QStringList({written}));
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), targetSH);
    }

    // ---- Edge cases of the pass ----

    void okWithNothingChosenOpensNoPort() {
        // Were the port opened, the missing device would say so.
        test::SimLineFixture::mapPort(1, env->file("no-such-port"));
        BatchBasicWindow& w = window();
        // Confirming an empty choice still enables Set.
        choose(w, {});
        QVERIFY(setButton(w).isEnabled());
        setButton(w).click();

        // A single tick finishes an empty pass without opening the mapped port; an attempt to open
        // it would have prompted.
        w.onPassTick();
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        QVERIFY(!w.passTimer().enabled());
        QVERIFY(line.requests().isEmpty());
    }

    void portThatCannotOpenIsTriedAtEveryTick() {
        test::SimLineFixture::mapPort(1, env->file("no-such-port"));
        BatchBasicWindow& w = window();
        choose(w, {0, 2});
        setButton(w).click();
        // Each node's tick tries to open the port again and prompts on failure, so two nodes take
        // three ticks and both are named at the end.
        QCOMPARE(runPass(w), 3);
        QCOMPARE(prompts->texts(),
                 QStringList({test::missingPortText(1), test::missingPortText(1), doneWithout("003, 009")}));
        // No write reached node 3, so its cache keeps 5.
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5"));
    }

    void tickDueInsideAMessageBoxDoesNothing() {
        test::SimLineFixture::mapPort(1, env->file("no-such-port"));
        BatchBasicWindow& w = window();
        choose(w, {0, 2});
        setButton(w).click();
        // insideNextBox runs while the next prompt is up. The two ticks fired there must do
        // nothing, or they would advance the pass and prompt again.
        prompts->insideNextBox = [&w] {
            w.onPassTick();
            w.onPassTick();
        };

        w.onPassTick();
        QCOMPARE(prompts->texts(), QStringList({test::missingPortText(1)}));
        // Only the first tick's node was passed; the ticks inside the box did not move the index
        // beyond 1.
        QCOMPARE(w.batchIndex(), 1);

        runPass(w);
        // The remaining ticks run as usual: one more failed open for 9, then the completion
        // message naming both nodes.
        QCOMPARE(prompts->texts(),
                 QStringList({test::missingPortText(1), test::missingPortText(1), doneWithout("003, 009")}));
    }

    void exitDuringAPassLetsItFinish() {
        HubWindow& hub = Forms::get<HubWindow>();
        hub.show();
        // The hub opens the batch window as its menu choice would.
        hub.onBatchBasicChosen();
        BatchBasicWindow& w = Forms::get<BatchBasicWindow>();
        QVERIFY(w.isVisible());
        choose(w, {0, 2});
        setButton(w).click();
        w.onPassTick();
        QVERIFY(w.master.isOpen());

        // Exit hides the window and closes the port, but the timer keeps running.
        control<QPushButton>(w, "lblConfgExit").click();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.master.isOpen());
        QVERIFY(w.passTimer().enabled());

        // Showing the window again neither stops nor restarts the pass.
        hub.onBatchBasicChosen();
        QVERIFY(w.isVisible());
        // On return Set is disabled while the pass goes on at index 1.
        QVERIFY(!setButton(w).isEnabled());
        QVERIFY(w.passTimer().enabled());
        QCOMPARE(w.batchIndex(), 1);
        control<QPushButton>(w, "lblConfgExit").click();

        // The next tick reopens the port for ID 9, and the following one finishes and closes it.
        w.onPassTick();
        QVERIFY(w.master.isOpen());
        w.onPassTick();
        QCOMPARE(requestedIdsOf(line), QList<int>({3, 9}));
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        QVERIFY(!w.master.isOpen());
        // Finishing a pass behind a hidden window does not request an application exit.
        QVERIFY(!AppExit::requested());
    }

    void okAndSetDuringAPassStartOver() {
        BatchBasicWindow& w = window();
        choose(w, {0, 1, 2});
        setButton(w).click();
        w.onPassTick(); // 3

        // Set during a pass starts it over from the first chosen node.
        setButton(w).click();
        w.onPassTick(); // 3 again

        // Ok with a new choice keeps the timer running and starts the pass over on ID 9 alone.
        choose(w, {2});
        QVERIFY(w.passTimer().enabled());
        w.onPassTick(); // 9
        w.onPassTick(); // done

        QCOMPARE(requestedIdsOf(line), QList<int>({3, 3, 9}));
        QCOMPARE(prompts->texts(), QStringList({kDone}));
    }

    // ---- The values of a pass are those of its "Set" ----

    void editsDuringAPassWaitForTheNextSet_data() {
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("setpoint");
        QTest::addColumn<QString>("valve");
        QTest::addColumn<int>("refrigerantOption");
        QTest::addColumn<QString>("hint");             // the hint the next "Set" shows; empty: accepted
        QTest::addColumn<QStringList>("nextRequests"); // per node, %1 the device ID
        QTest::addColumn<QString>("nextMode");
        QTest::addColumn<QString>("nextTargetSH");
        const QString si = Units::kSI1Text;
        // 30 K still fits a register: nothing but the check keeps it from the controllers.
        QTest::newRow("set point out of range")
            << false << si << "30"
            << "5" << 3 << "setpoint" << QStringList() << QString() << QString();
        QTest::newRow("another set point and refrigerant")
            << false << si << "7.5"
            << "5" << 1 << QString() << QStringList({"%1:fc16@31=1,6,24,750"}) << "Superheat Control"
            << "7.5";
        // 20 °F / 1.8 = 11.11 K, written as 1111.
        QTest::newRow("imperial set point")
            << false << Units::kIMPText << "20"
            << "5" << 3 << QString() << QStringList({"%1:fc16@31=1,2,24,1111"}) << "Superheat Control"
            << "11.1111111111111";
        QTest::newRow("sensor, valve command out of range")
            << true << si << "5"
            << "99" << 3 << "valve" << QStringList() << QString() << QString();
        // A valve command of 40 goes out as 4000 at 41.
        QTest::newRow("sensor, another valve command")
            << true << si << "5"
            << "40" << 3 << QString() << QStringList({"%1:fc16@31=2,2,24,500", "%1:fc6@41=4000"})
            << "Superheat Sensor" << QString(); // a sensor's write leaves the set point cache alone
    }

    void editsDuringAPassWaitForTheNextSet() {
        QFETCH(bool, sensor);
        QFETCH(QString, units);
        QFETCH(QString, setpoint);
        QFETCH(QString, valve);
        QFETCH(int, refrigerantOption);
        QFETCH(QString, hint);
        QFETCH(QStringList, nextRequests);
        QFETCH(QString, nextMode);
        QFETCH(QString, nextTargetSH);
        const QStringList ids = {"3", "5", "9"};
        // Control mode, R404A (number 2), and 5 K in SI give 500.
        const QStringList setValues = {"%1:fc16@31=1,2,24,500"}; // control, R404A, 5 K

        BatchBasicWindow& w = window();
        pickUnits(w, Units::kSI1Text);
        control<QLineEdit>(w, "txtCFSuperheat").setText("5");
        choose(w, {0, 1, 2});
        setButton(w).click();
        // The first tick writes ID 3 with the values of the Set.
        w.onPassTick();

        // Everything the pass writes or stores is changed between two of its ticks.
        if (sensor)
            control<QRadioButton>(w, "OptSHCMode", 1).click();
        pickUnits(w, units);
        control<QLineEdit>(w, "txtCFSuperheat").setText(setpoint);
        control<QLineEdit>(w, "txtValveCommand").setText(valve);
        control<QRadioButton>(w, "OptRefrigerant", refrigerantOption).click();
        // The second tick writes ID 5 with the old values, despite the edits made before it.
        w.onPassTick();
        QCOMPARE(trace(line), requestsOf(setValues, ids.mid(0, 2)));

        // The next "Set" checks the new values: refused, it leaves the pass on the old ones.
        const QStringList targetSHBefore = {superheatText(mod().node(NodeNumber(1)).targetSH),
                                            superheatText(mod().node(NodeNumber(2)).targetSH),
                                            superheatText(mod().node(NodeNumber(3)).targetSH)};
        // The caches are captured before this Set, so a sensor write can be shown to leave them
        // unchanged.
        setButton(w).click();
        QCOMPARE(!control<QLabel>(w, "lblSHRange").isHidden(), hint == "setpoint");
        QCOMPARE(!control<QLabel>(w, "lblValveCmdBValidate").isHidden(), hint == "valve");
        runPass(w);
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        // A refused Set leaves the pass running on its old values: 9 is written as 3 and 5 were,
        // and every cache holds the old values.
        if (!hint.isEmpty()) {
            QCOMPARE(trace(line), requestsOf(setValues, ids));
            for (const int k : {0, 1, 2}) {
                QCOMPARE(refrigerantText(mod().node(NodeNumber(k + 1)).refrigerant), QString("R404A"));
                QCOMPARE(deviceModeText(mod().node(NodeNumber(k + 1)).mode), QString("Superheat Control"));
                QCOMPARE(superheatText(mod().node(NodeNumber(k + 1)).targetSH), QString("5"));
            }
            return;
        }
        // Accepted, it starts the pass over with them.
        QCOMPARE(trace(line), requestsOf(setValues, ids.mid(0, 2)) + requestsOf(nextRequests, ids));
        for (const int k : {0, 1, 2}) {
            QCOMPARE(refrigerantText(mod().node(NodeNumber(k + 1)).refrigerant),
                     control<QRadioButton>(w, "OptRefrigerant", refrigerantOption).text());
            QCOMPARE(deviceModeText(mod().node(NodeNumber(k + 1)).mode), nextMode);
            QCOMPARE(superheatText(mod().node(NodeNumber(k + 1)).targetSH),
                     nextTargetSH.isNull() ? targetSHBefore[k] : nextTargetSH);
        }
    }

    void valueThatDoesNotFitIsFoundBeforeAnyWrite_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("setpoint");
        QTest::addColumn<QString>("valve");
        // -1 means encodeBasic returns no value because a register does not fit in qint16.
        QTest::addColumn<int>("register34"); // -1: does not fit
        QTest::addColumn<int>("register41");
        const QString si = Units::kSI1Text;
        const QString imp = Units::kIMPText;
        // 327.67 K gives 32767, the qint16 maximum. In control mode the valve command "x" is
        // ignored and encoded as 0.
        QTest::newRow("SI 327.67") << 1 << si << "327.67"
                                   << "x" << 32767 << 0;
        // 327.68 K would need 32768, one past the maximum.
        QTest::newRow("SI 327.68") << 1 << si << "327.68"
                                   << "5" << -1 << 0;
        // -400 K would need -40000, below the qint16 minimum.
        QTest::newRow("SI -400") << 1 << si << "-400"
                                 << "5" << -1 << 0;
        // 589.8 / 1.8 = 327.666… K, which gives 32766 with the fraction dropped.
        QTest::newRow("IMP 589.8") << 1 << imp << "589.8"
                                   << "5" << 32766 << 0;
        // 590 / 1.8 = 327.77… K would need 32777, which does not fit.
        QTest::newRow("IMP 590") << 1 << imp << "590"
                                 << "5" << -1 << 0;
        QTest::newRow("control ignores the valve command") << 1 << si << "5"
                                                           << "400" << 500 << 0;
        // In sensor mode register 34 is 500 whatever the set point text, even "x"; the valve
        // command 327.67 gives 32767.
        QTest::newRow("sensor 327.67") << 2 << si << "x"
                                       << "327.67" << 500 << 32767;
        // A valve command of 400 would need 40000, which does not fit.
        QTest::newRow("sensor 400") << 2 << si << "5"
                                    << "400" << -1 << 0;
        QTest::newRow("sensor ignores the set point") << 2 << si << "400"
                                                      << "50" << 500 << 5000;
    }

    void valueThatDoesNotFitIsFoundBeforeAnyWrite() {
        QFETCH(int, mode);
        QFETCH(QString, units);
        QFETCH(QString, setpoint);
        QFETCH(QString, valve);
        QFETCH(int, register34);
        QFETCH(int, register41);
        const std::optional<BatchSettings::BasicRegisters> r =
            BatchSettings::encodeBasic(qint16(mode), 7, setpoint, valve, units);
        QCOMPARE(r.has_value(), register34 != -1);
        if (!r)
            return;
        // The third register is 24 in every case.
        QCOMPARE(r->block, (std::array<qint16, 4>{qint16(mode), 7, 24, qint16(register34)}));
        QCOMPARE(int(r->valveCommand), register41);
    }

    void nodeOutsideTheNodeTableGetsNothing() {
        // A row of ID 0, and a controller (12) that has left the node table since the list was read.
        QVERIFY(test::seedNetwork({{3, ""}, {0, "zero"}, {9, ""}, {12, "gone"}}));
        BatchBasicWindow& w = window();
        // Lowering the count removes ID 12, the fourth seeded row, from the node table after the
        // list was read.
        mod().nodeCount = 3;
        choose(w, {0, 1, 2, 3});
        QCOMPARE(w.chosenIds(), QList<qint16>({3, 0, 9, 12}));
        setButton(w).click();
        // Five ticks for four nodes: 0 and 12 each use a tick that prompts the missing-node text
        // and sends no request.
        QCOMPARE(runPass(w), 5);

        QCOMPARE(requestedIdsOf(line), QList<int>({3, 9}));
        QCOMPARE(prompts->texts(), QStringList({kNoNode, kNoNode, doneWithout("000, 012")}));
    }

    void listIsReadOncePerLoad() {
        BatchBasicWindow& w = window();
        QVERIFY(test::seedNetwork({{3, ""}, {5, "Line 2"}, {9, ""}, {12, "new"}}));
        // Nothing was confirmed, so Set is disabled and the click neither starts the timer nor
        // rereads the list.
        setButton(w).click(); // disabled: nothing happens
        QVERIFY(!w.passTimer().enabled());
        QCOMPARE(control<QListWidget>(w, "cboNodesList").count(), 3);

        w.close(); // the close box discards the window
        test::settle();
        QVERIFY(!Forms::isLoaded<BatchBasicWindow>());
        // The freshly loaded window reads the reseeded network and lists four rows.
        QCOMPARE(control<QListWidget>(window(), "cboNodesList").count(), 4);
    }

    void closeBoxEndsAPassWithoutTheMessage() {
        BatchBasicWindow& w = window();
        choose(w, {0, 2});
        setButton(w).click();
        w.onPassTick();
        w.close();
        test::settle();
        QVERIFY(!Forms::isLoaded<BatchBasicWindow>());
        // The wait gives a pending tick a chance to fire; none does, because the window was
        // discarded with its timer.
        QTest::qWait(50);
        QCOMPARE(requestedIdsOf(line), QList<int>({3}));
        QVERIFY(prompts->texts().isEmpty());
    }

private:
    // Lists the device ID of each recorded request in order, including requests that were not
    // answered.
    static QList<int> requestedIdsOf(const sim::SimLine& l) { return test::requestedIds(l); }
};

QTEST_MAIN(TestBatchBasic)
#include "tst_batchbasic.moc"
