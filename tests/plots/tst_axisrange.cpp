/*
 * Tests the conversion of typed axis limits into stored limits, and the dialog that collects them
 * from the trend window. setAxisRange and defaultAxisRange take an optional axis, the typed texts,
 * a temperature factor, a pressure factor and the current limits, and return an outcome, a hint
 * and the limits or default texts. The table tests start from moved() and compare all ten limits
 * through all(), so a write to any other axis fails the row. The dialog tests choose units in the
 * console, open the dialog through a trend-window opener, press its buttons, and then read the
 * console's stored limits and the prompts recorded by the fixture.
 */
#include "console/ConsoleWindow.h"
#include "platform/Forms.h"
#include "plots/AxisRange.h"
#include "plots/AxisRangeDialog.h"
#include "plots/PlotConsole.h"
#include "plots/TrendWindow.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace zelk;

// QFETCH and addColumn need this registration to carry an optional axis in a data table; an empty
// optional stands for a dialog no opener has named.
Q_DECLARE_METATYPE(std::optional<zelk::PlotAxis>)

namespace {

// Factor from kelvin-sized steps to Fahrenheit-sized steps, 1.8; a cToF of 1.0 keeps Celsius.
const float kIMP = 9.0f / 5.0f;
// Display units per kPa: 1000 kPa is about 145 psi, so 100 psi divided by this is 689.4 kPa.
const float kPsi = static_cast<float>(1000.0 / 6894.0);
// One bar is 100 kPa, so 5 bar divided by 0.01 is 500 kPa.
const float kBar = static_cast<float>(1000.0 / 100000.0);

// Titles the dialog's "frameRange" group box shows, one for each axis.
const QString kTemperature = QStringLiteral("Measured Temperature Range");
const QString kPressure = QStringLiteral("Measured Pressure Range");
const QString kSuperheat = QStringLiteral("Superheat Range");
const QString kPwm = QStringLiteral("PWM Range");

// The axis as the trend window's openers name it; none in a dialog that no opener has named one.
using Axis = std::optional<PlotAxis>;
const Axis kTemperatureAxis = PlotAxis::Temperature;
const Axis kPressureAxis = PlotAxis::Pressure;
const Axis kSuperheatAxis = PlotAxis::Superheat;
const Axis kPwmAxis = PlotAxis::Pwm;

// The ten limits in their order of declaration, for whole comparisons.
QList<int> all(const AxisLimits& l) {
    // Indexes 8 and 9 are Max_PWM and Min_PWM, which theOpenersAxisDecides edits by position.
    return {l.Max_Pressure,
            l.Min_Pressure,
            l.Max_Temperature,
            l.Min_Temperature,
            l.Max_CalculatedSH_C,
            l.Min_CalculatedSH_C,
            l.Max_CalculatedSH_F,
            l.Min_CalculatedSH_F,
            l.Max_PWM,
            l.Min_PWM};
}

// Limits that differ from the defaults everywhere, so a write to the wrong axis shows.
AxisLimits moved() {
    return {400, 10, 50, -30, 20, 1, 36, 2, 90, 5};
}

} // namespace

// Each slot runs between beginTest and endTest from the WindowTest fixture, which also supplies
// the prompts recorder the dialog tests count.
class TestAxisRange : public QObject, protected test::WindowTest {
    Q_OBJECT

