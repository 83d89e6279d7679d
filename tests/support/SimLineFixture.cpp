/*
 * Starts a simulated controller line and maps COM n to its device. If the program's folder is
 * still its default, the fixture first moves it to a temporary folder of its own. The destructor
 * stops the line and resets the folder only when the fixture had moved it. portIsFree tries to
 * open the port with a second master.
 */
#include "support/SimLineFixture.h"

#include "platform/AppPaths.h"
#include "platform/ModbusMaster.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>

namespace zelk::test {

SimLineFixture::SimLineFixture(const QList<int>& deviceIds, int comPort) : m_comPort(comPort) {
    // Never write the port map beside the test program itself.
    const QString defaultDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // A folder already redirected, for example by TestEnv, is kept, and the port map goes there.
    if (AppPaths::dir() == defaultDir) {
        m_ownDir = std::make_unique<QTemporaryDir>();
        AppPaths::setDir(m_ownDir->path());
    }
    for (const int id : deviceIds)
        m_line.addDevice(id);
    m_ready = m_line.start();
    // When the line fails to start, the port stays unmapped and isReady reports false.
    if (m_ready)
        mapPort(comPort, m_line.devicePath());
}

SimLineFixture::~SimLineFixture() {
    m_line.stop();
    // An empty path puts the program's folder back to its default.
    if (m_ownDir)
        AppPaths::setDir(QString());
}

void SimLineFixture::mapPort(int comPort, const QString& path) {
    Settings::setPortPath(comPort, path);
}

bool portIsFree(int comPort) {
    ModbusMaster other(100, 100);
    other.setComPort(comPort);
    // The open's error code alone decides the answer: NoError means no window holds the port.
    other.open();
    return other.lastErrorCode() == ModbusMaster::NoError;
}

} // namespace zelk::test
