/*
 * Turns the text of the batch windows' boxes into register values and range verdicts. The basic
 * set point and valve command go to the console page's own rules, so both places accept and encode
 * the same numbers. The advanced entries are checked and scaled here. Imperial units are told
 * apart by the exact units text, and every conversion between degF differences and K uses 5/9 or
 * its inverse.
 */
#include "console/BatchSettings.h"

#include "console/SystemConfigValues.h"
#include "platform/Numbers.h"
#include "units/DisplayUnits.h"

namespace zelk::BatchSettings {

namespace {

const QString kCelsiusCaption = QStringLiteral("\u00B0C");
const QString kFahrenheitCaption = QStringLiteral("\u00B0F");

// A box fails when it is blank, holds more than a number, or its number lies outside low..high.
bool outside(const QString& text, double low, double high) {
    return !Num::isNumberWithin(text, low, high);
}

} // namespace

bool isImperial(const QString& unitsText) {
    return unitsText == Units::kIMPText;
}

// The batch window writes the set point and the valve command as the console's page does.
bool setpointOutOfRange(const QString& text, const QString& unitsText) {
    return SystemConfig::setPointRefused(text, isImperial(unitsText));
}

bool valveCommandOutOfRange(const QString& text) {
    return SystemConfig::valveCommandRefused(text);
}

std::optional<qint16> setpointRegister(const QString& text, const QString& unitsText) {
    return SystemConfig::setPointRegister(text, isImperial(unitsText));
}

std::optional<qint16> valveCommandRegister(const QString& text) {
    return SystemConfig::valveCommandRegister(text);
}

// The mode alone picks which box is read. A controller's valve command is 0 and is never parsed,
// and a sensor's set point is SensorModeSetpoint and is never parsed, so a bad entry in the unused
// box cannot block the pass.
std::optional<BasicRegisters> encodeBasic(qint16 deviceMode, qint16 refrigerant, const QString& setpointText,
                                          const QString& valveCommandText, const QString& unitsText) {
    const bool sensor = deviceMode == static_cast<qint16>(DeviceMode::SuperheatSensor);
    const std::optional<qint16> setpoint =
        sensor ? std::optional<qint16>(SensorModeSetpoint) : setpointRegister(setpointText, unitsText);
    const std::optional<qint16> valveCommand =
        sensor ? valveCommandRegister(valveCommandText) : std::optional<qint16>(0);
    if (!setpoint || !valveCommand)
        return std::nullopt;
    BasicRegisters r;
    r.block = {deviceMode, refrigerant, static_cast<qint16>(FixedPwmFrequency), *setpoint};
    r.valveCommand = *valveCommand;
    return r;
}

QString setpointCacheText(const QString& text, const QString& unitsText) {
    const double v = Num::val(text);
    // An imperial entry is a difference, not a temperature, so it is only scaled: 9 degF gives
    // 9*5/9 = 5 K, with no offset of 32.
    return Num::plain(isImperial(unitsText) ? v * 5.0 / 9.0 : v);
}

QString setpointUnitCaption(const QString& unitsText) {
    return isImperial(unitsText) ? kFahrenheitCaption : kCelsiusCaption;
}

QString setpointRangeHint(const QString& unitsText) {
    return isImperial(unitsText) ? QStringLiteral("[0.9 - 45]") : QStringLiteral("[0.5 - 25]");
}

AdvancedRangeErrors validateAdvanced(const AdvancedEntries& e, bool extrasShown) {
    AdvancedRangeErrors errors;
    errors.gain1 = outside(e.gain1, 0.0, 10.0);
    errors.gain2 = outside(e.gain2, 0.0, 10.0);
    // The flood bounds scale with the factor: in imperial units, 1.8 gives -18..18, the range that
    // floodRangeHint shows.
    errors.floodSH = outside(e.floodSH, -10.0 * e.floodUnitFactor, 10.0 * e.floodUnitFactor);
    errors.sensitivity = outside(e.sensitivity, 1.0, 100.0);
    // Boxes that are not checked keep false, so a hidden interval or rate of change never blocks a
    // write.
    if (e.cleanCycle != CleanCycleMode::Off)
        errors.cleanInterval = outside(e.cleanInterval, 1.0, 120.0);
    if (extrasShown)
        errors.floodRoC = outside(e.floodRoC, 0.0, 10.0);
    return errors;
}

std::optional<AdvancedRegisters> encodeAdvanced(const AdvancedEntries& e, bool withExtras) {
    const double interval = Num::val(e.cleanInterval);
    // An Off clean cycle writes 0 and ignores the interval box. The other two modes write the
    // interval in whole minutes, and the spool mode adds CleanCycleSpoolFlag to it.
    std::optional<qint16> cleanCycle = 0;
    if (e.cleanCycle == CleanCycleMode::MicroValveAndSpool)
        cleanCycle = Num::cInt(interval + CleanCycleSpoolFlag);
    else if (e.cleanCycle == CleanCycleMode::MicroValve)
        cleanCycle = Num::cInt(interval);

    // The gains go out in hundredths: 2.5 gives 250. The flood value is first turned back into K,
    // so 18 degF with factor 1.8 gives 18*100/1.8 = 1000.
    const std::optional<qint16> gain1 = Num::cInt(Num::val(e.gain1) * 100.0);
    const std::optional<qint16> gain2 = Num::cInt(Num::val(e.gain2) * 100.0);
    const std::optional<qint16> flood = Num::cInt(Num::val(e.floodSH) * 100.0 / e.floodUnitFactor);
    const std::optional<qint16> sensitivity = Num::cInt(Num::val(e.sensitivity));
    // Without extras the rate of change is 0, so it can never cause a failure, and r.extras stays
    // at zero.
    const std::optional<qint16> roc = withExtras ? Num::cInt(Num::val(e.floodRoC) * 100.0) : qint16(0);
    if (!gain1 || !gain2 || !flood || !cleanCycle || !sensitivity || !roc)
        return std::nullopt;

    AdvancedRegisters r;
    r.controlBlock = {*gain1, *gain2, *flood, *cleanCycle, controlSchemeValue(e.controlScheme), *sensitivity};
    r.passiveClean = e.passiveCleanOn ? 1 : 0;
    if (withExtras)
        r.extras = {static_cast<qint16>(e.pwmToggleOn ? 1 : 0), *roc};
    return r;
}

QString floodUnitCaption(const QString& unitsText) {
    return setpointUnitCaption(unitsText);
}

QString floodRangeHint(const QString& unitsText) {
    return isImperial(unitsText) ? QStringLiteral("[-18 - 18]") : QStringLiteral("[-10 - 10]");
}

double floodUnitFactor(const QString& unitsText) {
    return isImperial(unitsText) ? 9.0 / 5.0 : 1.0;
}

} // namespace zelk::BatchSettings
