#include "plots/PlotConsole.h"

#include "console/frmMain.h"
#include "link/CommunicationModule.h"
#include "platform/Forms.h"

#include <QComboBox>

namespace zelk::PlotConsole {

AxisLimits axisLimits() {
    const frmMain* console = Forms::ifLoaded<frmMain>();
    return console ? console->axisLimits : AxisLimits{};
}

void setAxisLimits(const AxisLimits& limits) {
    if (frmMain* console = Forms::ifLoaded<frmMain>())
        console->axisLimits = limits;
}

float C_to_F() {
    const frmMain* console = Forms::ifLoaded<frmMain>();
    return console ? console->C_to_F() : UnitsView{}.C_to_F;
}

float kPa_bar_psi() {
    const frmMain* console = Forms::ifLoaded<frmMain>();
    return console ? console->kPa_bar_psi() : UnitsView{}.kPa_bar_psi;
}

int nodeNumber() {
    const frmMain* console = Forms::ifLoaded<frmMain>();
    return console ? console->nodeNumber : mod().nodeCount;
}

QString refreshText() {
    const frmMain* console = Forms::ifLoaded<frmMain>();
    return console ? console->cboStatusrefresh->currentText() : QStringLiteral("1");
}

} // namespace zelk::PlotConsole
