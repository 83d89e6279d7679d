#pragma once

#include <QString>
#include <QStringList>

// The text that names a node in the console's node selector, the plot window's node list and the
// batch windows' lists, and the way back from it to the node.
namespace zelk {

// The device ID with at least three digits ("007"), then "_" and at most the first 16 characters of
// the remark when there is one.
QString NodeItemText(int deviceId, const QString& remark);

// The device ID an item text stands for: its first three characters, which must be digits and make
// an ID of 1..247. Anything else gives 0, which no caller may address (it is the broadcast ID).
int DeviceIdOfItemText(const QString& text);

// The node number of an item text in the module's node table; 0 when its device ID is not a node.
int NodeOfItemText(const QString& text);

// The item texts of the node database's records in their stored order. A database that cannot be
// read gives no items and no message: the hub has reported it already.
QStringList NodeItemTextsOfDatabase();

} // namespace zelk
