/*
 * Turns raw holding-register words into the texts and enumerations the screens and logs show, and
 * turns a control scheme letter back into its word. Every function takes the signed word as read;
 * the byte helpers reinterpret it as unsigned, so that identity words split into two 0..255 bytes.
 * The serial number and firmware version are built by joining those bytes as zero-filled fields.
 */
#include "link/RegisterMap.h"

#include "platform/Numbers.h"

namespace zelk {

namespace {

// The bytes of a register are unsigned even when the word reads as a negative number.
int highByte(qint16 reg) {
    // For example, 0x1234 gives 0x12 (18) and lowByte gives 0x34 (52); a word read as -1 gives 255
    // for both rather than a negative byte.
    return (static_cast<quint16>(reg) & 0xFF00) >> 8;
}
int lowByte(qint16 reg) {
    return static_cast<quint16>(reg) & 0xFF;
}

QString twoDigits(int value) {
    return Num::format(static_cast<double>(value), QStringLiteral("#00"));
}

} // namespace

QString deviceModeLogText(qint16 reg) {
    // Only the sensor value reads "Sensor"; 1 and any unknown value read "Control".
    return reg == static_cast<qint16>(DeviceMode::SuperheatSensor) ? QStringLiteral("Sensor")
                                                                   : QStringLiteral("Control");
}

QString powerSourceText(qint16 reg) {
    switch (static_cast<PowerSource>(reg)) {
    case PowerSource::Supply24Vdc:
        return QStringLiteral("24VDC");
    case PowerSource::Supply24Vac:
        return QStringLiteral("24VAC");
    case PowerSource::Supply12Vdc:
        return QStringLiteral("12VDC");
    }
    // A word outside 0..2 matches no case and falls through to here.
    return QStringLiteral("Unknown");
}

SystemState systemStateOf(qint16 reg) {
    // Registers 5 and 7, and anything above 9 or below 0, fall to Undefined.
    switch (reg) {
    case 0:
    case 1:
    case 2:
        return SystemState::Normal;
    case 3:
        return SystemState::ValveActiveClean;
    case 4:
        return SystemState::ValvePassiveClean;
    case 6:
        return SystemState::Safety;
    case 8:
        return SystemState::ShutOff;
    case 9:
        return SystemState::ManufacturingTest;
    default:
        return SystemState::Undefined;
    }
}

QString systemStateText(qint16 reg) {
    switch (systemStateOf(reg)) {
    case SystemState::Normal:
        return QStringLiteral("Normal");
    case SystemState::ValveActiveClean:
        return QStringLiteral("Valve active clean mode");
    case SystemState::ValvePassiveClean:
        return QStringLiteral("Valve passive clean mode");
    case SystemState::Safety:
        return QStringLiteral("Safety mode");
    case SystemState::ShutOff:
        return QStringLiteral("Shut off mode");
    case SystemState::ManufacturingTest:
        return QStringLiteral("Manufacturing test mode");
    case SystemState::Undefined:
        break;
    }
    return QStringLiteral("Undefined state");
}

QString systemStateLogText(qint16 reg) {
    // The data logs spell these two differently from the screen.
    switch (systemStateOf(reg)) {
    case SystemState::ShutOff:
        return QStringLiteral("Shutoff mode");
    case SystemState::ManufacturingTest:
        return QStringLiteral("Manufacturing testing mode");
    default:
        return systemStateText(reg);
    }
}

QString controlSchemeLetter(qint16 reg) {
    switch (reg) {
    case 2:
        return QStringLiteral("B");
    case 3:
        return QStringLiteral("C");
    case 4:
        return QStringLiteral("D");
    default:
        // Scheme A is the default for 1 and for every value outside 2..4, including 0.
        return QStringLiteral("A");
    }
}

qint16 controlSchemeValue(const QString& letter) {
    // Exact, case-sensitive letters: a typed "c" is not scheme C.
    if (letter == QLatin1String("B"))
        return static_cast<qint16>(ControlScheme::SchemeB);
    if (letter == QLatin1String("C"))
        return static_cast<qint16>(ControlScheme::SchemeC);
    if (letter == QLatin1String("D"))
        return static_cast<qint16>(ControlScheme::SchemeD);
    return static_cast<qint16>(ControlScheme::SchemeA);
}

CleanCycleMode cleanCycleModeOf(qint16 reg) {
    // Compared as the signed word: a negative register is not the spool variant but a micro valve
    // cycle with that (meaningless) interval, as the settings page shows it.
    if (reg == 0)
        return CleanCycleMode::Off;
    // The spool variant adds CleanCycleSpoolFlag (128) to the interval: 135 reads as spool with 7
    // minutes, 7 as micro valve alone with 7 minutes, and 128 itself as spool with 0.
    if (reg >= CleanCycleSpoolFlag)
        return CleanCycleMode::MicroValveAndSpool;
    return CleanCycleMode::MicroValve;
}

int cleanCycleInterval(qint16 reg) {
    return cleanCycleModeOf(reg) == CleanCycleMode::MicroValveAndSpool ? reg - CleanCycleSpoolFlag : reg;
}

bool isOn(qint16 reg) {
    return reg == static_cast<qint16>(OnOff::On);
}

QString onOffText(qint16 reg) {
    return isOn(reg) ? QStringLiteral("On") : QStringLiteral("Off");
}

bool hasExternalTemp(qint16 sensorConfigReg) {
    return sensorConfigReg == static_cast<qint16>(SensorConfig::WithExternalTemp);
}

bool isComSettingsType(int type) {
    return type >= static_cast<int>(ComSettingsType::Baud9600None) &&
           type <= static_cast<int>(ComSettingsType::Baud19200Even);
}

QString comSettingsString(int type) {
    // Type 0 and any value outside 0..3 both give 9600 baud with no parity; every string ends with
    // 8 data bits and 2 stop bits.
    switch (type) {
    case static_cast<int>(ComSettingsType::Baud9600Even):
        return QStringLiteral("9600,e,8,2");
    case static_cast<int>(ComSettingsType::Baud19200None):
        return QStringLiteral("19200,n,8,2");
    case static_cast<int>(ComSettingsType::Baud19200Even):
        return QStringLiteral("19200,e,8,2");
    default:
        return QStringLiteral("9600,n,8,2");
    }
}

QString comSettingsShortText(int type) {
    switch (type) {
    case static_cast<int>(ComSettingsType::Baud9600None):
        return QStringLiteral("9600,n");
    case static_cast<int>(ComSettingsType::Baud9600Even):
        return QStringLiteral("9600,e");
    case static_cast<int>(ComSettingsType::Baud19200None):
        return QStringLiteral("19200,n");
    case static_cast<int>(ComSettingsType::Baud19200Even):
        return QStringLiteral("19200,e");
    default:
        // Unlike comSettingsString, an unknown type gives an empty text rather than the 9600,n
        // default.
        return QString();
    }
}

QString deviceIdText(int id) {
    return Num::format(static_cast<double>(id), QStringLiteral("#000"));
}

QString formatSerialNumber(qint16 r69, qint16 r70, qint16 r71) {
    // Five zero-filled fields: register 69 as a whole word, then the high and low bytes of 70 and
    // of 71; for example, 1, 0x0203 and 0x0405 give "0102030405".
    return twoDigits(r69) + twoDigits(highByte(r70)) + twoDigits(lowByte(r70)) + twoDigits(highByte(r71)) +
           twoDigits(lowByte(r71));
}

QString formatFirmwareVersion(qint16 r87, qint16 r88, qint16 r89) {
    const QChar dot = QLatin1Char('.');
    // Five dot-separated fields: both bytes of 87, both bytes of 88, then 89 whole; 0x0102, 0x0304
    // and 5 give "01.02.03.04.05".
    return twoDigits(highByte(r87)) + dot + twoDigits(lowByte(r87)) + dot + twoDigits(highByte(r88)) + dot +
           twoDigits(lowByte(r88)) + dot + twoDigits(r89);
}

} // namespace zelk
