#pragma once

#include <QString>
#include <QtGlobal>

// The controller's holding registers, the enumerations stored in them and the register blocks the
// requests use. Register numbers are the addresses on the wire.
namespace zelk {

enum Register : int {
    REG_PRESSURE_ABS = 0,
    REG_EVAP_TEMP = 1,
    REG_CALC_SUPERHEAT = 2,
    REG_ALARM_WORD = 3,
    REG_POWER_SOURCE = 4,
    REG_CONTROL_STATE = 5,
    REG_VALVE_PWM = 6,
    REG_SYSTEM_STATE = 7,
    REG_EXT_TEMP = 8,
    REG_DEVICE_MODE = 31,
    REG_REFRIGERANT = 32,
    REG_PWM_FREQUENCY = 33,
    REG_SH_SETPOINT = 34,
    REG_GAIN1 = 35,
    REG_GAIN2 = 36,
    REG_FLOOD_SH = 37,
    REG_CLEAN_CYCLE = 38,
    REG_CONTROL_SCHEME = 39,
    REG_SENSITIVITY = 40,
    REG_VALVE_COMMAND = 41,
    REG_PASSIVE_CLEAN = 42,
    REG_PWM_TOGGLE = 43,
    REG_FLOOD_ROC = 44,
    REG_PRODUCT_SIGNATURE = 66,
    REG_DEVICE_ID_PERMISSION = 67,
    REG_SENSOR_CONFIG = 68,
    REG_SERIAL_NUMBER_1 = 69,
    REG_SERIAL_NUMBER_2 = 70,
    REG_SERIAL_NUMBER_3 = 71,
    REG_DEVICE_ID = 72,
    REG_IDENT_EXTRA_1 = 73,
    REG_IDENT_EXTRA_2 = 74,
    REG_IDENT_EXTRA_3 = 75,
    REG_IDENT_EXTRA_4 = 76,
    REG_IDENT_EXTRA_5 = 77,
    REG_IDENT_EXTRA_6 = 78,
    REG_IDENT_EXTRA_7 = 79,
    REG_IDENT_EXTRA_8 = 80,
    REG_BOOTLOADER_TYPE = 81,
    REG_PRODUCT_CODE = 82,
    REG_FW_COM_SETTINGS_TYPE = 83,
    REG_MODE_COMMAND = 84,
    REG_RESET_COMMAND = 85,
    REG_DIAGNOSTICS_MODE = 86,
    REG_FW_VERSION_1 = 87,
    REG_FW_VERSION_2 = 88,
    REG_FW_VERSION_3 = 89,
};

// Device IDs on the line; 0 is the broadcast address and is never addressed.
constexpr int kFirstDeviceId = 1;
constexpr int kLastDeviceId = 247;
constexpr bool isDeviceId(int id) {
    return id >= kFirstDeviceId && id <= kLastDeviceId;
}
// A device ID as the lists, files and status lines show it: three digits, zero-filled ("007").
QString deviceIdText(int id);

constexpr double AtmosphericOffsetKpa = 101.33;
constexpr int ProductCode = 13;
constexpr int ProductSignature = 6877;
constexpr int FixedPwmFrequency = 24;
constexpr int SensorModeSetpoint = 500;
constexpr int CleanCycleSpoolFlag = 128;

enum class DeviceMode : qint16 { SuperheatControl = 1, SuperheatSensor = 2 };
enum class PowerSource : qint16 { Supply24Vdc = 0, Supply24Vac = 1, Supply12Vdc = 2 };
enum class SystemState : qint16 {
    Normal = 0,
    ValveActiveClean = 3,
    ValvePassiveClean = 4,
    Safety = 6,
    ShutOff = 8,
    ManufacturingTest = 9,
    Undefined = -1,
};
enum class ControlScheme : qint16 { SchemeA = 1, SchemeB = 2, SchemeC = 3, SchemeD = 4 };
enum class CleanCycleMode : qint16 { Off, MicroValve, MicroValveAndSpool };
enum class OnOff : qint16 { Off = 0, On = 1 };
enum class SensorConfig : qint16 { WithExternalTemp = 2 };
enum class BootloaderType : qint16 { Plain9600 = 37, Encrypted9600 = 38, Encrypted38400 = 39 };
enum class ComSettingsType : qint16 {
    Baud9600None = 0,
    Baud9600Even = 1,
    Baud19200None = 2,
    Baud19200Even = 3
};
enum class DiagnosticsMode : qint16 { FactoryDiagnostics = 2 };

// The guard values of the controller firmware: whole 16-bit words, compared and written as such.
// These are the defaults; the program's settings file may give others (GuardValues.h). The simulated
// controller line always uses these.
namespace DeviceIdPermission {
constexpr qint16 Locked = 0x5A5A;
constexpr qint16 Unlocked = static_cast<qint16>(0xA5A5);
} // namespace DeviceIdPermission
namespace ModeCommand {
constexpr qint16 EnterBootloader = 0x4C42;
constexpr qint16 EnterNormal = 0x4E4D;
} // namespace ModeCommand
namespace ResetCommand {
constexpr qint16 FirmwareReset = 0x5253;
} // namespace ResetCommand

enum class AlarmBit : int {
    EepromError = 0,
    PowerConfigFault = 1,
    HighInputVoltage = 2,
    SecondaryExtTempOutOfRange = 3,
    PressureBelowRange = 3, // shares bit 3 with the secondary external temperature
    PressureAboveRange = 4,
    InternalTempOutOfRange = 5,
    PrimaryExtTempOutOfRange = 6,
    TempDifferenceError = 7,
    PwmToggle = 10,
    LowInputVoltage = 11,
    RamFailed = 12,
};

// Register blocks: first register and count of one request each.
struct RegisterBlock {
    int start;
    int count;
};
constexpr RegisterBlock StatusBlock{REG_PRESSURE_ABS, 8};
constexpr RegisterBlock StatusBlockWithExtTemp{REG_PRESSURE_ABS, 9};
constexpr RegisterBlock SurveyStatusBlock{REG_PRESSURE_ABS, 5};
constexpr RegisterBlock BasicSettingsBlock{REG_DEVICE_MODE, 4};
constexpr RegisterBlock AdvancedSettingsBlock{REG_GAIN1, 10};
constexpr RegisterBlock SurveyAdvancedBlock{REG_GAIN1, 6};
constexpr RegisterBlock IdentityBlock{REG_SENSOR_CONFIG, 22};
constexpr RegisterBlock SerialNumberBlock{REG_SERIAL_NUMBER_1, 3};

// Texts of the stored values, as the screens show them.
QString deviceModeLogText(qint16 reg);            // "Sensor" / "Control"
QString powerSourceText(qint16 reg);              // "Unknown" outside 0..2
SystemState systemStateOf(qint16 reg);            // 1 and 2 read as Normal
QString systemStateText(qint16 reg);              // screen wording
QString systemStateLogText(qint16 reg);           // log wording
QString controlSchemeLetter(qint16 reg);          // outside 1..4 reads "A"
qint16 controlSchemeValue(const QString& letter); // outside A..D is written as 1
CleanCycleMode cleanCycleModeOf(qint16 reg);
int cleanCycleInterval(qint16 reg); // minutes; spool flag removed
bool isOn(qint16 reg);              // only 1 is On
QString onOffText(qint16 reg);
bool hasExternalTemp(qint16 sensorConfigReg);
QString comSettingsString(int type);    // "9600,n,8,2" ...; any other value "9600,n,8,2"
QString comSettingsShortText(int type); // "9600,n" ...; empty for any other value
bool isComSettingsType(int type);

// The identity texts built from registers 69..71 and 87..89.
QString formatSerialNumber(qint16 r69, qint16 r70, qint16 r71);
QString formatFirmwareVersion(qint16 r87, qint16 r88, qint16 r89);

} // namespace zelk
