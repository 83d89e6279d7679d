#include "Benchmarks.h"
#include "InstantSlave.h"

#include "hub/Discovery.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "platform/ModbusMaster.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"

#include <array>
#include <chrono>
#include <modbus/modbus.h>
#include <sched.h>

namespace zelk::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDeviceId = 1;
// The console's status read with the external input: nine registers from 0.
constexpr int kStart = 0;
constexpr int kCount = 9;
// Long enough that a run's cost is the requests', not the opening's nor a moment's load of the machine.
constexpr int kRequestsPerRun = 10000;
constexpr int kWarmUp = 10;
constexpr int kReplyTimeoutMs = 1000;

// The discovery's figures: the hub's master, all timings scaled alike, so a pass over a few device
// IDs takes seconds; the ratio to the floor of the same timings is what counts.
constexpr double kDiscoveryScale = 0.25;
constexpr int kHubReceiveMs = 1000;
constexpr int kHubTransmitMs = 500;
constexpr int kDiscoveryTicksPerRun = 8;
constexpr int kDiscoveryRuns = 3;
// A probe is two reads of 8 bytes, each 11 bits at 9600 baud: the time they take on the wire.
constexpr double kProbeRequestWireMs = 8 * 11 * 1000.0 / 9600;

// The handicap's busy work: the calling thread spins on the clock, as a slower master would.
void spin(int us) {
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(us);
    while (Clock::now() < until) {
    }
}

// The program's master, through its public interface only: whatever checks and waits it does per
// request are part of the measure. handicapUs of busy work go with every request.
Cost runMaster(int handicapUs, int& failures) {
    ModbusMaster master(kReplyTimeoutMs, kReplyTimeoutMs);
    master.setComPort(1);
    master.setLineSettings(QStringLiteral("9600,N,8,2"));
    master.open();
    if (!master.isOpen()) {
        failures += kRequestsPerRun;
        return {};
    }
    std::array<qint16, kCount> regs{};
    for (int i = 0; i < kWarmUp; ++i)
        master.readHoldingRegisters(kDeviceId, kStart, kCount, regs);
    return timeRun(kRequestsPerRun, [&] {
        for (int i = 0; i < kRequestsPerRun; ++i) {
            if (handicapUs > 0)
                spin(handicapUs);
            // A slave that stopped answering would hold the run for a time-out per request.
            if (master.readHoldingRegisters(kDeviceId, kStart, kCount, regs) != ModbusMaster::NoError) {
                failures += kRequestsPerRun - i;
                break;
            }
        }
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
        for (int i = 0; i < kRequestsPerRun; ++i) {
            if (modbus_read_registers(ctx, kStart, kCount, regs.data()) != kCount) {
                failures += kRequestsPerRun - i;
                break;
            }
        }
    });
    modbus_close(ctx);
    modbus_free(ctx);
    return cost;
}

void benchRequests(const Options& options, Table& table) {
    // Twice the pairs of the other measures: a run's figure moves by a few per cent with the machine's
    // load, and the median of more pairs moves less.
    const int repeats = 2 * options.repeats;
    progress(
        QStringLiteral("master: %1 runs of %2 reads each way%3")
            .arg(repeats)
            .arg(kRequestsPerRun)
            .arg(options.handicapUs > 0
                     ? QStringLiteral(", the master handicapped by %1 us a request").arg(options.handicapUs)
                     : QString()));
    test::TestEnv env;
    // The slave keeps off the processor the bench runs on: the master waits for it as for a
    // controller, and does not lend it its own processor meanwhile.
    InstantSlave slave(kDeviceId, ::sched_getcpu());
    if (!slave.isRunning()) {
        table.addFailure(QStringLiteral("master"), slave.errorString());
        return;
    }
    const QString path = slave.devicePath();
    test::SimLineFixture::mapPort(1, path);
    int projectFailures = 0;
    int referenceFailures = 0;
    Runs project;
    Runs reference;
    // Only one of the two has the port open at a time: both would read the same pseudo-terminal.
    sideBySide(
        repeats, [&] { return runMaster(options.handicapUs, projectFailures); },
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

// A fast discovery of a line where no device answers, as the hub runs it: each tick is one device ID
// probed with its two reads, each of which times out.
void benchDiscovery(Table& table) {
    progress(QStringLiteral("discovery: %1 runs of %2 silent device IDs, timings x %3")
                 .arg(kDiscoveryRuns)
                 .arg(kDiscoveryTicksPerRun)
                 .arg(kDiscoveryScale));
    test::TestEnv env(kDiscoveryScale);
    test::ScriptedPrompts prompts;
    test::SimLineFixture line({}, 1);
    if (!line.isReady()) {
        table.addFailure(QStringLiteral("discovery"), line.line().errorString());
        return;
    }
    mod().comPortNumber = static_cast<qint16>(line.comPort());
    const int receiveMs = static_cast<int>(kHubReceiveMs * kDiscoveryScale);
    ModbusMaster master(receiveMs, static_cast<int>(kHubTransmitMs * kDiscoveryScale));
    master.setLineSettings(QStringLiteral("9600,N,8,2"));
    Discovery discovery(master, {.openPort = [&] { return openPort(master); },
                                 .showStatus = {},
                                 .setBusy = {},
                                 .setMenus = {},
                                 .setTimer = {},
                                 .loadList = {}});
    Runs runs;
    QStringList faults;
    for (int run = 0; run < kDiscoveryRuns; ++run) {
        discovery.start(Discovery::Mode::Fast);
        runs.costs.append(timeRun(kDiscoveryTicksPerRun, [&] {
            for (int tick = 0; tick < kDiscoveryTicksPerRun; ++tick)
                discovery.tick();
        }));
        if (discovery.currentTestUnitId != kDiscoveryTicksPerRun + 1 || !discovery.found.isEmpty())
            faults.append(
                QStringLiteral("run %1 reached device ID %2").arg(run).arg(discovery.currentTestUnitId));
        discovery.stop();
    }
    if (prompts.count() > 0)
        faults.append(prompts.texts());
    if (!faults.isEmpty()) {
        table.addFailure(QStringLiteral("discovery"), faults.join(QStringLiteral(", ")));
        return;
    }
    Row row;
    row.measure =
        QStringLiteral("discovery (Fast, empty line): time per device ID, timings x %1").arg(kDiscoveryScale);
    row.unit = QStringLiteral("ms");
    row.project = runs.wall();
    const double floorMs = 2 * (receiveMs + kProbeRequestWireMs);
    row.reference = {floorMs, floorMs, floorMs};
    row.fixedReference = true;
    row.target = Target::ratioAtMost(1.15);
    table.add(row);
}

} // namespace

void benchMaster(const Options& options, Table& table) {
    benchRequests(options, table);
    benchDiscovery(table);
}

} // namespace zelk::bench
