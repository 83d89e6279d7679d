/*
 * Tests the Advanced Settings page of the console against a simulated line that carries
 * controllers 9 and 10. The first group calls the page's decode, encode and validate functions
 * directly on register words and entry texts. The later groups drive the real ConsoleWindow:
 * opening page 2 starts a read of registers 35..44, and pressing Set sends two write blocks. Every
 * test starts from the register values init puts on controller 9, and consoleOnPage2 empties the
 * request log and the prompts once the page is reached, so counts and texts cover only the test's
 * own steps. Faults set on the line make reads or writes fail, and the tests then check the status
 * label, the prompts, the current tab and the node cache.
 */
#include "ConsoleTestData.h"

#include "console/AdvancedSettingsPage.h"
#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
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
#include <QTabWidget>
#include <QTest>

using namespace zelk;
using namespace zelk::AdvancedSettings;

namespace {

// The controller each single-node test seeds as node 1, and whose registers init and setAdvanced
// fill.
constexpr int kId = 9;
// Only setOnlyAfterAGoodReadOfTheSelectedNode seeds it, as node 2 with remark "B".
constexpr int kOtherId = 10; // a second controller on the line, in the network only where a test says
// The factor passed as cToF for the imperial units. A superheat of 3.00 K shows as 3.00 × 1.8 =
// 5.4, and an entry of -18 becomes -18 / 1.8 = -10.00 K, written as -1000.
constexpr float kImp = 9.0f / 5.0f;
// The success prompt is compared exactly, so its padding spaces are part of what the tests expect.
const QString kValueSet = QStringLiteral("         Value Set Successfully        ");

// Entries that pass every check: the console's design values.
Entries goodEntries() {
    // validate refuses none of these fields under either factor. A row that changes one field can
    // therefore compare errors.any() with that field's own flag.
    Entries e;
    e.gain1 = "1.00";
    e.gain2 = "0.05";
    e.floodSH = "3";
    e.sensitivity = "1";
    e.interval = "30";
    e.floodRoC = "1";
    e.scheme = "A";
    return e;
}

// Names the visible range hints in a fixed order, so one comparison checks which boxes were
// refused and also that no others were.
QStringList shownHints(const ConsoleWindow& c) {
    QStringList out;
    const std::array<std::pair<const char*, const QLabel*>, 6> hints{
        {{"gain1", &test::control<QLabel>(c, "lblGain1Range")},
         {"gain2", &test::control<QLabel>(c, "lblGain2Range")},
         {"sensitivity", &test::control<QLabel>(c, "lblSensitivityRange")},
         {"flood", &test::control<QLabel>(c, "lblFloodCtrlRange")},
         {"interval", &test::control<QLabel>(c, "lblCCIntervalRange")},
         {"roc", &test::control<QLabel>(c, "lblFloodRoCRange")}}};
    // isHidden reports the label's own hidden flag, whether or not the window itself is on screen.
    for (const auto& [name, hint] : hints)
        if (!hint->isHidden())
            out << QString::fromLatin1(name);
    return out;
}

} // namespace

// LineTest provides the line, the prompts, env and the begin/end steps that init and cleanup call
// around each test.
class TestAdvSettings : public QObject, protected test::LineTest {
    Q_OBJECT

    void setAdvanced(const QList<qint16>& regs35to44) {
        // Fills consecutive registers from REG_GAIN1 on kId. A shorter list leaves the higher
        // registers as they were, which readShowsTheCleanCycle relies on.
        for (int i = 0; i < regs35to44.size(); ++i)
            line.setValue(kId, REG_GAIN1 + i, regs35to44[i]);
    }

    // The console on its Advanced Settings page, after the page's read.
    ConsoleWindow& consoleOnPage2() { return test::consoleOnPage({{kId, ""}}, 2, line, *prompts); }

    // Moving to page 0 and back makes page 2 current afresh, which starts the page's read. Setting
    // index 2 while it is already current would emit no change.
    static void reopenPage2(ConsoleWindow& c) {
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);
    }

    // The factory access dialog's unlock.
    static void unlock(ConsoleWindow& c) {
        // Does the three things the tests treat as the factory unlock: the console's extras flag,
        // the visible extra group and an enabled scheme box.
        c.setExtrasUnlockedForTest(true);
        test::control<QGroupBox>(c, "frmMoreAdvancedItems").show();
        test::control<QComboBox>(c, "cboControlScheme").setEnabled(true);
    }

