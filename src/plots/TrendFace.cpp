#include "plots/TrendFace.h"

#include "platform/Numbers.h"

namespace zelk {

namespace {

const QString kPattern = QStringLiteral("#0.0");

// A single-precision link value as the number it was stored from: the console stores two-decimal
// texts as floats, and 26.65 must read as 26.65 (and show as 26.7), not as the binary neighbour
// 26.6499996.
double decimalOf(float v) {
    return QString::number(static_cast<double>(v), 'g', 7).toDouble();
}

QString shown(double value, const QString& unit) {
    return Num::format(value, kPattern) + QLatin1Char(' ') + unit;
}

} // namespace

TrendReadoutTexts trendReadouts(const TrendReadoutInput& in) {
    TrendReadoutTexts out;
    if (in.commFailed) {
        const QString dash = QStringLiteral("-");
        out = {dash, dash, dash, dash, dash, dash, true};
        return out;
    }
    out.showExtTemp = false;
    const bool fahrenheit = in.C_to_F == 9.0f / 5.0f;
    const QString deg = fahrenheit ? QStringLiteral("(degF)") : QStringLiteral("(degC)");
    const auto absolute = [&](float v) {
        return fahrenheit ? decimalOf(v) * 9.0 / 5.0 + 32.0 : decimalOf(v);
    };
    const auto difference = [&](float v) { return fahrenheit ? decimalOf(v) * 9.0 / 5.0 : decimalOf(v); };

    out.targetSH = in.controller ? shown(difference(in.targetSH), deg) : QStringLiteral("n/a ") + deg;
    out.calcSH = shown(difference(in.calcSH), deg);
    out.evapTemp = shown(absolute(in.evapTemp), deg);
    if (fahrenheit)
        out.pressure = shown(decimalOf(in.pressure) * 1000.0 / 6894.0, QStringLiteral("(Psi)"));
    else if (in.kPa_bar_psi == 1.0f)
        out.pressure = shown(decimalOf(in.pressure), QStringLiteral("(kPa)"));
    else
        out.pressure = shown(decimalOf(in.pressure) / 100.0, QStringLiteral("(bar)"));
    out.pwm = shown(decimalOf(in.pwm), QStringLiteral("(%)"));
    out.extTemp = in.extTempPresent ? shown(absolute(in.extTemp), deg) : QStringLiteral("N/A");
    return out;
}

AxisFrameLayout arrangeAxisFrames(const std::array<bool, kAxisFrameCount>& visible,
                                  const std::array<double, kAxisFrameCount>& currentLeft) {
    static constexpr std::array<double, kAxisFrameCount> kPackedLeft{14654.04, 15375.04, 16096.04, 16817.04};
    // Without a frame the window loses less than a frame's step: the plot box needs its margin.
    static constexpr std::array<double, kAxisFrameCount + 1> kWidth{15048.04, 15564.04, 16285.04, 17006.04,
                                                                    17727.04};
    AxisFrameLayout layout;
    layout.left = currentLeft;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < visible.size(); ++i)
        if (visible[i])
            layout.left[i] = kPackedLeft[shown++];
    layout.windowWidth = kWidth[shown];
    return layout;
}

} // namespace zelk
