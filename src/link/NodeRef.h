#pragma once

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

} // namespace zelk
