#pragma once

#include "link/NodeRef.h"

#include <QList>
#include <QString>
#include <QVariant>

// The text that names a node in the console's node selector, the plot window's node list and the
// batch windows' lists, and the way back from it to the node.
namespace zelk {

// The device ID with at least three digits ("007"), then "_" and at most the first 16 characters of
// the remark when there is one.
QString nodeItemText(int deviceId, const QString& remark);

// The one reading of an item text: the device ID in its first three characters, which must be
// digits and make an ID of 1..247 (anything else gives 0, which no caller may address: it is the
// broadcast ID), and the node of the module's node table with that ID (0 when there is none).
NodeItem nodeItemOfText(const QString& text);

// The items of the node database's records in their stored order. A database that cannot be read
// gives no items and no message: the hub has reported it already.
QList<NodeItem> nodeItemsOfDatabase();

// An item as selector data, and back; data that holds no item (or none at all) gives the empty item.
QVariant nodeItemData(const NodeItem& item);
NodeItem nodeItemOfData(const QVariant& data);

} // namespace zelk
