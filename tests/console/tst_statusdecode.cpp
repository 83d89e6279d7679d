/*
 * Checks how a block of status registers read from one node becomes screen, log and plot values,
 * and how those values are stored back into the communication module. Each case builds a
 * StatusRegisters holding only the words it needs. It pairs the block with a NodeCacheView that
 * gives the node's cached external-input flag, device mode and superheat settings as text, then
 * calls decodeStatus with a previous NodeStatus. The returned DecodedStatus carries the texts, the
 * plot sample and the raw power source word. The last cases write into the module returned by
 * mod(), which init resets before every case.
 */
#include "console/StatusDecode.h"
#include "link/CommunicationModule.h"

#include <QTest>

using namespace zelk;

namespace {

// Shorthands for the two modes the rows tell apart; ModeSetting::Unread is spelled out where it is
// used.
constexpr ModeSetting kSensor = ModeSetting::Sensor;
constexpr ModeSetting kControl = ModeSetting::Control;

qint16 word(int bits) {
    return static_cast<qint16>(static_cast<quint16>(bits));
}

// Builds a register block in which only the listed registers are set, each pair in order; every
// other word keeps what a default-constructed StatusRegisters holds, so each row isolates one
// register.
StatusRegisters registers(std::initializer_list<std::pair<Register, int>> values) {
    StatusRegisters regs;
    for (const auto& [reg, value] : values)
        regs.set(reg, word(value));
    return regs;
}

// The cache view of a node in control mode. The defaults give a set point cache of 5.00 and a
// flood cache of 2.00, which several rows expect to see as 9.0 and 3.6 in degF.
NodeCacheView controller(bool extTemp = false, const QString& targetSH = QStringLiteral("5.00"),
                         const QString& floodSH = QStringLiteral("2.00")) {
    return {extTemp, kControl, targetSH, floodSH};
}

// Decodes against an empty previous status, so any field the read leaves as it was comes out
// default; sensorKeepsTargetFahrenheit is the case that passes a filled one.
DecodedStatus decode(const StatusRegisters& regs, const NodeCacheView& node = controller()) {
    return decodeStatus(regs, node, NodeStatus{});
}

} // namespace

// Each slot ending in _data fills a table, and QTest runs every row of it through the slot of the
// same name without the suffix.
class TestStatusDecode : public QObject {
    Q_OBJECT

private slots:
    // Runs before every case. The module from mod() is shared by all cases, so without the reset
    // node entries written by one case would be seen by the next.
    void init() { mod().reset(); }

    void requestBlock();
    void measured_data();
    void measured();
    void pwm_data();
    void pwm();
    void controlState_data();
    void controlState();
    void externalTemperature_data();
    void externalTemperature();
    void systemState_data();
    void systemState();
    void powerSource_data();
    void powerSource();
    void alarms_data();
    void alarms();
    void alarmWordBytes();
    void modeTexts_data();
    void modeTexts();
    void sensorKeepsTargetFahrenheit();
    void plotSample_data();
    void plotSample();
    void cacheViewReadsNodeEntry();
    void storePowerSource();
    void publishPlotSample();
    void nodeZeroTouchesNothing();
};

// The status request always starts at register 0. Decoding the external temperature needs one more
// word, register 8, so the block grows from 8 to 9 registers when the node has that input.
void TestStatusDecode::requestBlock() {
    QCOMPARE(StatusRegisters::requestFor(false).start, 0);
    QCOMPARE(StatusRegisters::requestFor(false).count, 8);
    QCOMPARE(StatusRegisters::requestFor(true).start, 0);
    QCOMPARE(StatusRegisters::requestFor(true).count, 9);
}

