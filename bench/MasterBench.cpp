#include "Benchmarks.h"
#include "InstantSlave.h"

#include "hub/Discovery.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "link/RegisterMap.h"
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
// A tenth of a second or so: a busy machine's load changes within seconds, and each run should meet
// the same load as the one beside it. On such a machine a run's CPU per request can be half or twice
// its neighbour's; many short pairs, of which the median is taken, leave those pairs out.
constexpr int kRequestsPerRun = 1000;
constexpr int kPairsPerRepeat = 20;
constexpr int kWarmUp = 10;
constexpr int kReplyTimeoutMs = 1000;

// The discovery's figures: the hub's master, all timings scaled alike, so a pass over a few device
// IDs takes seconds; the ratio to the floor of the same timings is what counts.
constexpr double kDiscoveryScale = 0.25;
constexpr int kHubReceiveMs = 1000;
constexpr int kHubTransmitMs = 500;
constexpr int kDiscoveryTicksPerRun = 8;
constexpr int kDiscoveryRuns = 3;
// The program's probe waits longer than the bare one by design: each time-out runs from the moment
// its request has left the line (two 8-byte frames at 9600 baud, 18 ms), and a device ID that did not
// answer is asked again only after the line's drain period (250 ms, scaled as the timings are). That
// makes it about 1.16 times the bare loop's two time-outs; a probe that waited one time-out more
// would be 1.6.
constexpr double kDiscoveryAtMost = 1.25;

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
    // Twenty times the pairs of the other measures (300 by default): the median of that many keeps
    // within a few per cent from one bench to the next even while other programs load the machine,
    // while a master 30 us a request slower stays well above the target. 10 us, about a tenth of a
    // request's round trip, is within what the load moves the rate ratio by.
    const int repeats = kPairsPerRepeat * options.repeats;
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

// The probe of one device ID as a bare libmodbus loop makes it: the same two reads, each waiting the
// hub's reply time-out, and nothing else.
bool probeBare(modbus_t* ctx, int deviceId) {
    modbus_set_slave(ctx, deviceId);
    std::array<uint16_t, 1> reg{};
    const bool code = modbus_read_registers(ctx, REG_PRODUCT_CODE, 1, reg.data()) == 1;
    const bool signature = modbus_read_registers(ctx, REG_PRODUCT_SIGNATURE, 1, reg.data()) == 1;
    return code || signature;
}

// A fast discovery of a line where no device answers, as the hub runs it: each tick is one device ID
// probed with its two reads, each of which times out. Beside it, the same probes by a bare libmodbus
// loop on the same line with the same reply time-out: the waits no probe can go without, on the
// machine's timers as they are during the run.
void benchDiscovery(Table& table) {
    progress(QStringLiteral("discovery: %1 runs of %2 silent device IDs each way, timings x %3")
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
    Runs project;
    Runs reference;
    QStringList faults;
    int run = 0;
    // Only one of the two has the port open at a time.
    sideBySide(
        kDiscoveryRuns,
        [&] {
            discovery.start(Discovery::Mode::Fast);
            const Cost cost = timeRun(kDiscoveryTicksPerRun, [&] {
                for (int tick = 0; tick < kDiscoveryTicksPerRun; ++tick)
                    discovery.tick();
            });
            if (discovery.currentTestUnitId != kDiscoveryTicksPerRun + 1 || !discovery.found.isEmpty())
                faults.append(
                    QStringLiteral("run %1 reached device ID %2").arg(run).arg(discovery.currentTestUnitId));
            discovery.stop();
            master.close();
            ++run;
            return cost;
        },
        [&] {
            modbus_t* ctx = modbus_new_rtu(line.devicePath().toLocal8Bit().constData(), 9600, 'N', 8, 2);
            if (ctx == nullptr || modbus_connect(ctx) != 0) {
                if (ctx != nullptr)
                    modbus_free(ctx);
                faults.append(QStringLiteral("libmodbus could not open the line"));
                return Cost{};
            }
            modbus_set_response_timeout(ctx, 0, static_cast<uint32_t>(receiveMs) * 1000);
            int answered = 0;
            const Cost cost = timeRun(kDiscoveryTicksPerRun, [&] {
                for (int id = 1; id <= kDiscoveryTicksPerRun; ++id)
                    answered += probeBare(ctx, id) ? 1 : 0;
            });
            if (answered > 0)
                faults.append(QStringLiteral("%1 device IDs answered libmodbus").arg(answered));
            modbus_close(ctx);
            modbus_free(ctx);
            return cost;
        },
        project, reference);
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
    row.project = project.wall();
    row.reference = reference.wall();
    row.pairedRatio = medianPairedRatio(project.wallValues(), reference.wallValues());
    row.target = Target::ratioAtMost(kDiscoveryAtMost);
    table.add(row);
}

} // namespace

void benchMaster(const Options& options, Table& table) {
    benchRequests(options, table);
    benchDiscovery(table);
}

} // namespace zelk::bench
