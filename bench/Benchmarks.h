#pragma once

#include "Table.h"

namespace zelk::bench {

// How often each measure is repeated; every figure in the table is the min / median / max of these.
struct Options {
    int repeats = 15;
    // Busy work added to every request of the program's master, and to nothing else, so anyone can
    // see the master rows fail for a master this much slower (scripts/bench.sh --handicap-us N).
    int handicapUs = 0;
};

// The master against a bare libmodbus loop, both against a slave in a process of its own; and a fast
// discovery of an empty line against the same probes by a bare libmodbus loop.
void benchMaster(const Options& options, Table& table);
// The trend plot box's paints against plain painter loops that show the same, and the window's
// sample-to-repaint pass against a frame.
void benchTrend(const Options& options, Table& table);
// A site of 247 controllers against one of 3: list procedures, console load, poll and survey ticks.
void benchSite(const Options& options, Table& table);

// Reports progress on standard error, so standard output holds only the table.
void progress(const QString& text);

} // namespace zelk::bench