// One register in, its two texts out: the metric text and the imperial one derived from it.
void TestStatusDecode::measured_data() {
    // The register travels as an int because the table column needs a plain type; measured casts
    // it back to Register to choose which pair of texts to compare.
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("metric");
    QTest::addColumn<QString>("imperial");

    // Gauge pressure from 0.1 kPa absolute; psi from the rounded kPa text.
    QTest::newRow("pressure 1861") << int(REG_PRESSURE_ABS) << 1861 << "84.77"
                                   << "12.30";
    // An absolute reading of 0 is one full atmosphere below gauge zero: -101.33 kPa and -14.70
    // psi.
    QTest::newRow("pressure 0") << int(REG_PRESSURE_ABS) << 0 << "-101.33"
                                << "-14.70";
    // Just below atmosphere the kPa text is -0.03, and the psi text derived from it rounds to zero
    // but keeps its minus sign.
    QTest::newRow("pressure just below atmosphere") << int(REG_PRESSURE_ABS) << 1013 << "-0.03"
                                                    << "-0.00";
    QTest::newRow("pressure 2000") << int(REG_PRESSURE_ABS) << 2000 << "98.67"
                                   << "14.31";
    // 32767, the largest positive word, still converts to 3175.37 kPa.
    QTest::newRow("pressure highest") << int(REG_PRESSURE_ABS) << 32767 << "3175.37"
                                      << "460.60";
    // A word of 0xFFFF is taken as signed -1, a tenth of a kPa below zero absolute, not as 65535.
    QTest::newRow("pressure negative word") << int(REG_PRESSURE_ABS) << -1 << "-101.43"
                                            << "-14.71";

    // Absolute temperatures: x 1.8 + 32.
    QTest::newRow("evap -5") << int(REG_EVAP_TEMP) << -500 << "-5.00"
                             << "23.00";
    // 23.45 x 1.8 + 32 = 74.21 exactly, so no rounding is involved.
    QTest::newRow("evap 23.45") << int(REG_EVAP_TEMP) << 2345 << "23.45"
                                << "74.21";
    // -40 is where both scales agree, so metric and imperial texts are equal.
    QTest::newRow("evap -40") << int(REG_EVAP_TEMP) << -4000 << "-40.00"
                              << "-40.00";
    QTest::newRow("evap 0") << int(REG_EVAP_TEMP) << 0 << "0.00"
                            << "32.00";

    // Superheat is a difference: x 1.8 and no offset.
    QTest::newRow("superheat 5") << int(REG_CALC_SUPERHEAT) << 500 << "5.00"
                                 << "9.00";
    // -1.23 x 1.8 = -2.214, shown with two decimals as -2.21; no 32 is added to a difference.
    QTest::newRow("superheat -1.23") << int(REG_CALC_SUPERHEAT) << -123 << "-1.23"
                                     << "-2.21";
    QTest::newRow("superheat 0") << int(REG_CALC_SUPERHEAT) << 0 << "0.00"
                                 << "0.00";
}

// Decodes a block holding only the row's register and compares the two texts that belong to it;
// the switch fails the row if the table names a register with no case here.
void TestStatusDecode::measured() {
    QFETCH(int, reg);
    QFETCH(int, value);
    QFETCH(QString, metric);
    QFETCH(QString, imperial);
    const NodeStatus s = decode(registers({{static_cast<Register>(reg), value}})).status;
    switch (reg) {
    case REG_PRESSURE_ABS:
        QCOMPARE(s.pressureText, metric);
        QCOMPARE(s.pressurePsiText, imperial);
        break;
    case REG_EVAP_TEMP:
        QCOMPARE(s.evapTempText, metric);
        QCOMPARE(s.evapTempFText, imperial);
        break;
    case REG_CALC_SUPERHEAT:
        QCOMPARE(s.calcSHText, metric);
        QCOMPARE(s.calcSHFText, imperial);
        break;
    default:
        QFAIL("unexpected register");
    }
}

void TestStatusDecode::pwm_data() {
    QTest::addColumn<int>("r6");
    QTest::addColumn<QString>("text");
    // One decimal, halves away from zero on the decimal value (26.65 is 26.6499... in binary).
    QTest::newRow("26.65") << 2665 << "26.7";
    // 26.64 lies below the half and rounds down to 26.6.
    QTest::newRow("26.64") << 2664 << "26.6";
    QTest::newRow("-26.65") << -2665 << "-26.7";
    // -0.05 rounds away from zero to -0.1, not to -0.0.
    QTest::newRow("-0.05") << -5 << "-0.1";
    QTest::newRow("0") << 0 << "0.0";
    QTest::newRow("100") << 10000 << "100.0";
}

void TestStatusDecode::pwm() {
    QFETCH(int, r6);
    QFETCH(QString, text);
    // The PWM word is read as hundredths and shown with one decimal: 2665 is 26.65, shown as 26.7.
    QCOMPARE(decode(registers({{REG_VALVE_PWM, r6}})).status.pwmText, text);
}

