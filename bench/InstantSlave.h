#pragma once

#include <QString>
#include <sys/types.h>

namespace zelk::bench {

// A Modbus RTU slave that answers function 3 for one device ID at once, from a process of its own on
// a pseudo-terminal: the master under measure and the slave each have a processor, as a master and
// the controllers on a real line do, and nothing of the slave's work counts in the master's process.
// The slave does nothing but read, frame and answer, so the figures are the master's own.
class InstantSlave {
public:
    // Forks the slave; it runs on every processor the bench may use but notProcessor (-1: any).
    InstantSlave(int deviceId, int notProcessor);
    ~InstantSlave();
    InstantSlave(const InstantSlave&) = delete;
    InstantSlave& operator=(const InstantSlave&) = delete;

    bool isRunning() const { return m_pid > 0; }
    QString errorString() const { return m_error; }
    // The slave side of the pseudo-terminal, for the master to open.
    QString devicePath() const { return m_path; }

private:
    pid_t m_pid = -1;
    int m_masterFd = -1;
    int m_slaveFd = -1;
    QString m_path;
    QString m_error;
};

} // namespace zelk::bench
