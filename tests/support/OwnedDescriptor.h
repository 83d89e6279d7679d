#pragma once

#include <unistd.h>

namespace zelk::test {

// A descriptor the test opened (a socket, a pipe, a lock file), closed when the object goes, so that
// whatever it holds (a bound port, a pipe's ends, an flock) is held exactly as long as the object.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd = -1) : m_fd(fd) {}
    ~OwnedDescriptor() { reset(); }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes what it held and takes fd instead.
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace zelk::test
