/*
 * Checks, with Qt Test, the functions that turn a chosen units-item text into display factors,
 * axis ticks and captions, convert superheat entries between unit systems, read a refresh period,
 * and build the Status page texts from one node reading. Most checks are data-driven: each _data
 * slot declares columns and rows, and the slot of the same name fetches one row at a time and
 * compares it with what applyUnits, the Units helpers, refreshChoiceOf or statusPageOf return.
 * applyUnits takes the previous UnitsView as input, so some tests chain two calls to show what a
 * new units text replaces and what it keeps. sampleStatus and sampleNode supply one fixed reading
 * and node description, which single rows then alter.
 */
#include "console/StatusDisplay.h"
#include "units/DisplayUnits.h"

#include <QTest>
#include <optional>

using namespace zelk;

// These declarations let QTest::addColumn and QFETCH store UnitSystem values and optional ones as
// row data; without them those columns do not compile.
Q_DECLARE_METATYPE(zelk::UnitSystem)
Q_DECLARE_METATYPE(std::optional<zelk::UnitSystem>)

namespace {

// The exact texts of the three units items, passed wherever a test needs a units text as the
// console would hand it over.
const QString IMP = Units::kIMPText;
const QString SI1 = Units::kSI1Text;
const QString SI2 = Units::kSI2Text;

// The unit system of the console's chosen units item; none while no item is chosen.
using ChosenUnits = std::optional<UnitSystem>;

// Captions use two look-alike characters: the degree sign and the masculine ordinal.
const QString degF = QString(QChar(0x00B0)) + QLatin1Char('F');
// degC ends the last two SI degree captions and the metric plot captions, while ordC ends the item
// texts and the first four SI degree captions.
const QString degC = QString(QChar(0x00B0)) + QLatin1Char('C');
// Comparing these against each other only passes if the code under test uses the same code point
// in each place; a swapped character fails the comparison.
const QString ordC = QString(QChar(0x00BA)) + QLatin1Char('C');

// Builds a QStringList from Latin-1 literals so that the expected tick rows stay one short line
// each; the order of the items is kept.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromLatin1(item);
    return out;
}

NodeStatus sampleStatus() {
    NodeStatus s;
    s.controlStateText = QStringLiteral("3");
    s.targetSHText = QStringLiteral("5.00");
    s.pressureText = QStringLiteral("84.81");
    s.pressurePsiText = QStringLiteral("12.30");
    s.evapTempText = QStringLiteral("-5.00");
    s.extTempText = QStringLiteral("21.37");
    s.calcSHText = QStringLiteral("5.00");
    s.pwmText = QStringLiteral("26.7");
    s.systemStateText = QStringLiteral("Shut off mode");
    s.alarmText = QStringLiteral("RAM failed. ");
    return s;
}

// A controller node with an external temperature input. Bootloader 37 and com type 2 give "Normal"
// and "19200,n" by the statusPageInfo rows; the mode argument lets the sensor and never-read tests
// reuse the rest.
NodeInfoView sampleNode(ModeSetting mode = ModeSetting::Control) {
    NodeInfoView n;
    n.extTempPresent = true;
    n.refrigerantName = QStringLiteral("R404A");
    n.powerSource = QStringLiteral("24VAC");
    n.serialNumber = QStringLiteral("1810111213");
    n.firmwareVersion = QStringLiteral("21.15.03.00.07");
    n.mode = mode;
    n.controlScheme = QStringLiteral("B");
    n.bootloaderType = 37;
    n.comType = 2;
    return n;
}

} // namespace

// QTest runs each private slot as a test function and runs a slot named X_data first, to supply
// the rows for X.
class TestDisplayUnits : public QObject {
    Q_OBJECT

private slots:
    void itemTexts();
    void factors_data();
    void factors();
    void ticksAtDefaults_data();
    void ticksAtDefaults();
    void ticksOtherLimits_data();
    void ticksOtherLimits();
    void captions_data();
    void captions();
    void unknownUnitsKeepPressureAndTicks();
    void entryConversion_data();
    void entryConversion();
    void refreshPeriod_data();
    void refreshPeriod();
    void statusPageValues_data();
    void statusPageValues();
    void statusPageSensor();
    void statusPageModeNeverRead();
    void statusPageInfo_data();
    void statusPageInfo();
    void statusPageCopiesTexts();
    void clearedStatusPage();
};

