/*
 * Turns the texts of the units box into unit systems and supplies the display factors, the
 * metric-to-display conversions and every caption and axis tick text that a unit choice changes.
 * applyUnits is the entry point. It copies the previous UnitsView, resolves the text with
 * Units::ofText, fills in the factors and captions, and calls the Ticks functions. Each Ticks
 * function computes six single-precision values from AxisLimits and formats them through tickText.
 * refreshChoiceOf turns a refresh-rate text into a timer interval, a new seconds value and two
 * reset flags. No state is kept between calls, so every result depends only on the arguments.
 */
#include "units/DisplayUnits.h"

#include "platform/Numbers.h"

#include <array>
#include <climits>

namespace zelk {

namespace {

const QString kDegF = QStringLiteral("\u00B0F");     // degree sign
const QString kDegC = QStringLiteral("\u00B0C");     // degree sign
// The Celsius captions use this ordinal sign so that they match the units item texts; the IMP
// captions use the true degree sign.
const QString kOrdinalC = QStringLiteral("\u00BAC"); // ordinal sign, as in the units items

using TickValues = std::array<float, 6>;

// One axis label: rounded half to even to one decimal when the axis spans less than its threshold,
// else to a whole number, and written without trailing zeros.
QString tickText(double value, bool oneDecimal) {
    // For example, 12.25 with oneDecimal gives 122.5, which rounds to 122 and so to 12.2; without
    // oneDecimal, 2.5 rounds to 2.
    const double rounded = oneDecimal ? Num::roundHalfEven(value * 10.0) / 10.0 : Num::roundHalfEven(value);
    return Num::plain(rounded);
}

// The limits are validated to keep these products in 32 bits; 64 bits only keeps a bad pair from
// being undefined behaviour.
double diff(qint32 top, qint32 bottom) {
    // The subtraction is done in 64 bits before the conversion, so even a limit pair at opposite
    // ends of the 32-bit range gives an exact difference.
    return static_cast<double>(static_cast<qint64>(top) - static_cast<qint64>(bottom));
}

// All six labels share one precision. Either all get one decimal because the span is below the
// threshold, or all are whole numbers, so an axis never mixes the two forms.
QStringList texts(const TickValues& values, float span, float threshold) {
    QStringList out;
    for (float v : values)
        out << tickText(static_cast<double>(v), span < threshold);
    return out;
}

// An axis running from `bottom` up in five equal steps, held in single precision.
TickValues bottomUp(qint32 top, qint32 bottom) {
    // The steps are computed in double and narrowed only when stored. With limits 25 and 0 the
    // values are 0, 5, 10, 15, 20, 25.
    TickValues values{};
    for (int tick = 0; tick < 6; ++tick)
        values[static_cast<std::size_t>(tick)] = static_cast<float>(bottom + tick * diff(top, bottom) / 5.0);
    return values;
}

// The kPa tick is formed first and scaled afterwards. With limits 0 to 400 and the SI2 factor,
// tick 1 is 80 kPa, which becomes about 0.8 bar.
double pressureTick(int tick, const AxisLimits& limits, float factor) {
    return (limits.Min_Pressure + tick * diff(limits.Max_Pressure, limits.Min_Pressure) / 5.0) *
           static_cast<double>(factor);
}

} // namespace

namespace Units {

// The list order SI1, SI2, IMP is the enumerators' order, so a list index equals the underlying
// value of the enum.
QStringList itemTexts() {
    return {kSI1Text, kSI2Text, kIMPText};
}

// IMP falls through to the return after the switch, so any value outside the three enumerators
// also gets the IMP text.
QString itemText(UnitSystem units) {
    switch (units) {
    case UnitSystem::SI1:
        return kSI1Text;
    case UnitSystem::SI2:
        return kSI2Text;
    case UnitSystem::IMP:
        break;
    }
    return kIMPText;
}

// The comparison is exact: a text with a different case or with extra spaces gives an empty
// result.
std::optional<UnitSystem> ofText(const QString& text) {
    if (text == kIMPText)
        return UnitSystem::IMP;
    if (text == kSI1Text)
        return UnitSystem::SI1;
    if (text == kSI2Text)
        return UnitSystem::SI2;
    return std::nullopt;
}

float C_to_F(UnitSystem units) {
    // SI1 and SI2 share the factor 1, because both show Kelvin differences directly. The 9/5 is
    // computed in double and then narrowed to float.
    return units == UnitSystem::IMP ? static_cast<float>(9.0 / 5.0) : 1.0f;
}

float kPa_bar_psi(UnitSystem units) {
    switch (units) {
    case UnitSystem::SI1:
        return 1.0f;
    case UnitSystem::SI2:
        // This is 0.01, the same ratio as barOfKpa, but held in float.
        return static_cast<float>(1000.0 / 100000.0);
    case UnitSystem::IMP:
        break;
    }
    // IMP and any value outside the enumerators end here; this is the same ratio as psiOfKpa,
    // narrowed to float.
    return static_cast<float>(1000.0 / 6894.0);
}

double fahrenheitOf(double celsius) {
    return celsius * 1.8 + 32.0;
}

double fahrenheitDifferenceOf(double kelvin) {
    // There is no +32 offset for a difference: 10 K gives 18 degF.
    return kelvin * 1.8;
}

double psiOfKpa(double kPa) {
    // For example, 689.4 kPa gives exactly 100 psi.
    return kPa * 1000.0 / 6894.0;
}

double barOfKpa(double kPa) {
    return kPa / 100.0;
}

QString convertSuperheatEntry(const QString& boxText, const QString& newUnitsText,
                              const QString& appliedUnitsText) {
    // Identical texts return before any parsing, so choosing the applied units again never
    // reformats the box.
    if (newUnitsText == appliedUnitsText)
        return boxText;
    QString text = boxText;
    // At most one of the two branches can run, because texts that are both IMP would have returned
    // above. For example, "10.0" into IMP becomes "18.0", and "18.0" out of IMP becomes "10.0".
    if (newUnitsText == kIMPText)
        text = Num::format(Num::val(text) * 9.0 / 5.0, QStringLiteral("#0.0"));
    if (appliedUnitsText == kIMPText)
        text = Num::format(Num::val(text) * 5.0 / 9.0, QStringLiteral("#0.0"));
    return text;
}

} // namespace Units

namespace Ticks {

QStringList superheat(UnitSystem units, const AxisLimits& limits) {
    // IMP reads its own degF limits instead of converting the Kelvin limits, so the two axes can
    // be set independently. The defaults give 0 to 45 in steps of 9, or 0 to 25 in steps of 5,
    // both in whole numbers because the span is at least 20.
    const TickValues values = units == UnitSystem::IMP
                                  ? bottomUp(limits.Max_CalculatedSH_F, limits.Min_CalculatedSH_F)
                                  : bottomUp(limits.Max_CalculatedSH_C, limits.Min_CalculatedSH_C);
    return texts(values, values[5] - values[0], 20.0f);
}

QStringList temperature(UnitSystem units, const AxisLimits& limits) {
    // The values run from the top down, starting at Max_Temperature. With the defaults of 60 and
    // -40, metric gives 60, 40, 20, 0, -20, -40 and IMP gives 140, 104, 68, 32, -4, -40. The span
    // is therefore first minus last.
    TickValues values{};
    const double span = diff(limits.Max_Temperature, limits.Min_Temperature);
    for (int tick = 0; tick < 6; ++tick) {
        const double t = units == UnitSystem::IMP
                             ? limits.Max_Temperature * 9.0 / 5.0 + 32.0 - tick * (span * 9.0) / 5.0 / 5.0
                             : limits.Max_Temperature - tick * span / 5.0;
        values[static_cast<std::size_t>(tick)] = static_cast<float>(t);
    }
    return texts(values, values[0] - values[5], 5.0f);
}

QStringList pressure(UnitSystem units, const AxisLimits& limits) {
    // With the default limits of 0 to 500, SI1 gives 0 to 500 in steps of 100. SI2 gives 0 to 5
    // bar; its span of 5 is not below the threshold, so the labels are whole numbers.
    const float factor = Units::kPa_bar_psi(units);
    TickValues values{};
    for (int tick = 0; tick < 6; ++tick)
        values[static_cast<std::size_t>(tick)] = static_cast<float>(pressureTick(tick, limits, factor));
    // The span always comes from the float values, even where the labels are recomputed below.
    const float span = values[5] - values[0];
    if (units == UnitSystem::SI1)
        return texts(values, span, 5.0f);
    // With a fractional factor the single-precision product can fall on the other side of a
    // rounding boundary; the labels take the double product, only the span the stored values.
    QStringList out;
    for (int tick = 0; tick < 6; ++tick)
        out << tickText(pressureTick(tick, limits, factor), span < 5.0f);
    return out;
}

QStringList pwm(const AxisLimits& limits) {
    // The PWM axis has no unit system. The defaults give 0, 20, 40, 60, 80, 100.
    const TickValues values = bottomUp(limits.Max_PWM, limits.Min_PWM);
    return texts(values, values[5] - values[0], 5.0f);
}

} // namespace Ticks

UnitsView applyUnits(const UnitsView& previous, const QString& unitsText, const AxisLimits& limits) {
    // The copy is what keeps the previous factors, captions and ticks when the text names no unit
    // system.
    UnitsView view = previous;
    const std::optional<UnitSystem> units = Units::ofText(unitsText);

    // Comparing the optional with IMP is false when the optional is empty, so an unknown text
    // takes the metric branch.
    if (units == UnitSystem::IMP) {
        view.C_to_F = Units::C_to_F(UnitSystem::IMP);
        view.kPa_bar_psi = Units::kPa_bar_psi(UnitSystem::IMP);
        view.pressureUnit = QStringLiteral("psi");
        view.degreeCaptions = QStringList(6, kDegF);
        view.shRangeHint = QStringLiteral("[0.9 - 45]");
        view.floodRangeHint = QStringLiteral("[-18 - 18]");
        view.plotTemperatureUnit = kDegF;
        view.plotSuperheatUnit = QStringLiteral("(SH)") + kDegF;
        view.plotPressureUnit = QStringLiteral("psi");
    } else {
        // Any text but IMP is metric for the temperatures, even one that names no unit system.
        view.C_to_F = 1.0f;
        // The first four captions use the ordinal sign of the item texts and the last two use the
        // degree sign.
        view.degreeCaptions = QStringList{kOrdinalC, kOrdinalC, kOrdinalC, kOrdinalC, kDegC, kDegC};
        view.shRangeHint = QStringLiteral("[0.5 - 25]");
        view.floodRangeHint = QStringLiteral("[-10 - 10]");
        // Only a recognized SI1 or SI2 replaces the pressure factor and the plot captions. An
        // unknown text keeps them from the previous view while the temperature captions still
        // switch to metric.
        if (units) {
            const bool si1 = *units == UnitSystem::SI1;
            view.kPa_bar_psi = Units::kPa_bar_psi(*units);
            view.pressureUnit = si1 ? QStringLiteral("kPa") : QStringLiteral("bar");
            view.plotTemperatureUnit = kOrdinalC;
            view.plotSuperheatUnit = QStringLiteral("(SH)") + kOrdinalC;
            view.plotPressureUnit = view.pressureUnit;
        }
    }
    if (units) {
        view.superheatTicks = Ticks::superheat(*units, limits);
        view.temperatureTicks = Ticks::temperature(*units, limits);
        view.pressureTicks = Ticks::pressure(*units, limits);
    }
    // The PWM ticks do not depend on units, so they are rebuilt even for an unknown text.
    view.pwmTicks = Ticks::pwm(limits);
    // The text is stored even when it names no unit system.
    view.appliedUnitsText = unitsText;
    return view;
}

int refreshIntervalMs(const QString& text) {
    // "3" gives 3000. A text giving less than half a millisecond rounds to 0.
    const double ms = Num::roundHalfEven(Num::val(text) * 1000.0);
    // Only "1", "3" and "5" can be chosen; anything else at least never becomes a negative or
    // overflowing timer interval.
    if (!(ms > 0.0))
        return 0;
    // The clamp keeps the conversion to int defined for values beyond its range.
    return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

int refreshSeconds(const QString& text) {
    const std::optional<qint16> seconds = Num::cInt(Num::val(text));
    // When cInt gives no value, the seconds fall back to 0.
    return seconds ? *seconds : 0;
}

RefreshChoice refreshChoiceOf(const QString& text, int lastRefreshSeconds) {
    RefreshChoice choice;
    choice.intervalMs = refreshIntervalMs(text);
    // The raw parsed value is compared. With lastRefreshSeconds 3, "5" sets both flags and "3"
    // leaves both false; both choices still set the interval and the seconds.
    if (Num::val(text) != static_cast<double>(lastRefreshSeconds)) {
        choice.resetTriggerCount = true;
        choice.plotRefreshRate = true;
    }
    choice.seconds = refreshSeconds(text);
    return choice;
}

} // namespace zelk
