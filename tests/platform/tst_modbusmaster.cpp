#include "link/RegisterMap.h"
#include "platform/ModbusMaster.h"
#include "platform/Timing.h"
#include "support/SimLineFixture.h"
#include "support/Unprivileged.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace zelk;
using sim::Fault;
using sim::SimController;
using sim::SimRequest;
using test::SimLineFixture;

Q_DECLARE_METATYPE(Fault)

namespace {

constexpr int kRcvMs = 300;
constexpr int kShortRcvMs = 150;

// What the line does to one request.
enum class Mishap {
    WrongEchoValue,    // a write echoed with another value (function 6) or quantity (function 16)
    WrongEchoRegister, // a write echoed with the next register
    LateReply,         // the reply leaves after the requester's time-out
    Trickle,           // the reply comes one byte at a time, each just inside the time-out
    Vanishes,          // the device goes away under the open port and comes back behind the same path
};

// Late by less than the drain period, so only the drain keeps it from the next request.
constexpr int kLateByMs = 50;
// Inside the time-out, but the reply is whole only well after it: 7 or 8 bytes, 35 ms apart.
constexpr int kTrickleGapMs = 35;
// Room for the request to leave and the threads to be scheduled on a busy machine (a starved test
// took 735 ms against 550). A request that overstays does so by seconds: a trickle that restarted
// the time-out at every byte would hold it for about 256 time-outs.
constexpr int kTransmitAllowanceMs = 400;

// Round 0 or 1 of a request of the given function to device 1. The rounds differ (the value read,
// the value or quantity written), so a reply to round 0 can never pass for the answer to round 1.
int requestRound(ModbusMaster& master, int function, int round, QList<qint16>& read) {
    switch (function) {
    case 3:
        read = QList<qint16>(1, qint16(-1));
        return master.readHoldingRegisters(1, REG_SH_SETPOINT, 1, read);
    case 6:
        return master.writeSingleRegister(1, REG_SH_SETPOINT, qint16(700 + round));
    default: {
        QList<qint16> values;
        for (int i = 0; i <= round; ++i)
            values.append(qint16(100 * (round + 1) + i));
        return master.writeMultipleRegisters(1, REG_GAIN1, int(values.size()), values);
    }
    }
}

// Opens path the way a program that does not lock would, as a user other than root when this test
// runs as root (root passes TIOCEXCL). Returns 0 or the errno of the refusal.
int openByAnotherProgram(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Let everyone in by permission, so that only exclusivity can refuse.
    if (::geteuid() == 0)
        ::chmod(native.constData(), 0666);
    return test::asUnprivilegedUser([&native] {
        const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return errno;
        ::close(fd);
        return 0;
    });
}

// Whether the terminal at path is set exclusive (TIOCEXCL); -1 when that cannot be read.
int exclusiveFlag(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int flag = -1;
    if (::ioctl(fd, TIOCGEXCL, &flag) != 0)
        flag = -1;
    ::close(fd);
    return flag;
}

// The baud rate and stop bits the port runs at, as the device reports them.
struct PortLine {
    speed_t speed = 0;
    bool twoStopBits = false;
};

// Read on the simulated line's own descriptor: a program that opened the device now would be kept
// out while a master holds it.
PortLine portLine(SimLineFixture& fixture) {
    PortLine line;
    unsigned speed = 0;
    if (fixture.line().portSettings(speed, line.twoStopBits))
        line.speed = speed;
    return line;
}

} // namespace

Q_DECLARE_METATYPE(Mishap)

class TestModbusMaster : public QObject {
    Q_OBJECT