// The three items come in the order SI1, SI2, IMP. Only the SI1 text lacks a blank before its
// hyphen, and every text ends in the masculine ordinal, so the round trip through itemText and
// ofText is checked too.
void TestDisplayUnits::itemTexts() {
    QCOMPARE(Units::itemTexts(),
             (QStringList{QStringLiteral("SI1- kPa, ") + ordC, QStringLiteral("SI2 - bar, ") + ordC,
                          QStringLiteral("IMP - psi, ") + QChar(0x00BA) + QLatin1Char('F')}));
    for (UnitSystem u : {UnitSystem::SI1, UnitSystem::SI2, UnitSystem::IMP})
        QVERIFY(Units::ofText(Units::itemText(u)) == u);
    // Exact texts only: the degree sign in place of the ordinal, another case or a blank more is
    // no unit system.
    QVERIFY(!Units::ofText(QStringLiteral("IMP - psi, ") + degF));
    // The blank before the hyphen makes this differ from the real SI1 text, "SI1- kPa, ", so it
    // must be rejected.
    QVERIFY(!Units::ofText(QStringLiteral("SI1 - kPa, ") + ordC));
    QVERIFY(!Units::ofText(IMP.toLower()));
    QVERIFY(!Units::ofText(QString()));
}

void TestDisplayUnits::factors_data() {
    QTest::addColumn<UnitSystem>("units");
    QTest::addColumn<float>("cToF");
    QTest::addColumn<float>("kPaBarPsi");
    QTest::newRow("SI1") << UnitSystem::SI1 << 1.0f << 1.0f;
    QTest::newRow("SI2") << UnitSystem::SI2 << 1.0f << 0.01f;
    QTest::newRow("IMP") << UnitSystem::IMP << 1.8f << 0.1450537f;
}

void TestDisplayUnits::factors() {
    QFETCH(UnitSystem, units);
    QFETCH(float, cToF);
    QFETCH(float, kPaBarPsi);
    // Single precision throughout: the plot window tells IMP by C_to_F == 9 / 5 as a float.
    QCOMPARE(Units::C_to_F(units), cToF);
    QCOMPARE(Units::kPa_bar_psi(units), kPaBarPsi);
    // A view built from the item text with default limits must carry the same two factors that the
    // Units functions return for that system.
    const UnitsView v = applyUnits(UnitsView{}, Units::itemText(units), AxisLimits{});
    QCOMPARE(v.C_to_F, cToF);
    QCOMPARE(v.kPa_bar_psi, kPaBarPsi);
}

// Each axis gets six ticks, five equal steps. Temperatures run from top to bottom, so IMP shows 60
// C x 1.8 + 32 = 140 down to -40. Pressure runs over the default 0 to 500 kPa; in psi that is
// 72.53, so 14.5 rounds to "15" and 43.5 rounds to "44".
void TestDisplayUnits::ticksAtDefaults_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<QStringList>("superheat");
    QTest::addColumn<QStringList>("temperature");
    QTest::addColumn<QStringList>("pressure");
    QTest::addColumn<QStringList>("pwm");
    const QStringList pwm = list({"0", "20", "40", "60", "80", "100"});
    QTest::newRow("IMP") << IMP << list({"0", "9", "18", "27", "36", "45"})
                         << list({"140", "104", "68", "32", "-4", "-40"})
                         << list({"0", "15", "29", "44", "58", "73"}) << pwm;
    QTest::newRow("SI1") << SI1 << list({"0", "5", "10", "15", "20", "25"})
                         << list({"60", "40", "20", "0", "-20", "-40"})
                         << list({"0", "100", "200", "300", "400", "500"}) << pwm;
    // A span of exactly 5 bar is not below the threshold: whole numbers.
    QTest::newRow("SI2") << SI2 << list({"0", "5", "10", "15", "20", "25"})
                         << list({"60", "40", "20", "0", "-20", "-40"})
                         << list({"0", "1", "2", "3", "4", "5"}) << pwm;
}