void TestStatusDecode::controlState_data() {
    QTest::addColumn<int>("r5");
    QTest::addColumn<QString>("text");
    // The control state word is shown as its signed decimal value, with no lookup table.
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("7") << 7 << "7";
    QTest::newRow("-3") << -3 << "-3";
    // -32768 shows that the word is taken as signed.
    QTest::newRow("lowest") << -32768 << "-32768";
}

void TestStatusDecode::controlState() {
    QFETCH(int, r5);
    QFETCH(QString, text);
    const NodeStatus s = decode(registers({{REG_CONTROL_STATE, r5}})).status;
    QCOMPARE(s.controlStateText, text);
    // For a controller the log text equals the screen text; modeTexts shows them differ for a
    // sensor, n/a against N/A.
    QCOMPARE(s.controlStateLogText, text);
}

void TestStatusDecode::externalTemperature_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("r8");
    QTest::addColumn<QString>("celsius");
    QTest::addColumn<QString>("fahrenheit");
    QTest::addColumn<float>("plot");
    // -12.34 x 1.8 + 32 = 9.788, shown as 9.79; the plot takes the metric value.
    QTest::newRow("with input") << true << -1234 << "-12.34"
                                << "9.79" << -12.34f;
    QTest::newRow("with input at 0") << true << 0 << "0.00"
                                     << "32.00" << 0.0f;
    QTest::newRow("with input at -40") << true << -4000 << "-40.00"
                                       << "-40.00" << -40.0f;
    // Without the input register 8 is not read; whatever the buffer holds is not decoded.
    QTest::newRow("without input") << false << 2500 << "N/A"
                                   << "N/A" << -40.0f;
    // Even a zero word is not decoded without the input, and the plot gets -40.0 instead of a
    // reading.
    QTest::newRow("without input, zero word") << false << 0 << "N/A"
                                              << "N/A" << -40.0f;
}

void TestStatusDecode::externalTemperature() {
    QFETCH(bool, present);
    QFETCH(int, r8);
    QFETCH(QString, celsius);
    QFETCH(QString, fahrenheit);
    QFETCH(float, plot);
    // controller(present) sets only the external-input flag; mode and caches keep their defaults.
    const DecodedStatus d = decode(registers({{REG_EXT_TEMP, r8}}), controller(present));
    QCOMPARE(d.status.extTempText, celsius);
    QCOMPARE(d.status.extTempFText, fahrenheit);
    QCOMPARE(d.plot.extTemp, plot);
}

void TestStatusDecode::systemState_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("log");
    // Codes 0, 1 and 2 all read Normal; codes with no text of their own, such as 5, 7, 10 and -1,
    // give Undefined state.
    QTest::newRow("0") << 0 << "Normal"
                       << "Normal";
    QTest::newRow("1") << 1 << "Normal"
                       << "Normal";
    QTest::newRow("2") << 2 << "Normal"
                       << "Normal";
    QTest::newRow("3") << 3 << "Valve active clean mode"
                       << "Valve active clean mode";
    QTest::newRow("4") << 4 << "Valve passive clean mode"
                       << "Valve passive clean mode";
    QTest::newRow("5") << 5 << "Undefined state"
                       << "Undefined state";
    QTest::newRow("6") << 6 << "Safety mode"
                       << "Safety mode";
    QTest::newRow("7") << 7 << "Undefined state"
                       << "Undefined state";
    // The screen and log wordings differ only for codes 8 and 9, so both texts are compared on
    // every row.
    QTest::newRow("8") << 8 << "Shut off mode"
                       << "Shutoff mode";
    QTest::newRow("9") << 9 << "Manufacturing test mode"
                       << "Manufacturing testing mode";
    QTest::newRow("10") << 10 << "Undefined state"
                        << "Undefined state";
    QTest::newRow("-1") << -1 << "Undefined state"
                        << "Undefined state";
}

void TestStatusDecode::systemState() {
    QFETCH(int, code);
    QFETCH(QString, screen);
    QFETCH(QString, log);
    const NodeStatus s = decode(registers({{REG_SYSTEM_STATE, code}})).status;
    QCOMPARE(s.systemStateText, screen);
    QCOMPARE(s.systemStateLogText, log);
}

