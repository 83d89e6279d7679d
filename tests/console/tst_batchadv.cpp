/*
 * Drives the batch advanced-parameters window against a simulated line of controllers, then checks
 * what the window writes, caches and reports. Each test gets the window through Forms, picks nodes
 * and edits its boxes, and clicks "Set". It then steps the pass by calling onPassTick directly or
 * through runPass. Afterwards it reads back the line's request trace, the CommunicationModule
 * cache and the prompts shown. The line carries ids 3, 5, 9 and 12, while the network seeded
 * before every test lists only 3, 5 and 9. In the data-driven cases an expected register value of
 * -1 stands for a value the window must refuse.
 */
#include "ConsoleTestData.h"

#include "console/BatchAdvancedWindow.h"
#include "console/BatchSettings.h"
#include "console/BatchWindow.h"
#include "link/CommunicationModule.h"
#include "link/WindowCaption.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "service/BatchExtrasAccessDialog.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"
#include "units/DisplayUnits.h"

#include "SimLine.h"

#include <QComboBox>
#include <QGroupBox>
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
// The whole completion prompt when every chosen node was fully written; doneWithout appends the
// failing ids to it.
const QString kDone = QStringLiteral("Advanced parameters setup done");

// The completion message of a pass in which the nodes given were not fully written.
QString doneWithout(const QString& ids) {
    // Ids arrive already formatted as three-digit, comma-separated text, for example "000, 012",
    // in the same form the window reports them.
    return kDone + QStringLiteral("\nNot fully written: DeviceID ") + ids;
}
// Node 3's write of registers 35 to 40 from the window's defaults: gain 1 of 0.500 as 50, gain 2
// of 0.010 as 1, flood superheat 0, clean interval 30, control scheme A as 1 and sensitivity 10.
const QString kDefaultBlock = QStringLiteral("3:fc16@35=50,1,0,30,1,10");
// Register 42 receives 1 for the default passive clean-cycle choice, option 0; option 1 gives 0,
// as the edits test shows.
const QString kPassiveOn = QStringLiteral("3:fc16@42=1");

// The value a register last received on the line; kNeverWritten when it received none.
constexpr int kNeverWritten = -99999;
int written(const sim::SimLine& line, int id, int reg) {
    int value = kNeverWritten;
    // Every request is scanned in order, so the last function-16 write covering reg wins; a block
    // starting at 35 with six values covers 35 to 40, so reg 37 reads values[2].
    for (const sim::SimRequest& r : line.requests())
        if (r.deviceId == id && r.function == 16 && reg >= r.start && reg < r.start + r.values.size())
            value = r.values[reg - r.start];
    return value;
}

// "Set", which checks the boxes and starts a pass.
QPushButton& setButton(const BatchAdvancedWindow& w) {
    return control<QPushButton>(w, "lblAdvSettingSet");
}

// The same button opens the extras access dialog when locked, locks again when unlocked, and
// closes the port either way.
QPushButton& diagnosticsButton(const BatchAdvancedWindow& w) {
    return control<QPushButton>(w, "lblManufacturingTests");
}

int runPass(BatchAdvancedWindow& w) {
    // The timer's ticks are routed to onPassTick; the tests compare the result with one more than
    // the number of chosen nodes, the extra tick being the one that ends the pass.
    return test::runPass(w.passTimer(), [&w] { w.onPassTick(); });
}

QList<QLabel*> hints(const BatchAdvancedWindow& w) {
    // The fixed order is gain 1, gain 2, flood superheat, sensitivity, clean interval, rate of
    // change; shownHints and every expected list of flags rely on it.
    return {&control<QLabel>(w, "lblGain1Range"),      &control<QLabel>(w, "lblGain2Range"),
            &control<QLabel>(w, "lblFloodCtrlRange"),  &control<QLabel>(w, "lblSensitivityRange"),
            &control<QLabel>(w, "lblCCIntervalRange"), &control<QLabel>(w, "lblFloodRoCRange")};
}

QList<bool> shownHints(const BatchAdvancedWindow& w) {
    // One flag per hint, true when that hint is shown, that is, when the last "Set" refused its
    // box.
    QList<bool> out;
    for (const QLabel* l : hints(w))
        out << !l->isHidden();
    return out;
}

// The extra items unlocked through the access dialog, as the technician does it.
void unlock(BatchAdvancedWindow& w) {
    diagnosticsButton(w).click();
    BatchExtrasAccessDialog& dialog = Forms::get<BatchExtrasAccessDialog>();
    // Fills in and confirms the dialog's password box, after which the tests expect extrasUnlocked
    // to be true.
    control<QLineEdit>(dialog, "txtManufacturerPW").setText(QStringLiteral("qvx48617"));
    control<QPushButton>(dialog, "btnPWset").click();
}

} // namespace

// Qt Test runs initTestCase once, init and cleanup around every other private slot, and each _data
// slot's rows through the slot of the same name.
class TestBatchAdv : public QObject, protected test::LineTest {
    Q_OBJECT

