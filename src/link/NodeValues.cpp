/*
 * Turns register words and the per-node value states into the single text each value is shown and
 * logged as. Each text function switches on the state. Unread breaks out of its switch and falls
 * through to an empty string, so a never-read value shows blank. NotApplicable shows "N/A", and a
 * read value shows its number or name.
 */
#include "link/NodeValues.h"

#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"

namespace zelk {

namespace {

const QString kNotApplicable = QStringLiteral("N/A");

} // namespace

ModeSetting modeOfRegister(qint16 reg31) {
    // Only the sensor word gives Sensor; every other word, including one that names no known mode,
    // reads as Control.
    return reg31 == static_cast<qint16>(DeviceMode::SuperheatSensor) ? ModeSetting::Sensor
                                                                     : ModeSetting::Control;
}

QString deviceModeText(ModeSetting mode) {
    switch (mode) {
    case ModeSetting::Control:
        return QStringLiteral("Superheat Control");
    case ModeSetting::Sensor:
        return QStringLiteral("Superheat Sensor");
    case ModeSetting::Unread:
        break;
    }
    return QString();
}

QString superheatText(const Superheat& value) {
    switch (value.state) {
    case Superheat::State::Kelvin:
        return Num::plain(value.kelvin);
    case Superheat::State::NotApplicable:
        return kNotApplicable;
    case Superheat::State::Unread:
        break;
    }
    return QString();
}

QString gainText(const SettingNumber& gain) {
    switch (gain.source) {
    case SettingNumber::Source::Register:
        // The word counts hundredths: a word of 50 gives 0.5, which the pattern writes as "0.50".
        return Num::format(gain.word / 100.0, QStringLiteral("#0.00"));
    case SettingNumber::Source::Entry:
        // The operator's entry comes back exactly as typed, so "0.500" keeps its three decimals
        // instead of being rebuilt from the word.
        return gain.entry;
    case SettingNumber::Source::NotApplicable:
        return kNotApplicable;
    case SettingNumber::Source::Unread:
        break;
    }
    return QString();
}

QString sensitivityText(const SettingNumber& sensitivity) {
    switch (sensitivity.source) {
    case SettingNumber::Source::Register:
        // The sensitivity is shown as the bare word, with no scaling.
        return QString::number(sensitivity.word);
    case SettingNumber::Source::Entry:
        return sensitivity.entry;
    case SettingNumber::Source::NotApplicable:
        return kNotApplicable;
    case SettingNumber::Source::Unread:
        break;
    }
    return QString();
}

SchemeSetting schemeOfRegister(qint16 reg39) {
    // A word that matches none of B, C or D leaves the switch and reads as A, the same as SchemeA.
    switch (static_cast<ControlScheme>(reg39)) {
    case ControlScheme::SchemeB:
        return SchemeSetting::B;
    case ControlScheme::SchemeC:
        return SchemeSetting::C;
    case ControlScheme::SchemeD:
        return SchemeSetting::D;
    case ControlScheme::SchemeA:
        break;
    }
    return SchemeSetting::A;
}

QString controlSchemeText(SchemeSetting scheme) {
    switch (scheme) {
    case SchemeSetting::A:
        return QStringLiteral("A");
    case SchemeSetting::B:
        return QStringLiteral("B");
    case SchemeSetting::C:
        return QStringLiteral("C");
    case SchemeSetting::D:
        return QStringLiteral("D");
    case SchemeSetting::NotApplicable:
        return kNotApplicable;
    case SchemeSetting::Unread:
        break;
    }
    return QString();
}

QString powerSourceText(const std::optional<qint16>& reg4) {
    // Hands a read word to the qint16 overload; an empty optional gives an empty text.
    return reg4 ? powerSourceText(*reg4) : QString();
}

QString refrigerantText(qint16 number) {
    // The name comes from the refrigerant table alone, so a number without a name reads as blank.
    return refrigerantNameOfNumber(number);
}

} // namespace zelk
