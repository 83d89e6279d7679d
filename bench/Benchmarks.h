#pragma once

#include "Table.h"

namespace zelk::bench {

// How often each measure is repeated; every figure in the table is the min / median / max of these.
struct Options {
    int repeats = 15;
};

// The master against a bare libmodbus loop on the simulated line.
void benchMaster(const Options& options, Table& table);
// The trend window's paint and its sample-to-repaint pass against a frame.
void benchTrend(const Options& options, Table& table);
// A site of 247 controllers against one of 3: list procedures, console load, poll and survey ticks.
void benchSite(const Options& options, Table& table);

// Reports progress on standard error, so standard output holds only the table.
void progress(const QString& text);

} // namespace zelk::bench