void TestDisplayUnits::ticksAtDefaults() {
    QFETCH(QString, units);
    QFETCH(QStringList, superheat);
    QFETCH(QStringList, temperature);
    QFETCH(QStringList, pressure);
    QFETCH(QStringList, pwm);
    // Starting from an empty view with default limits, so no earlier units choice can affect the
    // ticks.
    const UnitsView v = applyUnits(UnitsView{}, units, AxisLimits{});
    QCOMPARE(v.superheatTicks, superheat);
    QCOMPARE(v.temperatureTicks, temperature);
    QCOMPARE(v.pressureTicks, pressure);
    QCOMPARE(v.pwmTicks, pwm);
}

// Each row moves the limits of one axis only. A tick is bottom + i x (top - bottom) / 5, taken in
// display units. For SI superheat -10 to 13 the step is 4.6, so -5.4, -0.8, 3.8 and 8.4 show as
// "-5", "-1", "4" and "8" because a span of 23 is above the threshold.
void TestDisplayUnits::ticksOtherLimits_data() {
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QStringList>("ticks");

    // Below the threshold one decimal is kept, without trailing zeros.
    QTest::newRow("SI superheat 0-10")
        << "superheat" << SI1 << 10 << 0 << list({"0", "2", "4", "6", "8", "10"});
    QTest::newRow("SI superheat 0-7")
        << "superheat" << SI2 << 7 << 0 << list({"0", "1.4", "2.8", "4.2", "5.6", "7"});
    // 20 is not below the superheat threshold.
    QTest::newRow("IMP superheat 0-20")
        << "superheat" << IMP << 20 << 0 << list({"0", "4", "8", "12", "16", "20"});
    // The IMP superheat limits are given directly in F from the _F fields and are not converted. A
    // span of 16 with a step of 3.2 gives 6.2 and 9.4.
    QTest::newRow("IMP superheat 3-19")
        << "superheat" << IMP << 19 << 3 << list({"3", "6.2", "9.4", "12.6", "15.8", "19"});
    QTest::newRow("SI superheat -10-13")
        << "superheat" << SI1 << 13 << -10 << list({"-10", "-5", "-1", "4", "8", "13"});
    QTest::newRow("SI temperature 1 to -1")
        << "temperature" << SI1 << 1 << -1 << list({"1", "0.6", "0.2", "-0.2", "-0.6", "-1"});
    // Temperature limits are in C and converted as values: 2 x 1.8 + 32 = 35.6 down to 32, a 3.6
    // span with a step of 0.72, so 34.88 shows as "34.9".
    QTest::newRow("IMP temperature 2 to 0")
        << "temperature" << IMP << 2 << 0 << list({"35.6", "34.9", "34.2", "33.4", "32.7", "32"});
    QTest::newRow("IMP temperature 30 to -10")
        << "temperature" << IMP << 30 << -10 << list({"86", "72", "57", "43", "28", "14"});
    // 20 kPa x 0.1450537 is about 2.9 psi. Steps of 0.58 give 1.16 as "1.2" and 1.74 as "1.7".
    QTest::newRow("IMP pressure 0-20")
        << "pressure" << IMP << 20 << 0 << list({"0", "0.6", "1.2", "1.7", "2.3", "2.9"});
    // 689 kPa is about 99.94 psi, so the ticks round to whole multiples of 20.
    QTest::newRow("IMP pressure 0-689")
        << "pressure" << IMP << 689 << 0 << list({"0", "20", "40", "60", "80", "100"});
    QTest::newRow("SI2 pressure 0-250")
        << "pressure" << SI2 << 250 << 0 << list({"0", "0.5", "1", "1.5", "2", "2.5"});
    // The bar factor is the float 0.01 (a little below it): 1.5 bar is 1.49999997 and rounds down.
    QTest::newRow("SI2 pressure 0-750")
        << "pressure" << SI2 << 750 << 0 << list({"0", "1", "3", "4", "6", "7"});
    QTest::newRow("SI1 pressure -50-150")
        << "pressure" << SI1 << 150 << -50 << list({"-50", "-10", "30", "70", "110", "150"});
    QTest::newRow("PWM 0-10") << "pwm" << SI1 << 10 << 0 << list({"0", "2", "4", "6", "8", "10"});
    QTest::newRow("PWM 0-3") << "pwm" << IMP << 3 << 0 << list({"0", "0.6", "1.2", "1.8", "2.4", "3"});
    QTest::newRow("PWM 20-80") << "pwm" << SI2 << 80 << 20 << list({"20", "32", "44", "56", "68", "80"});
}