private slots:
    // The simulated line answers for both controllers from the start, even though most tests seed
    // only kId into the network.
    void initTestCase() { startLine({kId, kOtherId}); }
    void cleanupTestCase() { restoreTimeouts(); }

    // beginTest runs first, so the words below are what a test's first page read finds unless that
    // test writes others before it.
    void init() {
        beginTest();
        // Gains 1.00 and 0.50, flood 3.00 K, Micro Valve every 30 min, scheme B, sensitivity 50,
        // passive on, toggle off, rate of change 1.00.
        setAdvanced({100, 50, 300, 30, 2, 50, 0, 1, 0, 100});
    }

    void cleanup() { endTest(); }

    // ---- The values without the window ----

    void decode_data() {
        // Each row puts one word into one register and names the text decode should give for the
        // field that register feeds.
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("cToF");
        QTest::addColumn<QString>("expected"); // the field named by reg, as text

        // Both 7 and 0 decode to scheme A, while 4 decodes to D.
        QTest::newRow("scheme 7") << 39 << 7 << kImp << "A";
        QTest::newRow("scheme 0") << 39 << 0 << kImp << "A";
        QTest::newRow("scheme 4") << 39 << 4 << kImp << "D";
        // For passive, 1 reads On and 2 reads Off; a toggle word of 2 also reads Off.
        QTest::newRow("passive 2") << 42 << 2 << kImp << "Off";
        QTest::newRow("passive 1") << 42 << 1 << kImp << "On";
        QTest::newRow("toggle 2") << 43 << 2 << kImp << "Off";
        // Register 37 gives two texts: the box in the chosen units, then the Kelvin text kept for
        // the cache. 300 gives 3.00 K, shown as 5.4 in IMP and 3.0 in SI.
        QTest::newRow("flood 300 IMP") << 37 << 300 << kImp << "5.4 3.00";
        QTest::newRow("flood 300 SI") << 37 << 300 << 1.0f << "3.0 3.00";
        // -5.55 K × 1.8 = -9.99, which shows with one decimal as -10.0, while the Kelvin text
        // keeps -5.55.
        QTest::newRow("flood -555 IMP") << 37 << -555 << kImp << "-10.0 -5.55";
        QTest::newRow("gain 5") << 35 << 5 << kImp << "0.05";
        // The rate of change is the word over 100 with two decimals, so 5000 shows as 50.00.
        QTest::newRow("rate 5000") << 44 << 5000 << kImp << "50.00";
        QTest::newRow("sensitivity 100") << 40 << 100 << kImp << "100";
    }
    void decode() {
        QFETCH(int, reg);
        QFETCH(int, value);
        QFETCH(float, cToF);
        QFETCH(QString, expected);
        // A fresh Registers with one register set. decode reads every other register from whatever
        // a default Registers holds.
        Registers regs;
        regs.set(static_cast<Register>(reg), static_cast<qint16>(value));
        // Qualified so the call reaches the namespace function rather than this test method of the
        // same name.
        const PageValues p = zelk::AdvancedSettings::decode(regs, cToF);
        const auto onOff = [](bool on) { return on ? QString("On") : QString("Off"); };
        QString shown;
        switch (reg) {
        case 35:
            shown = p.gain1;
            break;
        case 37:
            // Both texts are joined here so that one row checks the box and the cache text
            // together.
            shown = p.floodBox + " " + p.floodSH;
            break;
        case 39:
            shown = p.scheme;
            break;
        case 40:
            shown = p.sensitivity;
            break;
        case 42:
            shown = onOff(p.passiveOn);
            break;
        case 43:
            shown = onOff(p.pwmToggleOn);
            break;
        case 44:
            shown = p.floodRoC;
            break;
        default:
            // QFAIL returns from the test function, so a row naming a register without a case ends
            // here as a failure.
            QFAIL("no such field");
        }
        QCOMPARE(shown, expected);
    }

    // Each row changes one field of goodEntries, encodes it with the given factor and checks one
    // word of the result, counted across both write blocks.
    void encode_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("cToF");
        // Words 0..5 form the block written from register 35, and 6..8 the block written from
        // register 42, as setWritesTwoBlocks sees on the line.
        QTest::addColumn<int>("index"); // 0..5 first write, 6..8 second
        QTest::addColumn<int>("written");

        // Texts are scaled by 100, and these words fix how encode rounds the binary product rather
        // than the decimal text: 1.005 gives 100 and 2.345 gives 235.
        QTest::newRow("gain 1.005") << "gain1"
                                    << "1.005" << kImp << 0 << 100; // 100.49999999999999
        QTest::newRow("gain 2.345") << "gain2"
                                    << "2.345" << kImp << 1 << 235; // 234.50000000000003
        // 5.4 / 1.8 = 3.00 K, written as 300. In SI the text 3 is already Kelvin and also gives
        // 300.
        QTest::newRow("flood 5.4 IMP") << "flood"
                                       << "5.4" << kImp << 2 << 300;
        QTest::newRow("flood -18 IMP") << "flood"
                                       << "-18" << kImp << 2 << -1000;
        QTest::newRow("flood 3 SI") << "flood"
                                    << "3" << 1.0f << 2 << 300;
        // The interval word carries the cycle mode as well as the minutes. Spool with 45 gives
        // 173, micro valve with 120 gives 120, and off gives 0 even with letters in the box. The
        // read rows agree: 158 shows spool at 30 and 128 shows spool at 0.
        QTest::newRow("spool 45") << "spool"
                                  << "45" << kImp << 3 << 173;
        QTest::newRow("micro valve 120") << "micro"
                                         << "120" << kImp << 3 << 120;
        QTest::newRow("off, letters in the box") << "off"
                                                 << "abc" << kImp << 3 << 0;
        // Scheme C encodes as 3, while E and a lowercase c both encode as 1.
        QTest::newRow("scheme C") << "scheme"
                                  << "C" << kImp << 4 << 3;
        QTest::newRow("scheme E") << "scheme"
                                  << "E" << kImp << 4 << 1;
        QTest::newRow("scheme c") << "scheme"
                                  << "c" << kImp << 4 << 1;
        QTest::newRow("sensitivity 100") << "sensitivity"
                                         << "100" << kImp << 5 << 100;
        // Passive and toggle take no text. Turning either off writes 0 in its word of the second
        // block.
        QTest::newRow("passive off") << "passiveOff"
                                     << "" << kImp << 6 << 0;
        QTest::newRow("toggle off") << "toggleOff"
                                    << "" << kImp << 7 << 0;
        // The reverse of the decode row: a rate of 50 is written as 5000.
        QTest::newRow("rate 50") << "roc"
                                 << "50" << kImp << 8 << 5000;
    }
    void encode() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(float, cToF);
        QFETCH(int, index);
        QFETCH(int, written);
        // Starting from entries that pass every check means a null result can only come from the
        // row's own value.
        Entries e = goodEntries();
        if (field == "gain1")
            e.gain1 = text;
        else if (field == "gain2")
            e.gain2 = text;
        else if (field == "flood")
            e.floodSH = text;
        else if (field == "spool" || field == "micro" || field == "off") {
            e.interval = text;
            e.cleanCycle = field == "spool"   ? CleanCycleMode::MicroValveAndSpool
                           : field == "micro" ? CleanCycleMode::MicroValve
                                              : CleanCycleMode::Off;
        } else if (field == "scheme")
            e.scheme = text;
        else if (field == "sensitivity")
            e.sensitivity = text;
        else if (field == "passiveOff")
            e.passiveOn = false;
        else if (field == "toggleOff")
            e.pwmToggleOn = false;
        else if (field == "roc")
            e.floodRoC = text;
        // Qualified for the same reason as the call to decode.
        const std::optional<Values> v = zelk::AdvancedSettings::encode(e, cToF);
        QVERIFY(v);
        // Indexes below 6 read the first block; the rest read the second block, counted from 6.
        const qint16 got = index < 6 ? v->first[static_cast<std::size_t>(index)]
                                     : v->second[static_cast<std::size_t>(index - 6)];
        QCOMPARE(got, static_cast<qint16>(written));
    }

    // The rows sit on either side of each range limit; refused says whether validate should flag
    // the row's field.
    void validate_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("cToF");
        QTest::addColumn<bool>("refused");

        // Gains accept 0 and 10 inclusive. Anything beyond is refused, and so is a blank entry.
        QTest::newRow("gain 0") << "gain1"
                                << "0" << kImp << false;
        QTest::newRow("gain 10") << "gain1"
                                 << "10" << kImp << false;
        QTest::newRow("gain 10.01") << "gain1"
                                    << "10.01" << kImp << true;
        QTest::newRow("gain -0.01") << "gain2"
                                    << "-0.01" << kImp << true;
        QTest::newRow("gain blank") << "gain2"
                                    << "  " << kImp << true;
        // Sensitivity accepts 1 to 100 and refuses text with trailing letters.
        QTest::newRow("sensitivity 0") << "sensitivity"
                                       << "0" << kImp << true;
        QTest::newRow("sensitivity 100") << "sensitivity"
                                         << "100" << kImp << false;
        QTest::newRow("sensitivity 1x") << "sensitivity"
                                        << "1x" << kImp << true;
        // The flood limit is 10 K in either unit. In IMP, 18 / 1.8 = 10 K passes and 18.1 fails;
        // in SI, 10 passes and 10.5 fails.
        QTest::newRow("flood 18 IMP") << "flood"
                                      << "18" << kImp << false;
        QTest::newRow("flood -18 IMP") << "flood"
                                       << "-18" << kImp << false;
        QTest::newRow("flood 18.1 IMP") << "flood"
                                        << "18.1" << kImp << true;
        QTest::newRow("flood 10 SI") << "flood"
                                     << "10" << 1.0f << false;
        QTest::newRow("flood 10.5 SI") << "flood"
                                       << "10.5" << 1.0f << true;
        // With a cycle on, the interval accepts 1 to 120, and blank or letters are refused. With
        // the cycle off, even 0 is accepted.
        QTest::newRow("interval 0") << "interval"
                                    << "0" << kImp << true;
        QTest::newRow("interval 1") << "interval"
                                    << "1" << kImp << false;
        QTest::newRow("interval 120") << "interval"
                                      << "120" << kImp << false;
        QTest::newRow("interval 121") << "interval"
                                      << "121" << kImp << true;
        QTest::newRow("interval blank") << "interval"
                                        << "" << kImp << true;
        QTest::newRow("interval letters") << "interval"
                                          << "abc" << kImp << true;
        QTest::newRow("interval 0, cycle off") << "intervalOff"
                                               << "0" << kImp << false;
        // The rate's range applies only while the extras are shown: 50 passes while locked, 50 is
        // refused while shown, and 10 passes.
        QTest::newRow("rate 50, extras locked") << "rocLocked"
                                                << "50" << kImp << false;
        QTest::newRow("rate 50, extras shown") << "roc"
                                               << "50" << kImp << true;
        QTest::newRow("rate 10, extras shown") << "roc"
                                               << "10" << kImp << false;
    }
    void validate() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(float, cToF);
        QFETCH(bool, refused);
        Entries e = goodEntries();
        // Points to the RangeErrors member for the row's field, so the same comparison serves
        // every row.
        bool RangeErrors::*flag = nullptr;
        if (field == "gain1") {
            e.gain1 = text;
            flag = &RangeErrors::gain1;
        } else if (field == "gain2") {
            e.gain2 = text;
            flag = &RangeErrors::gain2;
        } else if (field == "sensitivity") {
            e.sensitivity = text;
            flag = &RangeErrors::sensitivity;
        } else if (field == "flood") {
            e.floodSH = text;
            flag = &RangeErrors::floodSH;
        } else if (field.startsWith("interval")) {
            e.interval = text;
            e.cleanCycle = field == "intervalOff" ? CleanCycleMode::Off : CleanCycleMode::MicroValve;
            flag = &RangeErrors::interval;
        } else {
            e.floodRoC = text;
            e.extrasShown = field == "roc";
            flag = &RangeErrors::floodRoC;
        }
        const RangeErrors errors = zelk::AdvancedSettings::validate(e, cToF);
        QCOMPARE(errors.*flag, refused);
        // No other box is refused.
        QCOMPARE(errors.any(), refused);
    }

    void floodCacheAfterAWrite() {
        // In SI the cache keeps the entry exactly as typed.
        QCOMPARE(floodSHCacheText("3", 1.0f), QString("3"));
        // The imperial factor is single precision; the cache read back for the Status page is 5.40.
        const QString cached = floodSHCacheText("5.4", kImp);
        QCOMPARE(floodSHFText(cached), QString("5.40"));
        // Formatting the same cached text to two places gives back 3.00, the Kelvin value that 5.4
        // stands for in IMP.
        QCOMPARE(Num::format(cached, "#0.00"), QString("3.00"));
    }

    // ---- The read ----

    void readFillsThePageAndTheCache() {
        // consoleOnPage2 already read init's words. The new words below reach the page only
        // through the second read that reopenPage2 starts.
        ConsoleWindow& c = consoleOnPage2();
        QLineEdit& intervalEntry = test::control<QLineEdit>(c, "txtCCInterval");
        // Gain 1.50 and 0.05, flood 3.00 K, spool at 30 minutes, scheme word 7, sensitivity 42,
        // passive 2, toggle 1, rate 5000.
        setAdvanced({150, 5, 300, 158, 7, 42, 0, 2, 1, 5000});

        reopenPage2(c);

        // The reopen sends only one request: function 3 from register 35 for 10 words. The switch
        // through page 0 adds none.
        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].deviceId, kId);
        QCOMPARE(requests[0].function, 3);
        QCOMPARE(requests[0].start, 35);
        QCOMPARE(requests[0].count, 10);
        QCOMPARE(test::control<QLineEdit>(c, "txtGain1").text(), QString("1.50"));
        QCOMPARE(test::control<QLineEdit>(c, "txtGain2").text(), QString("0.05"));
        // In the default units the box shows 300 as 5.4, while the cache checked below keeps the
        // Kelvin text 3.
        QCOMPARE(test::control<QLineEdit>(c, "txtFloodCtrlSH").text(), QString("5.4"));
        QVERIFY(test::control<QRadioButton>(c, "OptCleanCycle", 0).isChecked());
        // Word 158 checks the spool option, index 0, and leaves 30 minutes in the box, which stays
        // visible and enabled.
        QCOMPARE(intervalEntry.text(), QString("30"));
        QVERIFY(intervalEntry.isEnabled() && !intervalEntry.isHidden());
        // Passive 2 checks the Off option, index 1; toggle 1 checks On, index 0; scheme 7 shows A.
        QVERIFY(test::control<QRadioButton>(c, "OptPassiveCC", 1).isChecked());
        QCOMPARE(test::control<QComboBox>(c, "cboControlScheme").currentText(), QString("A"));
        QCOMPARE(test::control<QLineEdit>(c, "txtSensitivity").text(), QString("42"));
        QVERIFY(test::control<QRadioButton>(c, "optPWMToggle", 0).isChecked());
        QCOMPARE(test::control<QLineEdit>(c, "txtFloodRoC").text(), QString("50.00"));
        // The read also stores the decoded values in node 1's cache, beside filling the boxes.
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("1.50"));
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain2), QString("0.05"));
        QCOMPARE(superheatText(mod().node(NodeNumber(1)).floodSH), QString("3"));
        QCOMPARE(controlSchemeText(mod().node(NodeNumber(1)).controlScheme), QString("A"));
        QCOMPARE(sensitivityText(mod().node(NodeNumber(1)).sensitivity), QString("42"));
        QCOMPARE(c.currentNodeNumber(), qint16(1));
        // Both poll timers stay stopped while page 2 is current, so no status request mixes with
        // the read.
        QVERIFY(!c.statusPollTimer.enabled() && !c.roundPollTimer.enabled());
        // Locked: the scheme cannot be typed.
        QVERIFY(!test::control<QComboBox>(c, "cboControlScheme").isEnabled());
        QVERIFY(test::control<QGroupBox>(c, "frmMoreAdvancedItems").isHidden());
    }

    // The clean cycle a read finds shows as the option of that caption and the interval in minutes.
    void readShowsTheCleanCycle_data() {
        // Only register 38 differs between rows; the first three words repeat init's values.
        QTest::addColumn<int>("reg38");
        QTest::addColumn<QString>("option");   // the caption of the option checked
        QTest::addColumn<QString>("interval"); // empty: the box is hidden
        QTest::newRow("spool 30") << 158 << "Micro Valve + Spool"
                                  << "30";
        QTest::newRow("micro valve 30") << 30 << "Micro Valve"
                                        << "30";
        QTest::newRow("off") << 0 << "Off" << QString();
        QTest::newRow("spool, interval 0") << 128 << "Micro Valve + Spool"
                                           << "0";
        // A negative word checks the micro valve option and shows the raw word in the box.
        QTest::newRow("negative word") << -130 << "Micro Valve"
                                       << "-130";
    }
    void readShowsTheCleanCycle() {
        QFETCH(int, reg38);
        QFETCH(QString, option);
        QFETCH(QString, interval);
        ConsoleWindow& c = consoleOnPage2();
        setAdvanced({100, 50, 300, static_cast<qint16>(reg38)});
        reopenPage2(c);
        QStringList checked;
        // Collects every checked option among the three, so the comparison also proves that
        // exactly one is checked.
        for (int i = 0; i < 3; ++i)
            if (test::control<QRadioButton>(c, "OptCleanCycle", i).isChecked())
                checked << test::control<QRadioButton>(c, "OptCleanCycle", i).text();
        QCOMPARE(checked, QStringList{option});
        const QLineEdit& intervalEntry = test::control<QLineEdit>(c, "txtCCInterval");
        // A null expected interval means the box must be hidden. Otherwise it must be shown and
        // hold that text.
        QCOMPARE(intervalEntry.isHidden(), interval.isNull());
        if (!interval.isNull())
            QCOMPARE(intervalEntry.text(), interval);
    }

    // With the cycle off, the box, its unit label and its caption are hidden and the box is
    // disabled. Choosing micro valve brings all of them back.
    void offCycleHidesTheInterval() {
        ConsoleWindow& c = consoleOnPage2();
        QLineEdit& intervalEntry = test::control<QLineEdit>(c, "txtCCInterval");
        setAdvanced({100, 50, 300, 0});
        reopenPage2(c);
        QVERIFY(test::control<QRadioButton>(c, "OptCleanCycle", 2).isChecked());
        QVERIFY(intervalEntry.isHidden());
        QVERIFY(test::control<QLabel>(c, "lblCleanMins").isHidden());
        QVERIFY(test::control<QLabel>(c, "lblDuration_adv").isHidden());
        QVERIFY(!intervalEntry.isEnabled());

        test::control<QRadioButton>(c, "OptCleanCycle", 1).click();
        QVERIFY(!intervalEntry.isHidden());
        QVERIFY(intervalEntry.isEnabled());
        QVERIFY(!test::control<QLabel>(c, "lblCleanMins").isHidden());
        QVERIFY(!test::control<QLabel>(c, "lblDuration_adv").isHidden());
    }

    // The unlocked state set by unlock survives a fresh read of the page.
    void unlockedExtrasLetTheSchemeBeTyped() {
        ConsoleWindow& c = consoleOnPage2();
        unlock(c);
        reopenPage2(c);
        QVERIFY(test::control<QComboBox>(c, "cboControlScheme").isEnabled());
        QVERIFY(!test::control<QGroupBox>(c, "frmMoreAdvancedItems").isHidden());
    }

    // A box's text and the cache are both changed before the read fails. A failed read must leave
    // both as they were.
    void readThatFailsKeepsThePage() {
        ConsoleWindow& c = consoleOnPage2();
        QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
        test::control<QLineEdit>(c, "txtGain1").setText("7.77");
        mod().nodeForUpdate(NodeNumber(1)).gain1 = SettingNumber::ofRegister(777);
        // The controller stops answering, and the single request counted below shows the read is
        // tried once.
        line.setFault(kId, sim::Fault::Silent);

        reopenPage2(c);

        QCOMPARE(line.requests().size(), 1);
        QCOMPARE(statusLine.text(), QString("Can't get system advanced setting information!"));
        QVERIFY(!statusLine.isHidden());
        QCOMPARE(Look::foreColour(statusLine), Look::Red);
        QCOMPARE(test::control<QLineEdit>(c, "txtGain1").text(), QString("7.77"));
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("7.77"));
    }

    // A read opens the port again from the settings, so a path changed after load applies at the
    // very next read.
    void everyReadReopensThePortAndAsksAnyway() {
        ConsoleWindow& c = consoleOnPage2();
        QVERIFY(c.masterForTest().isOpen());
        // COM 1 now leads nowhere: a read that used the port still open would reach the line.
        Settings::setPortPath(1, env->file("no-such-device"));

        reopenPage2(c);

        // The new path fails to open, so nothing reaches the line and the only prompt is the
        // missing-port text.
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(1)});
        // The request went out on the closed port all the same, and failed like any request.
        QVERIFY(!test::control<QLabel>(c, "lblProcessing").isHidden());
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(),
                 QString("Can't get system advanced setting information!"));
    }

    // Keys typed through the widget drop the point of 1.5 and leave 15. A digit passed to
    // onIntervalKeyPress comes back unchanged.
    void intervalBoxTakesNoPoint() {
        ConsoleWindow& c = consoleOnPage2();
        QLineEdit& intervalEntry = test::control<QLineEdit>(c, "txtCCInterval");
        intervalEntry.clear();
        QTest::keyClicks(&intervalEntry, "1.5");
        QCOMPARE(intervalEntry.text(), QString("15"));
        int key = '7';
        c.advancedSettingsPage().onIntervalKeyPress(key);
        QCOMPARE(key, int('7'));
    }

    // ---- "Set" ----

    void setWritesTwoBlocks_data() {
        // Per units setting: the flood entry, the word it writes, and the cache formatted to two
        // places. -2.5 in SI writes -250.
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("flood");
        QTest::addColumn<int>("floodWritten");
        QTest::addColumn<QString>("floodCache");
        QTest::newRow("IMP") << Units::kIMPText << "5.4" << 300 << "3.00";
        QTest::newRow("SI") << Units::kSI1Text << "-2.5" << -250 << "-2.50";
    }
    void setWritesTwoBlocks() {
        QFETCH(QString, units);
        QFETCH(QString, flood);
        QFETCH(int, floodWritten);
        QFETCH(QString, floodCache);
        ConsoleWindow& c = consoleOnPage2();
        // Units are chosen before typing, so the flood entry is read in those units.
        test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
        c.onUnitsChosen();
        test::control<QLineEdit>(c, "txtGain1").setText("2.345");
        test::control<QLineEdit>(c, "txtGain2").setText("0.1");
        test::control<QLineEdit>(c, "txtFloodCtrlSH").setText(flood);
        test::control<QRadioButton>(c, "OptCleanCycle", 0).click();
        test::control<QLineEdit>(c, "txtCCInterval").setText("45");
        // setEditText sets the text even though the scheme box is disabled while locked, and the
        // write below carries 3 for C.
        test::control<QComboBox>(c, "cboControlScheme").setEditText("C");
        test::control<QLineEdit>(c, "txtSensitivity").setText("99");
        // Passive Off writes 0 as the first word of the second block.
        test::control<QRadioButton>(c, "OptPassiveCC", 1).click();

        c.advancedSettingsPage().onSetClicked();

        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].function, 16);
        QCOMPARE(requests[0].start, 35);
        // 2.345 gives 235, 0.1 gives 10, spool at 45 gives 173, C gives 3 and sensitivity stays
        // 99.
        QCOMPARE(requests[0].values, (QList<qint16>{235, 10, static_cast<qint16>(floodWritten), 173, 3, 99}));
        QCOMPARE(requests[1].function, 16);
        QCOMPARE(requests[1].start, 42);
        // Toggle and rate of change as the last read left them, although the extras are hidden.
        QCOMPARE(requests[1].values, (QList<qint16>{0, 0, 100}));
        QCOMPARE(prompts->texts(), QStringList{kValueSet});
        QCOMPARE(prompts->requests().first().title, QString("ZELK GUI"));
        QCOMPARE(prompts->requests().first().icon, Prompts::Icon::Information);
        // A successful Set returns to page 0 and leaves the manufacturing tests button enabled.
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QVERIFY(test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("2.345"));
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain2), QString("0.1"));
        // The cache holds Kelvin: 5.4 in IMP is cached as 3.00, and -2.5 in SI as -2.50.
        QCOMPARE(Num::format(superheatText(mod().node(NodeNumber(1)).floodSH), "#0.00"), floodCache);
        QCOMPARE(sensitivityText(mod().node(NodeNumber(1)).sensitivity), QString("99"));
        QCOMPARE(controlSchemeText(mod().node(NodeNumber(1)).controlScheme), QString("C"));
        // The Status page's flood text is derived from the updated cache.
        QCOMPARE(c.nodeStatus().floodSHFText, floodSHFText(superheatText(mod().node(NodeNumber(1)).floodSH)));
    }

    void lockedRateOfChangeIsWrittenBackUnchecked() {
        // Set before the console is made, so the first page read loads passive on, toggle on and
        // rate 5000.
        setAdvanced({100, 50, 300, 30, 1, 50, 0, 1, 1, 5000});
        ConsoleWindow& c = consoleOnPage2();
        QCOMPARE(test::control<QLineEdit>(c, "txtFloodRoC").text(), QString("50.00"));

        c.advancedSettingsPage().onSetClicked();

        QCOMPARE(line.requests().size(), 2);
        QCOMPARE(line.requests()[1].values, (QList<qint16>{1, 1, 5000}));

        // Unlocked, the same value is refused.
        unlock(c);
        // The successful Set left page 0 current, so this opens page 2 again and reads with the
        // extras unlocked. clearRequests then drops that read.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);
        line.clearRequests();
        c.advancedSettingsPage().onSetClicked();
        QVERIFY(line.requests().isEmpty());
        // Unlocked, 50.00 is now checked against its range of 0 to 10 and refused.
        QCOMPARE(shownHints(c), QStringList{"roc"});
    }

    void lockedRateOfChangeTooLargeForItsRegister() {
        ConsoleWindow& c = consoleOnPage2();
        // Typed while the extras were unlocked; locked again, the box is no longer checked.
        test::control<QLineEdit>(c, "txtFloodRoC").setText("400");
        // Emptied so the check below can show that Set put nothing in the status label.
        test::control<QLabel>(c, "lblProcessing").clear();

        c.advancedSettingsPage().onSetClicked();

        QVERIFY(line.requests().isEmpty());
        // 400 × 100 = 40000 does not fit a 16-bit word (at most 32767). Set stops before sending,
        // shows this prompt with only Ok, and stays on page 2.
        QCOMPARE(prompts->texts(), QStringList{"System10 Error 6  Overflow"});
        QCOMPARE(prompts->requests().first().buttons, Prompts::Buttons::Ok);
        QVERIFY(test::control<QLabel>(c, "lblProcessing").text().isEmpty());
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 2);
    }

    // With the extras unlocked, all six boxes are refused at once, each gets its hint, and no
    // prompt appears.
    void everyRefusedBoxIsMarked() {
        ConsoleWindow& c = consoleOnPage2();
        unlock(c);
        test::control<QLineEdit>(c, "txtGain1").setText("11");
        test::control<QLineEdit>(c, "txtGain2").setText("x");
        test::control<QLineEdit>(c, "txtSensitivity").setText("0");
        test::control<QLineEdit>(c, "txtFloodCtrlSH").setText("18.1");
        test::control<QLineEdit>(c, "txtCCInterval").setText("121");
        test::control<QLineEdit>(c, "txtFloodRoC").setText("");

        c.advancedSettingsPage().onSetClicked();

        QVERIFY(line.requests().isEmpty());
        QCOMPARE(shownHints(c), (QStringList{"gain1", "gain2", "sensitivity", "flood", "interval", "roc"}));
        QCOMPARE(prompts->count(), 0);

        // Mended boxes: the hints go away and the write goes out.
        test::control<QLineEdit>(c, "txtGain1").setText("1");
        test::control<QLineEdit>(c, "txtGain2").setText("1");
        test::control<QLineEdit>(c, "txtSensitivity").setText("1");
        // The range edges 18, 120 and 10 are accepted, so the hints clear and both blocks go out.
        test::control<QLineEdit>(c, "txtFloodCtrlSH").setText("18");
        test::control<QLineEdit>(c, "txtCCInterval").setText("120");
        test::control<QLineEdit>(c, "txtFloodRoC").setText("10");
        c.advancedSettingsPage().onSetClicked();
        QVERIFY(shownHints(c).isEmpty());
        QCOMPARE(line.requests().size(), 2);
    }

    // A hint shown by a refused Set is hidden when the page changes.
    void rangeHintsGoAtEveryPageChange() {
        ConsoleWindow& c = consoleOnPage2();
        test::control<QLineEdit>(c, "txtGain1").setText("11");
        c.advancedSettingsPage().onSetClicked();
        QCOMPARE(shownHints(c), QStringList{"gain1"});
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        QVERIFY(shownHints(c).isEmpty());
    }

    // The controller answers with exception 4. Two requests go out, the status label shows the
    // exception's text, no prompt appears and the page stays on page 2.
    void secondWriteFails() {
        ConsoleWindow& c = consoleOnPage2();
        test::control<QLineEdit>(c, "txtGain1").setText("3");
        // The cache is set to 100, so 1.00 after Set shows it was not updated from the entry 3.
        mod().nodeForUpdate(NodeNumber(1)).gain1 = SettingNumber::ofRegister(100);
        line.setFault(kId, sim::Fault::Exception, 4);

        c.advancedSettingsPage().onSetClicked();

        QCOMPARE(line.requests().size(), 2);
        QVERIFY(!test::control<QLabel>(c, "lblProcessing").isHidden());
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(), QString("Slave Device Failure"));
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 2);
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("1.00"));
        QVERIFY(test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
    }

    // The first write is unanswered and the second answered. The timeout still counts as failure:
    // no prompt, page 2 stays, and the cache is unchanged.
    void firstWriteFailingIsNoSuccess() {
        ConsoleWindow& c = consoleOnPage2();
        test::control<QLineEdit>(c, "txtGain1").setText("3");
        mod().nodeForUpdate(NodeNumber(1)).gain1 = SettingNumber::ofRegister(100);
        // The first write meets a silent controller, the second an answering one.
        line.setAnswerFromTry(kId, 2);

        c.advancedSettingsPage().onSetClicked();

        const QList<sim::SimRequest> requests = line.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(!requests[0].answered);
        QVERIFY(requests[1].answered);
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(), QString("Receive Timeout"));
        QVERIFY(!test::control<QLabel>(c, "lblProcessing").isHidden());
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 2);
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("1.00"));
    }

    // With node 1's cache marking a sensor, both writes and the success prompt still go out, but
    // the cached gain keeps its read value.
    void cacheOfASensorIsLeftAlone() {
        ConsoleWindow& c = consoleOnPage2();
        // The cache says sensor (e.g. a batch pass changed the node since the page was read).
        mod().nodeForUpdate(NodeNumber(1)).mode = ModeSetting::Sensor;
        test::control<QLineEdit>(c, "txtGain1").setText("4");

        c.advancedSettingsPage().onSetClicked();

        QCOMPARE(line.requests().size(), 2);
        QCOMPARE(prompts->texts(), QStringList{kValueSet});
        QCOMPARE(gainText(mod().node(NodeNumber(1)).gain1), QString("1.00"));
    }

    // After a failed read the boxes still hold another node's values; "Set" sends nothing until a
    // read of the selected node has succeeded, and says why in a box.
    void setOnlyAfterAGoodReadOfTheSelectedNode_data() {
        // One row makes B fail silently and re-reads it by selecting it again. The other makes B
        // refuse with exception 2 and re-reads it by leaving and reopening the page.
        QTest::addColumn<bool>("silent");   // or refusing
        QTest::addColumn<bool>("reselect"); // the good read by selecting B again, or by the page
        QTest::newRow("refused, node selected again") << false << true;
        QTest::newRow("no answer, page opened again") << true << false;
    }
    void setOnlyAfterAGoodReadOfTheSelectedNode() {
        QFETCH(bool, silent);
        QFETCH(bool, reselect);
        // B: gains 2.00 and 0.20, flood 1.00 K, clean cycle off, scheme C, sensitivity 7, passive off,
        // toggle on, rate of change 0.50.
        const QList<qint16> b = {200, 20, 100, 0, 3, 7, 0, 0, 1, 50};
        for (int i = 0; i < b.size(); ++i)
            line.setValue(kOtherId, REG_GAIN1 + i, b[i]);
        // A is node 1 on kId and B is node 2 on kOtherId, so the node combo's index 1 selects B.
        ConsoleWindow& c = test::consoleOnPage({{kId, "A"}, {kOtherId, "B"}}, 2, line, *prompts);
        test::control<QComboBox>(c, "cboUnits").setCurrentText(Units::kSI1Text);
        c.onUnitsChosen();
        // After the units change, the boxes show A's values from the first read.
        QCOMPARE(test::control<QLineEdit>(c, "txtGain1").text(), QString("1.00")); // A's
        if (silent)
            line.setFault(kOtherId, sim::Fault::Silent);
        else
            line.setFault(kOtherId, sim::Fault::Exception, 2);
        // Choosing B starts its read, which fails, so the boxes keep A's values.
        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
        c.onNodeChosen();
        // The status label is hidden and emptied and the log cleared, so the checks below cover
        // Set alone.
        test::control<QLabel>(c, "lblProcessing").hide();
        test::control<QLabel>(c, "lblProcessing").clear();
        line.clearRequests();

        c.advancedSettingsPage().onSetClicked();

        QVERIFY(line.requests().isEmpty());
        QCOMPARE(prompts->texts(), QStringList{kReadFailedText});
        QCOMPARE(prompts->requests().first().title, QString("ZELK GUI"));
        QCOMPARE(prompts->requests().first().buttons, Prompts::Buttons::Ok);
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 2);
        // The failed read stored nothing in B's cache.
        QCOMPARE(gainText(mod().node(NodeNumber(2)).gain1), QString()); // nothing cached for B

        // With the fault gone, either way of re-reading B now succeeds.
        line.clearFaults(kOtherId);
        if (reselect) {
            c.onNodeChosen();
        } else {
            c.advancedSettingsPage().onExitClicked();
            test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);
        }
        line.clearRequests();
        prompts->clear();
        c.advancedSettingsPage().onSetClicked();

        // B's words go back as read: flood 1.00 K in SI gives 100, cycle off gives 0 and scheme C
        // gives 3. Register 41 is in neither block.
        QCOMPARE(test::trace(line), (QStringList{"10:fc16@35=200,20,100,0,3,7", "10:fc16@42=0,1,50"}));
        QCOMPARE(prompts->texts(), QStringList{kValueSet});
        QCOMPARE(gainText(mod().node(NodeNumber(2)).gain1), QString("2.00"));
    }

    // Exit returns to page 0, sends nothing and leaves the typed text in its box.
    void exitWritesNothing() {
        ConsoleWindow& c = consoleOnPage2();
        test::control<QLineEdit>(c, "txtGain1").setText("4");
        test::control<QPushButton>(c, "lblMISCExit").click();
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 0);
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(test::control<QLineEdit>(c, "txtGain1").text(), QString("4"));
    }

    // Checks the page's fixed captions and range labels, and that the interval hint is drawn in
    // blue.
    void pageControls() {
        ConsoleWindow& c = consoleOnPage2();
        QCOMPARE(test::control<QGroupBox>(c, "fraMISC").title(), QString("Control Configuration"));
        QCOMPARE(test::control<QGroupBox>(c, "fraCleanCycle").title(), QString("Clean Cycle"));
        QCOMPARE(test::control<QGroupBox>(c, "Frame2").title(), QString("Passive"));
        QCOMPARE(test::control<QGroupBox>(c, "Frame3").title(), QString("Active"));
        QCOMPARE(test::control<QGroupBox>(c, "frmMoreAdvancedItems").title(),
                 QString("Additional Control Parameters"));
        QCOMPARE(
            (QStringList{
                test::control<QLabel>(c, "Label17").text(), test::control<QLabel>(c, "lblDuration").text(),
                test::control<QLabel>(c, "lblMISCGain").text(), test::control<QLabel>(c, "Label24").text(),
                test::control<QLabel>(c, "lblMaxCommMin").text(),
                test::control<QLabel>(c, "lblDuration_adv").text(),
                test::control<QLabel>(c, "lblCleanMins").text(), test::control<QLabel>(c, "Label3").text(),
                test::control<QLabel>(c, "Label19").text(), test::control<QLabel>(c, "Label21").text()}),
            (QStringList{"Control Scheme", "Gain1", "Gain2", "Flood Control SH", "Sensitivity", "Interval",
                         "min", "PWM Toggle", "Flood Control ROC", "% /sec"}));
        QCOMPARE((QStringList{test::control<QLabel>(c, "lblGain1Range").text(),
                              test::control<QLabel>(c, "lblGain2Range").text(),
                              test::control<QLabel>(c, "lblSensitivityRange").text(),
                              test::control<QLabel>(c, "lblFloodCtrlRange").text(),
                              test::control<QLabel>(c, "lblCCIntervalRange").text(),
                              test::control<QLabel>(c, "lblFloodRoCRange").text()}),
                 (QStringList{"[0 - 10]", "[0 - 10]", "[1 - 100]", "[-18 - 18]", "[1-120]", "[0 - 10]"}));
        QCOMPARE(Look::foreColour(test::control<QLabel>(c, "lblCCIntervalRange")), Look::Blue);
        QCOMPARE((QStringList{test::control<QRadioButton>(c, "OptCleanCycle", 0).text(),
                              test::control<QRadioButton>(c, "OptCleanCycle", 1).text(),
                              test::control<QRadioButton>(c, "OptCleanCycle", 2).text(),
                              test::control<QRadioButton>(c, "OptPassiveCC", 0).text(),
                              test::control<QRadioButton>(c, "OptPassiveCC", 1).text(),
                              test::control<QRadioButton>(c, "optPWMToggle", 0).text(),
                              test::control<QRadioButton>(c, "optPWMToggle", 1).text()}),
                 (QStringList{"Micro Valve + Spool", "Micro Valve", "Off", "On", "Off", "On", "Off"}));
        QCOMPARE(test::control<QPushButton>(c, "lblAdvSettingSet").text(), QString("Set"));
        QCOMPARE(test::control<QPushButton>(c, "lblMISCExit").text(), QString("Exit"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(TestAdvSettings)
#include "tst_advsettings.moc"