    // A master on the fixture's port, opened at the settings every window uses by default.
    static bool openOn(ModbusMaster& master, const SimLineFixture& fixture,
                       const QString& settings = QStringLiteral("9600,n,8,2")) {
        master.setComPort(fixture.comPort());
        master.setLineSettings(settings);
        master.open();
        return master.lastErrorCode() == ModbusMaster::NoError && master.isOpen();
    }

private slots:
    void resultTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "No error";
        QTest::newRow("9") << 9 << "Receive Timeout";
        QTest::newRow("10") << 10 << "Transmit Timeout";
        QTest::newRow("11") << 11 << "CRC Error";
        QTest::newRow("12, a gap in the table") << 12 << "Unknown Error";
        QTest::newRow("20") << 20 << "Illegal Comm Port Number";
        QTest::newRow("21") << 21 << "Can't Open Comm Port";
        QTest::newRow("22") << 22 << "Can't Close Comm Port";
        QTest::newRow("23") << 23 << "Illegal Parity";
        QTest::newRow("24") << 24 << "Illegal Baud Rate";
        QTest::newRow("25") << 25 << "Illegal Number of Stop Bits";
        QTest::newRow("26") << 26 << "Illegal Number of Data Bits";
        QTest::newRow("27, a gap in the table") << 27 << "Unknown Error";
        QTest::newRow("28") << 28 << "Illegal Timeout Period";
        QTest::newRow("29") << 29 << "Illegal Delay Period";
        QTest::newRow("30") << 30 << "Illegal Control Value";
        QTest::newRow("wrong register count") << int(ModbusMaster::WrongRegisterCount) << "Unknown Error";
        QTest::newRow("illegal device id") << int(ModbusMaster::IllegalDeviceId) << "Unknown Error";
        QTest::newRow("port not open") << int(ModbusMaster::PortNotOpen) << "Unknown Error";
        QTest::newRow("bad reply") << int(ModbusMaster::BadReply) << "Unknown Error";
        QTest::newRow("wrong echo") << int(ModbusMaster::WrongEcho) << "Unknown Error";
        QTest::newRow("device lost") << int(ModbusMaster::DeviceLost) << "Unknown Error";
        QTest::newRow("-1") << -1 << "Unknown Error";
    }
    void resultTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ModbusMaster::resultText(code), text);
    }

    void writeThenReadBack_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<qint16>>("values");
        QTest::newRow("0xFFFF reads back as -1") << int(REG_SH_SETPOINT) << QList<qint16>{qint16(-1)};
        QTest::newRow("largest positive") << int(REG_FLOOD_SH) << QList<qint16>{qint16(0x7FFF)};
        QTest::newRow("0x8000") << int(REG_FLOOD_SH) << QList<qint16>{qint16(-32768)};
        QTest::newRow("basic settings block") << int(REG_DEVICE_MODE) << QList<qint16>{2, 18, 24, -350};
        QTest::newRow("advanced settings block")
            << int(REG_GAIN1) << QList<qint16>{125, 75, -20, 128 + 30, 3, 100};
    }
    void writeThenReadBack() {
        QFETCH(int, start);
        QFETCH(QList<qint16>, values);
        SimLineFixture fixture({1, 2});
        QVERIFY(fixture.isReady());
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        const int count = int(values.size());
        const int written = count == 1 ? master.writeSingleRegister(2, start, values.constFirst())
                                       : master.writeMultipleRegisters(2, start, count, values);
        QCOMPARE(written, 0);
        QCOMPARE(master.lastErrorText(), QStringLiteral("No error"));
        for (int i = 0; i < count; ++i)
            QCOMPARE(fixture.line().value(2, start + i), values.at(i));

        QList<qint16> read(count + 2, qint16(1234));
        QCOMPARE(master.readHoldingRegisters(2, start, count, read), 0);
        QCOMPARE(read.first(count), values);
        QCOMPARE(read.at(count), qint16(1234)); // nothing beyond numRegs is touched
        // The other controller on the line kept its own values.
        QCOMPARE(fixture.line().value(1, start), SimController(1).value(start));
    }

    void exceptionReplyGivesItsCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Illegal Function";
        QTest::newRow("2") << 2 << "Illegal Data Address";
        QTest::newRow("3") << 3 << "Illegal Data Value";
        QTest::newRow("4") << 4 << "Slave Device Failure";
        QTest::newRow("5") << 5 << "Acknowledge";
        QTest::newRow("6") << 6 << "Slave Device Busy";
        QTest::newRow("7") << 7 << "Negative Acknowledge";
        QTest::newRow("8") << 8 << "Memory Parity Error";
    }
    void exceptionReplyGivesItsCode() {
        QFETCH(int, code);
        QFETCH(QString, text);
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        fixture.line().setFault(1, Fault::Exception, code);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 4> regs{7, 7, 7, 7};
        QCOMPARE(master.readHoldingRegisters(1, REG_DEVICE_MODE, 4, regs), code);
        QCOMPARE(master.lastErrorCode(), code);
        QCOMPARE(master.lastErrorText(), text);
        QCOMPARE(regs, (std::array<qint16, 4>{7, 7, 7, 7}));
        QCOMPARE(master.writeSingleRegister(1, REG_SH_SETPOINT, 700), code);
        const std::array<qint16, 2> block{1, 2};
        QCOMPARE(master.writeMultipleRegisters(1, REG_GAIN1, 2, block), code);
        QCOMPARE(fixture.line().value(1, REG_SH_SETPOINT), SimController(1).value(REG_SH_SETPOINT));
    }

    // The controller's own refusals, as the firmware gives them.
    void controllerRefuses_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<qint16>>("values"); // read: one element holding the count
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("read past the status block")
            << 3 << 8 << QList<qint16>{2} << 2 << "Illegal Data Address";
        QTest::newRow("read outside the map") << 3 << 90 << QList<qint16>{1} << 2 << "Illegal Data Address";
        QTest::newRow("write outside the map") << 6 << 45 << QList<qint16>{1} << 2 << "Illegal Data Address";
        QTest::newRow("block into a gap")
            << 16 << 43 << QList<qint16>{0, 0, 0} << 2 << "Illegal Data Address";
        QTest::newRow("unknown line settings type")
            << 6 << 83 << QList<qint16>{4} << 3 << "Illegal Data Value";
        QTest::newRow("device id while locked") << 6 << 72 << QList<qint16>{9} << 3 << "Illegal Data Value";
    }
    void controllerRefuses() {
        QFETCH(int, function);
        QFETCH(int, start);
        QFETCH(QList<qint16>, values);
        QFETCH(int, code);
        QFETCH(QString, text);
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        int result = -1;
        if (function == 3) {
            QList<qint16> regs(values.constFirst(), qint16(5));
            result = master.readHoldingRegisters(1, start, int(regs.size()), regs);
            QCOMPARE(regs, QList<qint16>(values.constFirst(), qint16(5)));
        } else if (function == 6) {
            result = master.writeSingleRegister(1, start, values.constFirst());
        } else {
            result = master.writeMultipleRegisters(1, start, int(values.size()), values);
        }
        QCOMPARE(result, code);
        QCOMPARE(master.lastErrorText(), text);
        QVERIFY(fixture.line().hasDevice(1));
    }

    void silentDeviceTimesOut_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("silentFault");
        QTest::newRow("no controller at the id") << 5 << false;
        QTest::newRow("controller that stays silent") << 1 << true;
    }
    void silentDeviceTimesOut() {
        QFETCH(int, id);
        QFETCH(bool, silentFault);
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        if (silentFault)
            fixture.line().setFault(1, Fault::Silent);
        ModbusMaster master(kShortRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 3> regs{1, 2, 3};
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(master.readHoldingRegisters(id, REG_SERIAL_NUMBER_1, 3, regs), 9);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(master.lastErrorText(), QStringLiteral("Receive Timeout"));
        QVERIFY2(elapsed >= kShortRcvMs - 5, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 10 * kShortRcvMs, qPrintable(QString::number(elapsed)));
        QCOMPARE(regs, (std::array<qint16, 3>{1, 2, 3}));

        const QList<SimRequest> log = fixture.line().requests();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0).deviceId, id);
        QVERIFY(!log.at(0).answered);
    }

    // Replies that arrive whole but must not be taken: the array stays as it was.
    void faultyReplyIsRefused_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("code"); // -1: any of the codes that read "Unknown Error"
        QTest::newRow("bad crc") << Fault::BadCrc << 11;
        QTest::newRow("one register short") << Fault::ShortReply << -1;
        QTest::newRow("reply from another device id") << Fault::WrongDeviceId << -1;
        QTest::newRow("reply with another function code") << Fault::WrongFunction << -1;
    }
    void faultyReplyIsRefused() {
        QFETCH(Fault, fault);
        QFETCH(int, code);
        SimLineFixture fixture({1, 2});
        QVERIFY(fixture.isReady());
        fixture.line().setFault(1, fault);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 4> regs{-9, -9, -9, -9};
        const int result = master.readHoldingRegisters(1, REG_DEVICE_MODE, 4, regs);
        QCOMPARE(regs, (std::array<qint16, 4>{-9, -9, -9, -9}));
        QVERIFY(result != 0);
        if (code >= 0) {
            QCOMPARE(result, code);
        } else {
            QVERIFY2(result >= 100, qPrintable(QString::number(result)));
            QCOMPARE(master.lastErrorText(), QStringLiteral("Unknown Error"));
        }
        QVERIFY(fixture.line().requests().constFirst().answered);

        // The next request to a sound controller is not disturbed by what came before.
        QCOMPARE(master.readHoldingRegisters(2, REG_DEVICE_MODE, 4, regs), 0);
        QCOMPARE(regs.at(0), qint16(DeviceMode::SuperheatControl));
    }

    void badCrcOnWrite() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        fixture.line().setFault(1, Fault::BadCrc);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));
        QCOMPARE(master.writeSingleRegister(1, REG_SENSITIVITY, 77), 11);
        QCOMPARE(master.lastErrorText(), QStringLiteral("CRC Error"));
    }

    // Every mishap of the line: the request fails with its code within its bound, and the next
    // request, sent at once, gets its own reply and no leftover of the first one's.
    void eachRequestGetsItsOwnReply_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<Mishap>("mishap");
        QTest::addColumn<int>("code");
        const int wrongEcho = ModbusMaster::WrongEcho;
        const int lost = ModbusMaster::DeviceLost;
        QTest::newRow("function 6 echoes another value") << 6 << Mishap::WrongEchoValue << wrongEcho;
        QTest::newRow("function 6 echoes another register") << 6 << Mishap::WrongEchoRegister << wrongEcho;
        QTest::newRow("function 16 echoes another quantity") << 16 << Mishap::WrongEchoValue << wrongEcho;
        QTest::newRow("function 16 echoes another start") << 16 << Mishap::WrongEchoRegister << wrongEcho;
        QTest::newRow("read answered after the time-out") << 3 << Mishap::LateReply << 9;
        QTest::newRow("function 6 echoed after the time-out") << 6 << Mishap::LateReply << 9;
        QTest::newRow("function 16 echoed after the time-out") << 16 << Mishap::LateReply << 9;
        QTest::newRow("read reply trickling in") << 3 << Mishap::Trickle << 9;
        QTest::newRow("function 6 echo trickling in") << 6 << Mishap::Trickle << 9;
        QTest::newRow("device gone under a read") << 3 << Mishap::Vanishes << lost;
        QTest::newRow("device gone under a write") << 16 << Mishap::Vanishes << lost;
    }
    void eachRequestGetsItsOwnReply() {
        QFETCH(int, function);
        QFETCH(Mishap, mishap);
        QFETCH(int, code);
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        sim::SimLine& line = fixture.line();
        // The port is reached through a link, as a udev name leads to whichever device is plugged in.
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("zelk-line"));
        QVERIFY(QFile::link(fixture.devicePath(), link));
        SimLineFixture::mapPort(fixture.comPort(), link);
        ModbusMaster master(kShortRcvMs, 500);
        QVERIFY(openOn(master, fixture));
        const qint64 bound =
            kShortRcvMs + Timing::interval(ModbusMaster::kLineDrainMs) + kTransmitAllowanceMs;

        line.setValue(1, REG_SH_SETPOINT, 700);
        switch (mishap) {
        case Mishap::WrongEchoValue:
            line.setFault(1, Fault::WrongEchoValue);
            break;
        case Mishap::WrongEchoRegister:
            line.setFault(1, Fault::WrongEchoRegister);
            break;
        case Mishap::LateReply:
            line.setLateReply(1, kShortRcvMs + kLateByMs);
            break;
        case Mishap::Trickle:
            line.setTrickle(1, kTrickleGapMs);
            break;
        case Mishap::Vanishes:
            line.stop();
            break;
        }
        QList<qint16> read;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(requestRound(master, function, 0, read), code);
        QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(master.lastErrorCode(), code);

        if (mishap == Mishap::Vanishes) {
            // Closed, so that the windows' next request opens it anew.
            QVERIFY(!master.isOpen());
            QVERIFY(line.start());
            QVERIFY(QFile::remove(link));
            QVERIFY(QFile::link(line.devicePath(), link));
            master.open();
            QCOMPARE(master.lastErrorCode(), 0);
        }
        line.clearFaults(1);
        line.setValue(1, REG_SH_SETPOINT, 701);
        clock.restart();
        QCOMPARE(requestRound(master, function, 1, read), 0);
        QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
        if (function == 3) {
            QCOMPARE(read, QList<qint16>{701});
        } else if (function == 6) {
            QCOMPARE(line.value(1, REG_SH_SETPOINT), qint16(701));
        } else {
            QCOMPARE(line.value(1, REG_GAIN1), qint16(200));
            QCOMPARE(line.value(1, REG_GAIN2), qint16(201));
        }
    }

    // The line, not the master, is drained: a window that takes the port over right after another
    // window's request failed does not take that request's late reply either.
    void lateReplyIsDrainedForTheNextHolderToo() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        fixture.line().setValue(1, REG_SH_SETPOINT, 700);
        fixture.line().setLateReply(1, kShortRcvMs + kLateByMs);
        std::array<qint16, 1> reg{};
        {
            ModbusMaster first(kShortRcvMs, 500);
            QVERIFY(openOn(first, fixture));
            QCOMPARE(first.readHoldingRegisters(1, REG_SH_SETPOINT, 1, reg), 9);
        }
        fixture.line().setValue(1, REG_SH_SETPOINT, 701);
        ModbusMaster second(kShortRcvMs, 500);
        QVERIFY(openOn(second, fixture));
        QCOMPARE(second.readHoldingRegisters(1, REG_SH_SETPOINT, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(701));
    }

    // A device that stayed silent may still answer within the drain period. Its late reply is a
    // whole frame under its own ID: the next request to that ID waits it out, so never takes it;
    // a request to another ID goes out at once and skips it, whether it came before the request
    // went out or while its own reply was awaited.
    void lateReplyOfASilentDevice_data() {
        QTest::addColumn<int>("function");    // of the request that is answered late, to device 1
        QTest::addColumn<int>("nextId");      // device of the next request
        QTest::addColumn<int>("pauseMs");     // between the failure and the next request
        QTest::addColumn<int>("code");        // of the next request
        QTest::addColumn<bool>("waitsDrain"); // the next request waits for the drain period
        QTest::newRow("read, then a read of the same device") << 3 << 1 << 0 << 0 << true;
        QTest::newRow("write, then a read of the same device") << 6 << 1 << 0 << 0 << true;
        QTest::newRow("read, then another device; the late reply comes while it waits")
            << 3 << 2 << 0 << 0 << false;
        QTest::newRow("write, then another device; the late echo comes while it waits")
            << 6 << 2 << 0 << 0 << false;
        QTest::newRow("read, then another device; the late reply is in before it goes out")
            << 3 << 2 << 2 * kLateByMs << 0 << false;
        QTest::newRow("read, then a device that is silent too") << 3 << 5 << 0 << 9 << false;
    }
    void lateReplyOfASilentDevice() {
        QFETCH(int, function);
        QFETCH(int, nextId);
        QFETCH(int, pauseMs);
        QFETCH(int, code);
        QFETCH(bool, waitsDrain);
        // A drain period long enough that a request held back by it cannot pass for one that was
        // merely scheduled late on a busy machine.
        const double previousScale = Timing::scale();
        Timing::setScale(3);
        const auto restoreScale = qScopeGuard([previousScale] { Timing::setScale(previousScale); });
        SimLineFixture fixture({1, 2});
        QVERIFY(fixture.isReady());
        sim::SimLine& line = fixture.line();
        line.setValue(1, REG_SH_SETPOINT, 700);
        line.setValue(2, REG_SH_SETPOINT, 702);
        line.setLateReply(1, kRcvMs + kLateByMs);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        QList<qint16> read;
        QCOMPARE(requestRound(master, function, 0, read), 9);
        QElapsedTimer sinceFailure;
        sinceFailure.start();
        line.setValue(1, REG_SH_SETPOINT, 701);
        if (pauseMs > 0)
            QTest::qWait(pauseMs);

        std::array<qint16, 1> reg{-1};
        const int result = master.readHoldingRegisters(nextId, REG_SH_SETPOINT, 1, reg);
        const qint64 elapsed = sinceFailure.elapsed();
        QCOMPARE(result, code);
        QCOMPARE(master.lastErrorCode(), code);
        if (code == 0)
            QCOMPARE(reg.at(0), line.value(nextId, REG_SH_SETPOINT));
        else
            QCOMPARE(reg.at(0), qint16(-1));
        const int drainMs = Timing::interval(ModbusMaster::kLineDrainMs);
        if (waitsDrain) {
            QVERIFY2(elapsed >= drainMs - 5, qPrintable(QString::number(elapsed)));
        } else {
            // Its own wait and no drain: the time-out of a silent device, else the late reply's delay.
            const qint64 ownMs = code == 0 ? pauseMs + kLateByMs : kRcvMs;
            QVERIFY2(elapsed < ownMs + drainMs / 2, qPrintable(QString::number(elapsed)));
            if (code != 0)
                QVERIFY2(elapsed >= kRcvMs - 5, qPrintable(QString::number(elapsed)));
        }
        // The late reply was heard: it is what the drain or the skipping had to deal with.
        const QList<SimRequest> log = line.requests();
        QVERIFY(log.size() >= 2);
        QVERIFY(log.at(0).answered);
    }

    // A late frame under a silent device's ID is skipped by its length, which a read's byte count
    // gives. A count no read reply can carry (above 125 registers, or half a register) leaves no
    // telling where the frame ends: it fails the other device's request as a frame that does not
    // add up, and the next request still gets its own reply.
    void lateFrameOfASilentDeviceWithItsByteCount_data() {
        QTest::addColumn<int>("byteCount");
        QTest::addColumn<int>("code"); // of the request to the other device
        const int bad = ModbusMaster::BadReply;
        QTest::newRow("250, the longest read reply, is skipped") << 250 << 0;
        QTest::newRow("251") << 251 << bad;
        QTest::newRow("252") << 252 << bad;
        QTest::newRow("253") << 253 << bad;
        QTest::newRow("254") << 254 << bad;
        QTest::newRow("255, a frame longer than any") << 255 << bad;
        QTest::newRow("9, half a register") << 9 << bad;
    }
    void lateFrameOfASilentDeviceWithItsByteCount() {
        QFETCH(int, byteCount);
        QFETCH(int, code);
        SimLineFixture fixture({1, 2});
        QVERIFY(fixture.isReady());
        sim::SimLine& line = fixture.line();
        line.setValue(2, REG_SH_SETPOINT, 702);
        // Late enough to miss the time-out of its own request, and to come halfway through the wait
        // of the next one, which the line answers only after it.
        line.setLateReply(1, kRcvMs + kRcvMs / 2);
        line.setReadByteCount(1, byteCount);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 1> reg{-1};
        QCOMPARE(master.readHoldingRegisters(1, REG_SH_SETPOINT, 1, reg), 9);
        QCOMPARE(master.readHoldingRegisters(2, REG_SH_SETPOINT, 1, reg), code);
        QCOMPARE(master.lastErrorCode(), code);
        QCOMPARE(reg.at(0), code == 0 ? qint16(702) : qint16(-1));
        // The frame was sent whole: it is what the request to device 2 met.
        QVERIFY(line.requests().constFirst().answered);

        line.setValue(2, REG_SH_SETPOINT, 703);
        QCOMPARE(master.readHoldingRegisters(2, REG_SH_SETPOINT, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(703));
    }

    // A device that answers twice leaves a whole, well-formed reply in the queue after a request
    // that succeeded. The next request must get its own answer, not that copy: a read of another
    // block of the same size would otherwise take the first block's values.
    void replyNobodyAskedForIsNotTaken_data() {
        QTest::addColumn<int>("nextFunction");
        QTest::newRow("a read of another block of the same size") << 3;
        QTest::newRow("a write") << 6;
    }
    void replyNobodyAskedForIsNotTaken() {
        QFETCH(int, nextFunction);
        SimLineFixture fixture({1});
        QVERIFY(fixture.isReady());
        sim::SimLine& line = fixture.line();
        line.setValue(1, REG_SH_SETPOINT, 700);
        line.setValue(1, REG_GAIN1, 150);
        line.setFault(1, Fault::DoubleReply);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 1> reg{-1};
        QCOMPARE(master.readHoldingRegisters(1, REG_SH_SETPOINT, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(700));
        // Both copies have arrived before the next request goes out.
        QTRY_COMPARE(line.requests().size(), 1);
        QTest::qWait(Timing::interval(50));

        if (nextFunction == 3) {
            reg = {-1};
            QCOMPARE(master.readHoldingRegisters(1, REG_GAIN1, 1, reg), 0);
            QCOMPARE(reg.at(0), qint16(150));
        } else {
            QCOMPARE(master.writeSingleRegister(1, REG_GAIN1, 160), 0);
            QCOMPARE(line.value(1, REG_GAIN1), qint16(160));
        }
    }

    // Only a request that went wrong on the line leaves something to drain: an exception reply is
    // a whole answer, and after it the next request goes out at once.
    void exceptionReplyNeedsNoDrain() {
        SimLineFixture fixture({1, 2});
        QVERIFY(fixture.isReady());
        fixture.line().setFault(1, Fault::Exception, 2);
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture));
        std::array<qint16, 1> reg{};
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 2);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(master.readHoldingRegisters(2, REG_PRODUCT_CODE, 1, reg), 0);
        QVERIFY2(clock.elapsed() < Timing::interval(ModbusMaster::kLineDrainMs),
                 qPrintable(QString::number(clock.elapsed())));
    }

    // The lock keeps out masters that lock; TIOCEXCL, set on the held port, keeps out a program that
    // opens the device without locking, unless it runs as root. A pseudo-terminal takes the ioctl.
    void programThatDoesNotLockIsKeptOut() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        const QString path = fixture.devicePath();
        ModbusMaster holder(kRcvMs, 500);
        QVERIFY(openOn(holder, fixture));

        if (::geteuid() == 0)
            QCOMPARE(exclusiveFlag(path), 1);
        QCOMPARE(openByAnotherProgram(path), EBUSY);
        // The holder still has the line.
        std::array<qint16, 1> reg{};
        QCOMPARE(holder.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 0);

        // Cleared on closing: the port is free for any program again.
        holder.close();
        QCOMPARE(exclusiveFlag(path), 0);
        QCOMPARE(openByAnotherProgram(path), 0);
    }

    void portHeldByAnotherMaster() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        ModbusMaster holder(kRcvMs, 500);
        QVERIFY(openOn(holder, fixture, QStringLiteral("19200,n,8,2")));

        ModbusMaster other(kRcvMs, 500);
        other.setComPort(fixture.comPort());
        other.setLineSettings(QStringLiteral("9600,e,8,1"));
        other.open();
        QCOMPARE(other.lastErrorCode(), 21);
        QCOMPARE(other.lastErrorText(), QStringLiteral("Can't Open Comm Port"));
        QVERIFY(!other.isOpen());
        QVERIFY2(other.lastOpenDetail().contains(QStringLiteral("in use")),
                 qPrintable(other.lastOpenDetail()));
        std::array<qint16, 1> reg{};
        QCOMPARE(other.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), int(ModbusMaster::PortNotOpen));
        QVERIFY(fixture.line().requests().isEmpty());

        // The refused opening left the holder's line as it was.
        const PortLine line = portLine(fixture);
        QCOMPARE(line.speed, speed_t(B19200));
        QVERIFY(line.twoStopBits);
        QCOMPARE(holder.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(ProductCode));

        // Once the holder lets go, the port is free.
        holder.close();
        QCOMPARE(holder.lastErrorCode(), 0);
        other.open();
        QCOMPARE(other.lastErrorCode(), 0);
        QVERIFY(other.lastOpenDetail().isEmpty());
    }

    // The mapped ports lie in the test's own folder: a file there is no terminal, as a device that is
    // none would be, and opens for every user on every file system.
    void openFailures_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("mappedName"); // empty: no entry of our own
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("port 0") << 0 << QString() << false << 20 << "Illegal Comm Port Number";
        QTest::newRow("port 17") << 17 << QString() << false << 20 << "Illegal Comm Port Number";
        QTest::newRow("port -1") << -1 << QString() << false << 20 << "Illegal Comm Port Number";
        QTest::newRow("missing device") << 2 << "zelk-no-such-port" << false << 21 << "Can't Open Comm Port";
        QTest::newRow("not a terminal") << 16 << "zelk-file" << true << 21 << "Can't Open Comm Port";
    }
    void openFailures() {
        QFETCH(int, port);
        QFETCH(QString, mappedName);
        QFETCH(bool, fileThere);
        QFETCH(int, code);
        QFETCH(QString, text);
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        QTemporaryDir dir;
        const QString mappedPath = mappedName.isEmpty() ? QString() : dir.filePath(mappedName);
        if (fileThere) {
            QFile file(mappedPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (!mappedPath.isEmpty())
            SimLineFixture::mapPort(port, mappedPath);
        ModbusMaster master(kRcvMs, 500);
        master.setComPort(port);
        QCOMPARE(master.comPort(), port);
        master.open();
        QCOMPARE(master.lastErrorCode(), code);
        QCOMPARE(master.lastErrorText(), text);
        QVERIFY(!master.isOpen());
        if (!mappedPath.isEmpty())
            QVERIFY2(master.lastOpenDetail().startsWith(mappedPath), qPrintable(master.lastOpenDetail()));

        // The master is usable afterwards: the right port opens.
        master.setComPort(fixture.comPort());
        master.open();
        QCOMPARE(master.lastErrorCode(), 0);
    }

    void missingDeviceIsNamed() {
        SimLineFixture fixture;
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("zelk-no-such-port"));
        SimLineFixture::mapPort(3, missing);
        ModbusMaster master(kRcvMs, 500);
        master.setComPort(3);
        master.open();
        QCOMPARE(master.lastOpenDetail(), missing + QStringLiteral(": no such serial device"));
    }

    // Requests refused before anything is written to the line.
    void nothingOnTheWire_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("numRegs");
        QTest::addColumn<int>("arraySize");
        QTest::addColumn<bool>("openPort");
        QTest::addColumn<int>("code");
        QTest::newRow("broadcast id 0") << 0 << 1 << 1 << true << int(ModbusMaster::IllegalDeviceId);
        QTest::newRow("id 248") << 248 << 1 << 1 << true << int(ModbusMaster::IllegalDeviceId);
        QTest::newRow("id -1") << -1 << 1 << 1 << true << int(ModbusMaster::IllegalDeviceId);
        QTest::newRow("port not open") << 1 << 1 << 1 << false << int(ModbusMaster::PortNotOpen);
        QTest::newRow("array shorter than numRegs")
            << 1 << 4 << 3 << true << int(ModbusMaster::WrongRegisterCount);
        QTest::newRow("numRegs 0") << 1 << 0 << 1 << true << int(ModbusMaster::WrongRegisterCount);
    }
    void nothingOnTheWire() {
        QFETCH(int, id);
        QFETCH(int, numRegs);
        QFETCH(int, arraySize);
        QFETCH(bool, openPort);
        QFETCH(int, code);
        SimLineFixture fixture({1, 247});
        QVERIFY(fixture.isReady());
        ModbusMaster master(kRcvMs, 500);
        if (openPort)
            QVERIFY(openOn(master, fixture));

        QList<qint16> regs(arraySize, qint16(3));
        QCOMPARE(master.readHoldingRegisters(id, REG_DEVICE_MODE, numRegs, regs), code);
        QCOMPARE(master.lastErrorText(), QStringLiteral("Unknown Error"));
        QCOMPARE(regs, QList<qint16>(arraySize, qint16(3)));
        if (numRegs == 1) {
            QCOMPARE(master.writeSingleRegister(id, REG_DEVICE_MODE, 2), code);
            QCOMPARE(master.writeMultipleRegisters(id, REG_DEVICE_MODE, 1, regs), code);
        }
        // Give a stray frame time to arrive before concluding that none was sent.
        QTest::qWait(50);
        QVERIFY(fixture.line().requests().isEmpty());
        QCOMPARE(fixture.line().value(1, REG_DEVICE_MODE), qint16(DeviceMode::SuperheatControl));
    }

    void settingsStrings_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("code");
        QTest::newRow("9600,n,8,2") << "9600,n,8,2" << 0;
        QTest::newRow("9600,e,8,2") << "9600,e,8,2" << 0;
        QTest::newRow("19200,n,8,2") << "19200,n,8,2" << 0;
        QTest::newRow("19200,e,8,2") << "19200,e,8,2" << 0;
        QTest::newRow("factory 9600,N,8,2") << "9600,N,8,2" << 0;
        QTest::newRow("odd parity, one stop bit") << "115200,O,8,1" << 0;
        QTest::newRow("lowest baud") << "300,o,8,1" << 0;
        QTest::newRow("baud not in the list") << "9601,n,8,2" << 24;
        QTest::newRow("baud 0") << "0,n,8,2" << 24;
        QTest::newRow("baud 230400") << "230400,n,8,2" << 24;
        QTest::newRow("mark parity") << "9600,m,8,2" << 23;
        QTest::newRow("space parity") << "9600,S,8,2" << 23;
        QTest::newRow("unknown parity letter") << "9600,x,8,2" << 23;
        QTest::newRow("7 data bits") << "9600,e,7,2" << 26;
        QTest::newRow("9 data bits") << "9600,n,9,1" << 26;
        QTest::newRow("3 stop bits") << "9600,n,8,3" << 25;
        QTest::newRow("0 stop bits") << "9600,n,8,0" << 25;
        QTest::newRow("1.5 stop bits") << "9600,n,8,1.5" << 25;
        QTest::newRow("three fields") << "9600,n,8" << 30;
        QTest::newRow("five fields") << "9600,n,8,2,0" << 30;
        QTest::newRow("empty") << "" << 30;
        QTest::newRow("blank after a comma") << "9600, n,8,2" << 30;
        QTest::newRow("letters in the baud") << "96OO,n,8,2" << 30;
        QTest::newRow("parity word") << "9600,none,8,2" << 30;
        QTest::newRow("empty parity") << "9600,,8,2" << 30;
    }
    void settingsStrings() {
        QFETCH(QString, settings);
        QFETCH(int, code);
        ModbusMaster master(kRcvMs, 500);
        master.setLineSettings(QStringLiteral("4800,o,8,1"));
        QCOMPARE(master.lastErrorCode(), 0);

        master.setLineSettings(settings);
        QCOMPARE(master.lastErrorCode(), code);
        QCOMPARE(master.lastErrorText(), ModbusMaster::resultText(code));
        // A rejected string leaves the previous one in force.
        QCOMPARE(master.lineSettings(), code == 0 ? settings : QStringLiteral("4800,o,8,1"));
    }

    void settingsReachThePort_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<uint>("speed");
        QTest::addColumn<bool>("twoStopBits");
        QTest::newRow("9600,n,8,2") << "9600,n,8,2" << uint(B9600) << true;
        QTest::newRow("19200,e,8,2") << "19200,e,8,2" << uint(B19200) << true;
        QTest::newRow("38400,N,8,1") << "38400,N,8,1" << uint(B38400) << false;
    }
    void settingsReachThePort() {
        QFETCH(QString, settings);
        QFETCH(uint, speed);
        QFETCH(bool, twoStopBits);
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, fixture, QStringLiteral("1200,n,8,1")));

        // Changed on the open port: it is reopened on the new settings.
        master.setLineSettings(settings);
        QCOMPARE(master.lastErrorCode(), 0);
        QVERIFY(master.isOpen());
        const PortLine line = portLine(fixture);
        QCOMPARE(uint(line.speed), speed);
        QCOMPARE(line.twoStopBits, twoStopBits);
        std::array<qint16, 1> reg{};
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_SIGNATURE, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(ProductSignature));
    }

    // Legal settings, but the serial driver has no such speed: refused rather than run at 9600.
    void baudWithoutDriverSpeedDoesNotOpen() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        ModbusMaster master(kRcvMs, 500);
        master.setLineSettings(QStringLiteral("14400,n,8,2"));
        QCOMPARE(master.lastErrorCode(), 0);
        master.setComPort(fixture.comPort());
        master.open();
        QCOMPARE(master.lastErrorCode(), 21);
        QVERIFY(!master.isOpen());
    }

    void openingTwiceChangesNothing() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        ModbusMaster master(kRcvMs, 500);
        master.setComPort(fixture.comPort());
        master.close(); // already closed
        QCOMPARE(master.lastErrorCode(), 0);
        QVERIFY(openOn(master, fixture));
        fixture.line().setFault(1, Fault::Silent);
        std::array<qint16, 1> reg{};
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 9);
        master.open();
        QCOMPARE(master.lastErrorCode(), 0);
        QVERIFY(master.isOpen());
        fixture.line().clearFaults(1);
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 0);
    }

    void changingThePortWhileOpenMovesToTheNewPort() {
        SimLineFixture first({1}, 1);
        QVERIFY(first.isReady());
        sim::SimLine second;
        second.addDevice(4);
        QVERIFY(second.start());
        SimLineFixture::mapPort(2, second.devicePath());

        ModbusMaster master(kRcvMs, 500);
        QVERIFY(openOn(master, first));
        master.setComPort(2);
        QCOMPARE(master.lastErrorCode(), 0);
        QVERIFY(master.isOpen());
        std::array<qint16, 1> reg{};
        QCOMPARE(master.readHoldingRegisters(4, REG_DEVICE_ID, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(4));
        QCOMPARE(second.requests().size(), 1);
        QVERIFY(first.line().requests().isEmpty());

        // The first port was let go.
        ModbusMaster other(kRcvMs, 500);
        QVERIFY(openOn(other, first));
    }

    void answersFromTryN() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        fixture.line().setAnswerFromTry(1, 3);
        ModbusMaster master(kShortRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 1> reg{};
        QList<int> results;
        for (int i = 0; i < 4; ++i)
            results.append(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg));
        QCOMPARE(results, (QList<int>{9, 9, 0, 0}));
        QList<bool> answered;
        for (const SimRequest& r : fixture.line().requests())
            answered.append(r.answered);
        QCOMPARE(answered, (QList<bool>{false, false, true, true}));

        fixture.line().resetTries(1);
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 9);
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 9);
        QCOMPARE(master.readHoldingRegisters(1, REG_PRODUCT_CODE, 1, reg), 0);
    }

    void reAddressingNeedsTheUnlockedWord() {
        SimLineFixture fixture({1, 7});
        QVERIFY(fixture.isReady());
        sim::SimLine& line = fixture.line();
        const qint16 serial3 = line.value(1, REG_SERIAL_NUMBER_3);
        ModbusMaster master(kShortRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 1> word{};
        QCOMPARE(master.readHoldingRegisters(1, REG_DEVICE_ID_PERMISSION, 1, word), 0);
        QCOMPARE(word.at(0), DeviceIdPermission::Locked);
        QCOMPARE(master.writeSingleRegister(1, REG_DEVICE_ID, 12), 3);
        QVERIFY(line.hasDevice(1));

        QCOMPARE(master.writeSingleRegister(1, REG_DEVICE_ID_PERMISSION, DeviceIdPermission::Unlocked), 0);
        QCOMPARE(master.writeSingleRegister(1, REG_DEVICE_ID, 7), 3); // taken by another controller
        QCOMPARE(master.writeSingleRegister(1, REG_DEVICE_ID, 12), 0);
        QCOMPARE(line.deviceIds(), (QList<int>{7, 12}));

        std::array<qint16, 3> serial{};
        QCOMPARE(master.readHoldingRegisters(1, REG_SERIAL_NUMBER_1, 3, serial), 9);
        QCOMPARE(master.readHoldingRegisters(12, REG_SERIAL_NUMBER_1, 3, serial), 0);
        QCOMPARE(serial.at(2), serial3);
        QCOMPARE(master.readHoldingRegisters(12, REG_DEVICE_ID, 1, word), 0);
        QCOMPARE(word.at(0), qint16(12));
        // The permission stays unlocked after the move.
        QCOMPARE(line.value(12, REG_DEVICE_ID_PERMISSION), DeviceIdPermission::Unlocked);
    }

    void requestLogRecordsEveryRequest() {
        SimLineFixture fixture({1, 2});
        QVERIFY(fixture.isReady());
        ModbusMaster master(kShortRcvMs, 500);
        QVERIFY(openOn(master, fixture));

        std::array<qint16, 3> regs{};
        QCOMPARE(master.readHoldingRegisters(1, REG_DEVICE_MODE, 3, regs), 0);
        QCOMPARE(master.writeSingleRegister(2, REG_SH_SETPOINT, -700), 0);
        const std::array<qint16, 2> block{150, 60};
        QCOMPARE(master.writeMultipleRegisters(2, REG_GAIN1, 2, block), 0);
        QCOMPARE(master.readHoldingRegisters(9, REG_PRODUCT_CODE, 1, regs), 9);

        const QList<SimRequest> log = fixture.line().requests();
        QCOMPARE(log.size(), 4);
        const auto check = [&](int i, int id, int function, int start, int count, QList<qint16> values,
                               bool answered) {
            const SimRequest& r = log.at(i);
            QCOMPARE(r.deviceId, id);
            QCOMPARE(r.function, function);
            QCOMPARE(r.start, start);
            QCOMPARE(r.count, count);
            QCOMPARE(r.values, values);
            QCOMPARE(r.answered, answered);
        };
        check(0, 1, 3, REG_DEVICE_MODE, 3, {}, true);
        check(1, 2, 6, REG_SH_SETPOINT, 1, {-700}, true);
        check(2, 2, 16, REG_GAIN1, 2, {150, 60}, true);
        check(3, 9, 3, REG_PRODUCT_CODE, 1, {}, false);

        fixture.line().clearRequests();
        QVERIFY(fixture.line().requests().isEmpty());
    }

    // With the line check on, a controller hears only the line settings of its register 83, and a
    // write of register 83 is answered at the old settings.
    void lineSettingsTypeTakesEffectAfterTheWrite() {
        SimLineFixture fixture;
        QVERIFY(fixture.isReady());
        fixture.line().setLineSettingsCheck(true);
        ModbusMaster master(kShortRcvMs, 500);
        QVERIFY(openOn(master, fixture, QStringLiteral("9600,n,8,2")));

        QCOMPARE(
            master.writeSingleRegister(1, REG_FW_COM_SETTINGS_TYPE, qint16(ComSettingsType::Baud19200None)),
            0);
        std::array<qint16, 1> reg{};
        QCOMPARE(master.readHoldingRegisters(1, REG_FW_COM_SETTINGS_TYPE, 1, reg), 9);
        master.setLineSettings(QStringLiteral("19200,n,8,2"));
        QCOMPARE(master.lastErrorCode(), 0);
        QCOMPARE(master.readHoldingRegisters(1, REG_FW_COM_SETTINGS_TYPE, 1, reg), 0);
        QCOMPARE(reg.at(0), qint16(ComSettingsType::Baud19200None));
    }

    void timeoutsOutsideTheRange() {
        ModbusMaster fine(0, 30000);
        QCOMPARE(fine.lastErrorCode(), 0);
        ModbusMaster tooLong(30001, 500);
        QCOMPARE(tooLong.lastErrorCode(), 28);
        QCOMPARE(tooLong.receiveTimeout(), 30000);
        ModbusMaster negative(300, -1);
        QCOMPARE(negative.lastErrorCode(), 28);
    }
};

QTEST_GUILESS_MAIN(TestModbusMaster)
#include "tst_modbusmaster.moc"
