/*
 * Checks that each window, built with its default constructor as the program builds it, gives its
 * Modbus master the expected receive and transmit time-outs in milliseconds. The data function
 * pairs masterTimeouts, instantiated for one window type, with the expected values. The test
 * function calls it and compares. masterOf reaches most windows' master member directly, and the
 * console's through masterForTest.
 */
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

// Both fields start at -1, which no row expects, so a value left unread fails the comparison.
struct Timeouts {
    int receiveMs = -1;
    int transmitMs = -1;
};

template <typename Window> const ModbusMaster& masterOf(const Window& window) {
    return window.master;
}

// As a non-template overload, this is chosen over the template for ConsoleWindow.
const ModbusMaster& masterOf(const ConsoleWindow& console) {
    return console.masterForTest();
}

// The receive and transmit time-outs of the master the window is built with.
template <typename Window> Timeouts masterTimeouts() {
    // The window is destroyed on return, after both time-outs are copied out as ints.
    const auto window = std::make_unique<Window>();
    return {masterOf(*window).receiveTimeout(), masterOf(*window).transmitTimeout()};
}

using TimeoutsOf = Timeouts (*)();

} // namespace

// Registers the function-pointer type so the data table and QFETCH can carry it.
Q_DECLARE_METATYPE(TimeoutsOf)

// The window tests shorten the masters' time-outs for every window they build; here the windows are
// built as the program builds them.
class TestWindowMasters : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void productionTimeouts_data() {
        QTest::addColumn<TimeoutsOf>("timeoutsOf");
        QTest::addColumn<int>("receiveMs");
        QTest::addColumn<int>("transmitMs");
        // Each row holds a function rather than a window, so the window is built only while its
        // own row runs, between beginTest and endTest.
        QTest::newRow("port window") << TimeoutsOf(&masterTimeouts<PortWindow>) << 300 << 500;
        QTest::newRow("factory dialog") << TimeoutsOf(&masterTimeouts<FactoryAccessDialog>) << 300 << 500;
        QTest::newRow("hub") << TimeoutsOf(&masterTimeouts<HubWindow>) << 1000 << 500;
        QTest::newRow("console") << TimeoutsOf(&masterTimeouts<ConsoleWindow>) << 3500 << 2000;
        QTest::newRow("batch basic settings")
            << TimeoutsOf(&masterTimeouts<BatchBasicWindow>) << 3500 << 2000;
        QTest::newRow("batch advanced settings")
            << TimeoutsOf(&masterTimeouts<BatchAdvancedWindow>) << 3500 << 2000;
        QTest::newRow("bootloader window")
            << TimeoutsOf(&masterTimeouts<FirmwareHandOffWindow>) << 3500 << 2000;
    }
    void productionTimeouts() {
        QFETCH(TimeoutsOf, timeoutsOf);
        QFETCH(int, receiveMs);
        QFETCH(int, transmitMs);
        const Timeouts built = timeoutsOf();
        QCOMPARE(built.receiveMs, receiveMs);
        QCOMPARE(built.transmitMs, transmitMs);
    }
};

QTEST_MAIN(TestWindowMasters)
#include "tst_windowmasters.moc"
