#pragma once

#include <QMetaType>
#include <QString>

namespace zelk {

// A node of the node table: its number, 1 for the first row of the list. The per-node state is
// reached by it, never by a device ID or a position. 0 is "no node" (nothing chosen, or a device ID
// that no node has); it reads as a blank entry and takes no writes.
class NodeNumber {
public:
    // The per-node state has room for 249 nodes.
    static constexpr int kMaxNodes = 249;

    constexpr NodeNumber() = default;
    constexpr explicit NodeNumber(int number) : m_number(number) {}

    constexpr int value() const { return m_number; }
    constexpr bool isNone() const { return m_number == 0; }
    constexpr bool inTable() const { return m_number >= 1 && m_number <= kMaxNodes; }

    friend constexpr bool operator==(NodeNumber, NodeNumber) = default;

private:
    int m_number = 0;
};

// What an item of a node selector stands for, kept as the item's data: the text is only shown.
// Items are made from their text in one place (nodeItemOfText), so every window reads the same
// numbers from the same text. A selector with no item chosen, or an item put in without data, reads
// as the empty item: no device ID, no node.
struct NodeItem {
    QString text;
    // The device ID: the first three characters as digits making 1..247, else 0 (never addressed).
    int deviceId = 0;
    // The number the first three characters make when read as loosely as the trend window reads
    // them ("-05" is -5, "abc" is 0); it may lie outside the line's IDs.
    int leadingNumber = 0;
    // The node with that device ID when the item was made. Decisions look the node up again by
    // deviceId when they act, since the node table may change under a list.
    NodeNumber node;
};

} // namespace zelk

Q_DECLARE_METATYPE(zelk::NodeItem)
