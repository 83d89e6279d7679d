#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace zelk::bench {

// The three clocks a measure reads: wall time, the CPU time of the calling thread (the program's own
// work, without the simulated line's thread) and the CPU time of the whole process.
struct Clocks {
    qint64 wallNs = 0;
    qint64 threadCpuNs = 0;
    qint64 processCpuNs = 0;

    static Clocks now();
    Clocks operator-(const Clocks& earlier) const;
};

// What one run of a measure cost per unit of work (per request, per frame, per tick), in ms.
struct Cost {
    double wallMs = 0;
    double threadCpuMs = 0;
    double processCpuMs = 0;
};

// Times body(), which does `units` units of work.
Cost timeRun(int units, const std::function<void()>& body);

struct Stats {
    double min = 0;
    double median = 0;
    double max = 0;
    static Stats of(QList<double> values);
};

// The costs of repeated runs, one entry per run.
struct Runs {
    QList<Cost> costs;
    QList<double> wallValues() const;
    QList<double> threadCpuValues() const;
    QList<double> processCpuValues() const;
    Stats wall() const;
    Stats threadCpu() const;
    Stats processCpu() const;
    // Units per second from the wall time of each run.
    Stats ratePerSecond() const;
};

// The median of project[i] / reference[i]: each run against the one made beside it.
double medianPairedRatio(const QList<double>& project, const QList<double>& reference);

// Runs the project's and the reference's measure `repeats` times each, side by side: the order
// alternates from one round to the next (AB BA AB ...), so a machine that gets busier or quieter
// during the benchmark weighs on both alike.
void sideBySide(int repeats, const std::function<Cost()>& project, const std::function<Cost()>& reference,
                Runs& projectRuns, Runs& referenceRuns);

// Keeps the process, and every thread it starts from now on, on the processor it runs on: the
// program and the simulated line then take turns on one processor, and their costs are not hidden
// by how long another processor takes to wake up. Returns the processor, or -1 when it cannot.
int keepToOneProcessor();

} // namespace zelk::bench
