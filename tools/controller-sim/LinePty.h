#pragma once

#include <QString>

namespace zelk::sim {

// A pseudo-terminal that stands for a serial line: raw bytes both ways at 9600 baud with two stop
// bits, both ends closed on exec. The slave side stays open with its creator, so the master side
// never reads end-of-file while the program under test has the port closed.
struct LinePty {
    int masterFd = -1;
    int slaveFd = -1;
    QString slavePath; // what the program opens as its serial port
    QString error;     // empty when both ends are open

    // Opens the pair; on failure error says why and nothing stays open.
    static LinePty open();
};

} // namespace zelk::sim
