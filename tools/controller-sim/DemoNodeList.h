#pragma once

#include <QByteArray>
#include <QString>

namespace zelk::sim {

class SimLine;

// The line's controllers as a node list file the program imports (File > Import), so a demo fills
// its node database without a discovery over all 247 device IDs. The simulator writes the file with
// its own writer and knows only what the line holds: node n is the n-th device ID in rising order,
// its serial the text a discovery reads from registers 69-71, its remark "Demo n".
// The bytes: a 67-character header and one row per controller, each line ended by CR LF.
QByteArray demoNodeListBytes(const SimLine& line);
// Writes those bytes to path, replacing what it held; false when the file cannot be written.
bool writeDemoNodeList(const SimLine& line, const QString& path);

} // namespace zelk::sim
