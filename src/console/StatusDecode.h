#pragma once

#include "link/NodeValues.h"
#include "link/PlotSample.h"
#include "link/RegisterMap.h"

#include <QString>
#include <QtGlobal>
#include <array>

// The console's measurement step without the wire: the words of one status read turned into the
// texts the Status page and the data logs show, the alarm texts, the power source and the sample for
// the trend window. The request itself belongs to the console window, which hands the words here.
namespace zelk {

struct CommunicationModule;

// The words of one status read, registers 0..8. A node without the external temperature input is
// read as 8 words; its register 8 stays 0 and is never decoded.
struct StatusRegisters {
    std::array<qint16, 9> words{};

    qint16 operator[](Register reg) const { return words[static_cast<std::size_t>(reg)]; }
    void set(Register reg, qint16 value) { words[static_cast<std::size_t>(reg)] = value; }

    // The block one status read requests: 9 registers with the external input, else 8.
    static RegisterBlock requestFor(bool extTempPresent) {
        return extTempPresent ? StatusBlockWithExtTemp : StatusBlock;
    }
};

// Register 3 as its two bytes, both 0..255 also when bit 15 makes the word negative.
struct AlarmWord {
    quint8 high = 0;
    quint8 low = 0;

    static AlarmWord fromRegister(qint16 reg) {
        const auto bits = static_cast<quint16>(reg);
        return {static_cast<quint8>(bits >> 8), static_cast<quint8>(bits & 0xFF)};
    }
    bool isSet(AlarmBit bit) const {
        const int n = static_cast<int>(bit);
        return ((((high << 8) | low) >> n) & 1) != 0;
    }
};

struct AlarmTexts {
    QString alarmText;        // the long text for the screen; empty when no alarm
    QString notificationList; // the short texts for the logs, joined by "+"; "-" when no alarm
};

// The alarm word in the fixed order the screen and the logs list it. Bit 3 gives both
// the secondary external temperature and the pressure-below-range texts; bits 8, 9 and 13-15 give
// nothing.
AlarmTexts decodeAlarms(quint8 high, quint8 low);
inline AlarmTexts decodeAlarms(AlarmWord word) {
    return decodeAlarms(word.high, word.low);
}

// The texts of the last successful status read, for the Status page and the CSV rows. Each read
// overwrites them field by field; a field a read does not refresh keeps its earlier text.
struct NodeStatus {
    QString pressureText;        // gauge kPa, "#0.00"
    QString pressurePsiText;     // gauge psi, "#0.00"
    QString evapTempText;        // degC, "#0.00"
    QString evapTempFText;       // degF, "#0.00"
    QString calcSHText;          // K, "#0.00"
    QString calcSHFText;         // degF difference, "#0.00"
    QString pwmText;             // %, "#0.0"
    QString extTempText;         // degC, "#0.00"; "N/A" without the external input
    QString extTempFText;        // degF, "#0.00"; "N/A" without the external input
    QString systemStateText;     // screen wording
    QString systemStateLogText;  // log wording
    QString controlStateText;    // register 5; "n/a" for a sensor
    QString controlStateLogText; // "N/A" for a sensor
    QString targetSHText;        // the node's set point cache as it stands; "n/a" for a sensor
    QString targetSHFText;       // degF difference, "#0.0"; kept as it was for a sensor
    QString floodSHFText;        // degF difference, "#0.0"; "N/A" for a sensor
    QString alarmText;
    QString notificationList;

    bool operator==(const NodeStatus&) const = default;
};

// What the decoding reads from the node's entry of the per-node cache.
struct NodeCacheView {
    bool extTempPresent = false;
    ModeSetting mode = ModeSetting::Unread; // only a sensor is decoded as one
    QString targetSH;                       // set point in K, as superheatText gives it
    QString floodSH;                        // flood control superheat in K, as superheatText gives it

    // The entry of node number `node` (1..nodeCount) in the module's cache.
    static NodeCacheView of(const CommunicationModule& m, int node);
};

struct DecodedStatus {
    NodeStatus status;
    PlotSample plot;
    qint16 powerSourceWord = 0; // register 4, for the node's power source
};

// One successful read decoded. `previous` is the NodeStatus before the read; the one field a sensor's
// read does not refresh (targetSHFText) comes from it. A set point or flood superheat cache that holds
// no number gives "N/A" in the degF texts derived from it.
DecodedStatus decodeStatus(const StatusRegisters& regs, const NodeCacheView& node,
                           const NodeStatus& previous);

// The node's power source cache, written by every successful read. Node numbers outside 1..249
// (0 above all) touch nothing.
void storePowerSource(CommunicationModule& m, int node, qint16 powerSourceWord);

// Publishes node `node`'s sample to the trend window: its values, and plotIsCurrent set for it and
// cleared for every other node of 1..nodeCountAtLoad. Node numbers outside 1..249 touch nothing.
void publishPlotSample(CommunicationModule& m, int node, int nodeCountAtLoad, const PlotSample& sample);

} // namespace zelk
