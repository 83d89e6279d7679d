#include "console/BatchAdvancedWindow.h"
#include "console/BatchBasicWindow.h"
#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "link/PortWindow.h"
#include "platform/ModbusMaster.h"
#include "service/FactoryAccessDialog.h"
#include "service/FirmwareHandOffWindow.h"
#include "support/WindowTest.h"

#include <QTest>
#include <memory>

using namespace zelk;

namespace {

struct Timeouts {
    int receiveMs = -1;
    int transmitMs = -1;
};

template <typename Window> const ModbusMaster& masterOf(const Window& window) {
    return window.master;
}

const ModbusMaster& masterOf(const ConsoleWindow& console) {
    return console.masterForTest();
}

// The receive and transmit time-outs of the master the window is built with.
template <typename Window> Timeouts masterTimeouts() {
    const auto window = std::make_unique<Window>();
    return {masterOf(*window).receiveTimeout(), masterOf(*window).transmitTimeout()};
}

Timeouts masterTimeoutsOf(const QString& window) {
    if (window == QLatin1String("frmCommPortSetup"))
        return masterTimeouts<PortWindow>();
    if (window == QLatin1String("frmManufacturerTest"))
        return masterTimeouts<FactoryAccessDialog>();
    if (window == QLatin1String("frmSlaveIDSetup"))
        return masterTimeouts<HubWindow>();
    if (window == QLatin1String("frmMain"))
        return masterTimeouts<ConsoleWindow>();
    if (window == QLatin1String("frmBatchBasic"))
        return masterTimeouts<BatchBasicWindow>();
    if (window == QLatin1String("frmBatchAdv"))
        return masterTimeouts<BatchAdvancedWindow>();
    if (window == QLatin1String("frmBootloader_PW"))
        return masterTimeouts<FirmwareHandOffWindow>();
    return {};
}

} // namespace

// The window tests shorten the masters' time-outs for every window they build; here the windows are
// built as the program builds them.
class TestWindowMasters : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void productionTimeouts_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("receiveMs");
        QTest::addColumn<int>("transmitMs");
        QTest::newRow("port window") << "frmCommPortSetup" << 300 << 500;
        QTest::newRow("factory dialog") << "frmManufacturerTest" << 300 << 500;
        QTest::newRow("hub") << "frmSlaveIDSetup" << 1000 << 500;
        QTest::newRow("console") << "frmMain" << 3500 << 2000;
        QTest::newRow("batch basic settings") << "frmBatchBasic" << 3500 << 2000;
        QTest::newRow("batch advanced settings") << "frmBatchAdv" << 3500 << 2000;
        QTest::newRow("bootloader window") << "frmBootloader_PW" << 3500 << 2000;
    }
    void productionTimeouts() {
        QFETCH(QString, window);
        QFETCH(int, receiveMs);
        QFETCH(int, transmitMs);
        const Timeouts built = masterTimeoutsOf(window);
        QCOMPARE(built.receiveMs, receiveMs);
        QCOMPARE(built.transmitMs, transmitMs);
    }
};

QTEST_MAIN(TestWindowMasters)
#include "tst_windowmasters.moc"