    BatchAdvancedWindow& window() {
        // Showing the window lets checks such as isVisible reflect the window's own logic; the
        // tests never construct it themselves.
        BatchAdvancedWindow& w = Forms::get<BatchAdvancedWindow>();
        w.show();
        return w;
    }

    // Writes node 3 alone with the window as the caller left it; false when "Set" refused.
    bool writeFirstNode(BatchAdvancedWindow& w) {
        choose(w, {0});
        setButton(w).click();
        // A refused "Set" leaves the pass timer off, which is how refusal is detected here without
        // reading the hints.
        if (!w.passTimer().enabled())
            return false;
        runPass(w);
        return true;
    }

private slots:
    // The line with ids 3, 5, 9 and 12 is started once for every test in the class.
    void initTestCase() { startLine(kLineIds); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        QVERIFY(test::seedNetwork({{3, ""}, {5, "Line 2"}, {9, ""}}));
    }

    void cleanup() { endTest(); }

    // ---- Load and the default pass ----

    void loadShowsTheDefaults() {
        BatchAdvancedWindow& w = window();
        QComboBox& scheme = control<QComboBox>(w, "cboControlScheme");
        QListWidget& list = control<QListWidget>(w, "cboNodesList");
        QCOMPARE(w.windowTitle(), windowCaption());
        QCOMPARE(control<QComboBox>(w, "cboUnits").currentText(), Units::kIMPText);
        // Imperial units are the default, so the flood superheat box is in °F and its factor is
        // 1.8.
        QCOMPARE(w.floodUnitFactor(), 1.8);
        QCOMPARE(control<QLabel>(w, "lblC_F", 4).text(), QString("\u00B0F"));
        // The °F range of ±18 matches the °C range of ±10 shown under SI.
        QCOMPARE(control<QLabel>(w, "lblFloodCtrlRange").text(), QString("[-18 - 18]"));
        QCOMPARE(control<QLineEdit>(w, "txtGain1").text(), QString("0.500"));
        QCOMPARE(control<QLineEdit>(w, "txtGain2").text(), QString("0.010"));
        QCOMPARE(control<QLineEdit>(w, "txtFloodCtrlSH").text(), QString("0"));
        QCOMPARE(control<QLineEdit>(w, "txtSensitivity").text(), QString("10"));
        QCOMPARE(control<QLineEdit>(w, "txtCCInterval").text(), QString("30"));
        QVERIFY(!control<QLineEdit>(w, "txtCCInterval").isHidden());
        QVERIFY(control<QRadioButton>(w, "OptCleanCycle", 1).isChecked());
        QVERIFY(control<QRadioButton>(w, "OptPassiveCC", 0).isChecked());
        QVERIFY(control<QRadioButton>(w, "optPWMToggle", 1).isChecked());
        QCOMPARE(control<QLineEdit>(w, "txtFloodRoC").text(), QString("1"));
        // While locked, the scheme box holds A alone and cannot be changed; unlocking enables it
        // for typing.
        QCOMPARE(scheme.count(), 1);
        QCOMPARE(scheme.currentText(), QString("A"));
        QVERIFY(!scheme.isEnabled());
        QVERIFY(control<QGroupBox>(w, "frmMoreAdvancedItems").isHidden());
        QCOMPARE(Look::backColour(diagnosticsButton(w)), Look::SystemButtonFace);
        QVERIFY(!w.extrasUnlocked());
        for (const QLabel* l : hints(w))
            QVERIFY(l->isHidden());
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(1)->text(), QString("005_Line 2"));
        // All three listed nodes start selected, yet "Set" starts disabled.
        QCOMPARE(list.selectedItems().size(), 3);
        QVERIFY(!setButton(w).isEnabled());
        QVERIFY(!w.passTimer().enabled());
        // When enabled the timer would tick once a second; the tests step it by hand instead.
        QCOMPARE(w.passTimer().interval(), 1000);
    }

    void defaultPassWritesTwoRequestsPerNode() {
        BatchAdvancedWindow& w = window();
        // List rows 0 and 2 are ids 3 and 9, leaving 5 out.
        choose(w, {0, 2});
        setButton(w).click();
        // The wait cursor lasts from "Set" until the tick that ends the pass restores the arrow.
        QCOMPARE(w.cursor().shape(), Qt::WaitCursor);

        // Each tick writes one node: its block of registers 35 to 40, then register 42.
        w.onPassTick();
        QCOMPARE(trace(line), QStringList({kDefaultBlock, kPassiveOn}));
        w.onPassTick();
        QCOMPARE(trace(line).mid(2), QStringList({"9:fc16@35=50,1,0,30,1,10", "9:fc16@42=1"}));
        QVERIFY(prompts->texts().isEmpty());

        // The tick after the last node ends the pass: one prompt under the program title, timer
        // off, port closed.
        w.onPassTick();
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        QCOMPARE(prompts->requests().last().title, Prompts::programTitle());
        QVERIFY(!w.passTimer().enabled());
        QVERIFY(!w.master.isOpen());
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(line.requests().size(), 4); // nothing to 5, nothing to 12, nothing to 43..44

        const CommunicationModule& m = mod();
        // Node numbers are list positions plus one, so NodeNumber(1) is id 3; the cache takes the
        // gains and scheme just written.
        QCOMPARE(gainText(m.node(NodeNumber(1)).gain1), QString("0.500"));
        QCOMPARE(gainText(m.node(NodeNumber(1)).gain2), QString("0.010"));
        QCOMPARE(controlSchemeText(m.node(NodeNumber(1)).controlScheme), QString("A"));
        QCOMPARE(gainText(m.node(NodeNumber(2)).gain1), QString());           // not chosen
        QCOMPARE(superheatText(m.node(NodeNumber(1)).floodSH), QString("2")); // not the batch's to touch
    }

    void silentControllerIsSkippedAndNamedAtTheEnd() {
        // Id 5 never answers; the pass still sends it both requests, moves on to 9 and names 005
        // at the end, leaving its cache blank.
        line.setFault(5, sim::Fault::Silent);
        BatchAdvancedWindow& w = window();
        choose(w, {0, 1, 2});
        setButton(w).click();
        // Three chosen nodes take four ticks: one each, plus the ending tick.
        QCOMPARE(runPass(w), 4);
        QCOMPARE(test::requestedIds(line), QList<int>({3, 3, 5, 5, 9, 9}));
        QCOMPARE(prompts->texts(), QStringList({doneWithout("005")}));
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("0.500"));
        QCOMPARE(gainText(mod().node(NodeNumber(2)).gain1), QString());
        QCOMPARE(gainText(mod().node(NodeNumber(3)).gain1), QString("0.500"));
    }

    // ---- Encodings and their checks ----

    void floodSuperheat_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("register37"); // -1: refused
        // Register 37 holds the superheat in hundredths of °C: IMP 9 is 9 / 1.8 = 5 °C, so 500;
        // IMP 11 is 6.11 °C, so 611; SI 10 gives 1000. Values past ±18 °F or ±10 °C are refused,
        // and SI and SI2 both take °C.
        QTest::newRow("IMP 18") << Units::kIMPText << "18" << 1000;
        QTest::newRow("IMP -18") << Units::kIMPText << "-18" << -1000;
        QTest::newRow("IMP 9") << Units::kIMPText << "9" << 500;
        QTest::newRow("IMP 18.1") << Units::kIMPText << "18.1" << -1;
        QTest::newRow("IMP -18.1") << Units::kIMPText << "-18.1" << -1;
        QTest::newRow("SI 10") << Units::kSI1Text << "10" << 1000;
        QTest::newRow("SI 10.5") << Units::kSI1Text << "10.5" << -1;
        QTest::newRow("SI2 -10") << Units::kSI2Text << "-10" << -1000;
        QTest::newRow("IMP 11") << Units::kIMPText << "11" << 611;
        // A blank box is refused rather than read as zero.
        QTest::newRow("blank") << Units::kSI1Text << " " << -1;
    }

    void floodSuperheat() {
        QFETCH(QString, units);
        QFETCH(QString, text);
        QFETCH(int, register37);
        BatchAdvancedWindow& w = window();
        pickUnits(w, units);
        control<QLineEdit>(w, "txtFloodCtrlSH").setText(text);
        // Only node 3 is chosen; a refusal shows the range hint and sends nothing at all.
        const bool accepted = writeFirstNode(w);
        QCOMPARE(accepted, register37 != -1);
        QCOMPARE(!control<QLabel>(w, "lblFloodCtrlRange").isHidden(), !accepted);
        if (accepted)
            QCOMPARE(written(line, 3, 37), register37);
        else
            QVERIFY(line.requests().isEmpty());
    }

    void unitsChoiceConvertsTheFloodSuperheat() {
        BatchAdvancedWindow& w = window();
        QLineEdit& floodSH = control<QLineEdit>(w, "txtFloodCtrlSH");
        // Switching units rewrites the box by converting its value: 9 °F becomes 5.0 °C and comes
        // back as 9.0.
        floodSH.setText("9");
        pickUnits(w, Units::kSI1Text);
        QCOMPARE(floodSH.text(), QString("5.0"));
        QCOMPARE(control<QLabel>(w, "lblFloodCtrlRange").text(), QString("[-10 - 10]"));
        QCOMPARE(control<QLabel>(w, "lblC_F", 4).text(), QString("\u00B0C"));
        QCOMPARE(w.floodUnitFactor(), 1.0);

        pickUnits(w, Units::kSI2Text);
        // SI2 shares the °C scale with SI, so the value stays 5.0.
        QCOMPARE(floodSH.text(), QString("5.0"));

        pickUnits(w, Units::kIMPText);
        QCOMPARE(floodSH.text(), QString("9.0"));
        QCOMPARE(control<QLabel>(w, "lblFloodCtrlRange").text(), QString("[-18 - 18]"));
    }

    void typedKeysOnTheUnitsAreDiscarded() {
        BatchAdvancedWindow& w = window();
        QComboBox& unitsBox = control<QComboBox>(w, "cboUnits");
        control<QLineEdit>(w, "txtFloodCtrlSH").setText("9");
        // Key presses on the units box must neither change the choice nor reformat the flood box,
        // which still reads "9" unconverted.
        QTest::keyClick(&unitsBox, Qt::Key_S);
        QTest::keyClick(&unitsBox, Qt::Key_I);
        QCOMPARE(unitsBox.currentText(), Units::kIMPText);
        QCOMPARE(control<QLineEdit>(w, "txtFloodCtrlSH").text(), QString("9"));
        QCOMPARE(w.floodUnitFactor(), 1.8);
    }

    void cleanCycle_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("register38"); // -1: refused
        // Register 38 holds the interval in minutes; spool (option 0) adds 128, so 45 becomes 173
        // and 1 becomes 129, while micro valve (option 1) writes the minutes unchanged. Off
        // (option 2) writes 0 without reading the box.
        QTest::newRow("spool 45") << 0 << "45" << 173;
        QTest::newRow("spool 1") << 0 << "1" << 129;
        QTest::newRow("micro valve 120") << 1 << "120" << 120;
        // A fractional 30.5 is written as 30 in both modes, 158 being 128 plus 30.
        QTest::newRow("micro valve 30.5") << 1 << "30.5" << 30;
        QTest::newRow("spool 30.5") << 0 << "30.5" << 158;
        QTest::newRow("off ignores the box") << 2 << "abc" << 0;
        QTest::newRow("blank") << 1 << "" << -1;
        QTest::newRow("letters") << 0 << "ab" << -1;
        // Zero and 121 are refused, while spool 1 and micro valve 120 are accepted.
        QTest::newRow("zero") << 1 << "0" << -1;
        QTest::newRow("121") << 1 << "121" << -1;
    }

    void cleanCycle() {
        QFETCH(int, option);
        QFETCH(QString, interval);
        QFETCH(int, register38);
        BatchAdvancedWindow& w = window();
        control<QRadioButton>(w, "OptCleanCycle", option).click();
        // Choosing Off hides the interval box and its two labels; the other options show them.
        QCOMPARE(control<QLineEdit>(w, "txtCCInterval").isHidden(), option == 2);
        QCOMPARE(control<QLabel>(w, "lblCleanMins").isHidden(), option == 2);
        QCOMPARE(control<QLabel>(w, "lblDuration_adv").isHidden(), option == 2);
        control<QLineEdit>(w, "txtCCInterval").setText(interval);
        const bool accepted = writeFirstNode(w);
        QCOMPARE(accepted, register38 != -1);
        QCOMPARE(!control<QLabel>(w, "lblCCIntervalRange").isHidden(), !accepted);
        if (accepted)
            QCOMPARE(written(line, 3, 38), register38);
    }

    void gainsAndSensitivity_data() {
        QTest::addColumn<int>("reg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused
        // Gains are written in hundredths (10 becomes 1000) and accepted from 0 to 10; sensitivity
        // is written unchanged and accepted from 1 to 100.
        QTest::newRow("gain1 0") << 35 << "0" << 0;
        QTest::newRow("gain1 10") << 35 << "10" << 1000;
        QTest::newRow("gain1 10.01") << 35 << "10.01" << -1;
        QTest::newRow("gain1 -0.01") << 35 << "-0.01" << -1;
        QTest::newRow("gain1 1.005") << 35 << "1.005" << 100; // 100.49999999999999
        QTest::newRow("gain1 letters") << 35 << "1x" << -1;
        // 2.345 rounds to 235, while 1.005 lands just under the half and gives 100.
        QTest::newRow("gain2 2.345") << 36 << "2.345" << 235;
        QTest::newRow("gain2 10.01") << 36 << "10.01" << -1;
        QTest::newRow("sensitivity 1") << 40 << "1" << 1;
        QTest::newRow("sensitivity 100") << 40 << "100" << 100;
        QTest::newRow("sensitivity 0") << 40 << "0" << -1;
        QTest::newRow("sensitivity 101") << 40 << "101" << -1;
        QTest::newRow("sensitivity 50.5 halves to even") << 40 << "50.5" << 50;
    }

    void gainsAndSensitivity() {
        QFETCH(int, reg);
        QFETCH(QString, text);
        QFETCH(int, value);
        BatchAdvancedWindow& w = window();
        // The register selects which box to fill and which hint to check.
        QLineEdit& box = control<QLineEdit>(w, reg == 35   ? "txtGain1"
                                               : reg == 36 ? "txtGain2"
                                                           : "txtSensitivity");
        QLabel& hint = control<QLabel>(w, reg == 35   ? "lblGain1Range"
                                          : reg == 36 ? "lblGain2Range"
                                                      : "lblSensitivityRange");
        box.setText(text);
        const bool accepted = writeFirstNode(w);
        QCOMPARE(accepted, value != -1);
        QCOMPARE(!hint.isHidden(), !accepted);
        if (accepted)
            QCOMPARE(written(line, 3, reg), value);
    }

    void everyFailingBoxIsMarkedAtOnce() {
        BatchAdvancedWindow& w = window();
        // Five bad boxes at once: letters, a gain over 10, a superheat over 18 °F, a blank
        // sensitivity and a zero interval under the default micro valve mode.
        control<QLineEdit>(w, "txtGain1").setText("x");
        control<QLineEdit>(w, "txtGain2").setText("11");
        control<QLineEdit>(w, "txtFloodCtrlSH").setText("99");
        control<QLineEdit>(w, "txtSensitivity").setText("");
        control<QLineEdit>(w, "txtCCInterval").setText("0");
        choose(w, {0});
        setButton(w).click();
        // A single click reveals all five hints; the rate-of-change hint stays hidden because the
        // extras are locked.
        QCOMPARE(shownHints(w), QList<bool>({true, true, true, true, true, false}));
        QVERIFY(!w.passTimer().enabled());

        control<QLineEdit>(w, "txtGain1").setText("1");
        control<QLineEdit>(w, "txtGain2").setText("1");
        control<QLineEdit>(w, "txtFloodCtrlSH").setText("1");
        control<QLineEdit>(w, "txtSensitivity").setText("1");
        control<QLineEdit>(w, "txtCCInterval").setText("1");
        setButton(w).click();
        // Once the boxes are corrected, the same click clears every hint and starts the pass.
        QCOMPARE(shownHints(w), QList<bool>(6, false));
        QVERIFY(w.passTimer().enabled());
    }

    // ---- The values of a pass are those of its "Set" ----

    void editsDuringAPassWaitForTheNextSet_data() {
        QTest::addColumn<QStringList>("texts"); // gain 1, gain 2, flood SH (SI), sensitivity, interval, RoC
        QTest::addColumn<bool>("accepted");
        // Each value lies just outside its range, so the next "Set" must refuse all six, the
        // extras being unlocked in the test.
        QTest::newRow("out of range") << QStringList({"400", "10.01", "10.5", "0", "121", "10.5"}) << false;
        QTest::newRow("other valid values") << QStringList({"2", "0.25", "-7", "55", "45", "0.5"}) << true;
    }

    void editsDuringAPassWaitForTheNextSet() {
        QFETCH(QStringList, texts);
        QFETCH(bool, accepted);
        // Templates for one node's three requests, filled with each id by requestsOf. The first
        // set follows the state at "Set": PWM option 0 as 1, rate 2.5 as 250. The second follows
        // the edits: gains 2 and 0.25 as 200 and 25, -7 °C as -700, spool 45 as 173, scheme C as
        // 3, sensitivity 55, passive option 1 as 0, PWM option 1 as 0 and rate 0.5 as 50.
        const QStringList setValues = {"%1:fc16@35=50,1,0,30,1,10", "%1:fc16@42=1", "%1:fc16@43=1,250"};
        const QStringList nextValues = {"%1:fc16@35=200,25,-700,173,3,55", "%1:fc16@42=0", "%1:fc16@43=0,50"};

        BatchAdvancedWindow& w = window();
        unlock(w);
        control<QRadioButton>(w, "optPWMToggle", 0).click();
        control<QLineEdit>(w, "txtFloodRoC").setText("2.5");
        choose(w, {0, 1, 2});
        setButton(w).click();
        // The first tick writes node 3 with the values captured at "Set".
        w.onPassTick();

        // Everything the pass writes or stores is changed between two of its ticks; the units too,
        // which change what the flood box means.
        pickUnits(w, Units::kSI1Text);
        QList<QLineEdit*> boxes = {
            &control<QLineEdit>(w, "txtGain1"),       &control<QLineEdit>(w, "txtGain2"),
            &control<QLineEdit>(w, "txtFloodCtrlSH"), &control<QLineEdit>(w, "txtSensitivity"),
            &control<QLineEdit>(w, "txtCCInterval"),  &control<QLineEdit>(w, "txtFloodRoC")};
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(texts[i]);
        control<QRadioButton>(w, "OptCleanCycle", 0).click();
        control<QRadioButton>(w, "OptPassiveCC", 1).click();
        control<QRadioButton>(w, "optPWMToggle", 1).click();
        control<QComboBox>(w, "cboControlScheme").setEditText("C");
        w.onPassTick();
        // The second tick still sends node 5 the captured values, ignoring every edit.
        QCOMPARE(trace(line), requestsOf(setValues, {"3", "5"}));

        // The next "Set" checks the new values: refused, it leaves the pass on the old ones.
        setButton(w).click();
        // All six hints follow the verdict, the rate-of-change hint included because the window is
        // unlocked.
        QCOMPARE(shownHints(w), QList<bool>(6, !accepted));
        runPass(w);
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        if (!accepted) {
            // Refused, the pass carries on to node 9 with the old values, and the cache keeps them
            // for all three nodes.
            QCOMPARE(trace(line), requestsOf(setValues, {"3", "5", "9"}));
            for (const int k : {0, 1, 2}) {
                QCOMPARE(gainText(mod().node(NodeNumber(k + 1)).gain1), QString("0.500"));
                QCOMPARE(gainText(mod().node(NodeNumber(k + 1)).gain2), QString("0.010"));
                QCOMPARE(controlSchemeText(mod().node(NodeNumber(k + 1)).controlScheme), QString("A"));
            }
            return;
        }
        // Accepted, it starts the pass over with them.
        QCOMPARE(trace(line), requestsOf(setValues, {"3", "5"}) + requestsOf(nextValues, {"3", "5", "9"}));
        for (const int k : {0, 1, 2}) {
            QCOMPARE(gainText(mod().node(NodeNumber(k + 1)).gain1), QString("2"));
            QCOMPARE(gainText(mod().node(NodeNumber(k + 1)).gain2), QString("0.25"));
            QCOMPARE(controlSchemeText(mod().node(NodeNumber(k + 1)).controlScheme), QString("C"));
        }
    }

    void extraItemsAreChosenAtSet_data() {
        QTest::addColumn<bool>("unlockedAtSet");
        QTest::newRow("unlocked at Set, locked during the pass") << true;
        QTest::newRow("locked at Set, unlocked during the pass") << false;
    }

    void extraItemsAreChosenAtSet() {
        QFETCH(bool, unlockedAtSet);
        BatchAdvancedWindow& w = window();
        if (unlockedAtSet)
            unlock(w);
        choose(w, {0, 1, 2});
        setButton(w).click();
        w.onPassTick();

        if (unlockedAtSet) {
            // Clicking while unlocked locks the window and hides the frame, yet the running pass
            // still writes register 44.
            diagnosticsButton(w).click();
            QVERIFY(control<QGroupBox>(w, "frmMoreAdvancedItems").isHidden());
        } else {
            unlock(w);
            control<QLineEdit>(w, "txtFloodRoC").setText("abc"); // never checked by this pass
        }
        runPass(w);
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        for (const int id : {3, 5, 9})
            QCOMPARE(written(line, id, 44), unlockedAtSet ? 100 : kNeverWritten);
    }

    void valueThatDoesNotFitIsFoundBeforeAnyWrite_data() {
        QTest::addColumn<QString>("gain1");
        QTest::addColumn<QString>("floodSH");
        QTest::addColumn<int>("cleanCycle"); // 0 spool, 1 micro valve, 2 off
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("floodRoC");
        QTest::addColumn<bool>("withExtras");
        QTest::addColumn<bool>("fits");
        // These rows call encodeAdvanced directly, so the window's ranges do not apply, only the
        // register limit does. 327.67 times 100 is 32767 and fits; 400 gives 40000 and does not;
        // -400 °C gives -40000.
        QTest::newRow("gain 327.67") << "327.67"
                                     << "0" << 1 << "30"
                                     << "1" << true << true;
        QTest::newRow("gain 400") << "400"
                                  << "0" << 1 << "30"
                                  << "1" << true << false;
        QTest::newRow("flood -400") << "1"
                                    << "-400" << 1 << "30"
                                    << "1" << true << false;
        // Spool adds 128, so 32639 reaches exactly 32767 while 32640 overflows.
        QTest::newRow("spool 32639") << "1"
                                     << "0" << 0 << "32639"
                                     << "1" << true << true;
        QTest::newRow("spool 32640") << "1"
                                     << "0" << 0 << "32640"
                                     << "1" << true << false;
        QTest::newRow("interval not read while off") << "1"
                                                     << "0" << 2 << "99999"
                                                     << "1" << true << true;
        QTest::newRow("RoC 400") << "1"
                                 << "0" << 1 << "30"
                                 << "400" << true << false;
        // Without the extras the rate of change is never encoded, so even 400 passes.
        QTest::newRow("RoC not read while locked") << "1"
                                                   << "0" << 1 << "30"
                                                   << "400" << false << true;
    }

    void valueThatDoesNotFitIsFoundBeforeAnyWrite() {
        QFETCH(QString, gain1);
        QFETCH(QString, floodSH);
        QFETCH(int, cleanCycle);
        QFETCH(QString, interval);
        QFETCH(QString, floodRoC);
        QFETCH(bool, withExtras);
        QFETCH(bool, fits);
        BatchSettings::AdvancedEntries e;
        e.gain1 = gain1;
        e.gain2 = "1";
        e.floodSH = floodSH;
        // A factor of 1.0 makes the superheat read as °C, as under SI.
        e.floodUnitFactor = 1.0;
        e.sensitivity = "10";
        e.cleanCycle = cleanCycle == 0   ? CleanCycleMode::MicroValveAndSpool
                       : cleanCycle == 1 ? CleanCycleMode::MicroValve
                                         : CleanCycleMode::Off;
        e.cleanInterval = interval;
        e.controlScheme = "A";
        e.floodRoC = floodRoC;
        // An empty result means some value does not fit; withExtras decides whether the rate of
        // change is among the values encoded.
        QCOMPARE(BatchSettings::encodeAdvanced(e, withExtras).has_value(), fits);
    }

    // ---- The extra items ----

    void unlockedPassWritesTheExtrasLast() {
        BatchAdvancedWindow& w = window();
        QComboBox& scheme = control<QComboBox>(w, "cboControlScheme");
        // Unlocking turns the button green, shows the extras frame and enables the scheme box.
        unlock(w);
        QVERIFY(w.extrasUnlocked());
        QCOMPARE(Look::backColour(diagnosticsButton(w)), Look::Green);
        QVERIFY(!control<QGroupBox>(w, "frmMoreAdvancedItems").isHidden());
        QVERIFY(scheme.isEnabled());
        control<QRadioButton>(w, "optPWMToggle", 0).click();
        control<QLineEdit>(w, "txtFloodRoC").setText("2.5");

        // A pass that goes on unseen after "Exit" still writes them: the frame keeps its own state.
        choose(w, {0, 2});
        setButton(w).click();
        w.onPassTick();
        // Exit comes after node 3's tick, and the remaining ticks still write node 9 with its
        // extras.
        control<QPushButton>(w, "lblMISCExit").click();
        runPass(w);
        // While unlocked, each node gets a third request for registers 43 and 44: PWM option 0 as
        // 1 and rate 2.5 as 250.
        QCOMPARE(trace(line), QStringList({kDefaultBlock, kPassiveOn, "3:fc16@43=1,250",
                                           "9:fc16@35=50,1,0,30,1,10", "9:fc16@42=1", "9:fc16@43=1,250"}));
        w.show();

        // The end of the pass hides the frame but leaves the button green.
        QVERIFY(control<QGroupBox>(w, "frmMoreAdvancedItems").isHidden());
        QVERIFY(w.extrasUnlocked());
        QCOMPARE(Look::backColour(diagnosticsButton(w)), Look::Green);
        QVERIFY(scheme.isEnabled());
        // Though still unlocked, the next pass writes no extras, since the frame is now hidden.
        line.clearRequests();
        QVERIFY(writeFirstNode(w));
        QCOMPARE(trace(line), QStringList({kDefaultBlock, kPassiveOn}));

        // One click locks without the dialog; the next one opens it.
        diagnosticsButton(w).click();
        QVERIFY(!w.extrasUnlocked());
        QCOMPARE(Look::backColour(diagnosticsButton(w)), Look::SystemButtonFace);
        QVERIFY(!scheme.isEnabled());
        // Locking needs no dialog, so none is loaded until the second click.
        QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
        diagnosticsButton(w).click();
        QVERIFY(Forms::isLoaded<BatchExtrasAccessDialog>());
        QVERIFY(Forms::get<BatchExtrasAccessDialog>().isVisible());
        // The reopened dialog starts with an empty password box.
        QCOMPARE(control<QLineEdit>(Forms::get<BatchExtrasAccessDialog>(), "txtManufacturerPW").text(),
                 QString());
    }

    void rateOfChangeIsCheckedOnlyWhileShown() {
        BatchAdvancedWindow& w = window();
        // While locked, the rate box is not checked, so letters pass and the pass runs.
        control<QLineEdit>(w, "txtFloodRoC").setText("abc");
        choose(w, {0});
        setButton(w).click();
        QVERIFY(w.passTimer().enabled());
        runPass(w);

        unlock(w);
        control<QLineEdit>(w, "txtFloodRoC").setText("10.5");
        setButton(w).click();
        QVERIFY(!control<QLabel>(w, "lblFloodRoCRange").isHidden());
        // Once unlocked, 10.5 exceeds the 0 to 10 range and "Set" is refused.
        QCOMPARE(control<QLabel>(w, "lblFloodRoCRange").text(), QString("[0 - 10]"));
        QVERIFY(!w.passTimer().enabled());
    }

    // The cache follows the last request alone, as it always has; the completion message names the
    // node whenever any of its requests failed.
    void lastRequestDecides_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<int>("answerFromTry");
        QTest::addColumn<int>("silentFromTry"); // 0: answers to the end
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("named");
        // Node 3 answers from the given try on and, when set, falls silent again from another; a
        // locked pass sends two requests, an unlocked one three. Answering from try 2 fails only
        // the first request, so the cache is filled yet the node is named. Silence from try 2
        // fails the last request, so the cache stays blank.
        QTest::newRow("locked, all answered") << false << 1 << 0 << true << false;
        QTest::newRow("locked, first silent") << false << 2 << 0 << true << true;
        QTest::newRow("locked, both silent") << false << 3 << 0 << false << true;
        QTest::newRow("locked, second silent") << false << 1 << 2 << false << true;
        QTest::newRow("unlocked, all answered") << true << 1 << 0 << true << false;
        QTest::newRow("unlocked, first two silent") << true << 3 << 0 << true << true;
        QTest::newRow("unlocked, all silent") << true << 4 << 0 << false << true;
        QTest::newRow("unlocked, extras silent") << true << 1 << 3 << false << true;
    }

    void lastRequestDecides() {
        QFETCH(bool, unlocked);
        QFETCH(int, answerFromTry);
        QFETCH(int, silentFromTry);
        QFETCH(bool, cached);
        QFETCH(bool, named);
        BatchAdvancedWindow& w = window();
        if (unlocked)
            unlock(w);
        line.setAnswerFromTry(3, answerFromTry);
        if (silentFromTry)
            line.setSilentFromTry(3, silentFromTry);
        QVERIFY(writeFirstNode(w));
        // Silent requests still count, so the total depends only on the lock.
        QCOMPARE(line.requests().size(), unlocked ? 3 : 2);
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), cached ? QString("0.500") : QString());
        QCOMPARE(prompts->texts(), QStringList({named ? doneWithout("003") : kDone}));
    }

    void schemeTypedWhileUnlocked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("register39");
        QTest::addColumn<QString>("cached");
        // Only upper-case B, C and D change the scheme, written as 2 to 4; anything else,
        // lower-case c included, is written as 1 and cached as A.
        QTest::newRow("lower-case c") << "c" << 1 << "A";
        QTest::newRow("B") << "B" << 2 << "B";
        QTest::newRow("C") << "C" << 3 << "C";
        QTest::newRow("D") << "D" << 4 << "D";
        QTest::newRow("E") << "E" << 1 << "A";
    }

    void schemeTypedWhileUnlocked() {
        QFETCH(QString, typed);
        QFETCH(int, register39);
        QFETCH(QString, cached);
        BatchAdvancedWindow& w = window();
        QComboBox& scheme = control<QComboBox>(w, "cboControlScheme");
        unlock(w);
        // Selecting all first makes the typed text replace the A instead of adding to it.
        scheme.lineEdit()->selectAll();
        QTest::keyClicks(scheme.lineEdit(), typed);
        QCOMPARE(scheme.currentText(), typed);
        QVERIFY(writeFirstNode(w));
        QCOMPARE(written(line, 3, 39), register39);
        QCOMPARE(controlSchemeText(mod().node(NodeNumber(1)).controlScheme), cached);
    }

    void nodeNotInControlModeCachesNA() {
        // Node 1 (id 3) is in sensor mode and node 3 (id 9) was never read; their gains and scheme
        // are cached as N/A, while node 2 takes the written values.
        mod().nodeForUpdate(NodeNumber(1)).mode = ModeSetting::Sensor;
        mod().nodeForUpdate(NodeNumber(3)).mode = ModeSetting::Unread; // never read
        BatchAdvancedWindow& w = window();
        choose(w, {0, 1, 2});
        setButton(w).click();
        runPass(w);
        const CommunicationModule& m = mod();
        for (const int k : {0, 2}) {
            QCOMPARE(gainText(m.node(NodeNumber(k + 1)).gain1), QString("N/A"));
            QCOMPARE(gainText(m.node(NodeNumber(k + 1)).gain2), QString("N/A"));
            QCOMPARE(controlSchemeText(m.node(NodeNumber(k + 1)).controlScheme), QString("N/A"));
        }
        QCOMPARE(gainText(m.node(NodeNumber(2)).gain1), QString("0.500"));
        QCOMPARE(controlSchemeText(m.node(NodeNumber(2)).controlScheme), QString("A"));
    }

    // ---- The port ----

    void diagnosticsAndExitCloseThePortWithoutStoppingAPass() {
        BatchAdvancedWindow& w = window();
        choose(w, {0, 1, 2});
        setButton(w).click();
        w.onPassTick();
        // The port opens for the first tick; at the end of a pass it is closed again.
        QVERIFY(w.master.isOpen());

        // Diagnostics closes the port but leaves the timer running, and the next tick reopens the
        // port.
        diagnosticsButton(w).click();
        QVERIFY(!w.master.isOpen());
        QVERIFY(Forms::get<BatchExtrasAccessDialog>().isVisible());
        QVERIFY(w.passTimer().enabled());
        w.onPassTick();
        QVERIFY(w.master.isOpen());

        // Exit hides the window and closes the port, leaving the pass to finish unseen and close
        // the port again at its end.
        control<QPushButton>(w, "lblMISCExit").click();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.master.isOpen());
        QVERIFY(w.passTimer().enabled());
        runPass(w);
        QCOMPARE(test::requestedIds(line), QList<int>({3, 3, 5, 5, 9, 9}));
        QCOMPARE(prompts->texts(), QStringList({kDone}));
        QVERIFY(!w.master.isOpen());
    }

    void nodeOutsideTheNodeTableGetsNothing() {
        // The reseeded list holds ids 3, 0 and 12, and the node table is cut to two entries.
        QVERIFY(test::seedNetwork({{3, ""}, {0, "zero"}, {12, "gone"}}));
        BatchAdvancedWindow& w = window();
        mod().nodeCount = 2;
        choose(w, {0, 1, 2});
        setButton(w).click();
        // Three chosen nodes still take four ticks, but only id 3 receives requests; ids 0 and 12
        // each raise the same error prompt and are named at the end.
        QCOMPARE(runPass(w), 4);
        QCOMPARE(test::requestedIds(line), QList<int>({3, 3}));
        const QString noNode = QStringLiteral("System10 Error 9  Subscript out of range");
        QCOMPARE(prompts->texts(), QStringList({noNode, noNode, doneWithout("000, 012")}));
    }
};

QTEST_MAIN(TestBatchAdv)
#include "tst_batchadv.moc"
