#pragma once

#include "units/DisplayUnits.h"

#include <QString>
#include <optional>

// The axis range dialog's rules: what a user may enter for an axis in the display units, and how
// the entry becomes the console's axis limits in the fixed base units.
namespace zelk {

enum class PlotAxis { Temperature, Pressure, Superheat, Pwm };

// The frame caption of the dialog for an axis.
QString plotAxisCaption(PlotAxis axis);

struct AxisRangeSet {
    enum class Outcome {
        Stored,         // the limits below are the new ones
        OutOfRange,     // hint names the allowed range; nothing stored
        MaxNotAboveMin, // the stored top would not be above the bottom; nothing stored
        NoAxis,         // the dialog has no axis; nothing stored
    };
    Outcome outcome = Outcome::NoAxis;
    QString hint;
    AxisLimits limits;
};

// "Set": the two texts (their leading numbers; 0 for a text without one) checked against the axis's
// range in the units shown, then converted to base units, each rounded half to even; the order of
// top and bottom is judged on those stored limits.
AxisRangeSet setAxisRange(std::optional<PlotAxis> axis, const QString& maxText, const QString& minText,
                          float C_to_F, float kPa_bar_psi, const AxisLimits& limits);

struct AxisRangeDefault {
    bool axisKnown = false;
    QString maxText; // what the boxes show, in the display units
    QString minText;
    AxisLimits limits;
};

// "Default": the axis back to its default limits, without any check.
AxisRangeDefault defaultAxisRange(std::optional<PlotAxis> axis, float C_to_F, float kPa_bar_psi,
                                  const AxisLimits& limits);

} // namespace zelk
