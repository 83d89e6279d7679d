#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zelk {

// A guard value written to a controller: the firmware's constant of RegisterMap.h unless the
// program's settings file gives another under [Registers], for a firmware that expects another.
struct GuardValue {
    QString key;
    qint16 defaultValue;

    // The value in force; nothing when the file's entry is not a 16-bit word.
    std::optional<qint16> value() const;
    // The value in force; when the file's entry is not usable the user is told so and nothing is
    // returned, so that nothing is sent.
    std::optional<qint16> valueOrReport() const;
    QString notValidText() const;
};

namespace GuardValues {
GuardValue deviceIdLocked();   // register 67
GuardValue deviceIdUnlocked(); // register 67
GuardValue enterBootloader();  // register 84
GuardValue enterNormal();      // register 84
GuardValue firmwareReset();    // register 85
} // namespace GuardValues

// A 16-bit word as a settings file gives it: decimal 0..65535 or hexadecimal 0x0000..0xFFFF.
std::optional<qint16> parseGuardWord(const QString& text);

} // namespace zelk
