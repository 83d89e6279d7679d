/*
 * Builds the Status page's eighteen texts for one node from its decoded status and a snapshot of
 * its cache entry, in the chosen display units. NodeInfoView::of turns the cached numbers into the
 * texts the page shows. statusPageOf combines both views and decides whether the advanced page
 * stays available. clearedStatusPage gives the page after a missed poll.
 */
#include "console/StatusDisplay.h"

#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"
#include "units/DisplayUnits.h"

namespace zelk {

namespace {

const QString kOneDecimal = QStringLiteral("#0.0");
const QString kTwoDecimals = QStringLiteral("#0.00");

// A temperature of a degC text as shown: converted to degF in IMP, else the text formatted again
// (a text that holds no number stays as it is).
QString temperature(const QString& celsiusText, bool imperial) {
    // The metric branch keeps the value but formats it again, so "12.3" reads "12.30".
    return imperial ? Num::format(Units::fahrenheitOf(Num::val(celsiusText)), kTwoDecimals)
                    : Num::format(celsiusText, kTwoDecimals);
}

} // namespace

NodeInfoView NodeInfoView::of(const CommunicationModule& m, int node) {
    const NodeEntry& entry = m.node(NodeNumber(node));
    NodeInfoView v;
    v.extTempPresent = entry.extTempPresent;
    v.refrigerantName = refrigerantText(entry.refrigerant);
    v.powerSource = powerSourceText(entry.powerSourceWord);
    v.serialNumber = entry.serialNumber;
    v.firmwareVersion = entry.firmwareVersion;
    v.mode = entry.mode;
    v.controlScheme = controlSchemeText(entry.controlScheme);
    v.bootloaderType = static_cast<qint16>(entry.bootloaderType);
    v.comType = static_cast<qint16>(entry.comType);
    return v;
}

// Any value that matches none of the three cases shows "Unknown".
QString bootloaderKindText(qint16 bootloaderType) {
    switch (static_cast<BootloaderType>(bootloaderType)) {
    case BootloaderType::Plain9600:
        return QStringLiteral("Normal");
    case BootloaderType::Encrypted9600:
    case BootloaderType::Encrypted38400:
        return QStringLiteral("Advanced");
    }
    return QStringLiteral("Unknown");
}

// A type that is not a known line settings type shows "Unknown" instead of a short text.
QString comPortSettingsText(qint16 comType) {
    return isComSettingsType(comType) ? comSettingsShortText(comType) : QStringLiteral("Unknown");
}

StatusPageView statusPageOf(const NodeStatus& s, const NodeInfoView& node, std::optional<UnitSystem> units) {
    // With no units chosen both flags stay false, so the page shows the decoded metric values, as
    // SI1 does.
    const bool imperial = units == UnitSystem::IMP;
    const bool bar = units == UnitSystem::SI2;

    StatusPageView view;
    StatusPage& p = view.page;
    p.controlStateLabel = s.controlStateText;

    if (imperial) {
        // The degF set point is converted from the Kelvin text on each call, not taken from
        // targetSHFText.
        p.setPointLabel = Num::format(Units::fahrenheitDifferenceOf(Num::val(s.targetSHText)), kOneDecimal);
        p.pressureLabel = Num::format(s.pressurePsiText, kTwoDecimals);
        p.calculatedSuperheatLabel =
            Num::format(Units::fahrenheitDifferenceOf(Num::val(s.calcSHText)), kTwoDecimals);
    } else {
        p.setPointLabel = Num::format(s.targetSHText, kOneDecimal);
        // kPa keeps one decimal; bar needs two to show anything between whole bars.
        p.pressureLabel = bar ? Num::format(Units::barOfKpa(Num::val(s.pressureText)), kTwoDecimals)
                              : Num::format(s.pressureText, kOneDecimal);
        p.calculatedSuperheatLabel = Num::format(s.calcSHText, kTwoDecimals);
    }
    p.evapTempLabel = temperature(s.evapTempText, imperial);
    // Without the external input the page shows "N/A", whatever the stored text holds.
    p.externalTempLabel = node.extTempPresent ? temperature(s.extTempText, imperial) : QStringLiteral("N/A");

    p.valvePwmLabel = s.pwmText;
    p.systemStateLabel = s.systemStateText;
    p.alarmLabel = s.alarmText;

    p.refrigerantLabel = node.refrigerantName;
    p.powerSourceLabel = node.powerSource;
    p.serialNumberBox = node.serialNumber;
    p.firmwareVersionBox = node.firmwareVersion;
    p.deviceModeLabel = deviceModeText(node.mode);
    p.controlSchemeLabel = node.controlScheme;

    // This comes after the general assignments, so a sensor's set point and control scheme read
    // "n/a" in every unit system.
    if (isSensor(node.mode)) {
        p.setPointLabel = QStringLiteral("n/a");
        p.controlSchemeLabel = QStringLiteral("n/a");
        view.advancedPageAvailable = false;
    }

    // The hardware version is fixed text, not read from the node.
    p.hardwareVersionBox = QStringLiteral("G1.3x");
    p.bootloaderTypeLabel = bootloaderKindText(node.bootloaderType);
    p.lineSettingsLabel = comPortSettingsText(node.comType);
    return view;
}

// One dash per field, in the order StatusPage declares them.
StatusPage clearedStatusPage() {
    const QString dash = QStringLiteral("-");
    return {dash, dash, dash, dash, dash, dash, dash, dash, dash,
            dash, dash, dash, dash, dash, dash, dash, dash, dash};
}

} // namespace zelk