void TestStatusDecode::powerSource_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Anything outside 0..2, including negative words, maps to Unknown.
    QTest::newRow("0") << 0 << "24VDC";
    QTest::newRow("1") << 1 << "24VAC";
    QTest::newRow("2") << 2 << "12VDC";
    QTest::newRow("3") << 3 << "Unknown";
    QTest::newRow("-1") << -1 << "Unknown";
}

void TestStatusDecode::powerSource() {
    QFETCH(int, code);
    QFETCH(QString, text);
    // The decode keeps only the raw word; the text is derived afterwards by powerSourceText, the
    // same function that shows a stored node entry in storePowerSource.
    QCOMPARE(powerSourceText(decode(registers({{REG_POWER_SOURCE, code}})).powerSourceWord), text);
}

void TestStatusDecode::alarms_data() {
    QTest::addColumn<int>("alarmWord");
    QTest::addColumn<QString>("alarmText");
    QTest::addColumn<QString>("notificationList");

    // With no listed bit set the alarm text is empty and the notification list is a single dash.
    QTest::newRow("none") << 0 << ""
                          << "-";
    // Each long alarm text ends in a full stop and one blank. Each notification ends in a
    // semicolon, and every one after the first is joined with a plus.
    QTest::newRow("bit 0") << 0x0001 << "EEPROM Error. "
                           << "EEPROM error;";
    QTest::newRow("bit 1") << 0x0002
                           << "Power Configuration Fault. System May be Working With Previous Configuration. "
                           << "Power configuration fault;";
    QTest::newRow("bit 2") << 0x0004 << "High input voltage. "
                           << "High input voltage;";
    // Bit 3 carries two alarms, the secondary external temperature first; its long text has no
    // trailing blank, so the next long text follows without one.
    QTest::newRow("bit 3") << 0x0008
                           << "Secondary External Temp. not within Sensor Range.Pressure below Range. "
                           << "Secondary external temperature not within sensor range;+Pressure below range;";
    QTest::newRow("bit 4") << 0x0010 << "Pressure above Range. "
                           << "Pressure above range;";
    QTest::newRow("bit 5") << 0x0020 << "Internal Temp. not within Sensor Range. "
                           << "Internal temperature not within sensor range;";
    QTest::newRow("bit 6") << 0x0040 << "Primary External Temp. not within Sensor Range. "
                           << "Primary external temperature not within sensor range;";
    // Bit 7's notification begins with a blank, and it keeps that blank wherever it appears,
    // including right after a plus.
    QTest::newRow("bit 7") << 0x0080 << "Temperature difference Error. "
                           << " Temperature difference error;";
    QTest::newRow("bit 10") << 0x0400 << "PWM toggle. "
                            << "PWM toggle;";
    QTest::newRow("bit 11") << 0x0800 << "Low input voltage. "
                            << "Low input voltage;";
    QTest::newRow("bit 12") << 0x1000 << "RAM failed. "
                            << "RAM failed;";

    // Bits nothing tests, alone and together, also with bit 15 making the word negative.
    QTest::newRow("bit 8") << 0x0100 << ""
                           << "-";
    QTest::newRow("bit 9") << 0x0200 << ""
                           << "-";
    QTest::newRow("bit 13") << 0x2000 << ""
                            << "-";
    QTest::newRow("bit 14") << 0x4000 << ""
                            << "-";
    QTest::newRow("bit 15") << 0x8000 << ""
                            << "-";
    QTest::newRow("bits 8, 9, 13-15") << 0xE300 << ""
                                      << "-";
    // Bit 15 does not disturb the other bits: 0x9000 still reports bit 12 alone.
    QTest::newRow("bit 15 with bit 12") << 0x9000 << "RAM failed. "
                                        << "RAM failed;";

    // Combinations the logs order.
    QTest::newRow("bits 0 and 7") << 0x0081 << "EEPROM Error. Temperature difference Error. "
                                  << "EEPROM error;+ Temperature difference error;";
    QTest::newRow("bits 1 and 4") << 0x0012
                                  << "Power Configuration Fault. System May be Working With Previous "
                                     "Configuration. Pressure above Range. "
                                  << "Power configuration fault;+Pressure above range;";
    QTest::newRow("bits 3 and 4")
        << 0x0018
        << "Secondary External Temp. not within Sensor Range.Pressure below Range. "
           "Pressure above Range. "
        << "Secondary external temperature not within sensor range;+Pressure below range;"
           "+Pressure above range;";
    // The high byte is not listed in bit order: low voltage, RAM, then PWM toggle.
    QTest::newRow("bits 10, 11, 12") << 0x1C00 << "Low input voltage. RAM failed. PWM toggle. "
                                     << "Low input voltage;+RAM failed;+PWM toggle;";
    // Across the byte boundary the low byte's alarm still comes first.
    QTest::newRow("bits 7 and 10") << 0x0480 << "Temperature difference Error. PWM toggle. "
                                   << " Temperature difference error;+PWM toggle;";
    // With all sixteen bits set (word -1) each known alarm is listed once, in the same order as
    // the pairs above, and the unlisted bits add nothing.
    QTest::newRow("every bit")
        << 0xFFFF
        << "EEPROM Error. "
           "Power Configuration Fault. System May be Working With Previous Configuration. "
           "High input voltage. "
           "Secondary External Temp. not within Sensor Range."
           "Pressure below Range. "
           "Pressure above Range. "
           "Internal Temp. not within Sensor Range. "
           "Primary External Temp. not within Sensor Range. "
           "Temperature difference Error. "
           "Low input voltage. "
           "RAM failed. "
           "PWM toggle. "
        << "EEPROM error;+Power configuration fault;+High input voltage;"
           "+Secondary external temperature not within sensor range;+Pressure below range;"
           "+Pressure above range;+Internal temperature not within sensor range;"
           "+Primary external temperature not within sensor range;"
           "+ Temperature difference error;+Low input voltage;+RAM failed;+PWM toggle;";
}

