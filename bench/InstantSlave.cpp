#include "InstantSlave.h"

#include "LinePty.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::bench {

namespace {

std::uint16_t crc16(const std::uint8_t* bytes, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child's whole life: system calls and fixed buffers only, since a forked copy of a threaded
// program may not take a lock that another thread of the parent held at the fork.
[[noreturn]] void serve(int fd, std::uint8_t deviceId) {
    constexpr std::size_t kRequestLength = 8; // device ID, function, start, count, CRC
    std::array<std::uint8_t, 512> rx{};
    std::size_t have = 0;
    std::array<std::uint8_t, 5 + 2 * 125> reply{};
    for (;;) {
        const ssize_t n = ::read(fd, rx.data() + have, rx.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(0);
        have += static_cast<std::size_t>(n);
        while (have >= kRequestLength) {
            const std::uint8_t* req = rx.data();
            const std::uint16_t crc = crc16(req, kRequestLength - 2);
            const bool whole = req[6] == (crc & 0xFF) && req[7] == (crc >> 8);
            if (!whole) {
                // Out of step with the master (a frame cut short): start again with the next bytes.
                have = 0;
                break;
            }
            const int count = (req[4] << 8) | req[5];
            if (req[0] == deviceId && req[1] == 3 && count >= 1 && count <= 125) {
                const int start = (req[2] << 8) | req[3];
                std::size_t len = 0;
                reply[len++] = deviceId;
                reply[len++] = 3;
                reply[len++] = static_cast<std::uint8_t>(2 * count);
                for (int i = 0; i < count; ++i) {
                    reply[len++] = 0;
                    reply[len++] = static_cast<std::uint8_t>(start + i);
                }
                const std::uint16_t c = crc16(reply.data(), len);
                reply[len++] = static_cast<std::uint8_t>(c & 0xFF);
                reply[len++] = static_cast<std::uint8_t>(c >> 8);
                if (!writeAll(fd, reply.data(), len))
                    ::_exit(0);
            }
            std::memmove(rx.data(), rx.data() + kRequestLength, have - kRequestLength);
            have -= kRequestLength;
        }
    }
}

} // namespace

InstantSlave::InstantSlave(int deviceId, int notProcessor) {
    // The slave side stays open here, so the slave never reads end-of-file while the master under
    // measure has the port closed between runs.
    const sim::LinePty pty = sim::LinePty::open();
    if (!pty.error.isEmpty()) {
        m_error = pty.error;
        return;
    }
    m_masterFd = pty.masterFd;
    m_slaveFd = pty.slaveFd;
    m_path = pty.slavePath;

    // Worked out before the fork, so that the child makes nothing but system calls.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        CPU_SET(cpu, &cpus);
    if (notProcessor >= 0)
        CPU_CLR(notProcessor, &cpus);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        m_error = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (pid == 0) {
        // Gone with the bench, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        // Processors that do not exist are ignored; a machine with one processor keeps it.
        ::sched_setaffinity(0, sizeof cpus, &cpus);
        serve(m_masterFd, static_cast<std::uint8_t>(deviceId));
    }
    m_pid = pid;
}

InstantSlave::~InstantSlave() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    for (const int fd : {m_masterFd, m_slaveFd})
        if (fd >= 0)
            ::close(fd);
}

} // namespace zelk::bench
