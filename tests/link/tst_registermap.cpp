/*
 * Checks the register map's pure helpers against values typed in by hand: register numbers and
 * block ranges first, then the decoders that turn raw 16-bit register words into serial and
 * firmware strings, mode, power, state, scheme and clean-cycle values, and the line settings
 * table. Every test is data driven: each _data slot adds one row per case, and its partner slot
 * fetches the columns and compares the result of one call. Raw words reach the helpers through
 * word(), so a row can give a register either as a hex bit pattern or as a signed number.
 */
#include "link/NodeValues.h"
#include "link/RegisterMap.h"

#include <QTest>

using namespace zelk;

namespace {
// Turns a row's int into the qint16 that a register read yields. It passes through quint16 so that
// bit patterns wrap: 0xFFFF becomes -1 and 0x8080 becomes -32640, while negative ints such as -2
// keep their value.
qint16 word(int bits) {
    return static_cast<qint16>(static_cast<quint16>(bits));
}
} // namespace

class TestRegisterMap : public QObject {
    Q_OBJECT

private slots:
    void documentedAddresses_data();
    void documentedAddresses();
    void serialNumber_data();
    void serialNumber();
    void firmwareVersion_data();
    void firmwareVersion();
    void deviceMode_data();
    void deviceMode();
    void powerSource_data();
    void powerSource();
    void systemState_data();
    void systemState();
    void controlSchemeRead_data();
    void controlSchemeRead();
    void controlSchemeWrite_data();
    void controlSchemeWrite();
    void cleanCycle_data();
    void cleanCycle();
    void onOffAndSensor();
    void comSettings_data();
    void comSettings();
};

