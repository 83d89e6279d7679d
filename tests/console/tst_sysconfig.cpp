/*
 * Drives the System Configuration page of ConsoleWindow against a simulated line and scripted
 * prompt boxes. The first cases call the page's conversion and validation functions directly,
 * without a window. The rest open a console on the page, act on controls found by object name, and
 * check the requests the line recorded, the texts the prompts received and the node entries in
 * mod(). A read of the page asks for four registers from 31 (mode, refrigerant, frequency, set
 * point), plus register 6 for a sensor. "Set" writes the same four registers with function 16 and,
 * for a sensor, the valve command at 41 with function 6.
 */
#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "console/SystemConfigPage.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace zelk;
using namespace zelk::SystemConfig;

namespace {

// The ID the single-node console uses; it is the first node in the list, so its entry is checked
// at NodeNumber(1).
constexpr int kId = 7;
constexpr int kOtherId = 8; // a second controller on the line, in the network only where a test says
const QString kNoRegister = QStringLiteral("refused");

// Whether the tab bar lets the operator choose a page, as opposed to which page is current.
bool tabChoosable(const ConsoleWindow& c, int page) {
    return test::control<QTabWidget>(c, "SSTab1").tabBar()->isTabEnabled(page);
}

// Scans the 17 refrigerant options by index and returns the caption of the first checked one, or
// an empty string if none is checked.
QString checkedRefrigerant(const ConsoleWindow& c) {
    for (int i = 0; i < 17; ++i) {
        const QRadioButton& option = test::control<QRadioButton>(c, "OptRefrigerant", i);
        if (option.isChecked())
            return option.text();
    }
    return QString();
}

// Sets the units box and then runs the window's handler directly, as the operator's choice would.
void chooseUnits(ConsoleWindow& c, const QString& units) {
    test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
    c.onUnitsChosen();
}

} // namespace

class TestSysConfig : public QObject, protected test::LineTest {
    Q_OBJECT

    // A controller in control mode with refrigerant R22, frequency 30 Hz and set point 5.00 K.
    void setBasic(int mode, int refrigerant = 6, int setPoint = 500) {
        // Mode 1 is control and 2 is sensor, as isSensorModeRegister and the reads show;
        // refrigerant 6 is R22. The valve PWM of 3333 hundredths becomes 33.3 in a sensor's valve
        // command box.
        line.setValue(kId, REG_DEVICE_MODE, static_cast<qint16>(mode));
        line.setValue(kId, REG_REFRIGERANT, static_cast<qint16>(refrigerant));
        line.setValue(kId, REG_PWM_FREQUENCY, 30);
        line.setValue(kId, REG_SH_SETPOINT, static_cast<qint16>(setPoint));
        line.setValue(kId, REG_VALVE_PWM, 3333);
    }

    // The console on its System Configuration page for a network of one node, after the load's reads.
    ConsoleWindow& consoleOnPage1() { return test::consoleOnPage({{kId, "Line 1"}}, 1, line, *prompts); }

    // The operator opens the page anew: one read.
    static void reopenPage1(ConsoleWindow& c) {
        // Switching to the Status page and back makes the page read the node again; the tests
        // count one read per reopen.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
    }

private slots:
    // Both IDs answer on the line for the whole run; which of them the console knows is decided by
    // each test.
    void initTestCase() { startLine({kId, kOtherId}); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        // setBasic(1) runs before any console is built, so the load's read already sees node 7 as
        // an R22 controller at 5.00 K.
        beginTest();
        setBasic(1);
    }

    void cleanup() { endTest(); }

    // ---- The values without the window ----

    void setPointWritten_data() {
        // SI entries are K, and the register holds hundredths of K. IMP entries are degF
        // differences, divided by 1.8 before the same cut: 10 / 1.8 = 5.555... gives 555, and 2.7
        // / 1.8 = 1.5 gives 150.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<int>("expected");

        QTest::newRow("SI 5") << "5" << false << 500;
        QTest::newRow("SI 25") << "25" << false << 2500;
        // 2.3 x 100 is 229.99999999999997 in binary; the entry's hundredths are whole.
        QTest::newRow("SI 2.3") << "2.3" << false << 230;
        // 0.57 x 100 is not whole in binary either, and must still give 57.
        QTest::newRow("SI 0.57") << "0.57" << false << 57;
        // A third decimal is cut, not rounded.
        QTest::newRow("SI 2.349") << "2.349" << false << 234;
        // Truly below a whole hundredth: cut, however close.
        QTest::newRow("SI 2.2999999999") << "2.2999999999" << false << 229;
        // 9 degF is 5 K, the default set point, written as 500.
        QTest::newRow("IMP 9") << "9" << true << 500;
        QTest::newRow("IMP 45") << "45" << true << 2500;
        QTest::newRow("IMP 10") << "10" << true << 555;
        QTest::newRow("IMP 2.7") << "2.7" << true << 150;
        QTest::newRow("IMP 1.8") << "1.8" << true << 100;
        QTest::newRow("IMP 0.9") << "0.9" << true << 50;
    }
    void setPointWritten() {
        QFETCH(QString, text);
        QFETCH(bool, imperial);
        QFETCH(int, expected);
        QCOMPARE(setPointRegister(text, imperial), std::optional<qint16>(static_cast<qint16>(expected)));
    }