    ConsoleWindow& consoleIn(const QString& units) {
        // Sets the units text and then calls onUnitsChosen, so the console and the trend window's
        // ticks use those units before the test opens any dialog.
        ConsoleWindow& c = Forms::get<ConsoleWindow>();
        test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
        c.onUnitsChosen();
        return c;
    }

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // Each row gives the typed texts in display units and the ten limits expected afterwards;
    // every column that differs from moved() belongs to the row's own axis.
    void setStoresInBaseUnits_data() {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<float>("cToF");
        QTest::addColumn<float>("kPaBarPsi");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QList<int>>("limits");
        QTest::newRow("temperature SI, 500/499")
            << kTemperatureAxis << 1.0f << 1.0f << "500"
            << "499" << QList<int>{400, 10, 500, 499, 20, 1, 36, 2, 90, 5};
        // Fahrenheit is turned into stored Celsius: (140 - 32) / 1.8 = 60 and (-40 - 32) / 1.8 =
        // -40.
        QTest::newRow("temperature IMP, 140/-40")
            << kTemperatureAxis << kIMP << kPsi << "140"
            << "-40" << QList<int>{400, 10, 60, -40, 20, 1, 36, 2, 90, 5};
        // 100 psi is 689.4 kPa.
        QTest::newRow("pressure psi, 100/0") << kPressureAxis << kIMP << kPsi << "100"
                                             << "0" << QList<int>{689, 0, 50, -30, 20, 1, 36, 2, 90, 5};
        // 5 / 0.01 = 500 kPa and 0 stays 0.
        QTest::newRow("pressure bar, 5/0") << kPressureAxis << 1.0f << kBar << "5"
                                           << "0" << QList<int>{500, 0, 50, -30, 20, 1, 36, 2, 90, 5};
        // The limit of 5000 is checked on the number as typed, in bar, so the entry passes
        // although it is stored as 500000 kPa, and -200 bar becomes -20000.
        QTest::newRow("pressure bar allows 5000")
            << kPressureAxis << 1.0f << kBar << "5000"
            << "-200" << QList<int>{500000, -20000, 50, -30, 20, 1, 36, 2, 90, 5};
        // Superheat is a difference, so no 32 is subtracted: 20 K is stored as 20 for Celsius and
        // 20 × 1.8 = 36 for Fahrenheit, and 0 gives 0 in both.
        QTest::newRow("superheat SI, 20/0") << kSuperheatAxis << 1.0f << 1.0f << "20"
                                            << "0" << QList<int>{400, 10, 50, -30, 20, 0, 36, 0, 90, 5};
        // 10 and 1 degF are 5.56 and 0.56 K.
        QTest::newRow("superheat IMP, 10/1") << kSuperheatAxis << kIMP << kPsi << "10"
                                             << "1" << QList<int>{400, 10, 50, -30, 6, 1, 10, 1, 90, 5};
        // PWM takes no unit factor; the numbers are stored as typed.
        QTest::newRow("pwm 100/0") << kPwmAxis << 1.0f << 1.0f << "100"
                                   << "0" << QList<int>{400, 10, 50, -30, 20, 1, 36, 2, 100, 0};
        // The leading number counts, rounded half to even.
        QTest::newRow("pwm 42.5x/2.5") << kPwmAxis << 1.0f << 1.0f << "42.5x"
                                       << "2.5" << QList<int>{400, 10, 50, -30, 20, 1, 36, 2, 42, 2};
        // 0.6 kPa: a range under one base unit is kept when its ends round apart.
        QTest::newRow("pressure bar, 0.006/0") << kPressureAxis << 1.0f << kBar << "0.006"
                                               << "0" << QList<int>{1, 0, 50, -30, 20, 1, 36, 2, 90, 5};
    }
    void setStoresInBaseUnits() {
        QFETCH(Axis, axis);
        QFETCH(float, cToF);
        QFETCH(float, kPaBarPsi);
        QFETCH(QString, max);
        QFETCH(QString, min);
        QFETCH(QList<int>, limits);
        // The same moved() limits go in for every row, so a changed column outside the axis shows
        // as a mismatch.
        const AxisRangeSet r = setAxisRange(axis, max, min, cToF, kPaBarPsi, moved());
        QCOMPARE(r.outcome, AxisRangeSet::Outcome::Stored);
        QCOMPARE(all(r.limits), limits);
    }

