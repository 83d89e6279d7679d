#include "console/StatusDisplay.h"

#include "console/DisplayUnits.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"

namespace zelk {

namespace {

const QString kOneDecimal = QStringLiteral("#0.0");
const QString kTwoDecimals = QStringLiteral("#0.00");

// A temperature of a degC text as shown: converted to degF in IMP, else the text formatted again
// (a text that holds no number stays as it is).
QString temperature(const QString& celsiusText, bool imperial) {
    return imperial ? Num::Format(Units::FahrenheitOf(Num::Val(celsiusText)), kTwoDecimals)
                    : Num::Format(celsiusText, kTwoDecimals);
}

} // namespace

NodeInfoView NodeInfoView::of(const CommunicationModule& m, int node) {
    const int i = node - 1;
    NodeInfoView v;
    v.extTempPresent = m.extTempPresent(i);
    v.refrigerantName = m.refrigerantName(i);
    v.powerSource = m.powerSource(i);
    v.serialNumber = m.serialNumber(i);
    v.firmwareVersion = m.firmwareVersion(i);
    v.deviceMode = m.deviceMode(i);
    v.controlScheme = m.controlScheme(i);
    v.bootloaderType = m.bootloaderType(i);
    v.comType = m.comType(i);
    return v;
}

QString BootloaderKindText(qint16 bootloaderType) {
    switch (static_cast<BootloaderType>(bootloaderType)) {
    case BootloaderType::Plain9600:
        return QStringLiteral("Normal");
    case BootloaderType::Encrypted9600:
    case BootloaderType::Encrypted38400:
        return QStringLiteral("Advanced");
    }
    return QStringLiteral("Unknown");
}

QString ComPortSettingsText(qint16 comType) {
    return IsComSettingsType(comType) ? ComSettingsShortText(comType) : QStringLiteral("Unknown");
}

StatusPageView StatusPageOf(const NodeStatus& s, const NodeInfoView& node, const QString& unitsText) {
    const bool imperial = unitsText == Units::kIMPText;
    const bool bar = unitsText == Units::kSI2Text;

    StatusPageView view;
    StatusPage& p = view.page;
    p.lblTargetPrss = s.controlStateText;

    if (imperial) {
        p.lblTargetSh = Num::Format(Units::FahrenheitDifferenceOf(Num::Val(s.targetSHText)), kOneDecimal);
        p.lblMeasurePrus = Num::Format(s.pressurePsiText, kTwoDecimals);
        p.lblCalSH = Num::Format(Units::FahrenheitDifferenceOf(Num::Val(s.calcSHText)), kTwoDecimals);
    } else {
        p.lblTargetSh = Num::Format(s.targetSHText, kOneDecimal);
        // kPa keeps one decimal; bar needs two to show anything between whole bars.
        p.lblMeasurePrus = bar ? Num::Format(Units::BarOfKpa(Num::Val(s.pressureText)), kTwoDecimals)
                               : Num::Format(s.pressureText, kOneDecimal);
        p.lblCalSH = Num::Format(s.calcSHText, kTwoDecimals);
    }
    p.lblMsgTemp = temperature(s.evapTempText, imperial);
    p.lblMsgSecondTemp = node.extTempPresent ? temperature(s.extTempText, imperial) : QStringLiteral("N/A");

    p.lblValvecommand = s.pwmText;
    p.lblSystemState = s.systemStateText;
    p.lblAlarm = s.alarmText;

    p.lblRefrigerant = node.refrigerantName;
    p.lblSupplyPower = node.powerSource;
    p.txtSerialNum = node.serialNumber;
    p.txtSoftware = node.firmwareVersion;
    p.lblDeviceMode = node.deviceMode;
    p.lblControlScheme = node.controlScheme;

    if (IsSensorMode(p.lblDeviceMode)) {
        p.lblTargetSh = QStringLiteral("n/a");
        p.lblControlScheme = QStringLiteral("n/a");
        view.advancedPageAvailable = false;
    }

    p.txtHardware = QStringLiteral("G1.3x");
    p.lblBootloaderType = BootloaderKindText(node.bootloaderType);
    p.lblComPortSettings = ComPortSettingsText(node.comType);
    return view;
}

StatusPage ClearedStatusPage() {
    const QString dash = QStringLiteral("-");
    return {dash, dash, dash, dash, dash, dash, dash, dash, dash,
            dash, dash, dash, dash, dash, dash, dash, dash, dash};
}

} // namespace zelk