void TestDisplayUnits::ticksOtherLimits() {
    QFETCH(QString, axis);
    QFETCH(QString, units);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QStringList, ticks);

    AxisLimits limits;
    // Only the IMP text counts as imperial here. SI1 and SI2 share the C superheat fields, and the
    // other axes have one pair of fields for all systems.
    const bool imperial = units == IMP;
    if (axis == QLatin1String("superheat")) {
        (imperial ? limits.Max_CalculatedSH_F : limits.Max_CalculatedSH_C) = top;
        (imperial ? limits.Min_CalculatedSH_F : limits.Min_CalculatedSH_C) = bottom;
    } else if (axis == QLatin1String("temperature")) {
        limits.Max_Temperature = top;
        limits.Min_Temperature = bottom;
    } else if (axis == QLatin1String("pressure")) {
        limits.Max_Pressure = top;
        limits.Min_Pressure = bottom;
    } else {
        limits.Max_PWM = top;
        limits.Min_PWM = bottom;
    }
    const UnitsView v = applyUnits(UnitsView{}, units, limits);
    // Picks out the tick list of the axis whose limits were set above, so each row checks only its
    // own axis.
    const QStringList actual = axis == QLatin1String("superheat")     ? v.superheatTicks
                               : axis == QLatin1String("temperature") ? v.temperatureTicks
                               : axis == QLatin1String("pressure")    ? v.pressureTicks
                                                                      : v.pwmTicks;
    QCOMPARE(actual, ticks);
}

// The hint ranges are superheat and flood differences, scaled without the 32 offset: 0.5 x 1.8 =
// 0.9, 25 x 1.8 = 45 and 10 x 1.8 = 18. For SI the degree captions use the ordinal in the first
// four places and the degree sign in the last two.
void TestDisplayUnits::captions_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("pressureUnit");
    QTest::addColumn<QStringList>("degrees");
    QTest::addColumn<QString>("shHint");
    QTest::addColumn<QString>("floodHint");
    QTest::addColumn<QString>("plotTemperature");
    QTest::addColumn<QString>("plotSuperheat");
    QTest::addColumn<QString>("plotPressure");

    const QStringList siDegrees{ordC, ordC, ordC, ordC, degC, degC};
    QTest::newRow("IMP") << IMP << "psi" << QStringList(6, degF) << "[0.9 - 45]"
                         << "[-18 - 18]" << degF << QString(QStringLiteral("(SH)") + degF) << "psi";
    QTest::newRow("SI1") << SI1 << "kPa" << siDegrees << "[0.5 - 25]"
                         << "[-10 - 10]" << ordC << QString(QStringLiteral("(SH)") + ordC) << "kPa";
    QTest::newRow("SI2") << SI2 << "bar" << siDegrees << "[0.5 - 25]"
                         << "[-10 - 10]" << ordC << QString(QStringLiteral("(SH)") + ordC) << "bar";
}

void TestDisplayUnits::captions() {
    QFETCH(QString, units);
    QFETCH(QString, pressureUnit);
    QFETCH(QStringList, degrees);
    QFETCH(QString, shHint);
    QFETCH(QString, floodHint);
    QFETCH(QString, plotTemperature);
    QFETCH(QString, plotSuperheat);
    QFETCH(QString, plotPressure);

    // From each of the other unit systems, so nothing of the one before survives.
    for (const QString& before : {IMP, SI1, SI2}) {
        // The loop also starts from the same system, so applying a text twice must give the same
        // captions.
        const UnitsView start = applyUnits(UnitsView{}, before, AxisLimits{});
        const UnitsView v = applyUnits(start, units, AxisLimits{});
        QCOMPARE(v.pressureUnit, pressureUnit);
        QCOMPARE(v.degreeCaptions, degrees);
        QCOMPARE(v.shRangeHint, shHint);
        QCOMPARE(v.floodRangeHint, floodHint);
        QCOMPARE(v.plotTemperatureUnit, plotTemperature);
        QCOMPARE(v.plotSuperheatUnit, plotSuperheat);
        QCOMPARE(v.plotPressureUnit, plotPressure);
        // The view records the text it was last built from, even when that text matches no item,
        // as the unknown-units test shows.
        QCOMPARE(v.appliedUnitsText, units);
    }
}