void TestStatusDecode::alarms() {
    QFETCH(int, alarmWord);
    QFETCH(QString, alarmText);
    QFETCH(QString, notificationList);

    // Splits the signed word into high and low bytes; decodeAlarms works on the two bytes, not on
    // the word.
    const AlarmWord w = AlarmWord::fromRegister(word(alarmWord));
    const AlarmTexts texts = decodeAlarms(w.high, w.low);
    QCOMPARE(texts.alarmText, alarmText);
    QCOMPARE(texts.notificationList, notificationList);

    // The status read decodes register 3 the same way.
    const NodeStatus s = decode(registers({{REG_ALARM_WORD, alarmWord}})).status;
    QCOMPARE(s.alarmText, alarmText);
    QCOMPARE(s.notificationList, notificationList);
}

void TestStatusDecode::alarmWordBytes() {
    // The high byte stays 0..255 when bit 15 makes the word negative.
    const AlarmWord w = AlarmWord::fromRegister(word(0x9C81));
    // 0x9C81 is negative as a signed word, yet the bytes come out 0x9C and 0x81, not
    // sign-extended.
    QCOMPARE(int(w.high), 0x9C);
    QCOMPARE(int(w.low), 0x81);
    // -1 gives 255 in both bytes, every bit set.
    const AlarmWord all = AlarmWord::fromRegister(-1);
    QCOMPARE(int(all.high), 255);
    QCOMPARE(int(all.low), 255);
}