    void setRefusesBadEntries_data() {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("hint");
        // Outcomes are compared as ints because the data column is declared int.
        const int range = int(AxisRangeSet::Outcome::OutOfRange);
        const int order = int(AxisRangeSet::Outcome::MaxNotAboveMin);
        QTest::newRow("temperature max 501") << kTemperatureAxis << "501"
                                             << "0" << range << "[-200 to 500]";
        QTest::newRow("superheat min -201") << kSuperheatAxis << "10"
                                            << "-201" << range << "[-200 to 500]";
        QTest::newRow("pressure 5001") << kPressureAxis << "5001"
                                       << "0" << range << "[-200 to 5000]";
        QTest::newRow("pwm 101") << kPwmAxis << "101"
                                 << "0" << range << "[0 to 100]";
        QTest::newRow("pwm min -1") << kPwmAxis << "50"
                                    << "-1" << range << "[0 to 100]";
        // Out of range is told before the order.
        QTest::newRow("pwm 101 over 200") << kPwmAxis << "101"
                                          << "200" << range << "[0 to 100]";
        // Empty texts reach the order check and are refused there with no hint, not as out of
        // range.
        QTest::newRow("both empty") << kPwmAxis << ""
                                    << "" << order << "";
        QTest::newRow("max equals min") << kTemperatureAxis << "10"
                                        << "10" << order << "";
        QTest::newRow("max below min") << kPressureAxis << "10"
                                       << "20" << order << "";
        // With no axis named, the outcome is NoAxis and no limit changes.
        QTest::newRow("no such axis") << Axis() << "10"
                                      << "0" << int(AxisRangeSet::Outcome::NoAxis) << "";
    }
    void setRefusesBadEntries() {
        QFETCH(Axis, axis);
        QFETCH(QString, max);
        QFETCH(QString, min);
        QFETCH(int, outcome);
        QFETCH(QString, hint);
        // Both factors are 1.0 here, so each hint's range is in the units typed.
        const AxisRangeSet r = setAxisRange(axis, max, min, 1.0f, 1.0f, moved());
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.hint, hint);
        // Every refusal must leave all ten limits exactly as given.
        QCOMPARE(all(r.limits), all(moved()));
    }

    // Max above Min as typed, yet both ends round to the same stored limit: the axis would have no
    // height, so it is refused as an equal entry is. The superheat axis stores a pair for each unit
    // system, and either pair collapsing refuses the entry.
    void setRefusesLimitsThatRoundTogether_data() {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<float>("cToF");
        QTest::addColumn<float>("kPaBarPsi");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        // 0.4 and 0 kPa.
        QTest::newRow("pressure SI2, 0.004/0 bar") << kPressureAxis << 1.0f << kBar << "0.004"
                                                   << "0";
        // 0.34 and 0 kPa.
        QTest::newRow("pressure IMP, 0.05/0 psi") << kPressureAxis << kIMP << kPsi << "0.05"
                                                  << "0";
        // Halves go to the even neighbour: 0.5 and -0.5 are both 0.
        QTest::newRow("pressure SI1, 0.5/-0.5 kPa") << kPressureAxis << 1.0f << 1.0f << "0.5"
                                                    << "-0.5";
        // 10.4 rounds to 10, the same as the typed minimum.
        QTest::newRow("temperature SI1, 10.4/10") << kTemperatureAxis << 1.0f << 1.0f << "10.4"
                                                  << "10";
        // 10.28 and 10.00 degC.
        QTest::newRow("temperature IMP, 50.5/50 degF") << kTemperatureAxis << kIMP << kPsi << "50.5"
                                                       << "50";
        // degF 11 and 10 are apart, their K limits 6.11 and 5.56 are not.
        QTest::newRow("superheat IMP, 11/10 degF") << kSuperheatAxis << kIMP << kPsi << "11"
                                                   << "10";
        // K 1 and 0 are apart, their degF limits 1.08 and 0.72 are not.
        QTest::newRow("superheat SI1, 0.6/0.4 K") << kSuperheatAxis << 1.0f << 1.0f << "0.6"
                                                  << "0.4";
        // 0.5 rounds to the even 0, the same as the minimum.
        QTest::newRow("pwm 0.5/0") << kPwmAxis << 1.0f << 1.0f << "0.5"
                                   << "0";
    }
    void setRefusesLimitsThatRoundTogether() {
        QFETCH(Axis, axis);
        QFETCH(float, cToF);
        QFETCH(float, kPaBarPsi);
        QFETCH(QString, max);
        QFETCH(QString, min);
        // Only the outcome decides these rows; the order refusal carries no hint, as for an equal
        // entry.
        const AxisRangeSet r = setAxisRange(axis, max, min, cToF, kPaBarPsi, moved());
        QCOMPARE(r.outcome, AxisRangeSet::Outcome::MaxNotAboveMin);
        QCOMPARE(r.hint, QString());
        QCOMPARE(all(r.limits), all(moved()));
    }

    // Each row gives the texts the defaults show in the row's units and the limits afterwards;
    // only the named axis returns to its default, and the rest stay as moved() set them.
    void defaultPutsTheAxisBack_data() {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<float>("cToF");
        QTest::addColumn<float>("kPaBarPsi");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QList<int>>("limits");
        QTest::newRow("temperature SI") << kTemperatureAxis << 1.0f << 1.0f << "60"
                                        << "-40" << QList<int>{400, 10, 60, -40, 20, 1, 36, 2, 90, 5};
        QTest::newRow("temperature IMP") << kTemperatureAxis << kIMP << kPsi << "140"
                                         << "-40" << QList<int>{400, 10, 60, -40, 20, 1, 36, 2, 90, 5};
        // 500 kPa × 0.14505 = 72.5 psi, shown as "73", while the stored limit is 500 kPa.
        QTest::newRow("pressure psi") << kPressureAxis << kIMP << kPsi << "73"
                                      << "0" << QList<int>{500, 0, 50, -30, 20, 1, 36, 2, 90, 5};
        QTest::newRow("pressure kPa") << kPressureAxis << 1.0f << 1.0f << "500"
                                      << "0" << QList<int>{500, 0, 50, -30, 20, 1, 36, 2, 90, 5};
        QTest::newRow("pressure bar") << kPressureAxis << 1.0f << kBar << "5"
                                      << "0" << QList<int>{500, 0, 50, -30, 20, 1, 36, 2, 90, 5};
        // Both superheat pairs are reset together, 25/0 in Celsius steps and 45/0 in Fahrenheit
        // steps, whichever units are chosen.
        QTest::newRow("superheat IMP") << kSuperheatAxis << kIMP << kPsi << "45"
                                       << "0" << QList<int>{400, 10, 50, -30, 25, 0, 45, 0, 90, 5};
        QTest::newRow("superheat SI") << kSuperheatAxis << 1.0f << 1.0f << "25"
                                      << "0" << QList<int>{400, 10, 50, -30, 25, 0, 45, 0, 90, 5};
        QTest::newRow("pwm") << kPwmAxis << 1.0f << 1.0f << "100"
                             << "0" << QList<int>{400, 10, 50, -30, 20, 1, 36, 2, 100, 0};
    }
    void defaultPutsTheAxisBack() {
        QFETCH(Axis, axis);
        QFETCH(float, cToF);
        QFETCH(float, kPaBarPsi);
        QFETCH(QString, max);
        QFETCH(QString, min);
        QFETCH(QList<int>, limits);
        // axisKnown must be true for every row here, since each names an axis.
        const AxisRangeDefault r = defaultAxisRange(axis, cToF, kPaBarPsi, moved());
        QVERIFY(r.axisKnown);
        QCOMPARE(r.maxText, max);
        QCOMPARE(r.minText, min);
        QCOMPARE(all(r.limits), limits);
    }

    // ---- The dialog ----

    // The opener fills the dialog from the tick labels in the display units; "Set" stores in kPa.
    void pressureAxisInPsiRoundTrip() {
        ConsoleWindow& c = consoleIn(Units::kIMPText);
        TrendWindow& g = Forms::get<TrendWindow>();
        // A pressure tick opens the dialog with the default pressure range in psi, the 73 and 0
        // checked below.
        g.onPressureTickDoubleClicked(2);
        AxisRangeDialog* d = Forms::ifLoaded<AxisRangeDialog>();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(test::control<QGroupBox>(*d, "frameRange").title(), kPressure);
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMax").text(), QString("73"));
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMin").text(), QString("0"));

        // 100 psi is stored as 689 kPa, the number the psi row of setStoresInBaseUnits traces.
        test::control<QLineEdit>(*d, "txtPlotMax").setText("100");
        test::control<QPushButton>(*d, "btnPropertiesClose").click();
        test::settle();
        QCOMPARE(c.axisLimits().Max_Pressure, 689);
        QCOMPARE(c.axisLimits().Min_Pressure, 0);
        QVERIFY(!Forms::isLoaded<AxisRangeDialog>());
        // A stored entry closes the dialog without any prompt.
        QCOMPARE(prompts->count(), 0);
    }

    // Errors keep the dialog open with the user's texts and store nothing; the hint stays until a
    // "Set" succeeds.
    void badEntriesKeepTheDialogOpen() {
        ConsoleWindow& c = consoleIn(Units::kSI1Text);
        TrendWindow& g = Forms::get<TrendWindow>();
        g.onTemperatureAxisDoubleClicked();
        AxisRangeDialog& d = *Forms::ifLoaded<AxisRangeDialog>();
        QLineEdit& maxEntry = test::control<QLineEdit>(d, "txtPlotMax");
        QLineEdit& minEntry = test::control<QLineEdit>(d, "txtPlotMin");
        QPushButton& setButton = test::control<QPushButton>(d, "btnPropertiesClose");
        const QLabel& hint = test::control<QLabel>(d, "lblY_Range");
        QCOMPARE(maxEntry.text(), QString("60"));
        QCOMPARE(minEntry.text(), QString("-40"));

        // An out-of-range max shows the range hint in the dialog and leaves the typed text; it
        // raises no prompt, since the count is first checked at 1 only after the order error
        // below.
        maxEntry.setText("501");
        setButton.click();
        QVERIFY(!hint.isHidden());
        QCOMPARE(hint.text(), QString("[-200 to 500]"));
        QCOMPARE(maxEntry.text(), QString("501"));

        // Equal ends pass the range check but fail the order check, which raises one information
        // prompt instead of a hint.
        maxEntry.setText("10");
        minEntry.setText("10");
        setButton.click();
        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& box = prompts->requests().constFirst();
        QCOMPARE(box.text, QString("Max has to be greater than Min"));
        QCOMPARE(box.title, QString("ZELK GUI"));
        QCOMPARE(box.icon, Prompts::Icon::Information);
        // The hint from the earlier error stays visible through a later error of another kind.
        QVERIFY(!hint.isHidden());
        QVERIFY(Forms::isLoaded<AxisRangeDialog>());
        // Neither failed press stored anything: the console still holds the limits it started
        // with.
        QCOMPARE(all(c.axisLimits()), all(AxisLimits{}));

        // A valid entry finally stores, closes and unloads the dialog.
        maxEntry.setText("50");
        minEntry.setText("-20");
        setButton.click();
        test::settle();
        QCOMPARE(c.axisLimits().Max_Temperature, 50);
        QCOMPARE(c.axisLimits().Min_Temperature, -20);
        QVERIFY(!Forms::isLoaded<AxisRangeDialog>());
    }

    void defaultButtonStoresTheDefaults() {
        ConsoleWindow& c = consoleIn(Units::kIMPText);
        c.setAxisLimits(moved());
        Forms::get<TrendWindow>().onSuperheatAxisDoubleClicked();
        AxisRangeDialog& d = *Forms::ifLoaded<AxisRangeDialog>();
        QCOMPARE(test::control<QGroupBox>(d, "frameRange").title(), kSuperheat);
        test::control<QPushButton>(d, "btnPropertiesDefault").click();
        test::settle();
        // Only the superheat columns change, to 25/0 and 45/0; the other eight keep the values
        // moved() gave them.
        QCOMPARE(all(c.axisLimits()), (QList<int>{400, 10, 50, -30, 25, 0, 45, 0, 90, 5}));
        QVERIFY(!Forms::isLoaded<AxisRangeDialog>());
    }

    // Only a tick label opens the dialog; the unit caption of the temperature frame does not.
    void openersOfEachAxis_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::newRow("superheat tick") << "lblC_F 3" << kSuperheat << "45"
                                        << "0";
        QTest::newRow("temperature tick") << "lblC_F 9" << kTemperature << "140"
                                          << "-40";
        QTest::newRow("temperature unit caption") << "lblC_F 6"
                                                  << ""
                                                  << ""
                                                  << "";
        QTest::newRow("pwm tick") << "Label11 0" << kPwm << "100"
                                  << "0";
        QTest::newRow("pwm frame") << "frmPWM_Y" << kPwm << "100"
                                   << "0";
        QTest::newRow("pressure frame") << "frmPressure_Y" << kPressure << "73"
                                        << "0";
    }
    void openersOfEachAxis() {
        QFETCH(QString, opener);
        QFETCH(QString, caption);
        QFETCH(QString, max);
        QFETCH(QString, min);
        consoleIn(Units::kIMPText);
        TrendWindow& g = Forms::get<TrendWindow>();
        // An opener is a control name with an optional index into a control array, split at the
        // space.
        const QStringList parts = opener.split(' ');
        QWidget* target = nullptr;
        if (parts[0] == "lblC_F")
            target = &test::control<QLabel>(g, "lblC_F", parts[1].toInt());
        else if (parts[0] == "Label11")
            target = &test::control<QLabel>(g, "Label11", parts[1].toInt());
        else if (parts[0] == "frmPWM_Y")
            target = &test::control<QFrame>(g, "frmPWM_Y");
        else
            target = &test::control<QFrame>(g, "frmPressure_Y");
        // The trend window is shown before the double click is simulated on one of its controls.
        g.show();
        QTest::mouseDClick(target, Qt::LeftButton);
        AxisRangeDialog* d = Forms::ifLoaded<AxisRangeDialog>();
        // An empty caption marks the row that must not open the dialog; the test ends once that is
        // checked.
        if (caption.isEmpty()) {
            QVERIFY(!d);
            return;
        }
        QVERIFY(d);
        QCOMPARE(test::control<QGroupBox>(*d, "frameRange").title(), caption);
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMax").text(), max);
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMin").text(), min);
    }

    // The close box stores nothing, and neither does Escape, which does what the close box does.
    void closeBoxStoresNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("Escape in an entry") << true;
    }

    void closeBoxStoresNothing() {
        QFETCH(bool, escape);
        ConsoleWindow& c = consoleIn(Units::kSI1Text);
        Forms::get<TrendWindow>().onPwmAxisDoubleClicked();
        AxisRangeDialog& d = *Forms::ifLoaded<AxisRangeDialog>();
        test::control<QLineEdit>(d, "txtPlotMax").setText("50");
        // Escape is sent to the entry that holds the unstored "50"; the other row closes the
        // dialog directly.
        if (escape)
            QTest::keyClick(&test::control<QLineEdit>(d, "txtPlotMax"), Qt::Key_Escape);
        else
            d.close();
        test::settle();
        QVERIFY(!Forms::isLoaded<AxisRangeDialog>());
        // Neither way of closing stores the typed 50.
        QCOMPARE(all(c.axisLimits()), all(AxisLimits{}));
    }
    // The window opens the dialog with the texts its ticks show: none before the console's units
    // arrive, the new ones once they have.
    void openerTakesTheTicksAsShown() {
        // No units have been chosen yet in this test, so the ticks carry no text and the dialog
        // opens with empty entries.
        TrendWindow& g = Forms::get<TrendWindow>();
        g.onPressureAxisDoubleClicked();
        AxisRangeDialog* d = Forms::ifLoaded<AxisRangeDialog>();
        QVERIFY(d);
        QCOMPARE(test::control<QGroupBox>(*d, "frameRange").title(), kPressure);
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMax").text(), QString());
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMin").text(), QString());

        // The same dialog instance stays loaded, and each later opener refills it; in bar the
        // pressure maximum shows as 5.
        consoleIn(Units::kSI2Text);
        g.onPressureAxisDoubleClicked();
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMax").text(), QString("5"));
        consoleIn(Units::kIMPText);
        // Opening for another axis also changes the group box title.
        g.onTemperatureAxisDoubleClicked();
        QCOMPARE(test::control<QGroupBox>(*d, "frameRange").title(), kTemperature);
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMax").text(), QString("140"));
        QCOMPARE(test::control<QLineEdit>(*d, "txtPlotMin").text(), QString("-40"));
    }

    // The axis is the one the opener named, whatever the frame's caption says: a dialog no opener
    // has named an axis stores nothing, and an opened one stores for its own axis.
    void theOpenersAxisDecides_data() {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("useDefault");
        QTest::newRow("not opened, Set") << false << false;
        QTest::newRow("not opened, Default") << false << true;
        QTest::newRow("opened for PWM, Set") << true << false;
        QTest::newRow("opened for PWM, Default") << true << true;
    }
    void theOpenersAxisDecides() {
        QFETCH(bool, opened);
        QFETCH(bool, useDefault);
        consoleIn(Units::kSI1Text);
        // Sets moved() through PlotConsole, whose axisLimits the final comparison reads.
        PlotConsole::setAxisLimits(moved());
        if (opened)
            Forms::get<TrendWindow>().onPwmAxisDoubleClicked();
        // The dialog is loaded and shown directly, with no opener unless the row asked for one
        // first.
        AxisRangeDialog& d = Forms::get<AxisRangeDialog>();
        d.show();
        // The caption is set to pressure while the opener named PWM, if any, so a store under
        // pressure would change the wrong columns.
        test::control<QGroupBox>(d, "frameRange").setTitle(kPressure);
        test::control<QLineEdit>(d, "txtPlotMax").setText("60");
        test::control<QLineEdit>(d, "txtPlotMin").setText("10");
        test::control<QPushButton>(d, useDefault ? "btnPropertiesDefault" : "btnPropertiesClose").click();
        test::settle();
        QVERIFY(!Forms::isLoaded<AxisRangeDialog>());
        QList<int> expected = all(moved());
        if (opened) {
            // Only the PWM pair changes: to the typed 60/10 on Set, or to the PWM default 100/0 on
            // Default.
            expected[8] = useDefault ? 100 : 60;
            expected[9] = useDefault ? 0 : 10;
        }
        QCOMPARE(all(PlotConsole::axisLimits()), expected);
        // In every row the dialog closes without a prompt, even when nothing was stored.
        QCOMPARE(prompts->count(), 0);
    }
};

QTEST_MAIN(TestAxisRange)
#include "tst_axisrange.moc"
