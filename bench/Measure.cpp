/*
 * Reads the wall, thread-CPU and process-CPU clocks around a body of work and turns the difference
 * into a Cost per unit in milliseconds. Repeated runs collect in Runs, whose min, median and max
 * come from Stats::of. sideBySide fills two Runs in alternating order, and medianPairedRatio
 * compares them run by run, by index.
 */
#include "Measure.h"

#include <algorithm>
#include <ctime>
#include <sched.h>

namespace zelk::bench {

namespace {

qint64 read(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

template <typename Field> Stats statsOf(const QList<Cost>& costs, Field field) {
    QList<double> values;
    for (const Cost& c : costs)
        values.append(field(c));
    return Stats::of(values);
}

} // namespace

Clocks Clocks::now() {
    return {read(CLOCK_MONOTONIC), read(CLOCK_THREAD_CPUTIME_ID), read(CLOCK_PROCESS_CPUTIME_ID)};
}

Clocks Clocks::operator-(const Clocks& earlier) const {
    return {wallNs - earlier.wallNs, threadCpuNs - earlier.threadCpuNs, processCpuNs - earlier.processCpuNs};
}

Cost timeRun(int units, const std::function<void()>& body) {
    const Clocks start = Clocks::now();
    body();
    const Clocks spent = Clocks::now() - start;
    // Nanoseconds over units times 1e6 gives ms per unit: 2e9 ns over 1000 units is 2e9 / 1e9 = 2
    // ms. A units count of zero or less counts as one, so the divisor is never zero.
    const double per = 1e6 * std::max(units, 1);
    return {spent.wallNs / per, spent.threadCpuNs / per, spent.processCpuNs / per};
}

Stats Stats::of(QList<double> values) {
    // An empty list gives zero for min, median and max.
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // An even count takes the mean of the middle two: {1, 2, 4, 9} gives (2 + 4) / 2 = 3.
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return {values.first(), median, values.last()};
}

QList<double> Runs::wallValues() const {
    QList<double> out;
    for (const Cost& c : costs)
        out.append(c.wallMs);
    return out;
}

QList<double> Runs::threadCpuValues() const {
    QList<double> out;
    for (const Cost& c : costs)
        out.append(c.threadCpuMs);
    return out;
}

QList<double> Runs::processCpuValues() const {
    QList<double> out;
    for (const Cost& c : costs)
        out.append(c.processCpuMs);
    return out;
}

double medianPairedRatio(const QList<double>& project, const QList<double>& reference) {
    QList<double> ratios;
    // Pairs stop at the shorter list, and a reference of zero or less is skipped; with no pairs
    // left the median is 0.
    for (qsizetype i = 0; i < std::min(project.size(), reference.size()); ++i)
        if (reference[i] > 0)
            ratios.append(project[i] / reference[i]);
    return Stats::of(ratios).median;
}

int keepToOneProcessor() {
    const int cpu = ::sched_getcpu();
    if (cpu < 0)
        return -1;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

Stats Runs::wall() const {
    return statsOf(costs, [](const Cost& c) { return c.wallMs; });
}

Stats Runs::threadCpu() const {
    return statsOf(costs, [](const Cost& c) { return c.threadCpuMs; });
}

Stats Runs::processCpu() const {
    return statsOf(costs, [](const Cost& c) { return c.processCpuMs; });
}

Stats Runs::ratePerSecond() const {
    // wallMs is per unit, so 0.5 ms gives 2000 per second; a wall time of zero gives 0 instead of
    // a division by zero.
    return statsOf(costs, [](const Cost& c) { return c.wallMs > 0 ? 1000.0 / c.wallMs : 0.0; });
}

void sideBySide(int repeats, const std::function<Cost()>& project, const std::function<Cost()>& reference,
                Runs& projectRuns, Runs& referenceRuns) {
    for (int round = 0; round < repeats; ++round) {
        // With an odd number of rounds the project runs first once more often than the reference
        // does.
        if (round % 2 == 0) {
            projectRuns.costs.append(project());
            referenceRuns.costs.append(reference());
        } else {
            referenceRuns.costs.append(reference());
            projectRuns.costs.append(project());
        }
    }
}

} // namespace zelk::bench