// The program and the simulated line both take their numbers from the map, so a wrong number there
// would pass every test on the line. The numbers here are typed from the controller's own register
// table and block list, not taken from the map.
void TestRegisterMap::documentedAddresses_data() {
    // Both columns are plain ints, so the enum constants and the block fields below are all
    // compared as numbers.
    QTest::addColumn<int>("mapped");
    QTest::addColumn<int>("documented");
    QTest::newRow("pressure") << int(REG_PRESSURE_ABS) << 0;
    QTest::newRow("evaporator temperature") << int(REG_EVAP_TEMP) << 1;
    QTest::newRow("calculated superheat") << int(REG_CALC_SUPERHEAT) << 2;
    QTest::newRow("alarm word") << int(REG_ALARM_WORD) << 3;
    QTest::newRow("power source") << int(REG_POWER_SOURCE) << 4;
    QTest::newRow("control state") << int(REG_CONTROL_STATE) << 5;
    QTest::newRow("valve PWM") << int(REG_VALVE_PWM) << 6;
    QTest::newRow("system state") << int(REG_SYSTEM_STATE) << 7;
    QTest::newRow("external temperature") << int(REG_EXT_TEMP) << 8;
    QTest::newRow("device mode") << int(REG_DEVICE_MODE) << 31;
    QTest::newRow("refrigerant") << int(REG_REFRIGERANT) << 32;
    QTest::newRow("PWM frequency") << int(REG_PWM_FREQUENCY) << 33;
    QTest::newRow("superheat set point") << int(REG_SH_SETPOINT) << 34;
    QTest::newRow("gain 1") << int(REG_GAIN1) << 35;
    QTest::newRow("gain 2") << int(REG_GAIN2) << 36;
    QTest::newRow("flood superheat") << int(REG_FLOOD_SH) << 37;
    QTest::newRow("clean cycle") << int(REG_CLEAN_CYCLE) << 38;
    QTest::newRow("control scheme") << int(REG_CONTROL_SCHEME) << 39;
    QTest::newRow("sensitivity") << int(REG_SENSITIVITY) << 40;
    QTest::newRow("valve command") << int(REG_VALVE_COMMAND) << 41;
    QTest::newRow("passive clean") << int(REG_PASSIVE_CLEAN) << 42;
    QTest::newRow("PWM toggle") << int(REG_PWM_TOGGLE) << 43;
    QTest::newRow("flood rate of change") << int(REG_FLOOD_ROC) << 44;
    QTest::newRow("product signature") << int(REG_PRODUCT_SIGNATURE) << 66;
    QTest::newRow("device-ID permission") << int(REG_DEVICE_ID_PERMISSION) << 67;
    QTest::newRow("sensor configuration") << int(REG_SENSOR_CONFIG) << 68;
    QTest::newRow("serial number 1") << int(REG_SERIAL_NUMBER_1) << 69;
    QTest::newRow("serial number 2") << int(REG_SERIAL_NUMBER_2) << 70;
    QTest::newRow("serial number 3") << int(REG_SERIAL_NUMBER_3) << 71;
    QTest::newRow("device ID") << int(REG_DEVICE_ID) << 72;
    QTest::newRow("first extra identity word") << int(REG_IDENT_EXTRA_1) << 73;
    // The extra identity words 73 to 80 are eight in a row; only the first and the last are
    // checked.
    QTest::newRow("last extra identity word") << int(REG_IDENT_EXTRA_8) << 80;
    QTest::newRow("bootloader type") << int(REG_BOOTLOADER_TYPE) << 81;
    QTest::newRow("product code") << int(REG_PRODUCT_CODE) << 82;
    QTest::newRow("firmware line settings") << int(REG_FW_COM_SETTINGS_TYPE) << 83;
    QTest::newRow("mode command") << int(REG_MODE_COMMAND) << 84;
    QTest::newRow("reset command") << int(REG_RESET_COMMAND) << 85;
    QTest::newRow("diagnostics mode") << int(REG_DIAGNOSTICS_MODE) << 86;
    QTest::newRow("firmware version 1") << int(REG_FW_VERSION_1) << 87;
    QTest::newRow("firmware version 2") << int(REG_FW_VERSION_2) << 88;
    QTest::newRow("firmware version 3") << int(REG_FW_VERSION_3) << 89;

    // Each block adds two rows, one for its first register and one for its length, through the
    // same mapped and documented columns. A block covers start to start + count - 1. So the
    // identity block at 68 with 22 words ends at 89, the last firmware version word, and the
    // advanced settings block at 35 with 10 words ends at 44, the flood rate of change.
    const auto block = [](const char* name, RegisterBlock b, int start, int count) {
        QTest::addRow("%s start", name) << b.start << start;
        QTest::addRow("%s count", name) << b.count << count;
    };
    block("status block", StatusBlock, 0, 8);
    // The ninth word, register 8, is the external temperature; it is the only difference from the
    // plain status block.
    block("status block with external temperature", StatusBlockWithExtTemp, 0, 9);
    block("survey status block", SurveyStatusBlock, 0, 5);
    block("basic settings block", BasicSettingsBlock, 31, 4);
    block("advanced settings block", AdvancedSettingsBlock, 35, 10);
    block("survey advanced block", SurveyAdvancedBlock, 35, 6);
    block("identity block", IdentityBlock, 68, 22);
    block("serial number", SerialNumberBlock, 69, 3);
}

void TestRegisterMap::documentedAddresses() {
    QFETCH(int, mapped);
    QFETCH(int, documented);
    QCOMPARE(mapped, documented);
}

// The expected string is r69 as a signed decimal of at least two digits, then the high and low
// bytes of r70 and r71, each as an unsigned decimal of at least two digits. Traced: 18, 0x0A0B and
// 0x0C0D give "18" + "10" + "11" + "12" + "13" = "1810111213". Wider parts are not cut, so 0x8001
// adds "128" and then "01".
void TestRegisterMap::serialNumber_data() {
    QTest::addColumn<int>("r69");
    QTest::addColumn<int>("r70");
    QTest::addColumn<int>("r71");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ten digits") << 18 << 0x0A0B << 0x0C0D << "1810111213";
    QTest::newRow("all zero") << 0 << 0 << 0 << "0000000000";
    QTest::newRow("single digit bytes") << 5 << 0x0102 << 0x0300 << "0501020300";
    // The bytes of a word that reads negative are still 0..255.
    QTest::newRow("r70 all ones") << 1 << 0xFFFF << 0 << "012552550000";
    QTest::newRow("r71 high bit") << 1 << 0 << 0x8001 << "01000012801";
    // The sign comes before the padding, so -1 prints as "-01", and -32768 keeps all six of its
    // characters.
    QTest::newRow("r69 negative") << -1 << 0 << 0 << "-0100000000";
    QTest::newRow("r69 three digits") << 100 << 0x0A0B << 0x0C0D << "10010111213";
    QTest::newRow("r69 lowest") << -32768 << 0 << 0 << "-3276800000000";
}

