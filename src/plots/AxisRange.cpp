/*
 * Turns the axis range dialog's two entries into stored axis limits, and gives an axis its default
 * limits. setAxisRange reads each text as a number and checks it against the axis's allowed range
 * in the display unit. It then converts the number into base units through toLimit, and only after
 * that judges top against bottom on the rounded values. Both functions work on a copy of the
 * caller's limits and change just the fields of the named axis, so the other axes come back
 * untouched. With no axis they return the limits as given.
 */
#include "plots/AxisRange.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk {

namespace {

// The inclusive bounds an entry must fall within for an axis, in the units shown, and the text
// shown when it does not.
struct AllowedRange {
    double low;
    double high;
    const char* hint;
};

AllowedRange allowedFor(PlotAxis axis) {
    switch (axis) {
    case PlotAxis::Temperature:
    case PlotAxis::Superheat:
        return {-200, 500, "[-200 to 500]"};
    case PlotAxis::Pressure:
        return {-200, 5000, "[-200 to 5000]"};
    case PlotAxis::Pwm:
        return {0, 100, "[0 to 100]"};
    }
    // Reached only for a value outside the four enumerators; a range of 0 to 0 then admits only
    // entries that read as 0.
    return {0, 0, ""};
}

// A stored limit: rounded half to even into the 32-bit range.
qint32 toLimit(double x) {
    // NaN has no integer value, so it is stored as 0.
    if (std::isnan(x))
        return 0;
    const double r = Num::roundHalfEven(x);
    // Clamping before the cast keeps a huge value from an out-of-range conversion: 1e12 becomes
    // the largest qint32. Rounding half to even means 2.5 stores 2 and 3.5 stores 4.
    return static_cast<qint32>(std::clamp(r, double(std::numeric_limits<qint32>::min()),
                                          double(std::numeric_limits<qint32>::max())));
}

bool fahrenheit(float C_to_F) {
    // Only an exact 1.8f counts here; any other factor converts temperature and superheat as
    // Celsius.
    return C_to_F == 1.8f;
}

// Whether the limits of the axis leave it a height: its top above its bottom.
bool storedInOrder(PlotAxis axis, const AxisLimits& l) {
    switch (axis) {
    case PlotAxis::Temperature:
        return l.Max_Temperature > l.Min_Temperature;
    case PlotAxis::Pressure:
        return l.Max_Pressure > l.Min_Pressure;
    case PlotAxis::Superheat:
        // The superheat axis needs both unit pairs in order, not just the one being shown.
        return l.Max_CalculatedSH_C > l.Min_CalculatedSH_C && l.Max_CalculatedSH_F > l.Min_CalculatedSH_F;
    case PlotAxis::Pwm:
        return l.Max_PWM > l.Min_PWM;
    }
    return false;
}

} // namespace

QString plotAxisCaption(PlotAxis axis) {
    switch (axis) {
    case PlotAxis::Temperature:
        return QStringLiteral("Measured Temperature Range");
    case PlotAxis::Pressure:
        return QStringLiteral("Measured Pressure Range");
    case PlotAxis::Superheat:
        return QStringLiteral("Superheat Range");
    case PlotAxis::Pwm:
        return QStringLiteral("PWM Range");
    }
    return QString();
}

