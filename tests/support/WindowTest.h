#pragma once

#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"

#include "SimLine.h"

#include <QList>
#include <memory>

namespace zelk::test {

// What a test program that drives windows keeps around each test: a fresh program folder, module
// state and clock (TestEnv) and scripted prompts. At the end of a test every window is unloaded and
// its deferred work done while the prompts still answer; then both are put back. A test class derives
// from it after QObject and calls beginTest() from init() and endTest() from cleanup().
class WindowTest {
protected:
    void beginTest();
    void endTest();

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedPrompts> prompts;
};

// A WindowTest whose windows talk to a simulated line, started once for the test program. Each test
// finds COM 1 leading to the line at the controllers' line settings, every controller without a
// fault and the line's request log empty; what the controllers hold is the test's to set.
class LineTest : public WindowTest {
protected:
    // From initTestCase(): the masters of the console, batch and bootloader windows get short
    // time-outs, and the line starts with the controllers given. A failure fails initTestCase(),
    // which skips the program's tests. The line runs until the test object goes.
    void startLine(const QList<int>& deviceIds);
    // From cleanupTestCase(): those masters' own time-outs again.
    static void restoreTimeouts();

    void beginTest();

    sim::SimLine line;
};

} // namespace zelk::test
