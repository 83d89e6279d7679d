#pragma once

namespace zelk {

// Raises a flag for the length of a scope and lowers it however the scope ends: the timer ticks
// use it to refuse running again inside themselves (a message box runs a nested event loop in
// which the timer fires again).
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace zelk