// The texts that depend on the device mode and on the node's set point and flood superheat caches.
void TestStatusDecode::modeTexts_data() {
    QTest::addColumn<ModeSetting>("deviceMode");
    QTest::addColumn<QString>("targetSH");
    QTest::addColumn<QString>("floodSH");
    QTest::addColumn<QString>("controlState");
    QTest::addColumn<QString>("controlStateLog");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("targetF");
    QTest::addColumn<QString>("floodF");

    // 5 x 1.8 = 9.0 and 2 x 1.8 = 3.6, both with one decimal in degF, while the set point text
    // stays as the cache holds it.
    QTest::newRow("controller") << kControl << "5.00"
                                << "2.00"
                                << "3"
                                << "3"
                                << "5.00"
                                << "9.0"
                                << "3.6";
    // A negative flood value converts too: -2.5 x 1.8 = -4.5, and 6.5 x 1.8 = 11.7.
    QTest::newRow("controller, negative flood") << kControl << "6.5"
                                                << "-2.50"
                                                << "3"
                                                << "3"
                                                << "6.5"
                                                << "11.7"
                                                << "-4.5";
    // Degree F differences round half away from zero: 0.25 x 1.8 = 0.45.
    QTest::newRow("controller, half") << kControl << "0.25"
                                      << "0.25"
                                      << "3"
                                      << "3"
                                      << "0.25"
                                      << "0.5"
                                      << "0.5";
    // Only a sensor is decoded as one; a node whose mode was never read is decoded as a controller.
    QTest::newRow("mode never read") << ModeSetting::Unread << "5.00"
                                     << "2.00"
                                     << "3"
                                     << "3"
                                     << "5.00"
                                     << "9.0"
                                     << "3.6";
    // A sensor shows n/a on screen and N/A in the log. Its degF set point is left as the previous
    // status had it, empty here because decode passes a default NodeStatus.
    QTest::newRow("sensor") << kSensor << "5.00"
                            << "2.00"
                            << "n/a"
                            << "N/A"
                            << "n/a"
                            << ""
                            << "N/A";
    // A cache that holds no number gives "N/A" in the texts derived from it, not an error; the set
    // point text itself stays the cache's text.
    QTest::newRow("target never read") << kControl << ""
                                       << "2.00"
                                       << "3"
                                       << "3"
                                       << ""
                                       << "N/A"
                                       << "3.6";
    // Each cache is parsed on its own, so an empty flood cache gives N/A only in its own degF
    // text.
    QTest::newRow("flood never read") << kControl << "5.00"
                                      << ""
                                      << "3"
                                      << "3"
                                      << "5.00"
                                      << "9.0"
                                      << "N/A";
    QTest::newRow("both hold words") << kControl << "abc"
                                     << "x1"
                                     << "3"
                                     << "3"
                                     << "abc"
                                     << "N/A"
                                     << "N/A";
    // A number followed by letters or a unit is not accepted as a number.
    QTest::newRow("number with trailing text") << kControl << "5abc"
                                               << "2 K"
                                               << "3"
                                               << "3"
                                               << "5abc"
                                               << "N/A"
                                               << "N/A";
    // Blanks on either side of a number are accepted, and the set point text keeps them.
    QTest::newRow("blanks around a number") << kControl << " 5 "
                                            << " 2 "
                                            << "3"
                                            << "3"
                                            << " 5 "
                                            << "9.0"
                                            << "3.6";
    // For a sensor the caches are not used, so empty caches give the same texts as filled ones.
    QTest::newRow("sensor with empty caches") << kSensor << ""
                                              << ""
                                              << "n/a"
                                              << "N/A"
                                              << "n/a"
                                              << ""
                                              << "N/A";
}

void TestStatusDecode::modeTexts() {
    QFETCH(ModeSetting, deviceMode);
    QFETCH(QString, targetSH);
    QFETCH(QString, floodSH);
    QFETCH(QString, controlState);
    QFETCH(QString, controlStateLog);
    QFETCH(QString, target);
    QFETCH(QString, targetF);
    QFETCH(QString, floodF);

    // The external input is off; only the mode and the two caches vary between rows.
    const NodeCacheView node{false, deviceMode, targetSH, floodSH};
    // Control state 3 lets a controller row show "3", while a sensor row shows n/a whatever the
    // word.
    const NodeStatus s = decode(registers({{REG_CONTROL_STATE, 3}}), node).status;
    QCOMPARE(s.controlStateText, controlState);
    QCOMPARE(s.controlStateLogText, controlStateLog);
    QCOMPARE(s.targetSHText, target);
    QCOMPARE(s.targetSHFText, targetF);
    QCOMPARE(s.floodSHFText, floodF);
}