void TestDisplayUnits::unknownUnitsKeepPressureAndTicks() {
    const UnitsView si2 = applyUnits(UnitsView{}, SI2, AxisLimits{});
    AxisLimits changed;
    changed.Max_PWM = 50;
    changed.Max_Pressure = 300;
    changed.Max_CalculatedSH_C = 10;
    changed.Max_Temperature = 20;
    // This text is none of the three item texts, so ofText finds no unit system for it.
    const QString odd = QStringLiteral("Kelvin");
    const UnitsView v = applyUnits(si2, odd, changed);

    // Temperatures become metric ...
    QCOMPARE(v.C_to_F, 1.0f);
    QCOMPARE(v.degreeCaptions, (QStringList{ordC, ordC, ordC, ordC, degC, degC}));
    QCOMPARE(v.shRangeHint, QStringLiteral("[0.5 - 25]"));
    QCOMPARE(v.floodRangeHint, QStringLiteral("[-10 - 10]"));
    // ... the pressure and the plot's captions and axes stay as they were ...
    QCOMPARE(v.kPa_bar_psi, 0.01f);
    QCOMPARE(v.pressureUnit, QStringLiteral("bar"));
    QCOMPARE(v.plotPressureUnit, QStringLiteral("bar"));
    QCOMPARE(v.plotSuperheatUnit, si2.plotSuperheatUnit);
    QCOMPARE(v.plotTemperatureUnit, si2.plotTemperatureUnit);
    QCOMPARE(v.superheatTicks, si2.superheatTicks);
    QCOMPARE(v.temperatureTicks, si2.temperatureTicks);
    QCOMPARE(v.pressureTicks, si2.pressureTicks);
    // ... only the PWM axis follows the new limits, and the text counts as applied.
    QCOMPARE(v.pwmTicks, list({"0", "10", "20", "30", "40", "50"}));
    QCOMPARE(v.appliedUnitsText, odd);

    // From IMP the pressure factor stays the psi factor while the temperatures turn metric.
    const UnitsView fromImp = applyUnits(applyUnits(UnitsView{}, IMP, AxisLimits{}), odd, AxisLimits{});
    QCOMPARE(fromImp.C_to_F, 1.0f);
    QCOMPARE(fromImp.kPa_bar_psi, Units::kPa_bar_psi(UnitSystem::IMP));
    QCOMPARE(fromImp.pressureUnit, QStringLiteral("psi"));
    // The superheat ticks stay the F ticks, 0 to 45, even though C_to_F is now 1.
    QCOMPARE(fromImp.superheatTicks, list({"0", "9", "18", "27", "36", "45"}));
}

// box is the entry text, newUnits the text being applied and applied the text in force before.
// Entering IMP multiplies by 9 / 5 and leaving it multiplies by 5 / 9, for example 5 gives "9.0"
// and -18.0 gives "-10.0". A text of no unit system is treated as metric in both directions.
void TestDisplayUnits::entryConversion_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("newUnits");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set point into IMP") << "5" << IMP << SI1 << "9.0";
    QTest::newRow("flood into IMP") << "3" << IMP << SI1 << "5.4";
    QTest::newRow("negative flood into IMP") << "-10" << IMP << SI2 << "-18.0";
    QTest::newRow("back to SI1") << "9.0" << SI1 << IMP << "5.0";
    QTest::newRow("back to SI2") << "-18.0" << SI2 << IMP << "-10.0";
    QTest::newRow("IMP to a text of no unit system") << "9.0"
                                                     << "Kelvin" << IMP << "5.0";
    QTest::newRow("a text of no unit system to IMP") << "5" << IMP << "Kelvin"
                                                     << "9.0";
    // Rounded to one decimal half away from zero: 0.25 x 9 / 5 = 0.45.
    QTest::newRow("half into IMP") << "0.25" << IMP << SI1 << "0.5";
    // An entry that is not a number counts as 0 and is still formatted, giving "0.0".
    QTest::newRow("box without number into IMP") << "abc" << IMP << SI1 << "0.0";
    // Nothing changes between the metric systems or when the units stay.
    QTest::newRow("SI1 to SI2") << "5" << SI2 << SI1 << "5";
    // When no conversion happens, the entry comes back unchanged: "5.25" keeps both decimals and
    // "5" gets no ".0".
    QTest::newRow("SI2 to SI1") << "5.25" << SI1 << SI2 << "5.25";
    QTest::newRow("IMP again") << "9" << IMP << IMP << "9";
    QTest::newRow("first call after load") << "9" << IMP << IMP << "9";
}

