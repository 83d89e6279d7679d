/*
 * Keeps per-node sample histories of the six trend series and turns them into plot percentages.
 * takeTrendSamples walks the node columns and asks isDue whether the link holds a new sample. For
 * each due column it appends the values from trendLinkValues; append shifts each 601-place history
 * and rescales its visible places against the current limits through trendPercent. The redraw
 * callback then runs and the node's plotIsCurrent flag is lowered. Columns are node number minus
 * one and grow on demand up to 249. The file also picks the shown node from a list item and builds
 * the time-axis captions.
 */
#include "plots/TrendHistory.h"

#include "link/CommunicationModule.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Compared exactly with the console's factor: only this value counts as degF, and any other, 1
// included, scales in degC.
constexpr float kFahrenheitFactor = 9.0f / 5.0f;

// The axis limits a series is scaled against, top first.
struct AxisSpan {
    qint32 top;
    qint32 bottom;
};

// Superheat switches between the degF and degC limit pairs; both temperatures share one axis, so
// EvapTemp and ExtTemp read the same limits.
AxisSpan spanOf(TrendSeries series, const AxisLimits& l, bool fahrenheit) {
    switch (series) {
    case TrendSeries::CalculatedSH:
    case TrendSeries::TargetSH:
        return fahrenheit ? AxisSpan{l.Max_CalculatedSH_F, l.Min_CalculatedSH_F}
                          : AxisSpan{l.Max_CalculatedSH_C, l.Min_CalculatedSH_C};
    case TrendSeries::EvapTemp:
    case TrendSeries::ExtTemp:
        return {l.Max_Temperature, l.Min_Temperature};
    case TrendSeries::Pressure:
        return {l.Max_Pressure, l.Min_Pressure};
    case TrendSeries::PWM:
        return {l.Max_PWM, l.Min_PWM};
    }
    return {0, 0};
}

bool isSuperheat(TrendSeries series) {
    return series == TrendSeries::CalculatedSH || series == TrendSeries::TargetSH;
}

// The five series whose change alone makes a new sample.
constexpr std::array<TrendSeries, 5> kWatchedSeries{TrendSeries::CalculatedSH, TrendSeries::EvapTemp,
                                                    TrendSeries::TargetSH, TrendSeries::Pressure,
                                                    TrendSeries::PWM};

// The node of a history column; a column beyond the per-node state reads as no node.
NodeNumber nodeOfColumn(int column) {
    // Column 0 maps to node 1.
    const NodeNumber node(column + 1);
    return node.inTable() ? node : NodeNumber();
}

} // namespace

float trendLoadValue(TrendSeries series) {
    // reset() and ensureColumn fill with this value too, so unreached places of the temperature
    // curves sit at -40.
    return series == TrendSeries::EvapTemp || series == TrendSeries::ExtTemp ? -40.0f : 0.0f;
}

float trendLinkValue(const CommunicationModule& m, TrendSeries series, int column) {
    const NodeEntry& node = m.node(nodeOfColumn(column));
    switch (series) {
    case TrendSeries::CalculatedSH:
        return node.plot.calcSH;
    case TrendSeries::EvapTemp:
        return node.plot.evapTemp;
    case TrendSeries::TargetSH:
        return node.plot.targetSH;
    case TrendSeries::Pressure:
        return node.plot.pressure;
    case TrendSeries::PWM:
        return node.plot.pwm;
    case TrendSeries::ExtTemp:
        return node.plot.extTemp;
    }
    return 0.0f;
}

std::array<float, kTrendSeriesCount> trendLinkValues(const CommunicationModule& m, int column) {
    std::array<float, kTrendSeriesCount> values{};
    for (const TrendSeries s : kAllTrendSeries)
        values[static_cast<std::size_t>(s)] = trendLinkValue(m, s, column);
    return values;
}