void TestStatusDecode::sensorKeepsTargetFahrenheit() {
    // A sensor's read leaves the degF set point of the read before it; every other field is refreshed.
    NodeStatus before;
    before.targetSHFText = QStringLiteral("9.0");
    before.controlStateText = QStringLiteral("3");
    before.alarmText = QStringLiteral("RAM failed. ");
    before.notificationList = QStringLiteral("RAM failed;");
    // The sensor read passes empty caches, so the 9.0 found afterwards can only have been kept
    // from the status before.
    const NodeStatus s =
        decodeStatus(registers({{REG_PRESSURE_ABS, 1861}}), {false, kSensor, QString(), QString()}, before)
            .status;
    QCOMPARE(s.targetSHFText, QStringLiteral("9.0"));
    QCOMPARE(s.controlStateText, QStringLiteral("n/a"));
    // The alarm word was left 0, so the previous alarm texts are replaced by the empty text and
    // the dash.
    QCOMPARE(s.alarmText, QString());
    QCOMPARE(s.notificationList, QStringLiteral("-"));
    QCOMPARE(s.pressureText, QStringLiteral("84.77"));

    // A controller's read replaces it.
    const NodeStatus c =
        decodeStatus(StatusRegisters{}, controller(false, QStringLiteral("2")), before).status;
    QCOMPARE(c.targetSHFText, QStringLiteral("3.6"));
}

void TestStatusDecode::plotSample_data() {
    QTest::addColumn<ModeSetting>("deviceMode");
    QTest::addColumn<QString>("targetSH");
    QTest::addColumn<float>("target");
    // The plot's set point is the parsed cache in K; a sensor, or a cache that holds no number,
    // plots 0.
    QTest::newRow("controller") << kControl << "5.5" << 5.5f;
    QTest::newRow("sensor") << kSensor << "5.5" << 0.0f;
    QTest::newRow("controller without set point") << kControl << "" << 0.0f;
}

void TestStatusDecode::plotSample() {
    QFETCH(ModeSetting, deviceMode);
    QFETCH(QString, targetSH);
    QFETCH(float, target);
    // The sample carries the values of the rounded texts, in metric units.
    const StatusRegisters regs = registers({{REG_PRESSURE_ABS, 1861},
                                            {REG_EVAP_TEMP, -512},
                                            {REG_CALC_SUPERHEAT, 734},
                                            {REG_VALVE_PWM, 2665},
                                            {REG_EXT_TEMP, 1999}});
    // The external input is on, so register 8 is decoded; PlotSample has no flood field, so the
    // flood cache does not reach the plot.
    const PlotSample p = decode(regs, {true, deviceMode, targetSH, QStringLiteral("1")}).plot;
    QCOMPARE(p.pressure, 84.77f);
    // -512 hundredths gives -5.12, 734 gives 7.34, and the PWM value is the rounded 26.7, not
    // 26.65.
    QCOMPARE(p.evapTemp, -5.12f);
    QCOMPARE(p.calcSH, 7.34f);
    QCOMPARE(p.pwm, 26.7f);
    QCOMPARE(p.extTemp, 19.99f);
    QCOMPARE(p.targetSH, target);
}

void TestStatusDecode::cacheViewReadsNodeEntry() {
    // Node 3 reads node 3's entry, the two settings in K as the cache shows them.
    CommunicationModule& m = mod();
    // nodeForUpdate gives a writable entry, while NodeCacheView::of takes a plain node number.
    NodeEntry& entry = m.nodeForUpdate(NodeNumber(3));
    entry.extTempPresent = true;
    entry.mode = ModeSetting::Sensor;
    entry.targetSH = Superheat::ofKelvin(4.0);
    entry.floodSH = Superheat::ofKelvin(1.5);
    const NodeCacheView v = NodeCacheView::of(m, 3);
    QVERIFY(v.extTempPresent);
    QCOMPARE(v.mode, kSensor);
    // A setting of 4.0 K is shown as "4" and 1.5 as "1.5": whole values lose their decimals.
    QCOMPARE(v.targetSH, QStringLiteral("4"));
    QCOMPARE(v.floodSH, QStringLiteral("1.5"));
    // Node 2 was not written after the reset, so it has no external input; node 0 comes back with
    // the mode Unread.
    QVERIFY(!NodeCacheView::of(m, 2).extTempPresent);
    QCOMPARE(NodeCacheView::of(m, 0).mode, ModeSetting::Unread);
}

