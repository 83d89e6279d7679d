/*
 * Gives the register words sent to the device ID lock, mode and reset registers: each comes from a
 * settings entry or, without one, from a built-in value. parseGuardWord turns the entry's text
 * into a 16-bit word, value picks between entry and default, and valueOrReport adds a warning when
 * the entry is not valid.
 */
#include "link/GuardValues.h"

#include "link/RegisterMap.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

namespace zelk {

// Decimal 0..65535 or hex after "0x" in either case; "0xFFFF" gives the bit pattern 0xFFFF (qint16
// -1), while "65536" or "12a" gives nothing.
std::optional<qint16> parseGuardWord(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    uint word = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        word = t.mid(2).toUInt(&ok, 16);
    else
        // Base 10 only: a leading zero does not make the number octal.
        word = t.toUInt(&ok, 10);
    if (!ok || word > 0xFFFF)
        return std::nullopt;
    return static_cast<qint16>(static_cast<quint16>(word));
}

// Only a missing entry falls back to the default; an entry that does not parse gives nothing, so
// callers can tell a bad entry from an absent one.
std::optional<qint16> GuardValue::value() const {
    const std::optional<QString> entry = Settings::registerEntry(key);
    if (!entry)
        return defaultValue;
    return parseGuardWord(*entry);
}

// The caller still decides what to do with an empty result; this only adds the warning.
std::optional<qint16> GuardValue::valueOrReport() const {
    const std::optional<qint16> v = value();
    if (!v)
        Prompts::message(notValidText(), QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    return v;
}

QString GuardValue::notValidText() const {
    return QStringLiteral("The value %1 under [Registers] in ZELK_GUI.ini is not valid; give a number from 0 "
                          "to 65535 or 0x0000 to 0xFFFF. Nothing was sent.")
        .arg(key);
}

namespace GuardValues {

// Each of these pairs a settings key with the built-in word used when that key is absent.
GuardValue deviceIdLocked() {
    return {QStringLiteral("Register67Locked"), DeviceIdPermission::Locked};
}

GuardValue deviceIdUnlocked() {
    return {QStringLiteral("Register67Unlocked"), DeviceIdPermission::Unlocked};
}

GuardValue enterBootloader() {
    return {QStringLiteral("Register84Bootloader"), ModeCommand::EnterBootloader};
}

GuardValue enterNormal() {
    return {QStringLiteral("Register84Normal"), ModeCommand::EnterNormal};
}

GuardValue firmwareReset() {
    return {QStringLiteral("Register85Reset"), ResetCommand::FirmwareReset};
}

} // namespace GuardValues

} // namespace zelk
