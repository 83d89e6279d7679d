/*
 * Converts between the Advanced Settings registers and the page's box texts. decode turns a read
 * block into texts, validate checks typed entries against their ranges, and encode packs the
 * entries into a block of six registers and a block of three. The two flood helpers turn the box
 * value into the cached kelvin text and its Fahrenheit difference. The flood superheat register
 * holds hundredths of a kelvin, scaled by cToF for the box.
 */
#include "console/AdvancedSettingsValues.h"

#include "platform/Numbers.h"

namespace zelk {

namespace AdvancedSettings {

namespace {

// Each range below is inclusive at both ends; the flood superheat limit is in kelvin and is
// multiplied by cToF before it is compared.
constexpr double kGainLow = 0.0;
constexpr double kGainHigh = 10.0;
constexpr double kSensitivityLow = 1.0;
constexpr double kSensitivityHigh = 100.0;
constexpr double kIntervalLow = 1.0;
constexpr double kIntervalHigh = 120.0;
constexpr double kFloodRoCLow = 0.0;
constexpr double kFloodRoCHigh = 10.0;
constexpr float kFloodSHLimitK = 10.0f;

// Blank or all-space text counts as not a number, whatever Num::isNumeric would say of it.
bool notANumber(const QString& text) {
    return text.trimmed().isEmpty() || !Num::isNumeric(text);
}

// Blank, not a number, or outside low..high (bounds included).
bool refused(const QString& text, double low, double high) {
    return !Num::isNumberWithin(text, low, high);
}

// Register words in hundredths become two-decimal text, e.g. 125 gives 1.25 and 5 gives 0.05.
QString hundredths(qint16 reg) {
    return Num::format(reg / 100.0, QStringLiteral("#0.00"));
}

} // namespace

PageValues decode(const Registers& regs, float cToF) {
    PageValues p;
    p.gain1 = hundredths(regs[REG_GAIN1]);
    p.gain2 = hundredths(regs[REG_GAIN2]);
    const qint16 flood = regs[REG_FLOOD_SH];
    p.floodSH = hundredths(flood);
    // The box in single precision, as the display factor is.
    const float floodBox = static_cast<float>(flood) * cToF / 100.0f;
    p.floodBox = Num::format(static_cast<double>(floodBox), QStringLiteral("#0.0"));
    const qint16 cleanCycle = regs[REG_CLEAN_CYCLE];
    p.cleanCycle = cleanCycleModeOf(cleanCycle);
    p.interval = Num::format(cleanCycleInterval(cleanCycle), QStringLiteral("#0"));
    p.passiveOn = isOn(regs[REG_PASSIVE_CLEAN]);
    p.scheme = controlSchemeLetter(regs[REG_CONTROL_SCHEME]);
    p.sensitivity = Num::format(regs[REG_SENSITIVITY], QStringLiteral("#0"));
    p.pwmToggleOn = isOn(regs[REG_PWM_TOGGLE]);
    p.floodRoC = hundredths(regs[REG_FLOOD_ROC]);
    return p;
}

RangeErrors validate(const Entries& e, float cToF) {
    RangeErrors errors;
    errors.gain1 = refused(e.gain1, kGainLow, kGainHigh);
    errors.sensitivity = refused(e.sensitivity, kSensitivityLow, kSensitivityHigh);
    errors.gain2 = refused(e.gain2, kGainLow, kGainHigh);
    if (notANumber(e.floodSH)) {
        errors.floodSH = true;
    } else {
        const float v = static_cast<float>(Num::val(e.floodSH));
        // With cToF 1.8 the box accepts -18 to 18; with cToF 1 it accepts -10 to 10.
        errors.floodSH = v < -kFloodSHLimitK * cToF || v > kFloodSHLimitK * cToF;
    }
    // The interval counts only when a clean cycle runs, and the rate of change only while the
    // extras are shown.
    if (e.cleanCycle != CleanCycleMode::Off)
        errors.interval = refused(e.interval, kIntervalLow, kIntervalHigh);
    if (e.extrasShown)
        errors.floodRoC = refused(e.floodRoC, kFloodRoCLow, kFloodRoCHigh);
    return errors;
}

std::optional<Values> encode(const Entries& e, float cToF) {
    const auto v = [](const QString& text) { return Num::val(text); };
    // Off writes 0; the spool mode adds CleanCycleSpoolFlag to the interval.
    std::optional<qint16> cleanCycle = qint16(0);
    if (e.cleanCycle == CleanCycleMode::MicroValveAndSpool)
        cleanCycle = Num::cInt(v(e.interval) + CleanCycleSpoolFlag);
    else if (e.cleanCycle == CleanCycleMode::MicroValve)
        cleanCycle = Num::cInt(v(e.interval));

    // The order is the register order: items 0 to 5 are the first block from REG_GAIN1, and items
    // 6 to 8 are the second block from REG_PASSIVE_CLEAN.
    const std::array<std::optional<qint16>, 9> all{
        Num::cInt(v(e.gain1) * 100.0),
        Num::cInt(v(e.gain2) * 100.0),
        Num::cInt(v(e.floodSH) * 100.0 / static_cast<double>(cToF)),
        cleanCycle,
        controlSchemeValue(e.scheme),
        Num::cInt(v(e.sensitivity)),
        qint16(e.passiveOn ? OnOff::On : OnOff::Off),
        qint16(e.pwmToggleOn ? OnOff::On : OnOff::Off),
        Num::cInt(v(e.floodRoC) * 100.0),
    };
    Values out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A single value that does not fit drops the whole result, so nothing is written.
        if (!all[i])
            return std::nullopt;
        if (i < out.first.size())
            out.first[i] = *all[i];
        else
            out.second[i - out.first.size()] = *all[i];
    }
    return out;
}

// The box value back in kelvin, e.g. 18 with cToF 1.8 gives 10.
QString floodSHCacheText(const QString& floodSHText, float cToF) {
    return Num::plain(Num::val(floodSHText) / static_cast<double>(cToF));
}

// The kelvin text as a Fahrenheit difference, e.g. 10 gives 18.00.
QString floodSHFText(const QString& floodSHCache) {
    return Num::format(Num::val(floodSHCache) * 9.0 / 5.0, QStringLiteral("#0.00"));
}

} // namespace AdvancedSettings

} // namespace zelk