void TestRegisterMap::serialNumber() {
    QFETCH(int, r69);
    QFETCH(int, r70);
    QFETCH(int, r71);
    QFETCH(QString, expected);
    QCOMPARE(formatSerialNumber(word(r69), word(r70), word(r71)), expected);
}

// The first four parts are the high and low bytes of r87 and r88 as unsigned decimals of at least
// two digits. r89 is printed whole as a signed value, also padded to two digits. Example: 0x150F,
// 0x0300 and 7 give 21, 15, 03, 00 and 07, joined by dots.
void TestRegisterMap::firmwareVersion_data() {
    QTest::addColumn<int>("r87");
    QTest::addColumn<int>("r88");
    QTest::addColumn<int>("r89");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << 0x150F << 0x0300 << 7 << "21.15.03.00.07";
    QTest::newRow("all zero") << 0 << 0 << 0 << "00.00.00.00.00";
    QTest::newRow("bytes unsigned") << 0xFFFE << 0x80FF << 0 << "255.254.128.255.00";
    QTest::newRow("r89 negative") << 0x0101 << 0x0101 << -3 << "01.01.01.01.-03";
    QTest::newRow("r89 wide") << 0x0101 << 0x0101 << 1234 << "01.01.01.01.1234";
}

void TestRegisterMap::firmwareVersion() {
    QFETCH(int, r87);
    QFETCH(int, r88);
    QFETCH(int, r89);
    QFETCH(QString, expected);
    QCOMPARE(formatFirmwareVersion(word(r87), word(r88), word(r89)), expected);
}

// Only the value 2 means sensor; every other value, including 0 and negatives, falls to control in
// both the screen text and the log text.
void TestRegisterMap::deviceMode_data() {
    QTest::addColumn<int>("reg");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("log");
    QTest::newRow("control") << 1 << "Superheat Control"
                             << "Control";
    QTest::newRow("sensor") << 2 << "Superheat Sensor"
                            << "Sensor";
    QTest::newRow("zero is control") << 0 << "Superheat Control"
                                     << "Control";
    QTest::newRow("three is control") << 3 << "Superheat Control"
                                      << "Control";
    QTest::newRow("negative is control") << -2 << "Superheat Control"
                                         << "Control";
}

void TestRegisterMap::deviceMode() {
    QFETCH(int, reg);
    QFETCH(QString, screen);
    QFETCH(QString, log);
    // The screen text goes through modeOfRegister first, while the log text is taken straight from
    // the register, so the same word checks both paths.
    QCOMPARE(deviceModeText(modeOfRegister(word(reg))), screen);
    QCOMPARE(deviceModeLogText(word(reg)), log);
}

