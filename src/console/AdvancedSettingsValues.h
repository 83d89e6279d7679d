#pragma once

#include "link/RegisterMap.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The console's Advanced Settings page without the window: what registers 35..44 mean on the page,
// the checks of its entry boxes and the two blocks its "Set" writes. The requests themselves and the
// controls belong to AdvancedSettingsPage.
namespace zelk {

namespace AdvancedSettings {

inline const QString kReadFailedText = QStringLiteral("Can't get system advanced setting information!");

// Registers 35..44 as one read gives them (register 41 among them, unused here).
struct Registers {
    std::array<qint16, 10> words{};

    qint16 operator[](Register reg) const { return words[static_cast<std::size_t>(reg - REG_GAIN1)]; }
    void set(Register reg, qint16 value) { words[static_cast<std::size_t>(reg - REG_GAIN1)] = value; }
};

// What a read puts on the page; the node's entry takes the register values themselves.
struct PageValues {
    QString gain1;    // "#0.00"
    QString gain2;    // "#0.00"
    QString floodSH;  // K, "#0.00"
    QString floodBox; // the box, in the display unit (single precision), "#0.0"
    CleanCycleMode cleanCycle = CleanCycleMode::Off;
    QString interval; // minutes, "#0"; meaningless when the cycle is off
    bool passiveOn = false;
    QString scheme;      // letter "A".."D"
    QString sensitivity; // "#0"
    bool pwmToggleOn = false;
    QString floodRoC; // "#0.00"
};
PageValues decode(const Registers& regs, float cToF);

// What "Set" reads from the page.
struct Entries {
    QString gain1;
    QString gain2;
    QString floodSH; // in the display unit
    QString sensitivity;
    QString interval;
    QString floodRoC;
    QString scheme;
    CleanCycleMode cleanCycle = CleanCycleMode::MicroValve;
    bool passiveOn = true;
    bool pwmToggleOn = true;
    // The extra items are shown (unlocked): only then is the rate of change checked.
    bool extrasShown = false;
};

// The boxes "Set" refuses; each shows its own range hint.
struct RangeErrors {
    bool gain1 = false;
    bool sensitivity = false;
    bool gain2 = false;
    bool floodSH = false;
    bool interval = false;
    bool floodRoC = false;

    bool any() const { return gain1 || sensitivity || gain2 || floodSH || interval || floodRoC; }
};
// Every box is checked, so all refused boxes are marked at once. The flood superheat takes
// -10..10 K, i.e. -18..18 degF in imperial units (bounds in single precision); the interval is
// checked only while an active clean cycle is chosen.
RangeErrors validate(const Entries& entries, float cToF);

// The two writes: registers 35..40, then 42..44.
struct Values {
    std::array<qint16, 6> first{};  // gain 1, gain 2, flood superheat, clean cycle, scheme, sensitivity
    std::array<qint16, 3> second{}; // passive clean cycle, PWM toggle, flood rate of change
};
// Empty when a value does not fit 16 bits (only a box that was not checked can hold such a number).
std::optional<Values> encode(const Entries& entries, float cToF);

// The flood superheat cache after a successful write: the entry in K as a plain number.
QString floodSHCacheText(const QString& floodSHText, float cToF);
// The Status page's degF text of that cache: x 9 / 5, "#0.00".
QString floodSHFText(const QString& floodSHCache);

} // namespace AdvancedSettings

} // namespace zelk
