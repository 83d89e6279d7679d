/*
 * Each accessor reads the console's value through navigation() and, when that comes back empty,
 * falls back to a default: default AxisLimits or UnitsView factors, the node table's count, or
 * "1".
 */
#include "plots/PlotConsole.h"

#include "link/CommunicationModule.h"
#include "link/Navigation.h"

namespace zelk::PlotConsole {

AxisLimits axisLimits() {
    return navigation().consoleAxisLimits().value_or(AxisLimits{});
}

void setAxisLimits(const AxisLimits& limits) {
    navigation().setConsoleAxisLimits(limits);
}

float C_to_F() {
    return navigation().consoleC_to_F().value_or(UnitsView{}.C_to_F);
}

float kPa_bar_psi() {
    return navigation().consoleKPa_bar_psi().value_or(UnitsView{}.kPa_bar_psi);
}

int nodeCountAtLoad() {
    return navigation().consoleNodeCountAtLoad().value_or(mod().nodeCount);
}

QString refreshText() {
    return navigation().consoleRefreshRateText().value_or(QStringLiteral("1"));
}

} // namespace zelk::PlotConsole
