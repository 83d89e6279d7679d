/*
 * Holds one controller's registers in a fixed array indexed by address, of which only the mapped
 * ranges are ever read or stored, and judges reads and writes the way its firmware refuses them. A
 * caller asks checkRead or checkWrite for an exception code first and calls read or write only on
 * 0, so a refused request changes nothing.
 */
#include "SimController.h"

#include "link/RegisterMap.h"

namespace zelk::sim {

namespace {
constexpr int kIllegalDataAddress = 2;
constexpr int kIllegalDataValue = 3;
// The Modbus limit for function 3: 125 registers fill the largest byte count, 250.
constexpr int kMaxReadCount = 125;
} // namespace

// Each mapped address is below kRegisterCount, which lets value and setValue index m_regs directly
// once this holds.
bool SimController::isMapped(int reg) {
    return (reg >= REG_PRESSURE_ABS && reg <= REG_EXT_TEMP) ||
           (reg >= REG_DEVICE_MODE && reg <= REG_FLOOD_ROC) ||
           (reg >= REG_PRODUCT_SIGNATURE && reg <= REG_FW_VERSION_3);
}

// Registers the constructor does not set stay 0 from the array's value initialisation.
SimController::SimController(int deviceId) {
    // Measurements of an evaporator running steadily.
    setValue(REG_PRESSURE_ABS, 4500); // 450.0 kPa absolute
    setValue(REG_EVAP_TEMP, -500);    // -5.00 degC
    setValue(REG_CALC_SUPERHEAT, 600);
    setValue(REG_ALARM_WORD, 0);
    setValue(REG_POWER_SOURCE, static_cast<qint16>(PowerSource::Supply24Vdc));
    setValue(REG_CONTROL_STATE, 1);
    setValue(REG_VALVE_PWM, 4500); // 45.00 %
    setValue(REG_SYSTEM_STATE, static_cast<qint16>(SystemState::Normal));
    setValue(REG_EXT_TEMP, 150);

    setValue(REG_DEVICE_MODE, static_cast<qint16>(DeviceMode::SuperheatControl));
    setValue(REG_REFRIGERANT, 4);
    setValue(REG_PWM_FREQUENCY, FixedPwmFrequency);
    setValue(REG_SH_SETPOINT, 600);
    setValue(REG_GAIN1, 100);
    setValue(REG_GAIN2, 50);
    setValue(REG_FLOOD_SH, 200);
    setValue(REG_CLEAN_CYCLE, 0);
    setValue(REG_CONTROL_SCHEME, static_cast<qint16>(ControlScheme::SchemeA));
    setValue(REG_SENSITIVITY, 50);
    setValue(REG_VALVE_COMMAND, 0);
    setValue(REG_PASSIVE_CLEAN, static_cast<qint16>(OnOff::Off));
    setValue(REG_PWM_TOGGLE, static_cast<qint16>(OnOff::Off));
    setValue(REG_FLOOD_ROC, 100);

    setValue(REG_PRODUCT_SIGNATURE, ProductSignature);
    setValue(REG_DEVICE_ID_PERMISSION, DeviceIdPermission::Locked);
    setValue(REG_SENSOR_CONFIG, static_cast<qint16>(SensorConfig::WithExternalTemp));
    // Serial 21 12 01 00 <id>: distinct for every ID.
    setValue(REG_SERIAL_NUMBER_1, 21);
    setValue(REG_SERIAL_NUMBER_2, 0x0C01);
    // Read back as two-digit parts, ID 12 gives 21 12 01 00 12; only the low byte is kept, which
    // covers 1..247.
    setValue(REG_SERIAL_NUMBER_3, static_cast<qint16>(deviceId & 0xFF));
    setValue(REG_DEVICE_ID, static_cast<qint16>(deviceId));
    setValue(REG_BOOTLOADER_TYPE, static_cast<qint16>(BootloaderType::Plain9600));
    setValue(REG_PRODUCT_CODE, ProductCode);
    setValue(REG_FW_COM_SETTINGS_TYPE, static_cast<qint16>(ComSettingsType::Baud9600None));
    // Firmware 21.15.03.00.07.
    setValue(REG_FW_VERSION_1, 0x150F);
    setValue(REG_FW_VERSION_2, 0x0300);
    setValue(REG_FW_VERSION_3, 7);
}

// Read from register 72, so after an accepted write there deviceId() already gives the new ID,
// which SimLine uses to move the controller.
int SimController::deviceId() const {
    return value(REG_DEVICE_ID);
}

qint16 SimController::value(int reg) const {
    return isMapped(reg) ? m_regs[static_cast<size_t>(reg)] : qint16(0);
}

void SimController::setValue(int reg, qint16 value) {
    if (isMapped(reg))
        m_regs[static_cast<size_t>(reg)] = value;
}

// Count is checked before addresses: a read of 126 registers gives 3 wherever it starts, while
// start 8 with count 2 gives 2 because register 9 is not mapped.
int SimController::checkRead(int start, int count) {
    if (count < 1 || count > kMaxReadCount)
        return kIllegalDataValue;
    for (int reg = start; reg < start + count; ++reg) {
        if (!isMapped(reg))
            return kIllegalDataAddress;
    }
    return 0;
}

QList<qint16> SimController::read(int start, int count) const {
    QList<qint16> values;
    values.reserve(count);
    for (int reg = start; reg < start + count; ++reg)
        values.append(value(reg));
    return values;
}

// Addresses are checked for the whole write before any value, so an unmapped register anywhere
// gives 2 even when an earlier value would give 3. Writing register 72 with the ID it already
// holds passes whatever the permission word says.
int SimController::checkWrite(int start, const QList<qint16>& values,
                              const std::function<bool(int)>& idInUse) const {
    for (int i = 0; i < values.size(); ++i) {
        if (!isMapped(start + i))
            return kIllegalDataAddress;
    }
    for (int i = 0; i < values.size(); ++i) {
        const int reg = start + i;
        const qint16 v = values.at(i);
        // Re-addressing needs the permission word unlocked and a free ID in 1..247. The firmware
        // leaves the permission unlocked afterwards.
        if (reg == REG_DEVICE_ID && v != deviceId() &&
            (value(REG_DEVICE_ID_PERMISSION) != DeviceIdPermission::Unlocked || !isDeviceId(v) || idInUse(v)))
            return kIllegalDataValue;
        if (reg == REG_FW_COM_SETTINGS_TYPE && (v < static_cast<qint16>(ComSettingsType::Baud9600None) ||
                                                v > static_cast<qint16>(ComSettingsType::Baud19200Even)))
            return kIllegalDataValue;
    }
    return 0;
}

void SimController::write(int start, const QList<qint16>& values) {
    for (int i = 0; i < values.size(); ++i)
        setValue(start + i, values.at(i));
}

} // namespace zelk::sim
