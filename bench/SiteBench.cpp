#include "Benchmarks.h"

#include "SimController.h"
#include "SimLine.h"

#include "console/ConsoleWindow.h"
#include "hub/NodeDatabase.h"
#include "hub/NodeListFile.h"
#include "hub/Survey.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/AppPaths.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace zelk::bench {

namespace {

constexpr int kSmallSite = 3;
constexpr int kLargeSite = 247;
// Every fixed wait becomes the shortest one (1 ms), which sleeps and costs no CPU.
constexpr double kWaitsScaledOut = 1e-4;
constexpr int kListOpsPerRun = 3;
constexpr int kPollTicksPerRun = 100;
constexpr int kSurveyTicksPerRun = 30;
constexpr int kStatusPage = 0;

// The hub's master.
constexpr int kHubReceiveMs = 1000;
constexpr int kHubTransmitMs = 500;

struct SiteRuns {
    Runs import;
    Runs rebuild;
    Runs listLoad;
    Runs consoleLoad;
    Runs pollTick;
    Runs surveyTick;
    QStringList faults;
};

// The node list file of a site of controllers 1..n with the serials they report.
void writeNodeList(const QString& path, int n) {
    QStringList rows;
    for (int id = 1; id <= n; ++id) {
        const sim::SimController c(id);
        NodeRecord r;
        r.deviceId = id;
        r.serial = formatSerialNumber(c.value(REG_SERIAL_NUMBER_1), c.value(REG_SERIAL_NUMBER_2),
                                      c.value(REG_SERIAL_NUMBER_3));
        r.remarks = QStringLiteral("Rack %1").arg((id - 1) / 8 + 1);
        rows.append(networkListRow(r));
    }
    exportNodeList(path, rows);
}

// The hub's list procedures: import the file, rebuild from the list, load the list.
void measureList(int n, SiteRuns& out, QListWidget& list) {
    const QString path = QDir(AppPaths::dir()).filePath(QStringLiteral("site.txt"));
    writeNodeList(path, n);
    out.import.costs.append(timeRun(kListOpsPerRun, [&] {
        for (int i = 0; i < kListOpsPerRun; ++i) {
            const FileRead<NodeListImport> file = readNodeListFile(path);
            if (!file || file->rows.size() != n || !replaceWithRows(list, file->rows))
                out.faults.append(QStringLiteral("import of %1 nodes").arg(n));
        }
    }));
    out.rebuild.costs.append(timeRun(kListOpsPerRun, [&] {
        for (int i = 0; i < kListOpsPerRun; ++i)
            if (!rebuildFromList(list))
                out.faults.append(QStringLiteral("rebuild of %1 nodes").arg(n));
    }));
    out.listLoad.costs.append(timeRun(kListOpsPerRun, [&] {
        for (int i = 0; i < kListOpsPerRun; ++i) {
            list.clear();
            loadNodeList(list);
        }
    }));
    if (list.count() != n || mod().nodeCount != n)
        out.faults.append(QStringLiteral("list of %1 nodes holds %2").arg(n).arg(list.count()));
}

// The survey after "Next", as the hub runs it; per node tick, the pass's closing tick apart.
void measureSurvey(int n, SiteRuns& out) {
    ModbusMaster master(kHubReceiveMs, kHubTransmitMs);
    master.setLineSettings(QStringLiteral("9600,N,8,2"));
    Survey survey(master, {.openPort = [&] { return openPort(master); },
                           .showStatus = {},
                           .setBusy = {},
                           .setTimer = {},
                           .showViewer = {},
                           .unloadHub = {}});
    // A small site is surveyed as often as it takes to reach the ticks of one run; a large one once.
    int ticks = 0;
    Cost sum;
    while (ticks < kSurveyTicksPerRun || ticks < n) {
        survey.start();
        for (int node = 1; node <= n; ++node) {
            const Cost c = timeRun(1, [&] { survey.tick(); });
            sum.wallMs += c.wallMs;
            sum.threadCpuMs += c.threadCpuMs;
            sum.processCpuMs += c.processCpuMs;
            ++ticks;
        }
        if (survey.tick())
            out.faults.append(QStringLiteral("survey of %1 nodes did not end").arg(n));
    }
    if (!survey.refusedIds().isEmpty())
        out.faults.append(
            QStringLiteral("survey of %1 nodes: %2 refused").arg(n).arg(survey.refusedIds().size()));
    out.surveyTick.costs.append({sum.wallMs / ticks, sum.threadCpuMs / ticks, sum.processCpuMs / ticks});
}

// The console: its load and start-up step, then the multi-node poll once round the site before the
// measured ticks (the first round reports every node as initialising).
void measureConsole(int n, sim::SimLine& line, SiteRuns& out) {
    ConsoleWindow* console = nullptr;
    out.consoleLoad.costs.append(timeRun(1, [&] {
        console = &Forms::get<ConsoleWindow>();
        console->onStartupTick();
    }));
    ConsoleWindow& c = *console;
    c.show();
    if (!QTest::qWaitForWindowExposed(&c))
        out.faults.append(QStringLiteral("console not shown"));
    test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(kStatusPage);
    // The timers are not left to fire: each tick is called and then the window repainted, as the
    // event loop would.
    const auto tick = [&c] {
        c.onRoundPollTick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    for (int i = 0; i < n; ++i)
        tick();
    if (c.firstPollRoundDone() != 1)
        out.faults.append(QStringLiteral("console of %1 nodes did not finish its first round").arg(n));
    line.clearRequests();
    out.pollTick.costs.append(timeRun(kPollTicksPerRun, [&] {
        for (int i = 0; i < kPollTicksPerRun; ++i)
            tick();
    }));
    const QList<sim::SimRequest> requests = line.requests();
    const auto answered =
        std::count_if(requests.begin(), requests.end(), [](const sim::SimRequest& r) { return r.answered; });
    if (requests.size() != kPollTicksPerRun || answered != kPollTicksPerRun)
        out.faults.append(QStringLiteral("console of %1 nodes: %2 polls answered of %3")
                              .arg(n)
                              .arg(answered)
                              .arg(kPollTicksPerRun));
}

// One round for a site of n controllers, in a program folder of its own: the hub's list, the survey,
// the console; the road the program takes.
void runSite(int n, sim::SimLine& line, SiteRuns& out) {
    test::TestEnv env(kWaitsScaledOut);
    test::ScriptedPrompts prompts;
    Settings::setPortPath(1, line.devicePath());
    mod().comPortNumber = 1;
    mod().loadComSettings();
    buildRefrigerantTable();
    {
        QListWidget list;
        measureList(n, out, list);
    }
    measureSurvey(n, out);
    // The survey ends with its completion box; any other box is a fault.
    for (const QString& text : prompts.texts())
        if (!text.endsWith(QLatin1String(" ZELK completed")))
            out.faults.append(QStringLiteral("survey of %1 nodes: \"%2\"").arg(n).arg(text));
    prompts.clear();
    measureConsole(n, line, out);
    if (prompts.count() > 0)
        out.faults.append(
            QStringLiteral("site of %1 nodes: \"%2\"").arg(n).arg(prompts.texts().join("\", \"")));
    Forms::unloadAll();
    test::settle();
}

// A cost of the large site against the same of the small one, round by round.
Row siteRow(const QString& measure, const Runs& large, const Runs& small, bool cpu, const Target& target) {
    Row row;
    row.measure = measure;
    row.unit = QStringLiteral("ms");
    row.project = cpu ? large.threadCpu() : large.wall();
    row.reference = cpu ? small.threadCpu() : small.wall();
    row.pairedRatio = cpu ? medianPairedRatio(large.threadCpuValues(), small.threadCpuValues())
                          : medianPairedRatio(large.wallValues(), small.wallValues());
    row.target = target;
    return row;
}

} // namespace

void benchSite(const Options& options, Table& table) {
    const int repeats = std::max(1, options.repeats / 2);
    progress(QStringLiteral("site: %1 rounds of %2 and %3 controllers")
                 .arg(repeats)
                 .arg(kLargeSite)
                 .arg(kSmallSite));
    sim::SimLine line;
    if (!line.start()) {
        table.addFailure(QStringLiteral("site"), line.errorString());
        return;
    }
    for (int id = 1; id <= kLargeSite; ++id)
        line.addDevice(id);

    SiteRuns large;
    SiteRuns small;
    Runs unused;
    // A first round of each, not counted: the first windows, fonts and database connection of the
    // process cost what no later round pays.
    {
        SiteRuns warmUp;
        runSite(kLargeSite, line, warmUp);
        runSite(kSmallSite, line, warmUp);
        if (!warmUp.faults.isEmpty()) {
            table.addFailure(QStringLiteral("site"), warmUp.faults.mid(0, 5).join(QStringLiteral("; ")));
            return;
        }
    }
    sideBySide(
        repeats,
        [&] {
            runSite(kLargeSite, line, large);
            return Cost{};
        },
        [&] {
            runSite(kSmallSite, line, small);
            return Cost{};
        },
        unused, unused);
    QStringList faults = large.faults + small.faults;
    if (!faults.isEmpty()) {
        faults.removeDuplicates();
        table.addFailure(QStringLiteral("site"), faults.mid(0, 5).join(QStringLiteral("; ")));
        return;
    }

    const QString vs = QStringLiteral(" (%1 vs %2 nodes)").arg(kLargeSite).arg(kSmallSite);
    // The database's writes wait for the disk: wall time is what the user waits, CPU what grows with
    // the site.
    const Target none = Target::none();
    table.add(siteRow(QStringLiteral("site: import of the node list") + vs, large.import, small.import, false,
                      none));
    table.add(siteRow(QStringLiteral("site: import of the node list, CPU") + vs, large.import, small.import,
                      true, none));
    table.add(siteRow(QStringLiteral("site: rebuild from the list") + vs, large.rebuild, small.rebuild, false,
                      none));
    table.add(siteRow(QStringLiteral("site: rebuild from the list, CPU") + vs, large.rebuild, small.rebuild,
                      true, none));
    table.add(siteRow(QStringLiteral("site: list load") + vs, large.listLoad, small.listLoad, false, none));
    table.add(siteRow(QStringLiteral("site: console load, CPU without the waits") + vs, large.consoleLoad,
                      small.consoleLoad, true, none));
    table.add(siteRow(QStringLiteral("site: CPU per poll tick") + vs, large.pollTick, small.pollTick, true,
                      Target::ratioBelow(2.0)));
    table.add(siteRow(QStringLiteral("site: CPU per survey tick") + vs, large.surveyTick, small.surveyTick,
                      true, Target::ratioBelow(2.0)));
}

} // namespace zelk::bench
