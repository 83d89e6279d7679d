#include "console/SystemConfigValues.h"

#include "link/RegisterMap.h"
#include "platform/Numbers.h"

#include <cmath>

namespace zelk {

namespace SystemConfig {

namespace {

constexpr double kImperialSetPointLow = 0.9;
constexpr double kImperialSetPointHigh = 45.0;
constexpr double kMetricSetPointLow = 0.5;
constexpr double kMetricSetPointHigh = 25.0;
constexpr double kValveCommandLow = 2.0;
constexpr double kValveCommandHigh = 95.0;
constexpr float kImperialFactor = 9.0f / 5.0f;

// Blank, not a number, or outside low..high (bounds included).
bool refused(const QString& text, double low, double high) {
    return !Num::isNumberWithin(text, low, high);
}

// Int of x judged on its decimal text of 15 significant digits: the binary product of an entry with
// 100 may fall a hair below a whole number (229.99999999999997 for 2.3) and is that number, while an
// entry that is truly below it (2.2999999999) still loses the unit.
double wholeHundredths(double x) {
    if (!std::isfinite(x))
        return x; // no 16-bit value: the caller reports the overflow
    return Num::floorToWhole(Num::val(Num::plain(x)));
}

} // namespace

bool isSensorModeRegister(qint16 reg31) {
    return reg31 == static_cast<qint16>(DeviceMode::SuperheatSensor);
}

qint16 deviceModeRegister(bool sensor) {
    return static_cast<qint16>(sensor ? DeviceMode::SuperheatSensor : DeviceMode::SuperheatControl);
}

QString targetSHOfRegister(qint16 reg34) {
    return Num::format(reg34 / 100.0, QStringLiteral("#0.00"));
}

QString setPointBoxText(qint16 reg34, float cToF) {
    if (cToF == kImperialFactor)
        return Num::format(reg34 * 1.8 / 100.0, QStringLiteral("#0.0"));
    return Num::format(targetSHOfRegister(reg34), QStringLiteral("#0.0"));
}

QString valveCommandBoxText(qint16 reg6) {
    return Num::format(reg6 / 100.0, QStringLiteral("#0.0"));
}

bool setPointRefused(const QString& text, bool imperial) {
    return imperial ? refused(text, kImperialSetPointLow, kImperialSetPointHigh)
                    : refused(text, kMetricSetPointLow, kMetricSetPointHigh);
}

bool valveCommandRefused(const QString& text) {
    return refused(text, kValveCommandLow, kValveCommandHigh);
}

std::optional<qint16> setPointRegister(const QString& text, bool imperial) {
    const double v = Num::val(text);
    // The 5 / 9 first, the product in double precision.
    const double hundredths = imperial ? (5.0 / 9.0 * v) * 100.0 : v * 100.0;
    return Num::cInt(wholeHundredths(hundredths));
}

std::optional<qint16> valveCommandRegister(const QString& text) {
    return Num::cInt(Num::val(text) * 100.0);
}

const QStringList& refrigerantOptionNames() {
    static const QStringList names = {"R410A", "R22",   "R134A", "R404A", "R407A", "R407C",
                                      "R407F", "R417A", "R422A", "R422D", "R427A", "R438A",
                                      "R448A", "R449A", "R450A", "R507A", "R513A"};
    return names;
}

QString targetSHCacheText(const QString& setPointText, float cToF) {
    const double v = Num::val(setPointText);
    return Num::plain(cToF == 1.0f ? v : v * 5.0 / 9.0);
}

} // namespace SystemConfig

} // namespace zelk