    void entriesRefused_data() {
        QTest::addColumn<QString>("box"); // "SI", "IMP" (set point) or "valve"
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");

        // Accepted ranges: 0.5 to 25 K in SI, 0.9 to 45 degF in IMP (the same limits times 1.8),
        // and 2 to 95 for the valve command in any units.
        QTest::newRow("SI lowest") << "SI"
                                   << "0.5" << false;
        QTest::newRow("SI highest") << "SI"
                                    << "25" << false;
        QTest::newRow("SI below") << "SI"
                                  << "0.49" << true;
        QTest::newRow("SI above") << "SI"
                                  << "25.01" << true;
        // 45 is a valid IMP value but lies outside the SI range: the limits follow the units.
        QTest::newRow("SI imperial value") << "SI"
                                           << "45" << true;
        QTest::newRow("SI blank") << "SI"
                                  << "   " << true;
        QTest::newRow("SI trailing letters") << "SI"
                                             << "5abc" << true;
        // Blanks around a number are accepted, while blanks alone or trailing letters are refused.
        QTest::newRow("SI blanks around") << "SI"
                                          << " 5 " << false;
        QTest::newRow("IMP lowest") << "IMP"
                                    << "0.9" << false;
        QTest::newRow("IMP below") << "IMP"
                                   << "0.8" << true;
        QTest::newRow("IMP highest") << "IMP"
                                     << "45" << false;
        QTest::newRow("IMP above") << "IMP"
                                   << "45.1" << true;
        QTest::newRow("valve lowest") << "valve"
                                      << "2" << false;
        QTest::newRow("valve highest") << "valve"
                                       << "95" << false;
        QTest::newRow("valve below") << "valve"
                                     << "1.9" << true;
        QTest::newRow("valve above") << "valve"
                                     << "95.5" << true;
        QTest::newRow("valve empty") << "valve"
                                     << "" << true;
        QTest::newRow("valve letters") << "valve"
                                       << "abc" << true;
    }
    void entriesRefused() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        // The set point check is told the units from the box name; the valve command has one
        // range.
        const bool result = box == "valve" ? valveCommandRefused(text) : setPointRefused(text, box == "IMP");
        QCOMPARE(result, refused);
    }

    void valuesShownAndKept() {
        // The set point box after a read: computed from the register in IMP, from the K text in SI.
        QCOMPARE(setPointBoxText(500, 9.0f / 5.0f), QString("9.0"));
        QCOMPARE(setPointBoxText(500, 1.0f), QString("5.0"));
        QCOMPARE(setPointBoxText(555, 9.0f / 5.0f), QString("10.0"));
        // As K text, 555 keeps two decimals: 5.55.
        QCOMPARE(targetSHOfRegister(555), QString("5.55"));
        QCOMPARE(valveCommandBoxText(3333), QString("33.3"));
        QCOMPARE(valveCommandRegister("50.125"), std::optional<qint16>(5012)); // half to even
        QCOMPARE(valveCommandRegister("95"), std::optional<qint16>(9500));
        // The cache keeps the set point in K as a plain number.
        QCOMPARE(targetSHCacheText("10", 9.0f / 5.0f), QString("5.55555555555556"));
        QCOMPARE(targetSHCacheText("5", 1.0f), QString("5"));
        // Only mode word 2 means sensor; 0 and 3 do not.
        QVERIFY(isSensorModeRegister(2));
        QVERIFY(!isSensorModeRegister(0));
        QVERIFY(!isSensorModeRegister(3));
    }

    // ---- The read ----

    void readOfAControlModeNode_data() {
        // The set point box follows the units chosen before the read: 5.00 K shows 9.0 in IMP and
        // 5.0 in SI1.
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("setPointBox");
        QTest::newRow("IMP") << Units::kIMPText << "9.0";
        QTest::newRow("SI1") << Units::kSI1Text << "5.0";
    }
    void readOfAControlModeNode() {
        QFETCH(QString, units);
        QFETCH(QString, setPointBox);
        ConsoleWindow& c = consoleOnPage1();
        chooseUnits(c, units);
        // The cache is first filled with other values, so the checks below show the read
        // overwriting them.
        mod().nodeForUpdate(NodeNumber(1)).refrigerant = refrigerantNumberOfName("R404A");
        mod().nodeForUpdate(NodeNumber(1)).targetSH = Superheat::ofKelvin(1.00);

        reopenPage1(c);

        // Exactly one function 3 read of four registers from 31, sent to node 7.
        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].deviceId, kId);
        QCOMPARE(requests[0].function, 3);
        QCOMPARE(requests[0].start, 31);
        QCOMPARE(requests[0].count, 4);
        // Control mode checks option 0, enables the set point box and disables the valve command
        // box.
        QVERIFY(test::control<QRadioButton>(c, "OptSHCMode", 0).isChecked());
        QCOMPARE(test::control<QLineEdit>(c, "txtCFSuperheat").text(), setPointBox);
        QVERIFY(test::control<QLineEdit>(c, "txtCFSuperheat").isEnabled());
        QVERIFY(!test::control<QLineEdit>(c, "txtValveCommand").isEnabled());
        // Register 32 = 6 is R22, the second option: matched by name, not by position.
        QCOMPARE(checkedRefrigerant(c), QString("R22"));
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), QString("R22"));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Control"));
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5"));
        // The frequency read, 30, is kept per node and in a box that stays hidden.
        QCOMPARE(c.frequencyText(1), QString("30"));
        QCOMPARE(test::control<QLineEdit>(c, "txtModeFrequency").text(), QString("30"));
        QVERIFY(test::control<QLineEdit>(c, "txtModeFrequency").isHidden());
        QCOMPARE(c.currentNodeNumber(), qint16(1));
        QVERIFY(c.isPageAvailable(2));
        QVERIFY(test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
        // While this page is open neither poll timer runs, and the read raises no box.
        QVERIFY(!c.statusPollTimer.enabled() && !c.roundPollTimer.enabled());
        QCOMPARE(prompts->count(), 0);
    }

    void readOfASensorModeNode() {
        ConsoleWindow& c = consoleOnPage1();
        // The node becomes a sensor only after the load's read, so only this reopen sees mode 2.
        setBasic(2);
        reopenPage1(c);

        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].start, 31);
        QCOMPARE(requests[0].count, 4);
        QCOMPARE(requests[1].function, 3);
        // A sensor needs a second function 3 read of one register at 6, the valve PWM that fills
        // the valve command box.
        QCOMPARE(requests[1].start, 6);
        QCOMPARE(requests[1].count, 1);
        QVERIFY(test::control<QRadioButton>(c, "OptSHCMode", 1).isChecked());
        QVERIFY(!test::control<QLineEdit>(c, "txtCFSuperheat").isEnabled());
        QVERIFY(test::control<QLineEdit>(c, "txtValveCommand").isEnabled());
        QCOMPARE(test::control<QLineEdit>(c, "txtValveCommand").text(), QString("33.3"));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Sensor"));
        // A sensor has no set point, so the cache text is N/A.
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("N/A"));
        // For a sensor, page 2 is unavailable, its tab cannot be chosen, and the diagnostics
        // button is disabled.
        QVERIFY(!c.isPageAvailable(2));
        QVERIFY(!tabChoosable(c, 2));
        QVERIFY(!test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
        // The cache names a sensor before the option changes, so the operator is asked nothing.
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(c.frequencyText(1), QString("30"));
    }

    void readThatFailsChangesNothing() {
        ConsoleWindow& c = consoleOnPage1();
        QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
        const QString before = test::control<QLineEdit>(c, "txtCFSuperheat").text();
        // Node 7 refuses the read with exception code 2, and the cached refrigerant is set to
        // another value to show the failure leaves it alone.
        line.setFault(kId, sim::Fault::Exception, 2);
        mod().nodeForUpdate(NodeNumber(1)).refrigerant = refrigerantNumberOfName("R404A");

        reopenPage1(c);

        // One request, refused, and nothing sent after it.
        QCOMPARE(line.requests().size(), 1);
        QVERIFY(!statusLine.isHidden());
        QCOMPARE(statusLine.text(), QString("Can't get system configuration information!"));
        QCOMPARE(Look::foreColour(statusLine), Look::Red);
        // The boxes and the cached refrigerant keep what they held before the read.
        QCOMPARE(test::control<QLineEdit>(c, "txtCFSuperheat").text(), before);
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), QString("R404A"));
        QCOMPARE(c.frequencyText(1), QString("30")); // the load's reads, before the fault
    }

    void everyReadReopensThePort() {
        ConsoleWindow& c = consoleOnPage1();
        // The load left the port open.
        QVERIFY(c.masterForTest().isOpen());
        // COM 1 now leads nowhere: a read that used the port still open would reach the line.
        Settings::setPortPath(1, env->file("no-such-device"));

        reopenPage1(c);

        // No request reaches the line: the read opened the port anew, failed on the missing device
        // with one box naming COM 1, and left the port closed.
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(1)});
        QVERIFY(!c.masterForTest().isOpen());
    }

    void refrigerantWithoutAnOption_data() {
        // Numbers with no option on the page: 5 leaves an empty cache text, while 0 and 19 leave
        // the cache at R134A.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("cached");
        QTest::newRow("number 5, no name") << 5 << "";
        QTest::newRow("number 0, no entry") << 0 << "R134A";
        QTest::newRow("number 19, no entry") << 19 << "R134A";
    }
    void refrigerantWithoutAnOption() {
        QFETCH(int, number);
        QFETCH(QString, cached);
        // The load reads R134A, number 4, so that option starts checked.
        setBasic(1, 4); // R134A
        ConsoleWindow& c = consoleOnPage1();
        QCOMPARE(checkedRefrigerant(c), QString("R134A"));

        setBasic(1, number);
        reopenPage1(c);

        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), cached);
        // When the number matches no option, the page keeps the option checked before.
        QCOMPARE(checkedRefrigerant(c), QString("R134A"));

        // The next "Set" writes the option still selected.
        line.clearRequests();
        // Set writes the checked option's number, 4, as the block's second value, not the number
        // just read.
        c.systemConfigPage().onSetClicked();
        QCOMPARE(line.requests().size(), 1);
        QCOMPARE(line.requests()[0].values[1], qint16(4));
    }

    // Every option by its place on the page: its caption, the register 32 number a read selects it
    // by, and the number "Set" writes for it. The page's order is not the numbers' order.
    void everyRefrigerantOption_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        const QList<std::pair<QString, int>> options = {
            {"R410A", 1},  {"R22", 6},    {"R134A", 4},  {"R404A", 2},  {"R407A", 3},  {"R407C", 7},
            {"R407F", 8},  {"R417A", 9},  {"R422A", 10}, {"R422D", 11}, {"R427A", 12}, {"R438A", 13},
            {"R448A", 14}, {"R449A", 15}, {"R450A", 16}, {"R507A", 17}, {"R513A", 18}};
        // Rows are named by caption, and the option index is the row's position in the list.
        for (int i = 0; i < options.size(); ++i)
            QTest::newRow(qPrintable(options[i].first)) << i << options[i].first << options[i].second;
    }
    void everyRefrigerantOption() {
        QFETCH(int, option);
        QFETCH(QString, caption);
        QFETCH(int, number);
        ConsoleWindow& c = consoleOnPage1();
        QRadioButton& chosen = test::control<QRadioButton>(c, "OptRefrigerant", option);
        QCOMPARE(chosen.text(), caption);

        // Clicking and then Set writes this option's number and caches it.
        chosen.click();
        line.clearRequests();
        c.systemConfigPage().onSetClicked();
        QCOMPARE(line.requests().size(), 1);
        QCOMPARE(line.requests()[0].values[1], qint16(number));
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), caption);

        // Read back with another option selected, the number selects this option again.
        test::control<QRadioButton>(c, "OptRefrigerant", option == 0 ? 1 : 0).click();
        mod().nodeForUpdate(NodeNumber(1)).refrigerant = 0;
        setBasic(1, number);
        reopenPage1(c);
        QVERIFY(chosen.isChecked());
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), caption);
    }

    // ---- "Set" ----

    void controlModeSet_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("written"); // -1: refused, nothing sent

        // SI1 and SI2 both take K and write the same hundredths; IMP 10 degF writes 555.
        QTest::newRow("SI 2.3") << Units::kSI1Text << "2.3" << 230;
        QTest::newRow("SI 25") << Units::kSI2Text << "25" << 2500;
        QTest::newRow("SI 25.01") << Units::kSI1Text << "25.01" << -1;
        QTest::newRow("SI 0.49") << Units::kSI1Text << "0.49" << -1;
        QTest::newRow("IMP 10") << Units::kIMPText << "10" << 555;
        QTest::newRow("IMP 0.8") << Units::kIMPText << "0.8" << -1;
        QTest::newRow("IMP blank") << Units::kIMPText << "" << -1;
    }
    void controlModeSet() {
        QFETCH(QString, units);
        QFETCH(QString, text);
        QFETCH(int, written);
        ConsoleWindow& c = consoleOnPage1();
        chooseUnits(c, units);
        // Option 12 on the page is R448A, whose number 14 appears as the second written value.
        test::control<QRadioButton>(c, "OptRefrigerant", 12).click(); // R448A, number 14
        test::control<QLineEdit>(c, "txtCFSuperheat").setText(text);
        line.clearRequests();

        c.systemConfigPage().onSetClicked();

        // A refused entry shows the range label, stays on this page and sends nothing, without a
        // box.
        if (written < 0) {
            QVERIFY(line.requests().isEmpty());
            QVERIFY(!test::control<QLabel>(c, "lblSHRange").isHidden());
            QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
            QCOMPARE(prompts->count(), 0);
            return;
        }
        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].deviceId, kId);
        QCOMPARE(requests[0].function, 16);
        QCOMPARE(requests[0].start, 31);
        // One function 16 block from 31: mode 1, refrigerant 14, the fixed frequency 24 and the
        // set point.
        QCOMPARE(requests[0].values, (QList<qint16>{1, 14, 24, static_cast<qint16>(written)}));
        QVERIFY(test::control<QLabel>(c, "lblSHRange").isHidden());
        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& box = prompts->requests().first();
        // The success box text has blanks on both sides and is compared exactly.
        QCOMPARE(box.text, QString("         Value Set Successfully        "));
        QCOMPARE(box.title, QString("ZELK GUI"));
        QCOMPARE(box.icon, Prompts::Icon::Information);
        // Success returns to the Status page, index 0.
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), QString("R448A"));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Control"));
        // The Status page's set point text is taken from the updated cache.
        QCOMPARE(c.nodeStatus().targetSHText, superheatText(mod().node(NodeNumber(1)).targetSH));
        QVERIFY(c.isPageAvailable(2));
        // Back on the Status page: polling resumes.
        QVERIFY(c.statusPollTimer.enabled());
    }

    void setPointCacheIsKelvin() {
        ConsoleWindow& c = consoleOnPage1();
        // In the units the console starts with, 10 is a degF value: 10 / 1.8 = 5.5555... K is
        // cached.
        test::control<QLineEdit>(c, "txtCFSuperheat").setText("10");
        c.systemConfigPage().onSetClicked();
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5.55555555555556"));
        // The frequency kept is the one read, not the fixed one just written.
        QCOMPARE(line.value(kId, REG_PWM_FREQUENCY), qint16(24));
        QCOMPARE(c.frequencyText(1), QString("30"));

        chooseUnits(c, Units::kSI1Text);
        // Success left the Status page open, so the page is opened again, which reads the node
        // again, before the second Set.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        test::control<QLineEdit>(c, "txtCFSuperheat").setText("5");
        c.systemConfigPage().onSetClicked();
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5"));
    }

    void sensorModeSet_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("written"); // -1: refused
        // The valve command is kept in hundredths, half to even: 50.125 gives 5012, and 2 gives
        // 200.
        QTest::newRow("50.125") << "50.125" << 5012;
        QTest::newRow("95") << "95" << 9500;
        QTest::newRow("2") << "2" << 200;
        QTest::newRow("1.9") << "1.9" << -1;
        QTest::newRow("95.5") << "95.5" << -1;
        QTest::newRow("blank") << " " << -1;
        QTest::newRow("letters") << "abc" << -1;
    }
    void sensorModeSet() {
        QFETCH(QString, text);
        QFETCH(int, written);
        // Node 7 is a sensor with refrigerant 1, R410A by the option list, before the console
        // loads.
        setBasic(2, 1);
        ConsoleWindow& c = consoleOnPage1();
        // Whatever the set point box holds, a sensor gets the fixed set point.
        test::control<QLineEdit>(c, "txtCFSuperheat").setText("99");
        test::control<QLineEdit>(c, "txtValveCommand").setText(text);
        line.clearRequests();

        c.systemConfigPage().onSetClicked();

        if (written < 0) {
            QVERIFY(line.requests().isEmpty());
            QVERIFY(!test::control<QLabel>(c, "lblValveCmdBValidate").isHidden());
            QVERIFY(test::control<QLabel>(c, "lblSHRange").isHidden());
            return;
        }
        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].function, 16);
        // The block carries mode 2, refrigerant 1, frequency 24 and the fixed set point 500,
        // whatever the set point box says.
        QCOMPARE(requests[0].values, (QList<qint16>{2, 1, 24, 500}));
        // Then function 6 writes the valve command to register 41, only after the block.
        QCOMPARE(requests[1].function, 6);
        QCOMPARE(requests[1].start, 41);
        QCOMPARE(requests[1].values, QList<qint16>{static_cast<qint16>(written)});
        QCOMPARE(prompts->lastText(), QString("         Value Set Successfully        "));
        QCOMPARE(line.value(kId, REG_VALVE_COMMAND), static_cast<qint16>(written));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Sensor"));
        // After a sensor Set, the cache and the Status page both show N/A for the set point.
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("N/A"));
        QCOMPARE(c.nodeStatus().targetSHText, QString("N/A"));
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QVERIFY(!c.isPageAvailable(2));
        QVERIFY(!test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
    }

    void sensorSetLocksTheExtraItems() {
        ConsoleWindow& c = consoleOnPage1();
        QPushButton& diagnosticsButton = test::control<QPushButton>(c, "lblManufacturingTests");
        // The extra items as the factory access dialog leaves them unlocked.
        c.setExtrasUnlockedForTest(true);
        test::control<QGroupBox>(c, "frmMoreAdvancedItems").show();
        test::control<QComboBox>(c, "cboControlScheme").setEnabled(true);
        // The click asks before switching to sensor; the queued Yes lets it through.
        prompts->queueAnswer(Prompts::Answer::Yes);
        test::control<QRadioButton>(c, "OptSHCMode", 1).click();
        test::control<QLineEdit>(c, "txtValveCommand").setText("40");

        c.systemConfigPage().onSetClicked();

        // A sensor Set hides the advanced frame, disables the scheme box and the diagnostics
        // button, and resets the button's back colour.
        QCOMPARE(Look::backColour(diagnosticsButton), Look::SystemButtonFace);
        QVERIFY(test::control<QGroupBox>(c, "frmMoreAdvancedItems").isHidden());
        QVERIFY(!test::control<QComboBox>(c, "cboControlScheme").isEnabled());
        QVERIFY(!diagnosticsButton.isEnabled());
    }

    // Refused, or echoed naming another start or quantity than was written: either way not done.
    void failedBlockWrite_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("shown");
        // Each fault maps to a status line text: a refused write to its exception name, a wrong
        // echo to Unknown Error.
        QTest::newRow("exception 2") << int(sim::Fault::Exception) << "Illegal Data Address";
        QTest::newRow("echo names another start") << int(sim::Fault::WrongEchoRegister) << "Unknown Error";
        QTest::newRow("echo names another quantity") << int(sim::Fault::WrongEchoValue) << "Unknown Error";
    }
    void failedBlockWrite() {
        QFETCH(int, fault);
        QFETCH(QString, shown);
        ConsoleWindow& c = consoleOnPage1();
        test::control<QLineEdit>(c, "txtCFSuperheat").setText("7");
        line.setFault(kId, sim::Fault(fault), 2);
        line.clearRequests();

        c.systemConfigPage().onSetClicked();

        // One attempt only, no success box, the page stays open, and the cache keeps the 5 K of
        // the last read.
        QCOMPARE(line.requests().size(), 1);
        QVERIFY(!test::control<QLabel>(c, "lblProcessing").isHidden());
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(), shown);
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).targetSH), QString("5")); // as the last read left it
    }

    void failedBlockWriteOfASensorSendsNoValveCommand() {
        setBasic(2);
        ConsoleWindow& c = consoleOnPage1();
        // Node 7 never answers.
        line.setFault(kId, sim::Fault::Silent);

        c.systemConfigPage().onSetClicked();

        // The block write times out, so the valve command write that would follow it is not sent.
        QCOMPARE(line.requests().size(), 1);
        QCOMPARE(line.requests()[0].function, 16);
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(), QString("Receive Timeout"));
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
    }

    void setSendsNothingToAnIdOutsideTheNodeTable() {
        // A database row of ID 0 becomes the item "000", which names no controller.
        QVERIFY(test::seedNetwork({{0, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        QCOMPARE(test::control<QComboBox>(c, "cboNodes").currentText(), QString("000"));

        // Neither Set nor reopening the page sends anything to an ID that names no controller.
        c.systemConfigPage().onSetClicked();
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);

        QVERIFY(line.requests().isEmpty());
    }

    // After a failed read the boxes still hold what an earlier read of another node put there; "Set"
    // sends nothing until a read of the selected node has succeeded, and says why in a box each time:
    // on the status line the pause notice would replace it within a second.
    void setOnlyAfterAGoodReadOfTheSelectedNode_data() {
        QTest::addColumn<int>("fault"); // 0 exception, 1 no answer, 2 valve command unread (sensor)
        QTest::addColumn<QString>("failure");
        // The failed read by selecting B on this page, or by opening the page with B selected.
        QTest::addColumn<bool>("selectedHere");
        // The good read by selecting B again, or by leaving the page and opening it again.
        QTest::addColumn<bool>("reselect");
        QTest::addColumn<QStringList>("written");
        // Trace strings read device:function@start=values: node 8's control write is mode 1,
        // refrigerant 1, 24 and 2.5 K as 250; a sensor adds function 6 at 41 with its valve PWM
        // read back.
        const QStringList control = {"8:fc16@31=1,1,24,250"};
        const QStringList sensor = {"8:fc16@31=2,1,24,500", "8:fc6@41=4400"};
        QTest::newRow("refused, node selected again")
            << 0 << QString(kReadFailedText) << true << true << control;
        QTest::newRow("refused, page opened again")
            << 0 << QString(kReadFailedText) << false << false << control;
        QTest::newRow("no answer") << 1 << QString(kReadFailedText) << true << false << control;
        QTest::newRow("valve command unread")
            << 2 << QString(kValvePwmReadFailedText) << false << true << sensor;
    }
    void setOnlyAfterAGoodReadOfTheSelectedNode() {
        QFETCH(int, fault);
        QFETCH(QString, failure);
        QFETCH(bool, selectedHere);
        QFETCH(bool, reselect);
        QFETCH(QStringList, written);
        // Node 7 (the load's read) is a controller with R22 at 5 K; node 8 has R410A and 2.5 K, or is a
        // sensor at 44 %.
        line.setValue(kOtherId, REG_DEVICE_MODE, fault == 2 ? 2 : 1);
        line.setValue(kOtherId, REG_REFRIGERANT, 1);
        line.setValue(kOtherId, REG_SH_SETPOINT, 250);
        line.setValue(kOtherId, REG_VALVE_PWM, 4400);
        ConsoleWindow& c = test::consoleOnPage({{kId, "A"}, {kOtherId, "B"}}, 1, line, *prompts);
        QTabWidget& pages = test::control<QTabWidget>(c, "SSTab1");
        QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
        test::control<QComboBox>(c, "cboUnits").setCurrentText(Units::kSI1Text);
        c.onUnitsChosen();
        // Selecting B on the Status page first means opening System Configuration later runs the
        // read of B.
        if (!selectedHere) {
            pages.setCurrentIndex(0);
            test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
            c.onNodeChosen();
        }
        // The fault is set after the load, so only the read of B fails.
        if (fault == 0)
            line.setFault(kOtherId, sim::Fault::Exception, 2);
        else if (fault == 1)
            line.setFault(kOtherId, sim::Fault::Silent);
        else
            line.setSilentFromTry(kOtherId, 2); // the block is read, register 6 is not
        if (selectedHere) {
            test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
            c.onNodeChosen();
        } else {
            pages.setCurrentIndex(1);
        }
        // The failed read wrote its reason on the status line; hiding and clearing it shows that
        // the boxes below come from Set itself.
        QCOMPARE(statusLine.text(), failure);
        statusLine.hide();
        statusLine.clear();
        line.clearRequests();

        // Two Sets in a row each show the box and send nothing.
        c.systemConfigPage().onSetClicked();
        c.systemConfigPage().onSetClicked();

        QVERIFY(line.requests().isEmpty());
        QCOMPARE(prompts->texts(), (QStringList{failure, failure}));
        for (const Prompts::Request& box : prompts->requests()) {
            QCOMPARE(box.kind, Prompts::Kind::Message);
            QCOMPARE(box.title, QString("ZELK GUI"));
            QCOMPARE(box.buttons, Prompts::Buttons::Ok);
        }
        QCOMPARE(pages.currentIndex(), 1);
        QCOMPARE(refrigerantText(mod().node(NodeNumber(2)).refrigerant),
                 QString("R404A")); // the survey's, untouched

        // With the fault cleared, a read of B succeeds either way, and the next Set writes B's
        // values.
        line.clearFaults(kOtherId);
        if (reselect) {
            c.onNodeChosen();
        } else {
            c.systemConfigPage().onExitClicked();
            pages.setCurrentIndex(1);
        }
        line.clearRequests();
        prompts->clear();
        c.systemConfigPage().onSetClicked();

        QCOMPARE(test::trace(line), written);
        QCOMPARE(prompts->texts(), QStringList{kValueSetText});
        // The successful Set stores B's refrigerant, R410A, in node 2's entry.
        QCOMPARE(refrigerantText(mod().node(NodeNumber(2)).refrigerant), QString("R410A"));
    }

    // ---- Device mode and "Exit" ----

    void controlToSensorAnsweredYes() {
        ConsoleWindow& c = consoleOnPage1();
        QLineEdit& valveCommandEntry = test::control<QLineEdit>(c, "txtValveCommand");
        // Queued before the click, which asks the question.
        prompts->queueAnswer(Prompts::Answer::Yes);

        test::control<QRadioButton>(c, "OptSHCMode", 1).click();

        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& question = prompts->requests().first();
        QCOMPARE(question.text,
                 QString("Please be careful when switching from Control mode to Sensor mode, do you want to "
                         "continue?"));
        // The question's title ends in a blank, unlike the success box's title.
        QCOMPARE(question.title, QString("ZELK GUI "));
        QCOMPARE(question.buttons, Prompts::Buttons::YesNo);
        QCOMPARE(question.icon, Prompts::Icon::None);
        QVERIFY(test::control<QRadioButton>(c, "OptSHCMode", 1).isChecked());
        QVERIFY(valveCommandEntry.isEnabled());
        QCOMPARE(valveCommandEntry.text(), QString("5"));
        QVERIFY(!test::control<QLineEdit>(c, "txtCFSuperheat").isEnabled());
        // While a switch to sensor waits for Set, the Status and Advanced Settings tabs cannot be
        // chosen.
        QVERIFY(!tabChoosable(c, 0));
        QVERIFY(!tabChoosable(c, 2));
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
        QVERIFY(line.requests().isEmpty()); // nothing written before "Set"

        // Choosing control again opens the Status page, not the Advanced Settings page.
        test::control<QRadioButton>(c, "OptSHCMode", 0).click();
        // Going back to control asks nothing more.
        QCOMPARE(prompts->count(), 1);
        QVERIFY(tabChoosable(c, 0));
        QVERIFY(!tabChoosable(c, 2));
        QVERIFY(test::control<QLineEdit>(c, "txtCFSuperheat").isEnabled());
        QVERIFY(!valveCommandEntry.isEnabled());
    }

    void controlToSensorAnsweredNo() {
        ConsoleWindow& c = consoleOnPage1();
        prompts->queueAnswer(Prompts::Answer::No);

        test::control<QRadioButton>(c, "OptSHCMode", 1).click();

        QCOMPARE(prompts->count(), 1);
        // Answering No puts the control option back and leaves the boxes and tabs as for a
        // controller.
        QVERIFY(test::control<QRadioButton>(c, "OptSHCMode", 0).isChecked());
        QVERIFY(test::control<QLineEdit>(c, "txtCFSuperheat").isEnabled());
        QVERIFY(!test::control<QLineEdit>(c, "txtValveCommand").isEnabled());
        QVERIFY(tabChoosable(c, 0));
        QVERIFY(tabChoosable(c, 2));
    }

    void exitWritesNothing() {
        ConsoleWindow& c = consoleOnPage1();
        prompts->queueAnswer(Prompts::Answer::Yes);
        test::control<QRadioButton>(c, "OptSHCMode", 1).click();
        test::control<QLineEdit>(c, "txtValveCommand").setText("60");

        // Exit opens the Status page without writing; the box keeps 60, and the cache still names
        // a controller.
        c.systemConfigPage().onExitClicked();

        QVERIFY(line.requests().isEmpty());
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QVERIFY(tabChoosable(c, 0));
        QCOMPARE(test::control<QLineEdit>(c, "txtValveCommand").text(), QString("60"));
        QCOMPARE(deviceModeText(mod().node(NodeNumber(1)).mode), QString("Superheat Control"));
    }

    void refrigerantClickOnlySelects() {
        ConsoleWindow& c = consoleOnPage1();
        // Option index 16 is R513A, the last on the page.
        c.systemConfigPage().onRefrigerantClicked(16);
        QCOMPARE(checkedRefrigerant(c), QString("R513A"));
        QCOMPARE(refrigerantText(mod().node(NodeNumber(1)).refrigerant), QString("R22")); // until a "Set"
        QVERIFY(line.requests().isEmpty());
    }

    void pageControls() {
        ConsoleWindow& c = consoleOnPage1();
        QStringList captions;
        for (int i = 0; i < 17; ++i)
            captions << test::control<QRadioButton>(c, "OptRefrigerant", i).text();
        // The page shows captions in this order, which is not the order of their numbers.
        QCOMPARE(captions,
                 (QStringList{"R410A", "R22", "R134A", "R404A", "R407A", "R407C", "R407F", "R417A", "R422A",
                              "R422D", "R427A", "R438A", "R448A", "R449A", "R450A", "R507A", "R513A"}));
        QCOMPARE(test::control<QGroupBox>(c, "frmSHCMode").title(), QString("Device Mode"));
        QCOMPARE(test::control<QGroupBox>(c, "frmRefrigerant").title(), QString("Refrigerant"));
        QCOMPARE(test::control<QGroupBox>(c, "fraSetMode").title(), QString("Device Settings"));
        QCOMPARE(test::control<QLabel>(c, "Label60").text(), QString("Superheat Setpoint "));
        QCOMPARE(test::control<QLabel>(c, "lblPWM").text(), QString("PWM"));
        // The third label named ibiPercent is checked.
        QCOMPARE(test::control<QLabel>(c, "ibiPercent", 2).text(), QString("%"));
        QCOMPARE(test::control<QLabel>(c, "lblValveCmdBValidate").text(), QString("[ 2 - 95 ]"));
        QCOMPARE(Look::foreColour(test::control<QLabel>(c, "lblValveCmdBValidate")), Look::Blue);
        QCOMPARE(Look::foreColour(test::control<QLabel>(c, "lblSHRange")), Look::Blue);
        // Both range labels are blue; the set point range [0.9 - 45] is in degF.
        QCOMPARE(test::control<QLabel>(c, "lblSHRange").text(), QString("[0.9 - 45]"));
        QCOMPARE(test::control<QPushButton>(c, "lblConfigSet").text(), QString("Set"));
        QCOMPARE(test::control<QPushButton>(c, "lblConfgExit").text(), QString("Exit"));
        // The buttons run their handlers: "Exit" opens the Status page.
        test::control<QPushButton>(c, "lblConfgExit").click();
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
    }
};

QTEST_MAIN(TestSysConfig)
#include "tst_sysconfig.moc"