AxisRangeSet setAxisRange(std::optional<PlotAxis> axis, const QString& maxText, const QString& minText,
                          float C_to_F, float kPa_bar_psi, const AxisLimits& limits) {
    // The result starts as NoAxis with the caller's limits, so every early return hands them back
    // unchanged.
    AxisRangeSet result;
    result.limits = limits;
    if (!axis)
        return result;

    const double max = Num::val(maxText);
    const double min = Num::val(minText);
    const AllowedRange allowed = allowedFor(*axis);
    const auto inside = [&](double v) { return v >= allowed.low && v <= allowed.high; };
    // A NaN fails both comparisons and is refused with the other out-of-range entries.
    if (!inside(max) || !inside(min)) {
        result.outcome = AxisRangeSet::Outcome::OutOfRange;
        result.hint = QString::fromLatin1(allowed.hint);
        return result;
    }
    // Edits go to a copy, so a range refused below leaves result.limits as the caller gave them.
    AxisLimits l = limits;
    switch (*axis) {
    case PlotAxis::Temperature:
        if (fahrenheit(C_to_F)) {
            // For example, 212 entered in Fahrenheit gives (212 - 32) * 5 / 9 = 100.
            l.Max_Temperature = toLimit((max - 32) * 5 / 9);
            l.Min_Temperature = toLimit((min - 32) * 5 / 9);
        } else {
            l.Max_Temperature = toLimit(max);
            l.Min_Temperature = toLimit(min);
        }
        break;
    case PlotAxis::Pressure:
        // From the display unit back to kPa.
        l.Max_Pressure = toLimit(max / static_cast<double>(kPa_bar_psi));
        l.Min_Pressure = toLimit(min / static_cast<double>(kPa_bar_psi));
        break;
    case PlotAxis::Superheat:
        // Both pairs always move together, so switching units keeps the same range.
        if (fahrenheit(C_to_F)) {
            l.Max_CalculatedSH_F = toLimit(max);
            l.Min_CalculatedSH_F = toLimit(min);
            // Superheat is a difference, so it converts by the factor alone, without the 32
            // offset: 45 entered in Fahrenheit stores 45 and 25.
            l.Max_CalculatedSH_C = toLimit(max * 5 / 9);
            l.Min_CalculatedSH_C = toLimit(min * 5 / 9);
        } else {
            l.Max_CalculatedSH_C = toLimit(max);
            l.Min_CalculatedSH_C = toLimit(min);
            l.Max_CalculatedSH_F = toLimit(max * 9 / 5);
            l.Min_CalculatedSH_F = toLimit(min * 9 / 5);
        }
        break;
    case PlotAxis::Pwm:
        l.Max_PWM = toLimit(max);
        l.Min_PWM = toLimit(min);
        break;
    }
    // Judged on what is stored: two entries that round to the same limit would give the axis no
    // height, and the superheat axis keeps a pair for each unit system, both of which must hold.
    if (!storedInOrder(*axis, l)) {
        // Entries of 2.5 and 1.5 both round to 2 and end here. Superheat entries of 1 and 0.6 in
        // Celsius store 1 and 1 in the Celsius pair and fail here, even though the Fahrenheit pair
        // (2 and 1) is in order.
        result.outcome = AxisRangeSet::Outcome::MaxNotAboveMin;
        return result;
    }
    // Only a range that passed both checks replaces the limits.
    result.limits = l;
    result.outcome = AxisRangeSet::Outcome::Stored;
    return result;
}

AxisRangeDefault defaultAxisRange(std::optional<PlotAxis> axis, float C_to_F, float kPa_bar_psi,
                                  const AxisLimits& limits) {
    AxisRangeDefault result;
    result.limits = limits;
    if (!axis)
        return result;
    result.axisKnown = true;
    // A default-constructed AxisLimits supplies the default values; only the named axis's fields
    // are copied from it.
    const AxisLimits defaults;
    AxisLimits& l = result.limits;
    switch (*axis) {
    case PlotAxis::Temperature:
        // The text is 60 only when the factor is exactly 1.0f, otherwise 140, which is 60 through
        // * 9 / 5 + 32.
        result.maxText = C_to_F == 1.0f ? QStringLiteral("60") : QStringLiteral("140");
        result.minText = QStringLiteral("-40");
        l.Max_Temperature = defaults.Max_Temperature;
        l.Min_Temperature = defaults.Min_Temperature;
        break;
    case PlotAxis::Pressure:
        // The default top of 500 is shown in the display unit, rounded like a stored limit.
        result.maxText = Num::plain(toLimit(static_cast<double>(kPa_bar_psi) * 500));
        result.minText = QStringLiteral("0");
        l.Max_Pressure = defaults.Max_Pressure;
        l.Min_Pressure = defaults.Min_Pressure;
        break;
    case PlotAxis::Superheat:
        // The text is 25 times the factor: 25 with a factor of 1, 45 with 1.8.
        result.maxText = Num::plain(toLimit(static_cast<double>(C_to_F) * 25));
        result.minText = QStringLiteral("0");
        l.Max_CalculatedSH_C = defaults.Max_CalculatedSH_C;
        l.Min_CalculatedSH_C = defaults.Min_CalculatedSH_C;
        l.Max_CalculatedSH_F = defaults.Max_CalculatedSH_F;
        l.Min_CalculatedSH_F = defaults.Min_CalculatedSH_F;
        break;
    case PlotAxis::Pwm:
        result.maxText = QStringLiteral("100");
        result.minText = QStringLiteral("0");
        l.Max_PWM = defaults.Max_PWM;
        l.Min_PWM = defaults.Min_PWM;
        break;
    }
    return result;
}

} // namespace zelk
