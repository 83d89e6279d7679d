#include "link/RegisterMap.h"

#include "platform/Numbers.h"

namespace zelk {

namespace {

// The bytes of a register are unsigned even when the word reads as a negative number.
int highByte(qint16 reg) {
    return (static_cast<quint16>(reg) & 0xFF00) >> 8;
}
int lowByte(qint16 reg) {
    return static_cast<quint16>(reg) & 0xFF;
}

QString twoDigits(int value) {
    return Num::Format(static_cast<double>(value), QStringLiteral("#00"));
}

} // namespace

QString DeviceModeLogText(qint16 reg) {
    return reg == static_cast<qint16>(DeviceMode::SuperheatSensor) ? QStringLiteral("Sensor")
                                                                   : QStringLiteral("Control");
}

QString PowerSourceText(qint16 reg) {
    switch (static_cast<PowerSource>(reg)) {
    case PowerSource::Supply24Vdc:
        return QStringLiteral("24VDC");
    case PowerSource::Supply24Vac:
        return QStringLiteral("24VAC");
    case PowerSource::Supply12Vdc:
        return QStringLiteral("12VDC");
    }
    return QStringLiteral("Unknown");
}

SystemState SystemStateOf(qint16 reg) {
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

QString SystemStateText(qint16 reg) {
    switch (SystemStateOf(reg)) {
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

QString SystemStateLogText(qint16 reg) {
    // The data logs spell these two differently from the screen.
    switch (SystemStateOf(reg)) {
    case SystemState::ShutOff:
        return QStringLiteral("Shutoff mode");
    case SystemState::ManufacturingTest:
        return QStringLiteral("Manufacturing testing mode");
    default:
        return SystemStateText(reg);
    }
}

QString ControlSchemeLetter(qint16 reg) {
    switch (reg) {
    case 2:
        return QStringLiteral("B");
    case 3:
        return QStringLiteral("C");
    case 4:
        return QStringLiteral("D");
    default:
        return QStringLiteral("A");
    }
}

qint16 ControlSchemeValue(const QString& letter) {
    // Exact, case-sensitive letters: a typed "c" is not scheme C.
    if (letter == QLatin1String("B"))
        return static_cast<qint16>(ControlScheme::SchemeB);
    if (letter == QLatin1String("C"))
        return static_cast<qint16>(ControlScheme::SchemeC);
    if (letter == QLatin1String("D"))
        return static_cast<qint16>(ControlScheme::SchemeD);
    return static_cast<qint16>(ControlScheme::SchemeA);
}

CleanCycleMode CleanCycleModeOf(qint16 reg) {
    // Compared as the signed word: a negative register is not the spool variant but a micro valve
    // cycle with that (meaningless) interval, as the settings page shows it.
    if (reg == 0)
        return CleanCycleMode::Off;
    if (reg >= CleanCycleSpoolFlag)
        return CleanCycleMode::MicroValveAndSpool;
    return CleanCycleMode::MicroValve;
}

int CleanCycleInterval(qint16 reg) {
    return CleanCycleModeOf(reg) == CleanCycleMode::MicroValveAndSpool ? reg - CleanCycleSpoolFlag : reg;
}

QString CleanCycleModeText(CleanCycleMode mode) {
    switch (mode) {
    case CleanCycleMode::Off:
        return QStringLiteral("Off");
    case CleanCycleMode::MicroValve:
        return QStringLiteral("Micro Valve");
    case CleanCycleMode::MicroValveAndSpool:
        return QStringLiteral("Micro Valve + Spool");
    }
    return QStringLiteral("Off");
}

bool IsOn(qint16 reg) {
    return reg == static_cast<qint16>(OnOff::On);
}

QString OnOffText(qint16 reg) {
    return IsOn(reg) ? QStringLiteral("On") : QStringLiteral("Off");
}

bool HasExternalTemp(qint16 sensorConfigReg) {
    return sensorConfigReg == static_cast<qint16>(SensorConfig::WithExternalTemp);
}

QString BootloaderTypeText(qint16 reg) {
    switch (static_cast<BootloaderType>(reg)) {
    case BootloaderType::Plain9600:
        return QStringLiteral("9600, No Encryption");
    case BootloaderType::Encrypted9600:
        return QStringLiteral("9600, Encryption");
    case BootloaderType::Encrypted38400:
        return QStringLiteral("38400, Encryption");
    }
    return QString();
}

bool IsComSettingsType(int type) {
    return type >= static_cast<int>(ComSettingsType::Baud9600None) &&
           type <= static_cast<int>(ComSettingsType::Baud19200Even);
}

QString ComSettingsString(int type) {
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

QString ComSettingsShortText(int type) {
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
        return QString();
    }
}

QString DeviceIdText(int id) {
    return Num::Format(static_cast<double>(id), QStringLiteral("#000"));
}

QString FormatSerialNumber(qint16 r69, qint16 r70, qint16 r71) {
    return twoDigits(r69) + twoDigits(highByte(r70)) + twoDigits(lowByte(r70)) + twoDigits(highByte(r71)) +
           twoDigits(lowByte(r71));
}

QString FormatFirmwareVersion(qint16 r87, qint16 r88, qint16 r89) {
    const QChar dot = QLatin1Char('.');
    return twoDigits(highByte(r87)) + dot + twoDigits(lowByte(r87)) + dot + twoDigits(highByte(r88)) + dot +
           twoDigits(lowByte(r88)) + dot + twoDigits(r89);
}

} // namespace zelk
