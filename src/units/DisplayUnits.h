#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The console's display units. The controllers always speak kPa, degC and K; the chosen unit system
// changes only what the screens show and what the entry boxes mean. The data logs stay imperial.
namespace zelk {

enum class UnitSystem { SI1, SI2, IMP };

namespace Units {

// The exact item texts of unitsBox. The ordinal sign in them (U+00BA) is not the degree sign.
inline const QString kSI1Text = QStringLiteral("SI1- kPa, \u00BAC");
inline const QString kSI2Text = QStringLiteral("SI2 - bar, \u00BAC");
inline const QString kIMPText = QStringLiteral("IMP - psi, \u00BAF");

// The items of unitsBox in list order.
QStringList itemTexts();
QString itemText(UnitSystem units);
// The unit system an item text names exactly; empty for any other text.
std::optional<UnitSystem> ofText(const QString& text);

// The console's single-precision display factors: a temperature difference in K to the displayed
// difference, and gauge kPa to the displayed pressure unit.
float C_to_F(UnitSystem units);
float kPa_bar_psi(UnitSystem units);

// Metric to the displayed values, in double precision.
double fahrenheitOf(double celsius);          // an absolute temperature: x 9 / 5 + 32
double fahrenheitDifferenceOf(double kelvin); // a difference (superheat, set point): x 9 / 5
double psiOfKpa(double kPa);                  // x 1000 / 6894
double barOfKpa(double kPa);                  // / 100

// The new text of a superheat entry box (set point, flood control) when the operator switches units:
// into IMP it becomes a degF difference, out of IMP a K value, both "#0.0". A switch between SI1 and
// SI2, or choosing the units already applied, leaves the text as it is.
QString convertSuperheatEntry(const QString& boxText, const QString& newUnitsText,
                              const QString& appliedUnitsText);

} // namespace Units

// The ten axis limits of the trend window, in fixed base units whatever the display shows; the
// member values are the defaults of the console's first load.
struct AxisLimits {
    qint32 Max_Pressure = 500; // kPa gauge
    qint32 Min_Pressure = 0;
    qint32 Max_Temperature = 60; // degC
    qint32 Min_Temperature = -40;
    qint32 Max_CalculatedSH_C = 25; // K
    qint32 Min_CalculatedSH_C = 0;
    qint32 Max_CalculatedSH_F = 45; // degF difference
    qint32 Min_CalculatedSH_F = 0;
    qint32 Max_PWM = 100; // %
    qint32 Min_PWM = 0;
};

// Tick texts of one axis, t0..t5. The superheat, pressure and PWM axes list them from the bottom up
// (t0 on item 0); the temperature axis from the top down (t0 on item 7, t5 on item 12).
namespace Ticks {
QStringList superheat(UnitSystem units, const AxisLimits& limits);
QStringList temperature(UnitSystem units, const AxisLimits& limits);
QStringList pressure(UnitSystem units, const AxisLimits& limits);
QStringList pwm(const AxisLimits& limits);
} // namespace Ticks

// Everything applyUnits writes: the console's factors, unit captions and range hints, and the plot
// window's unit captions and tick texts. A units text that names no unit system keeps the pressure
// factor, the pressure unit captions, the plot captions and the superheat, temperature and pressure
// ticks of the previous state; so the state that was applied before is part of the input. The start
// values are those the console's load sets.
struct UnitsView {
    float C_to_F = 9.0f / 5.0f;
    float kPa_bar_psi = static_cast<float>(1000.0 / 6894.0);

    // Console.
    QString pressureUnit;       // pressureUnitLabel
    QStringList degreeCaptions; // unitLabels[0..5]
    QString shRangeHint;        // setPointRangeLabel
    QString floodRangeHint;     // floodSuperheatRangeLabel

    // Trend window.
    QString plotTemperatureUnit;  // superheatTempLabels[6]
    QString plotSuperheatUnit;    // superheatUnitLabel
    QString plotPressureUnit;     // pressureUnitLabel
    QStringList superheatTicks;   // superheatTempLabels[0..5], bottom up
    QStringList temperatureTicks; // superheatTempLabels[7..12], top down
    QStringList pressureTicks;    // pressureTickLabels[0..5], bottom up
    QStringList pwmTicks;         // pwmTickLabels[0..5], bottom up

    QString appliedUnitsText = Units::kIMPText;
};

// The state after applyUnits(unitsText) with the given axis limits.
UnitsView applyUnits(const UnitsView& previous, const QString& unitsText, const AxisLimits& limits);

// The single-node poll period chosen in refreshRateBox.
struct RefreshChoice {
    int intervalMs = 0;           // statusPollTimer interval; 0 when the text holds no number
    int seconds = 0;              // the new lastRefreshSeconds
    bool plotRefreshRate = false; // the plot window is asked to clear its histories
    bool resetTriggerCount = false;
};
// The operator chooses `text` from refreshRateBox while `lastRefreshSeconds` is in force. Choosing the
// period already in force clears a reset request the plot window has not yet taken.
RefreshChoice refreshChoiceOf(const QString& text, int lastRefreshSeconds);
// The poll interval of a refresh text: its leading number of seconds, in whole milliseconds.
int refreshIntervalMs(const QString& text);
int refreshSeconds(const QString& text);

} // namespace zelk
