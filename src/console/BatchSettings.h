#pragma once

#include "link/RegisterMap.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The entries of the batch windows as register values, and their range checks. The windows read
// their controls into these functions once, at "Set": the check and the values a pass writes come
// from the same moment, and a test reaches every encoding without a window.
namespace zelk::BatchSettings {

// Every units text but the imperial item counts as SI, a typed text among them.
bool isImperial(const QString& unitsText);

// ---- Basic settings ----

// The superheat set point box: K in SI, a degF difference in imperial units; 0.5..25 K or
// 0.9..45 degF, bounds included.
bool setpointOutOfRange(const QString& text, const QString& unitsText);
// The valve command box in %: 2..95, bounds included.
bool valveCommandOutOfRange(const QString& text);

// Register 34 in control mode: the set point in 0.01 K, cut down to the whole number below (an
// imperial entry is first turned into K). Empty when it does not fit a register.
std::optional<qint16> setpointRegister(const QString& text, const QString& unitsText);
// Register 41 in sensor mode: the valve command in 0.01 %, rounded halves to even. Empty when it
// does not fit a register.
std::optional<qint16> valveCommandRegister(const QString& text);
// The registers of one basic write: 31..34 in one request, then 41 for a sensor.
struct BasicRegisters {
    std::array<qint16, 4> block{}; // 31 device mode, 32 refrigerant, 33 PWM frequency, 34 set point
    qint16 valveCommand = 0;       // 41, written only in sensor mode
};
// Empty when a value to be written does not fit a register. A sensor gets the fixed set point and
// its valve command; a controller gets its set point and no valve command, so only the box of the
// mode is read.
std::optional<BasicRegisters> encodeBasic(qint16 deviceMode, qint16 refrigerant, const QString& setpointText,
                                          const QString& valveCommandText, const QString& unitsText);
// The cache text of the set point in K, as written: the entry in K in its plain decimal form.
QString setpointCacheText(const QString& text, const QString& unitsText);

// The unit caption and range hint beside the set point box.
QString setpointUnitCaption(const QString& unitsText);
QString setpointRangeHint(const QString& unitsText);

// ---- Advanced settings ----

// The advanced entries as the window holds them when a node is written.
struct AdvancedEntries {
    QString gain1;
    QString gain2;
    QString floodSH;              // K x floodUnitFactor
    double floodUnitFactor = 1.8; // 1.8 in imperial units, 1 in SI
    QString sensitivity;
    CleanCycleMode cleanCycle = CleanCycleMode::MicroValve;
    QString cleanInterval; // minutes
    QString controlScheme; // the letter typed or chosen
    bool passiveCleanOn = true;
    bool pwmToggleOn = false;
    QString floodRoC;
};

// The boxes that fail their range check; each shows its own hint.
struct AdvancedRangeErrors {
    bool gain1 = false;
    bool gain2 = false;
    bool floodSH = false;
    bool sensitivity = false;
    bool cleanInterval = false;
    bool floodRoC = false;

    bool any() const { return gain1 || gain2 || floodSH || sensitivity || cleanInterval || floodRoC; }
};

// Checks every box at once. The interval is checked only while an active clean cycle is chosen, the
// rate of change only while the extra items are shown.
AdvancedRangeErrors validateAdvanced(const AdvancedEntries& entries, bool extrasShown);

// The nine register values: 35..40 in one request, 42 in the next, 43..44 in a third one.
struct AdvancedRegisters {
    std::array<qint16, 6> controlBlock{}; // 35 gain 1, 36 gain 2, 37 flood SH, 38 clean cycle,
                                          // 39 control scheme, 40 sensitivity
    qint16 passiveClean = 0;              // 42
    std::array<qint16, 2> extras{};       // 43 PWM toggle, 44 flood rate of change
};
// Empty when a value to be written does not fit a register. The extras (43, 44) are encoded only
// withExtras, since they are written only while the extra items are shown.
std::optional<AdvancedRegisters> encodeAdvanced(const AdvancedEntries& entries, bool withExtras);

// The unit caption and range hint beside the flood superheat box, and the box's factor to K.
QString floodUnitCaption(const QString& unitsText);
QString floodRangeHint(const QString& unitsText);
double floodUnitFactor(const QString& unitsText);

} // namespace zelk::BatchSettings