std::optional<float> trendPercent(TrendSeries series, float value, const TrendScaling& scaling) {
    const bool fahrenheit = scaling.C_to_F == kFahrenheitFactor;
    const AxisSpan axis = spanOf(series, scaling.limits, fahrenheit);
    // The limits are whole numbers; their difference is taken as one before anything else.
    const qint64 span = qint64(axis.top) - qint64(axis.bottom);
    if (span == 0)
        return std::nullopt;
    double v = value;
    // Superheat is a difference, so it converts by 9/5 with no +32: 5 K becomes 9, which on a
    // 0..20 degF axis maps to 45 percent.
    if (isSuperheat(series) && fahrenheit)
        v = v * 9.0 / 5.0;
    // Example: evap temp 10 against top 60 and bottom -40 gives (10 + 40) * 100 / 100 = 50; values
    // outside the limits give below 0 or above 100, with no clamping.
    return static_cast<float>((v - axis.bottom) * 100.0 / static_cast<double>(span));
}

// ---- Histories ----

void TrendHistories::ensureColumn(int column) {
    // Beyond 248 no column is made; within range every missing column up to and including this one
    // is added.
    if (column < 0 || column >= kLastIndexed)
        return;
    for (const TrendSeries s : kAllTrendSeries) {
        Series& series = of(s);
        while (series.history.size() <= column) {
            series.history.append(QVector<float>(kTrendPlaces, trendLoadValue(s)));
            // Scaled rows hold 600 places, one fewer than a history; the newest place's percent is
            // kept in lastScaled.
            series.scaled.append(QVector<float>(kNewestPlace, 0.0f));
        }
    }
}

void TrendHistories::load(int columns, int nodeCountAtLoad) {
    // A negative count gives no columns and one above 249 gives 249.
    columns = std::clamp(columns, 0, kLastIndexed);
    for (const TrendSeries s : kAllTrendSeries) {
        Series& series = of(s);
        // Columns beyond the listed nodes start at 0, as an array does before anything is put in it.
        series.history = QVector<QVector<float>>(columns, QVector<float>(kTrendPlaces, 0.0f));
        series.scaled = QVector<QVector<float>>(columns, QVector<float>(kNewestPlace, 0.0f));
        // lastValue and lastScaled have a fixed 249 entries whatever the column count, so they are
        // zeroed rather than resized.
        series.lastValue.fill(0.0f);
        series.lastScaled.fill(0.0f);
    }
    // reset refills the listed nodes' columns with the load value, so only columns from
    // nodeCountAtLoad on keep the zeros.
    reset(nodeCountAtLoad);
}

void TrendHistories::reset(int nodeCountAtLoad) {
    // A count of zero or less changes nothing; ensureColumn covers a count larger than the columns
    // load made.
    for (int column = 0; column < nodeCountAtLoad && column < kLastIndexed; ++column) {
        ensureColumn(column);
        for (const TrendSeries s : kAllTrendSeries)
            of(s).history[column].fill(trendLoadValue(s));
    }
}

bool TrendHistories::isDue(const CommunicationModule& m, int column) const {
    if (m.node(nodeOfColumn(column)).plotIsCurrent)
        return true;
    if (column < 0 || column >= kLastIndexed)
        return false;
    // An exact comparison: the values are the ones the console stored, not computed anew.
    return std::any_of(kWatchedSeries.begin(), kWatchedSeries.end(), [&](TrendSeries s) {
        // lastValue starts at 0 after load, so a node whose watched values are all 0 is not due
        // until its flag rises.
        return trendLinkValue(m, s, column) != of(s).lastValue[static_cast<std::size_t>(column)];
    });
}

void TrendHistories::append(int column, const std::array<float, kTrendSeriesCount>& values,
                            const TrendScaling& scaling) {
    if (column < 0 || column >= kLastIndexed)
        return;
    ensureColumn(column);
    for (const TrendSeries s : kAllTrendSeries) {
        Series& series = of(s);
        QVector<float>& h = series.history[column];
        QVector<float>& sc = series.scaled[column];
        // Moving places 1..600 down one drops place 0, the oldest; place 600 is overwritten below.
        std::move(h.begin() + 1, h.end(), h.begin());
        // The whole visible curve follows the limits and units in force now; on an axis without a
        // span the points keep their previous height.
        for (int i = 0; i < kNewestPlace; ++i)
            if (const std::optional<float> p = trendPercent(s, h[i], scaling))
                sc[i] = *p;
        const float v = values[static_cast<std::size_t>(s)];
        h[kNewestPlace] = v;
        series.lastValue[static_cast<std::size_t>(column)] = v;
        // On a zero span lastScaled keeps its previous value, while lastValue always takes the new
        // sample, so isDue compares against the raw value.
        if (const std::optional<float> p = trendPercent(s, v, scaling))
            series.lastScaled[static_cast<std::size_t>(column)] = *p;
    }
}

