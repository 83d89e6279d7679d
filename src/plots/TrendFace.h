#pragma once

#include <QString>
#include <array>

namespace zelk {

// The values the six read-outs under the plot show, from the link of the chosen node and the
// display factors of the console.
struct TrendReadoutInput {
    bool commFailed = false;
    bool controller = true; // the node was read as a controller
    bool extTempPresent = false;
    float targetSH = 0.0f; // K
    float calcSH = 0.0f;   // K
    float evapTemp = 0.0f; // degC
    float pressure = 0.0f; // kPa gauge
    float pwm = 0.0f;      // %
    float extTemp = 0.0f;  // degC
    float C_to_F = 1.0f;
    float kPa_bar_psi = 1.0f;
};

struct TrendReadoutTexts {
    QString targetSH; // targetReadout
    QString calcSH;   // calculatedReadout
    QString evapTemp; // evapTempReadout
    QString pressure; // pressureReadout
    QString pwm;      // pwmReadout
    QString extTemp;  // externalTempReadout
    bool showExtTemp; // externalTempReadout is made visible (a missed poll); otherwise left as is
};

TrendReadoutTexts trendReadouts(const TrendReadoutInput& in);

// The four axis frames in their packing order.
enum class AxisFrame { Superheat, Temperature, Pressure, Pwm };
constexpr int kAxisFrameCount = 4;

// Positions in twips: the visible frames packed from the left in the fixed order, hidden frames
// where they were, and the window width for the number of visible frames.
struct AxisFrameLayout {
    std::array<double, kAxisFrameCount> left{};
    double windowWidth = 0.0;
};
AxisFrameLayout arrangeAxisFrames(const std::array<bool, kAxisFrameCount>& visible,
                                  const std::array<double, kAxisFrameCount>& currentLeft);

} // namespace zelk