void TestDisplayUnits::entryConversion() {
    QFETCH(QString, box);
    QFETCH(QString, newUnits);
    QFETCH(QString, applied);
    QFETCH(QString, expected);
    QCOMPARE(Units::convertSuperheatEntry(box, newUnits, applied), expected);
}

// intervalMs is the leading number in seconds x 1000 and seconds is its whole part, so 0.5 gives
// 500 and 0 and 2.5 gives 2500 and 2. In every row reset is true exactly when intervalMs differs
// from last x 1000: 2.5 after 2 resets, with 2500 against 2000, even though seconds stays 2.
void TestDisplayUnits::refreshPeriod_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("reset");
    QTest::newRow("3 after 1") << "3" << 1 << 3000 << 3 << true;
    QTest::newRow("5 after 1") << "5" << 1 << 5000 << 5 << true;
    QTest::newRow("1 again") << "1" << 1 << 1000 << 1 << false;
    // Text after the number is ignored, so "5 s" reads as 5 seconds and, with last 5, causes no
    // reset.
    QTest::newRow("trailing text") << "5 s" << 5 << 5000 << 5 << false;
    // No leading number: an interval under which the timer does not fire.
    QTest::newRow("no number") << "abc" << 1 << 0 << 0 << true;
    QTest::newRow("half second") << "0.5" << 1 << 500 << 0 << true;
    QTest::newRow("2.5 seconds") << "2.5" << 2 << 2500 << 2 << true;
}

void TestDisplayUnits::refreshPeriod() {
    QFETCH(QString, text);
    QFETCH(int, last);
    QFETCH(int, intervalMs);
    QFETCH(int, seconds);
    QFETCH(bool, reset);
    const RefreshChoice c = refreshChoiceOf(text, last);
    QCOMPARE(c.intervalMs, intervalMs);
    QCOMPARE(c.seconds, seconds);
    // Both flags are expected to follow the same rule, so one column covers them.
    QCOMPARE(c.plotRefreshRate, reset);
    QCOMPARE(c.resetTriggerCount, reset);
    // The standalone interval function must agree with the interval inside the full choice for
    // every row.
    QCOMPARE(refreshIntervalMs(text), intervalMs);
}

// The measured values of the Status page in each unit system.
void TestDisplayUnits::statusPageValues_data() {
    // An empty ChosenUnits stands for a console with no units item chosen. Its row expects the
    // same texts as SI1.
    QTest::addColumn<ChosenUnits>("units");
    QTest::addColumn<bool>("extTemp");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("evapTemp");
    QTest::addColumn<QString>("extTempShown");
    QTest::addColumn<QString>("superheat");
    QTest::addColumn<QString>("target");

    // IMP: psi as decoded, temperatures x 9 / 5 + 32, superheat and set point x 9 / 5 (differences).
    QTest::newRow("IMP") << ChosenUnits(UnitSystem::IMP) << true << "12.30"
                         << "23.00"
                         << "70.47"
                         << "9.00"
                         << "9.0";
    // SI2: kPa / 100 with two decimals.
    QTest::newRow("SI2") << ChosenUnits(UnitSystem::SI2) << true << "0.85"
                         << "-5.00"
                         << "21.37"
                         << "5.00"
                         << "5.0";
    // SI1, and no unit system at all: kPa with one decimal.
    QTest::newRow("SI1") << ChosenUnits(UnitSystem::SI1) << true << "84.8"
                         << "-5.00"
                         << "21.37"
                         << "5.00"
                         << "5.0";
    QTest::newRow("no unit system") << ChosenUnits() << true << "84.8"
                                    << "-5.00"
                                    << "21.37"
                                    << "5.00"
                                    << "5.0";
    // Without an external input the label is "N/A" in every unit system, and the other values are
    // unchanged.
    QTest::newRow("IMP without ext input") << ChosenUnits(UnitSystem::IMP) << false << "12.30"
                                           << "23.00"
                                           << "N/A"
                                           << "9.00"
                                           << "9.0";
    QTest::newRow("SI2 without ext input") << ChosenUnits(UnitSystem::SI2) << false << "0.85"
                                           << "-5.00"
                                           << "N/A"
                                           << "5.00"
                                           << "5.0";
    QTest::newRow("SI1 without ext input") << ChosenUnits(UnitSystem::SI1) << false << "84.8"
                                           << "-5.00"
                                           << "N/A"
                                           << "5.00"
                                           << "5.0";
}

