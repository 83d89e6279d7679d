#pragma once

#include "SimLine.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace zelk::test {

// A simulated controller line for one test, reachable from the program as COM n. Unless the test
// has already pointed the program's folder elsewhere (TestEnv), the port map is kept in a temporary
// folder of the fixture's own, and the folder is given back on destruction.
class SimLineFixture {
public:
    explicit SimLineFixture(const QList<int>& deviceIds = {1}, int comPort = 1);
    ~SimLineFixture();
    SimLineFixture(const SimLineFixture&) = delete;
    SimLineFixture& operator=(const SimLineFixture&) = delete;

    // The line runs and COM n leads to it.
    bool isReady() const { return m_ready; }
    sim::SimLine& line() { return m_line; }
    int comPort() const { return m_comPort; }
    QString devicePath() const { return m_line.devicePath(); }

    // Points COM n at any path, e.g. one that does not exist.
    static void mapPort(int comPort, const QString& path);

private:
    std::unique_ptr<QTemporaryDir> m_ownDir;
    sim::SimLine m_line;
    int m_comPort;
    bool m_ready = false;
};

// Whether another master of this program can open COM n now: no window holds it.
bool portIsFree(int comPort = 1);

} // namespace zelk::test
