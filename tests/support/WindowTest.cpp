#include "support/WindowTest.h"

#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "platform/Forms.h"
#include "platform/Settings.h"

#include <QTest>

namespace zelk::test {

namespace {

// Short enough that a silent controller costs a fraction of a second, long enough that a controller
// that answers is not taken for a silent one while the machine runs other tests besides.
constexpr int kReceiveMs = 200;
constexpr int kTransmitMs = 100;

} // namespace

void WindowTest::beginTest() {
    env = std::make_unique<TestEnv>();
    prompts = std::make_unique<ScriptedPrompts>();
}

void WindowTest::endTest() {
    Forms::unloadAll();
    settle();
    prompts.reset();
    env.reset();
}

void LineTest::startLine(const QList<int>& deviceIds) {
    ConfigWindowTimeouts::setForTesting(kReceiveMs, kTransmitMs);
    QVERIFY2(line.start(), qPrintable(line.errorString()));
    for (const int id : deviceIds)
        QVERIFY(line.addDevice(id));
}

void LineTest::restoreTimeouts() {
    ConfigWindowTimeouts::setForTesting(0, 0);
}

void LineTest::beginTest() {
    WindowTest::beginTest();
    Settings::setPortPath(1, line.devicePath());
    mod().comPortNumber = 1;
    mod().comSettings = QStringLiteral("9600,n,8,2");
    for (const int id : line.deviceIds())
        line.clearFaults(id);
    line.clearRequests();
}

} // namespace zelk::test
