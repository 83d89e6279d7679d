#include "plots/PlotConsole.h"

#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "platform/Forms.h"

#include <QComboBox>

namespace zelk::PlotConsole {

AxisLimits axisLimits() {
    const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
    return console ? console->axisLimits() : AxisLimits{};
}

void setAxisLimits(const AxisLimits& limits) {
    if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
        console->setAxisLimits(limits);
}

float C_to_F() {
    const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
    return console ? console->C_to_F() : UnitsView{}.C_to_F;
}

float kPa_bar_psi() {
    const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
    return console ? console->kPa_bar_psi() : UnitsView{}.kPa_bar_psi;
}

int nodeNumber() {
    const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
    return console ? console->nodeCountAtLoad() : mod().nodeCount;
}

QString refreshText() {
    const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
    return console ? console->refreshRateText() : QStringLiteral("1");
}

} // namespace zelk::PlotConsole
