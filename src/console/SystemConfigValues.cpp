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
    return !Num::IsNumberWithin(text, low, high);
}

// Int of x judged on its decimal text of 15 significant digits: the binary product of an entry with
// 100 may fall a hair below a whole number (229.99999999999997 for 2.3) and is that number, while an
// entry that is truly below it (2.2999999999) still loses the unit.
double wholeHundredths(double x) {
    if (!std::isfinite(x))
        return x; // no 16-bit value: the caller reports the overflow
    return Num::Int(Num::Val(Num::Plain(x)));
}

} // namespace

bool IsSensorModeRegister(qint16 reg31) {
    return reg31 == static_cast<qint16>(DeviceMode::SuperheatSensor);
}

qint16 DeviceModeRegister(bool sensor) {
    return static_cast<qint16>(sensor ? DeviceMode::SuperheatSensor : DeviceMode::SuperheatControl);
}

QString TargetSHOfRegister(qint16 reg34) {
    return Num::Format(reg34 / 100.0, QStringLiteral("#0.00"));
}

QString SetPointBoxText(qint16 reg34, float cToF) {
    if (cToF == kImperialFactor)
        return Num::Format(reg34 * 1.8 / 100.0, QStringLiteral("#0.0"));
    return Num::Format(TargetSHOfRegister(reg34), QStringLiteral("#0.0"));
}

QString ValveCommandBoxText(qint16 reg6) {
    return Num::Format(reg6 / 100.0, QStringLiteral("#0.0"));
}

bool SetPointRefused(const QString& text, bool imperial) {
    return imperial ? refused(text, kImperialSetPointLow, kImperialSetPointHigh)
                    : refused(text, kMetricSetPointLow, kMetricSetPointHigh);
}

bool ValveCommandRefused(const QString& text) {
    return refused(text, kValveCommandLow, kValveCommandHigh);
}

std::optional<qint16> SetPointRegister(const QString& text, bool imperial) {
    const double v = Num::Val(text);
    // The 5 / 9 first, the product in double precision.
    const double hundredths = imperial ? (5.0 / 9.0 * v) * 100.0 : v * 100.0;
    return Num::CInt(wholeHundredths(hundredths));
}

std::optional<qint16> ValveCommandRegister(const QString& text) {
    return Num::CInt(Num::Val(text) * 100.0);
}

const QStringList& RefrigerantOptionNames() {
    static const QStringList names = {"R410A", "R22",   "R134A", "R404A", "R407A", "R407C",
                                      "R407F", "R417A", "R422A", "R422D", "R427A", "R438A",
                                      "R448A", "R449A", "R450A", "R507A", "R513A"};
    return names;
}

QString TargetSHCacheText(const QString& setPointText, float cToF) {
    const double v = Num::Val(setPointText);
    return Num::Plain(cToF == 1.0f ? v : v * 5.0 / 9.0);
}

} // namespace SystemConfig

} // namespace zelk