void TestDisplayUnits::statusPageValues() {
    QFETCH(ChosenUnits, units);
    QFETCH(bool, extTemp);
    QFETCH(QString, pressure);
    QFETCH(QString, evapTemp);
    QFETCH(QString, extTempShown);
    QFETCH(QString, superheat);
    QFETCH(QString, target);

    // Only the ext-input flag differs between rows, so the rest of the node matches sampleNode in
    // Control mode.
    NodeInfoView node = sampleNode();
    node.extTempPresent = extTemp;
    const StatusPageView v = statusPageOf(sampleStatus(), node, units);
    QCOMPARE(v.page.pressureLabel, pressure);
    QCOMPARE(v.page.evapTempLabel, evapTemp);
    QCOMPARE(v.page.externalTempLabel, extTempShown);
    QCOMPARE(v.page.calculatedSuperheatLabel, superheat);
    QCOMPARE(v.page.setPointLabel, target);
    // A controller node keeps the advanced page available in every row.
    QVERIFY(v.advancedPageAvailable);
}

// Sensor mode replaces the set point, control scheme and control state with "n/a". The scheme
// shows "n/a" even though sampleNode sets it to "B", and the advanced page is withheld in every
// unit system.
void TestDisplayUnits::statusPageSensor() {
    NodeStatus s = sampleStatus();
    s.controlStateText = QStringLiteral("n/a");
    s.targetSHText = QStringLiteral("n/a");
    for (const UnitSystem units : {UnitSystem::IMP, UnitSystem::SI1, UnitSystem::SI2}) {
        const StatusPageView v = statusPageOf(s, sampleNode(ModeSetting::Sensor), units);
        QCOMPARE(v.page.setPointLabel, QStringLiteral("n/a"));
        QCOMPARE(v.page.controlSchemeLabel, QStringLiteral("n/a"));
        QCOMPARE(v.page.controlStateLabel, QStringLiteral("n/a"));
        QCOMPARE(v.page.deviceModeLabel, QStringLiteral("Superheat Sensor"));
        QVERIFY(!v.advancedPageAvailable);
    }
}

// Only a sensor's page is a sensor's: a node whose mode was never read shows as a controller with
// an empty mode.
void TestDisplayUnits::statusPageModeNeverRead() {
    const NodeStatus s = sampleStatus();
    for (const UnitSystem units : {UnitSystem::IMP, UnitSystem::SI1, UnitSystem::SI2}) {
        // Built from the same status and the same node except for the mode, so any difference
        // between the two pages must come from the mode.
        const StatusPageView unread = statusPageOf(s, sampleNode(ModeSetting::Unread), units);
        StatusPageView controller = statusPageOf(s, sampleNode(ModeSetting::Control), units);
        QCOMPARE(unread.page.deviceModeLabel, QString());
        // The mode label is the one expected difference. It is cleared before comparing, so the
        // whole-page comparison checks every other field against the controller's page.
        controller.page.deviceModeLabel.clear();
        QCOMPARE(unread.page, controller.page);
        QVERIFY(unread.advancedPageAvailable);
    }
}