// Values 0 to 2 name a supply; anything else, negatives included, reads "Unknown".
void TestRegisterMap::powerSource_data() {
    QTest::addColumn<int>("reg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "24VDC";
    QTest::newRow("1") << 1 << "24VAC";
    QTest::newRow("2") << 2 << "12VDC";
    QTest::newRow("3") << 3 << "Unknown";
    QTest::newRow("-1") << -1 << "Unknown";
}

void TestRegisterMap::powerSource() {
    QFETCH(int, reg);
    QFETCH(QString, expected);
    QCOMPARE(powerSourceText(word(reg)), expected);
}

// Values 0 to 2 all count as normal, and the gaps 5, 7 and 10 and any negative value are
// undefined. The screen and log texts match except for shut off and manufacturing test, which the
// log words differently.
void TestRegisterMap::systemState_data() {
    QTest::addColumn<int>("reg");
    QTest::addColumn<SystemState>("state");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("log");
    QTest::newRow("0") << 0 << SystemState::Normal << "Normal"
                       << "Normal";
    QTest::newRow("1") << 1 << SystemState::Normal << "Normal"
                       << "Normal";
    QTest::newRow("2") << 2 << SystemState::Normal << "Normal"
                       << "Normal";
    QTest::newRow("3") << 3 << SystemState::ValveActiveClean << "Valve active clean mode"
                       << "Valve active clean mode";
    QTest::newRow("4") << 4 << SystemState::ValvePassiveClean << "Valve passive clean mode"
                       << "Valve passive clean mode";
    QTest::newRow("5") << 5 << SystemState::Undefined << "Undefined state"
                       << "Undefined state";
    QTest::newRow("6") << 6 << SystemState::Safety << "Safety mode"
                       << "Safety mode";
    QTest::newRow("7") << 7 << SystemState::Undefined << "Undefined state"
                       << "Undefined state";
    QTest::newRow("8") << 8 << SystemState::ShutOff << "Shut off mode"
                       << "Shutoff mode";
    QTest::newRow("9") << 9 << SystemState::ManufacturingTest << "Manufacturing test mode"
                       << "Manufacturing testing mode";
    QTest::newRow("10") << 10 << SystemState::Undefined << "Undefined state"
                        << "Undefined state";
    QTest::newRow("-1") << -1 << SystemState::Undefined << "Undefined state"
                        << "Undefined state";
}

void TestRegisterMap::systemState() {
    QFETCH(int, reg);
    QFETCH(SystemState, state);
    QFETCH(QString, screen);
    QFETCH(QString, log);
    QCOMPARE(systemStateOf(word(reg)), state);
    QCOMPARE(systemStateText(word(reg)), screen);
    QCOMPARE(systemStateLogText(word(reg)), log);
}

// Registers 1 to 4 read as A to D; any other value reads as A, the same as 1.
void TestRegisterMap::controlSchemeRead_data() {
    QTest::addColumn<int>("reg");
    QTest::addColumn<QString>("letter");
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("2") << 2 << "B";
    QTest::newRow("3") << 3 << "C";
    QTest::newRow("4") << 4 << "D";
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("5") << 5 << "A";
    QTest::newRow("-2") << -2 << "A";
}

void TestRegisterMap::controlSchemeRead() {
    QFETCH(int, reg);
    QFETCH(QString, letter);
    QCOMPARE(controlSchemeLetter(word(reg)), letter);
}

// Writing takes only the exact capitals A to D, which map to 1 to 4. Lower case, a leading blank,
// an empty string or an unknown letter all write 1, scheme A, with no trimming or case folding.
void TestRegisterMap::controlSchemeWrite_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("reg");
    QTest::newRow("A") << "A" << 1;
    QTest::newRow("B") << "B" << 2;
    QTest::newRow("C") << "C" << 3;
    QTest::newRow("D") << "D" << 4;
    QTest::newRow("E") << "E" << 1;
    QTest::newRow("lower-case c") << "c" << 1;
    QTest::newRow("blank around") << " C" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestRegisterMap::controlSchemeWrite() {
    QFETCH(QString, letter);
    QFETCH(int, reg);
    QCOMPARE(int(controlSchemeValue(letter)), reg);
}

// What the screens show for each mode is the caption of the option the Advanced Settings page
// checks (tst_advsettings).
void TestRegisterMap::cleanCycle_data() {
    // Zero is off. 1 to 127 is a micro valve cycle whose interval is the register itself. 128 and
    // up is micro valve and spool, with the interval being the register minus 128, so 300 gives
    // 300 - 128 = 172.
    QTest::addColumn<int>("reg");
    QTest::addColumn<CleanCycleMode>("mode");
    QTest::addColumn<int>("interval");
    QTest::newRow("0 off") << 0 << CleanCycleMode::Off << 0;
    QTest::newRow("5 micro valve") << 5 << CleanCycleMode::MicroValve << 5;
    QTest::newRow("30 micro valve") << 30 << CleanCycleMode::MicroValve << 30;
    QTest::newRow("127 micro valve") << 127 << CleanCycleMode::MicroValve << 127;
    // 128 is the spool with interval 0, not off: the mode and the interval are worked out
    // separately.
    QTest::newRow("128 spool, interval 0") << 128 << CleanCycleMode::MicroValveAndSpool << 0;
    QTest::newRow("130 spool 2") << 130 << CleanCycleMode::MicroValveAndSpool << 2;
    QTest::newRow("158 spool 30") << 158 << CleanCycleMode::MicroValveAndSpool << 30;
    QTest::newRow("300 spool 172") << 300 << CleanCycleMode::MicroValveAndSpool << 172;
    // The word is compared signed: a negative register is a micro valve cycle, not the spool.
    QTest::newRow("-1 micro valve") << -1 << CleanCycleMode::MicroValve << -1;
    // 0x8080 arrives as -32640 through word(), and the interval is that negative word unchanged,
    // as with -1 above.
    QTest::newRow("0x8080 micro valve") << 0x8080 << CleanCycleMode::MicroValve << -32640;
}

void TestRegisterMap::cleanCycle() {
    QFETCH(int, reg);
    QFETCH(CleanCycleMode, mode);
    QFETCH(int, interval);
    QCOMPARE(cleanCycleModeOf(word(reg)), mode);
    QCOMPARE(cleanCycleInterval(word(reg)), interval);
}

// Only the whole word 1 is on. 0x0101 has a low byte of 1 yet reads off, so the helper does not
// test a single bit or byte.
void TestRegisterMap::onOffAndSensor() {
    QVERIFY(isOn(1));
    QCOMPARE(onOffText(1), QStringLiteral("On"));
    for (int reg : {0, 2, -1, 0x0101}) {
        QVERIFY2(!isOn(word(reg)), qPrintable(QString::number(reg)));
        QCOMPARE(onOffText(word(reg)), QStringLiteral("Off"));
    }
    // Only the value 2 marks an external temperature sensor; 0, 1, 3 and negatives do not.
    QVERIFY(hasExternalTemp(2));
    for (int reg : {0, 1, 3, -2})
        QVERIFY2(!hasExternalTemp(word(reg)), qPrintable(QString::number(reg)));
}

// Known types 0 to 3 give 9600 or 19200 baud with no or even parity, always with 8 data bits and 2
// stop bits. Unknown types fall back to the full string of type 0 but give an empty short text, so
// a caller can tell them apart by the short text or by isComSettingsType.
void TestRegisterMap::comSettings_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("shortText");
    QTest::newRow("0") << 0 << true << "9600,n,8,2"
                       << "9600,n";
    QTest::newRow("1") << 1 << true << "9600,e,8,2"
                       << "9600,e";
    QTest::newRow("2") << 2 << true << "19200,n,8,2"
                       << "19200,n";
    QTest::newRow("3") << 3 << true << "19200,e,8,2"
                       << "19200,e";
    QTest::newRow("4") << 4 << false << "9600,n,8,2"
                       << "";
    QTest::newRow("7") << 7 << false << "9600,n,8,2"
                       << "";
    QTest::newRow("-1") << -1 << false << "9600,n,8,2"
                        << "";
}

void TestRegisterMap::comSettings() {
    QFETCH(int, type);
    QFETCH(bool, known);
    QFETCH(QString, settings);
    QFETCH(QString, shortText);
    // The type is passed here as a plain int, not through word().
    QCOMPARE(isComSettingsType(type), known);
    QCOMPARE(comSettingsString(type), settings);
    QCOMPARE(comSettingsShortText(type), shortText);
}

// No window is involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRegisterMap)
#include "tst_registermap.moc"
