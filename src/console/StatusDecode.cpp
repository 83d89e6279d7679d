/*
 * Turns the words of one status read into the texts, alarm lists and trend sample that the Status
 * page and the data logs use, and writes the power source and the sample into the per-node cache.
 * decodeStatus reads the node's cache only through a NodeCacheView and touches nothing itself. The
 * caller then hands the result's powerSourceWord to storePowerSource and its plot to
 * publishPlotSample, which both check the node number first.
 */
#include "console/StatusDecode.h"

#include "link/CommunicationModule.h"
#include "platform/Numbers.h"
#include "units/DisplayUnits.h"

namespace zelk {

namespace {

// One alarm: the bit tested in the alarm word, the screen text appended to alarmText and the log
// text joined into notificationList.
struct AlarmEntry {
    AlarmBit bit;
    const char* longText;
    const char* shortText;
};

// The order of the screen and of the logs, which is not the order of the bits. The pressure-below-range
// alarm has no bit of its own and is tested on bit 3 after the secondary external temperature, so that
// bit gives both texts. The texts are exactly those the screen and the logs carry, odd blanks
// included.
constexpr AlarmEntry kAlarms[] = {
    {AlarmBit::EepromError, "EEPROM Error. ", "EEPROM error;"},
    {AlarmBit::PowerConfigFault,
     "Power Configuration Fault. System May be Working With Previous Configuration. ",
     "Power configuration fault;"},
    {AlarmBit::HighInputVoltage, "High input voltage. ", "High input voltage;"},
    {AlarmBit::SecondaryExtTempOutOfRange, "Secondary External Temp. not within Sensor Range.",
     "Secondary external temperature not within sensor range;"},
    {AlarmBit::PressureBelowRange, "Pressure below Range. ", "Pressure below range;"},
    {AlarmBit::PressureAboveRange, "Pressure above Range. ", "Pressure above range;"},
    {AlarmBit::InternalTempOutOfRange, "Internal Temp. not within Sensor Range. ",
     "Internal temperature not within sensor range;"},
    {AlarmBit::PrimaryExtTempOutOfRange, "Primary External Temp. not within Sensor Range. ",
     "Primary external temperature not within sensor range;"},
    {AlarmBit::TempDifferenceError, "Temperature difference Error. ", " Temperature difference error;"},
    {AlarmBit::LowInputVoltage, "Low input voltage. ", "Low input voltage;"},
    {AlarmBit::RamFailed, "RAM failed. ", "RAM failed;"},
    {AlarmBit::PwmToggle, "PWM toggle. ", "PWM toggle;"},
};

// The notification list of a word with no alarm bit set; decodeAlarms also uses it to tell that no
// "+" is needed yet.
const QString kNone = QStringLiteral("-");
const QString kNotApplicable = QStringLiteral("n/a"); // the Status page's wording
const QString kNotAvailable = QStringLiteral("N/A");  // the logs' wording

// Every measured value goes through this text before any degF text is derived from it.
QString twoDecimals(double value) {
    return Num::format(value, QStringLiteral("#0.00"));
}

// A degF difference of a cached K text. The cache of a node whose settings were never read holds no
// number; the logs then show "N/A" rather than a made-up 0.
QString fahrenheitDifferenceText(const QString& kelvinText) {
    if (!Num::isNumeric(kelvinText))
        return kNotAvailable;
    return Num::format(Units::fahrenheitDifferenceOf(Num::val(kelvinText)), QStringLiteral("#0.0"));
}

// The trend sample takes the rounded displayed text, so the plot matches the screen.
float plotValue(const QString& text) {
    return static_cast<float>(Num::val(text));
}

bool isNodeNumber(int node) {
    return NodeNumber(node).inTable();
}

} // namespace

AlarmTexts decodeAlarms(quint8 high, quint8 low) {
    const AlarmWord word{high, low};
    AlarmTexts out{QString(), kNone};
    for (const AlarmEntry& alarm : kAlarms) {
        if (!word.isSet(alarm.bit))
            continue;
        out.alarmText += QLatin1String(alarm.longText);
        // Entries are appended in table order. With only the EEPROM and high input voltage bits
        // set, the lists read "EEPROM Error. High input voltage. " and "EEPROM error;+High input
        // voltage;".
        if (out.notificationList == kNone)
            out.notificationList = QLatin1String(alarm.shortText);
        else
            out.notificationList += QLatin1Char('+') + QLatin1String(alarm.shortText);
    }
    return out;
}

// The node number is not checked here; the caller passes one of 1..nodeCount.
NodeCacheView NodeCacheView::of(const CommunicationModule& m, int node) {
    const NodeEntry& entry = m.node(NodeNumber(node));
    return {entry.extTempPresent, entry.mode, superheatText(entry.targetSH), superheatText(entry.floodSH)};
}

DecodedStatus decodeStatus(const StatusRegisters& regs, const NodeCacheView& node,
                           const NodeStatus& previous) {
    DecodedStatus out;
    NodeStatus& s = out.status;
    // Starting from the previous texts is what keeps targetSHFText from the last read when the
    // node is a sensor.
    s = previous;

    // Each degF text is taken from the rounded text before it, not from the unrounded value.
    s.pressureText = twoDecimals(regs[REG_PRESSURE_ABS] / 10.0 - AtmosphericOffsetKpa);
    s.pressurePsiText = twoDecimals(Units::psiOfKpa(Num::val(s.pressureText)));
    // Hundredths of degC: a word of 1234 becomes "12.34", and degF is computed from 12.34, not
    // from the raw word.
    s.evapTempText = twoDecimals(regs[REG_EVAP_TEMP] / 100.0);
    s.evapTempFText = twoDecimals(Units::fahrenheitOf(Num::val(s.evapTempText)));
    s.calcSHText = twoDecimals(regs[REG_CALC_SUPERHEAT] / 100.0);
    s.calcSHFText = twoDecimals(Units::fahrenheitDifferenceOf(Num::val(s.calcSHText)));
    // Hundredths of a percent with one decimal: 4567 becomes "45.7".
    s.pwmText = Num::format(regs[REG_VALVE_PWM] / 100.0, QStringLiteral("#0.0"));

    // Without the input, register 8 was not requested, so it is not decoded and both texts read
    // "N/A".
    if (node.extTempPresent) {
        const double extTemp = regs[REG_EXT_TEMP] / 100.0;
        s.extTempText = twoDecimals(extTemp);
        s.extTempFText = twoDecimals(Units::fahrenheitOf(extTemp));
    } else {
        s.extTempText = kNotAvailable;
        s.extTempFText = kNotAvailable;
    }

    s.systemStateText = systemStateText(regs[REG_SYSTEM_STATE]);
    s.systemStateLogText = systemStateLogText(regs[REG_SYSTEM_STATE]);

    // A sensor has no set point or control state; the screen's and the logs' wordings differ only
    // in case.
    if (isSensor(node.mode)) {
        s.controlStateText = kNotApplicable;
        s.targetSHText = kNotApplicable;
        s.controlStateLogText = kNotAvailable;
        s.floodSHFText = kNotAvailable;
    } else {
        s.controlStateText = Num::format(static_cast<double>(regs[REG_CONTROL_STATE]), QStringLiteral("#0"));
        s.targetSHText = node.targetSH;
        s.targetSHFText = fahrenheitDifferenceText(s.targetSHText);
        s.controlStateLogText = s.controlStateText;
        s.floodSHFText = fahrenheitDifferenceText(node.floodSH);
    }

    // Splitting the word into bytes keeps both in 0..255 even when bit 15 makes it negative.
    const AlarmTexts alarms = decodeAlarms(AlarmWord::fromRegister(regs[REG_ALARM_WORD]));
    s.alarmText = alarms.alarmText;
    s.notificationList = alarms.notificationList;

    out.powerSourceWord = regs[REG_POWER_SOURCE];

    out.plot.calcSH = plotValue(s.calcSHText);
    out.plot.evapTemp = plotValue(s.evapTempText);
    out.plot.targetSH = plotValue(s.targetSHText);
    out.plot.pwm = plotValue(s.pwmText);
    out.plot.pressure = plotValue(s.pressureText);
    // With no external input, the trend's external temperature sits at -40.
    out.plot.extTemp = node.extTempPresent ? plotValue(s.extTempText) : -40.0f;
    return out;
}

void storePowerSource(CommunicationModule& m, int node, qint16 powerSourceWord) {
    if (!isNodeNumber(node))
        return;
    m.nodeForUpdate(NodeNumber(node)).powerSourceWord = powerSourceWord;
}

void publishPlotSample(CommunicationModule& m, int node, int nodeCountAtLoad, const PlotSample& sample) {
    if (!isNodeNumber(node))
        return;
    // Counts up from node 1 and stops at nodeCountAtLoad or at the first number the table rejects;
    // plotIsCurrent ends true only for `node`, and only if it lies in that range.
    for (int other = 1; other <= nodeCountAtLoad && NodeNumber(other).inTable(); ++other)
        m.nodeForUpdate(NodeNumber(other)).plotIsCurrent = other == node;
    // The sample is stored even when `node` lies beyond nodeCountAtLoad.
    m.nodeForUpdate(NodeNumber(node)).plot = sample;
}

} // namespace zelk
