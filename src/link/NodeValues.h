#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// What the controllers said about themselves, held as values in the per-node state, and the one
// text each value is shown, logged and compared as. A value that was never read is a state of its
// own, since the screens and logs show it differently from any number.
namespace zelk {

// Register 31.
enum class ModeSetting : quint8 { Unread, Control, Sensor };
ModeSetting modeOfRegister(qint16 reg31); // 2 is a sensor, every other value a controller
QString deviceModeText(ModeSetting mode); // empty when never read
// The two questions differ for a node never read: it is no sensor, and no controller either.
constexpr bool isSensor(ModeSetting mode) {
    return mode == ModeSetting::Sensor;
}
constexpr bool isController(ModeSetting mode) {
    return mode == ModeSetting::Control;
}

// A superheat setting in K: the set point (not applicable to a sensor) and the flood superheat.
struct Superheat {
    enum class State : quint8 { Unread, NotApplicable, Kelvin };
    State state = State::Unread;
    double kelvin = 0.0;

    static constexpr Superheat ofKelvin(double value) { return {State::Kelvin, value}; }
    static constexpr Superheat notApplicable() { return {State::NotApplicable, 0.0}; }
    friend bool operator==(const Superheat&, const Superheat&) = default;
};
QString superheatText(const Superheat& value); // "", "N/A" or the number in K

// A gain (0.01 per unit) or the sensitivity (whole units). After an operator's "Set" it keeps the
// entry as typed besides the word written, since the data log carries the setting as the operator
// wrote it ("0.500" stays "0.500").
struct SettingNumber {
    enum class Source : quint8 { Unread, NotApplicable, Register, Entry };
    Source source = Source::Unread;
    qint16 word = 0;
    QString entry;

    static SettingNumber ofRegister(qint16 word) { return {Source::Register, word, QString()}; }
    static SettingNumber ofEntry(const QString& text, qint16 word) { return {Source::Entry, word, text}; }
    static SettingNumber notApplicable() { return {Source::NotApplicable, 0, QString()}; }
    friend bool operator==(const SettingNumber&, const SettingNumber&) = default;
};
QString gainText(const SettingNumber& gain);               // a read as "#0.00"
QString sensitivityText(const SettingNumber& sensitivity); // a read as a whole number

// Register 39 as the screens and logs name it.
enum class SchemeSetting : quint8 { Unread, NotApplicable, A, B, C, D };
SchemeSetting schemeOfRegister(qint16 reg39); // outside 1..4 reads A
QString controlSchemeText(SchemeSetting scheme);

// Register 4 as last read; empty when never read.
QString powerSourceText(const std::optional<qint16>& reg4);

// Register 32: empty for 0 (never read) and for a number without a name.
QString refrigerantText(qint16 number);

} // namespace zelk

Q_DECLARE_METATYPE(zelk::ModeSetting)
