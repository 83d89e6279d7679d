#include "Benchmarks.h"

#include "platform/ModbusMaster.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"

#include <array>
#include <modbus/modbus.h>

namespace zelk::bench {

namespace {

constexpr int kDeviceId = 1;
// The console's status read with the external input: nine registers from 0.
constexpr int kStart = 0;
constexpr int kCount = 9;
constexpr int kRequestsPerRun = 400;
constexpr int kWarmUp = 10;
constexpr int kReplyTimeoutMs = 1000;

// The program's master, through its public interface only: whatever checks and waits it does per
// request are part of the measure.
Cost runMaster(int& failures) {
    ModbusMaster master(kReplyTimeoutMs, kReplyTimeoutMs);
    master.setComPort(1);
    master.setLineSettings(QStringLiteral("9600,N,8,2"));
    master.setOpen(true);
    if (!master.isOpen()) {
        failures += kRequestsPerRun;
        return {};
    }
    std::array<qint16, kCount> regs{};
    for (int i = 0; i < kWarmUp; ++i)
        master.readHoldingRegisters(kDeviceId, kStart, kCount, regs);
    return timeRun(kRequestsPerRun, [&] {
        for (int i = 0; i < kRequestsPerRun; ++i)
            if (master.readHoldingRegisters(kDeviceId, kStart, kCount, regs) != ModbusMaster::NoError)
                ++failures;
    });
}

// What any libmodbus program does: one context, the slave set once, a read per request.
Cost runBareLibmodbus(const QString& path, int& failures) {
    modbus_t* ctx = modbus_new_rtu(path.toLocal8Bit().constData(), 9600, 'N', 8, 2);
    if (ctx == nullptr || modbus_connect(ctx) != 0) {
        if (ctx != nullptr)
            modbus_free(ctx);
        failures += kRequestsPerRun;
        return {};
    }
    modbus_set_slave(ctx, kDeviceId);
    modbus_set_response_timeout(ctx, kReplyTimeoutMs / 1000, 0);
    std::array<uint16_t, kCount> regs{};
    for (int i = 0; i < kWarmUp; ++i)
        modbus_read_registers(ctx, kStart, kCount, regs.data());
    const Cost cost = timeRun(kRequestsPerRun, [&] {
        for (int i = 0; i < kRequestsPerRun; ++i)
            if (modbus_read_registers(ctx, kStart, kCount, regs.data()) != kCount)
                ++failures;
    });
    modbus_close(ctx);
    modbus_free(ctx);
    return cost;
}

} // namespace

void benchMaster(const Options& options, Table& table) {
    // Short runs, many of them: a run takes a few milliseconds, and the more pairs the less one busy
    // moment of the machine counts.
    const int repeats = 3 * options.repeats;
    progress(QStringLiteral("master: %1 runs of %2 reads each way").arg(repeats).arg(kRequestsPerRun));
    test::TestEnv env;
    test::SimLineFixture line({kDeviceId}, 1);
    if (!line.isReady()) {
        table.addFailure(QStringLiteral("master"), line.line().errorString());
        return;
    }
    const QString path = line.devicePath();
    int projectFailures = 0;
    int referenceFailures = 0;
    Runs project;
    Runs reference;
    // Only one of the two has the port open at a time: both would read the same pseudo-terminal.
    sideBySide(
        repeats, [&] { return runMaster(projectFailures); },
        [&] { return runBareLibmodbus(path, referenceFailures); }, project, reference);
    if (projectFailures + referenceFailures > 0) {
        table.addFailure(QStringLiteral("master"), QStringLiteral("%1 failed requests through the master, %2 "
                                                                  "through libmodbus")
                                                       .arg(projectFailures)
                                                       .arg(referenceFailures));
        return;
    }

    const auto micro = [](Stats s) { return Stats{s.min * 1000, s.median * 1000, s.max * 1000}; };
    Row rate;
    rate.measure = QStringLiteral("master: 9-register reads per second");
    rate.unit = QStringLiteral("req/s");
    rate.project = project.ratePerSecond();
    rate.reference = reference.ratePerSecond();
    rate.higherIsBetter = true;
    rate.pairedRatio = medianPairedRatio(project.wallValues(), reference.wallValues());
    rate.target = Target::ratioAtMost(1.10);
    table.add(rate);

    Row cpu;
    cpu.measure = QStringLiteral("master: CPU per request (calling thread)");
    cpu.unit = QStringLiteral("us");
    cpu.project = micro(project.threadCpu());
    cpu.reference = micro(reference.threadCpu());
    cpu.pairedRatio = medianPairedRatio(project.threadCpuValues(), reference.threadCpuValues());
    cpu.target = Target::ratioAtMost(1.10);
    table.add(cpu);
}

} // namespace zelk::bench