// Bootloader 37 maps to "Normal", 38 and 39 map to "Advanced", and every other value tried maps to
// "Unknown", including 0. Com types 0 to 3 each map to a line-settings text, and 4 and -1 map to
// "Unknown".
void TestDisplayUnits::statusPageInfo_data() {
    QTest::addColumn<int>("bootloaderType");
    QTest::addColumn<int>("comType");
    QTest::addColumn<QString>("bootloader");
    QTest::addColumn<QString>("comPort");
    QTest::newRow("never read") << 0 << 0 << "Unknown"
                                << "9600,n";
    QTest::newRow("37") << 37 << 1 << "Normal"
                        << "9600,e";
    QTest::newRow("38") << 38 << 2 << "Advanced"
                        << "19200,n";
    QTest::newRow("39") << 39 << 3 << "Advanced"
                        << "19200,e";
    QTest::newRow("40") << 40 << 4 << "Unknown"
                        << "Unknown";
    QTest::newRow("36") << 36 << -1 << "Unknown"
                        << "Unknown";
}

void TestDisplayUnits::statusPageInfo() {
    QFETCH(int, bootloaderType);
    QFETCH(int, comType);
    QFETCH(QString, bootloader);
    QFETCH(QString, comPort);
    NodeInfoView node = sampleNode();
    // The rows hold ints and the node fields take the qint16 type named in these casts, so each
    // value is narrowed explicitly.
    node.bootloaderType = static_cast<qint16>(bootloaderType);
    node.comType = static_cast<qint16>(comType);
    const StatusPage p = statusPageOf(sampleStatus(), node, UnitSystem::IMP).page;
    QCOMPARE(p.bootloaderTypeLabel, bootloader);
    QCOMPARE(p.lineSettingsLabel, comPort);
}

// Texts from the reading and the node reach the page as they are, and an empty alarm stays empty
// here, unlike the "-" of the cleared page.
void TestDisplayUnits::statusPageCopiesTexts() {
    NodeStatus s = sampleStatus();
    s.alarmText.clear(); // no alarm: empty, not "-"
    const StatusPage p = statusPageOf(s, sampleNode(), UnitSystem::SI1).page;
    QCOMPARE(p.controlStateLabel, QStringLiteral("3"));
    QCOMPARE(p.valvePwmLabel, QStringLiteral("26.7"));
    QCOMPARE(p.systemStateLabel, QStringLiteral("Shut off mode"));
    QCOMPARE(p.alarmLabel, QString());
    QCOMPARE(p.refrigerantLabel, QStringLiteral("R404A"));
    QCOMPARE(p.powerSourceLabel, QStringLiteral("24VAC"));
    QCOMPARE(p.serialNumberBox, QStringLiteral("1810111213"));
    QCOMPARE(p.firmwareVersionBox, QStringLiteral("21.15.03.00.07"));
    // Control mode is labelled "Superheat Control", the counterpart of the sensor's "Superheat
    // Sensor".
    QCOMPARE(p.deviceModeLabel, QStringLiteral("Superheat Control"));
    QCOMPARE(p.controlSchemeLabel, QStringLiteral("B"));
    // No sample field holds "G1.3x", so statusPageOf produces this text itself from the inputs
    // shown.
    QCOMPARE(p.hardwareVersionBox, QStringLiteral("G1.3x"));
}

// All 18 fields listed here must read "-" on a cleared page. A field added to StatusPage is not
// checked unless it is added to this list.
void TestDisplayUnits::clearedStatusPage() {
    const StatusPage p = zelk::clearedStatusPage();
    for (const QString* field :
         {&p.controlStateLabel, &p.pressureLabel, &p.evapTempLabel, &p.calculatedSuperheatLabel,
          &p.valvePwmLabel, &p.systemStateLabel, &p.alarmLabel, &p.refrigerantLabel, &p.powerSourceLabel,
          &p.serialNumberBox, &p.firmwareVersionBox, &p.deviceModeLabel, &p.hardwareVersionBox,
          &p.setPointLabel, &p.externalTempLabel, &p.bootloaderTypeLabel, &p.lineSettingsLabel,
          &p.controlSchemeLabel})
        QCOMPARE(*field, QStringLiteral("-"));
}

QTEST_GUILESS_MAIN(TestDisplayUnits)
#include "tst_displayunits.moc"