void TestStatusDecode::storePowerSource() {
    CommunicationModule& m = mod();
    // Arguments are module, node and word. Only the named node changes, and its unset neighbours
    // show an empty text, not the Unknown that a decoded out-of-range word gives.
    zelk::storePowerSource(m, 2, 1);
    QCOMPARE(powerSourceText(m.node(NodeNumber(2)).powerSourceWord), QStringLiteral("24VAC"));
    QCOMPARE(powerSourceText(m.node(NodeNumber(1)).powerSourceWord), QString());
    QCOMPARE(powerSourceText(m.node(NodeNumber(3)).powerSourceWord), QString());
    // Node 249 is still stored; nodeZeroTouchesNothing shows that 250 is not.
    zelk::storePowerSource(m, 249, 2);
    QCOMPARE(powerSourceText(m.node(NodeNumber(249)).powerSourceWord), QStringLiteral("12VDC"));
}

void TestStatusDecode::publishPlotSample() {
    CommunicationModule& m = mod();
    // Marks nodes 1 to 5 as current, so the test can see which flags publishPlotSample clears.
    for (int i = 0; i < 5; ++i)
        m.nodeForUpdate(NodeNumber(i + 1)).plotIsCurrent = true;
    // Values in the order calcSH, evapTemp, targetSH, pwm, pressure, extTemp, matching the checks
    // that read them back.
    const PlotSample sample{1.5f, -5.0f, 5.0f, 26.7f, 84.77f, -40.0f};
    // Node 2 is the node read, out of the first three nodes.
    zelk::publishPlotSample(m, 2, 3, sample);

    // Only the node read is announced among the listed nodes; entries beyond them are not touched.
    QCOMPARE(m.node(NodeNumber(1)).plotIsCurrent, false);
    QCOMPARE(m.node(NodeNumber(2)).plotIsCurrent, true);
    QCOMPARE(m.node(NodeNumber(3)).plotIsCurrent, false);
    QCOMPARE(m.node(NodeNumber(4)).plotIsCurrent, true);
    QCOMPARE(m.node(NodeNumber(2)).plot.calcSH, 1.5f);
    QCOMPARE(m.node(NodeNumber(2)).plot.evapTemp, -5.0f);
    QCOMPARE(m.node(NodeNumber(2)).plot.targetSH, 5.0f);
    QCOMPARE(m.node(NodeNumber(2)).plot.pwm, 26.7f);
    QCOMPARE(m.node(NodeNumber(2)).plot.pressure, 84.77f);
    QCOMPARE(m.node(NodeNumber(2)).plot.extTemp, -40.0f);
    // Nodes whose flag was only cleared keep their empty plots.
    QCOMPARE(m.node(NodeNumber(1)).plot.calcSH, 0.0f);
    QCOMPARE(m.node(NodeNumber(3)).plot.calcSH, 0.0f);
}

void TestStatusDecode::nodeZeroTouchesNothing() {
    CommunicationModule& m = mod();
    // Some state is set first, so that a stray write would show as a difference.
    m.nodeForUpdate(NodeNumber(1)).plotIsCurrent = true;
    m.nodeForUpdate(NodeNumber(2)).plotIsCurrent = true;
    m.nodeForUpdate(NodeNumber(1)).powerSourceWord = 0;
    // A full copy of the module, which every entry is compared against afterwards.
    const CommunicationModule before = m;

    // 0, -1 and 250 lie outside the node numbers these functions write to, so each call must leave
    // every entry as it was.
    for (int node : {0, -1, 250}) {
        zelk::publishPlotSample(m, node, 2, PlotSample{1, 2, 3, 4, 5, 6});
        zelk::storePowerSource(m, node, 3);
    }
    // Walks every entry of the node array, node numbers 1 through kSize.
    for (int i = 0; i < NodeArray<bool>::kSize; ++i) {
        QCOMPARE(m.node(NodeNumber(i + 1)).plotIsCurrent, before.node(NodeNumber(i + 1)).plotIsCurrent);
        QCOMPARE(m.node(NodeNumber(i + 1)).plot.calcSH, before.node(NodeNumber(i + 1)).plot.calcSH);
        QCOMPARE(m.node(NodeNumber(i + 1)).plot.extTemp, before.node(NodeNumber(i + 1)).plot.extTemp);
        QCOMPARE(powerSourceText(m.node(NodeNumber(i + 1)).powerSourceWord),
                 powerSourceText(before.node(NodeNumber(i + 1)).powerSourceWord));
    }
}

QTEST_GUILESS_MAIN(TestStatusDecode)
#include "tst_statusdecode.moc"
