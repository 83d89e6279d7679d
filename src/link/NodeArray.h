#pragma once

#include <QtGlobal>
#include <array>

namespace zelk {

// A fixed array of the module with 249 entries (0..248), such as the node of each device ID. An
// index outside that range is a fault of the caller (one that takes an index from the line, a file
// or the database checks it first): it stops a debug build, and elsewhere it is never written and
// reads as the start value, so it can never reach a neighbouring controller's entry.
template <typename T> class NodeArray {
public:
    static constexpr int kSize = 249;

    static constexpr bool inRange(int index) { return index >= 0 && index < kSize; }

    T operator()(int index) const {
        Q_ASSERT_X(inRange(index), "NodeArray", "index out of range");
        return inRange(index) ? m_values[static_cast<std::size_t>(index)] : T{};
    }
    void set(int index, const T& value) {
        Q_ASSERT_X(inRange(index), "NodeArray", "index out of range");
        if (inRange(index))
            m_values[static_cast<std::size_t>(index)] = value;
    }
    void clear() { m_values.fill(T{}); }

private:
    std::array<T, kSize> m_values{};
};

} // namespace zelk