float TrendHistories::history(TrendSeries series, int place, int column) const {
    const Series& s = of(series);
    // Any out-of-range request, a column not created yet included, reads as 0.
    if (column < 0 || column >= s.history.size() || place < 0 || place >= kTrendPlaces)
        return 0.0f;
    return s.history[column][place];
}

float TrendHistories::scaled(TrendSeries series, int place, int column) const {
    const Series& s = of(series);
    if (column < 0 || column >= s.scaled.size() || place < 0 || place >= kNewestPlace)
        return 0.0f;
    return s.scaled[column][place];
}

float TrendHistories::lastValue(TrendSeries series, int column) const {
    // These read the fixed 249-entry arrays, so a column in range but not yet created gives its
    // zero or last stored value.
    return column >= 0 && column < kLastIndexed ? of(series).lastValue[static_cast<std::size_t>(column)]
                                                : 0.0f;
}

float TrendHistories::lastScaled(TrendSeries series, int column) const {
    return column >= 0 && column < kLastIndexed ? of(series).lastScaled[static_cast<std::size_t>(column)]
                                                : 0.0f;
}

void takeTrendSamples(CommunicationModule& m, TrendHistories& histories, int nodeCountAtLoad,
                      const TrendScaling& scaling, const std::function<void()>& redraw) {
    // Columns are taken in order, and the callback runs after each append while that node's flag
    // is still raised, so it can see the flag.
    for (int column = 0; column < nodeCountAtLoad; ++column) {
        if (!histories.isDue(m, column))
            continue;
        histories.append(column, trendLinkValues(m, column), scaling);
        if (redraw)
            redraw();
        // Lowered for every due node, also for one due only because a watched value changed.
        m.nodeForUpdate(nodeOfColumn(column)).plotIsCurrent = false;
    }
}

// ---- Node choice and clock captions ----

TrendNodeChoice chooseTrendNode(const CommunicationModule& m, const NodeItem& chosen,
                                const TrendNodeChoice& previous) {
    const int deviceId = chosen.leadingNumber;
    // IDs 0..248 are looked up afresh each pass; any other keeps the previous node but still
    // reports the new deviceId.
    if (deviceId < 0 || deviceId > 248)
        return {deviceId, previous.node};
    // A device ID the table no longer has (a stale entry of an earlier list) is no node.
    return {deviceId, m.nodeOfDeviceId(deviceId)};
}

std::array<QString, 6> trendTimeCaptions(const QTime& now, const QTime& nowAgain, int nodeCount,
                                         int nodeCountAtLoad, const QString& refreshText) {
    // Seconds back from now to the left edge: 600 samples at the pace the console polls.
    int spanSeconds = 0;
    if (nodeCount == 1) {
        // The text is parsed loosely, rounded half to even and clamped to 0..3600 seconds; "2"
        // gives 2 * 600 = 1200 seconds.
        const double period = Num::roundHalfEven(Num::val(refreshText));
        spanSeconds = static_cast<int>(std::clamp(period, 0.0, 3600.0)) * 600;
    } else {
        // With several nodes, for example 4, the span is 4 * 10 * 60 = 2400 seconds.
        spanSeconds = std::max(nodeCountAtLoad, 0) * 10 * 60;
    }
    // Integer division: 1200 seconds gives steps of 240, so the five captions read now minus 1200,
    // 960, 720, 480 and 240 seconds.
    const int step = spanSeconds / 5;
    const QString format = QStringLiteral("hh:mm:ss");
    std::array<QString, 6> out;
    for (int i = 0; i < 5; ++i)
        out[static_cast<std::size_t>(i)] = now.addSecs(-(spanSeconds - i * step)).toString(format);
    // The last caption is the second clock reading, not now minus zero.
    out[5] = nowAgain.toString(format);
    return out;
}

} // namespace zelk
