#pragma once

#include "units/DisplayUnits.h"

#include <QString>

// What the plot windows read from the console and write back to it: the axis limits, the display
// factors, the node count the console works with and the refresh period. The console owns these;
// while it is not loaded they read as the console's start values and writes go nowhere.
namespace zelk::PlotConsole {

AxisLimits axisLimits();
void setAxisLimits(const AxisLimits& limits);
float C_to_F();
float kPa_bar_psi();
// The node count as the console's last load found it; the node table's count while there is no console.
int nodeCountAtLoad();
// The text of the console's refresh period box.
QString refreshText();

} // namespace zelk::PlotConsole
