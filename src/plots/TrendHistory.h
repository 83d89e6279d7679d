#pragma once

#include "link/NodeRef.h"
#include "units/DisplayUnits.h"

#include <QString>
#include <QTime>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

namespace zelk {

struct CommunicationModule;

// The six quantities the trend window follows, in the order of its tables. Each is kept in the unit
// of its link variable: K, degC, K, kPa, %, degC.
enum class TrendSeries { CalculatedSH, EvapTemp, TargetSH, Pressure, PWM, ExtTemp };
constexpr int kTrendSeriesCount = 6;
constexpr std::array<TrendSeries, kTrendSeriesCount> kAllTrendSeries{
    TrendSeries::CalculatedSH, TrendSeries::EvapTemp, TrendSeries::TargetSH,
    TrendSeries::Pressure,     TrendSeries::PWM,      TrendSeries::ExtTemp};

// Places 0..600 of a history; 600 holds the newest sample, 0 the oldest.
constexpr int kTrendPlaces = 601;
constexpr int kNewestPlace = kTrendPlaces - 1;

// What a place holds before a real sample reaches it: the bottom of the temperature axes' default
// range for the two temperatures, 0 for the others.
float trendLoadValue(TrendSeries series);

// The series' value in the console-to-plot link for the node of a column (column 0 is node 1).
float trendLinkValue(const CommunicationModule& m, TrendSeries series, int column);
std::array<float, kTrendSeriesCount> trendLinkValues(const CommunicationModule& m, int column);

// What the scaling reads at the moment of scaling: the axis limits and whether the display is in
// degF (the superheat series are scaled against the degF limits then).
struct TrendScaling {
    AxisLimits limits;
    float C_to_F = 1.0f;
};

// A value as percent of its series' axis span (0 the bottom of the plot, 100 the top); empty when the
// axis has no span. Temperatures and pressure are scaled in degC and kPa whatever the display shows;
// only the superheat axis changes with the units.
std::optional<float> trendPercent(TrendSeries series, float value, const TrendScaling& scaling);

// The histories of every node for the six series. A history always holds 601 samples: an append
// shifts them one place towards 0 and the oldest falls out. There is no count of real samples;
// places not reached yet hold the load value.
class TrendHistories {
public:
    // Columns for node indices 0..columns - 1; the first nodeCountAtLoad of them get the load values.
    void load(int columns, int nodeCountAtLoad);
    // Back to the load values for node indices 0..nodeCountAtLoad - 1. Only the raw histories: the
    // scaled curves and the last values follow at each node's next append.
    void reset(int nodeCountAtLoad);

    int columns() const { return static_cast<int>(m_series[0].history.size()); }
    bool hasColumn(int column) const { return column >= 0 && column < columns(); }

    // Whether the column's node has a sample to take: its flag is raised, or one of the five values the test
    // watches differs from what was appended last (the external temperature takes no part).
    bool isDue(const CommunicationModule& m, int column) const;
    // Appends the sample of the column's node to every series and rescales the visible history. A node beyond
    // the columns (a node list that grew since the window was loaded) gets its columns first.
    void append(int column, const std::array<float, kTrendSeriesCount>& values, const TrendScaling& scaling);

    float history(TrendSeries series, int place, int column) const;
    // Places 0..599 in percent.
    float scaled(TrendSeries series, int place, int column) const;
    float lastValue(TrendSeries series, int column) const;
    // The newest place (600) in percent.
    float lastScaled(TrendSeries series, int column) const;

private:
    static constexpr int kLastIndexed = 249;
    struct Series {
        QVector<QVector<float>> history; // [node index][place 0..600]
        QVector<QVector<float>> scaled;  // [node index][place 0..599]
        std::array<float, kLastIndexed> lastValue{};
        std::array<float, kLastIndexed> lastScaled{};
    };
    Series& of(TrendSeries series) { return m_series[static_cast<std::size_t>(series)]; }
    const Series& of(TrendSeries series) const { return m_series[static_cast<std::size_t>(series)]; }
    void ensureColumn(int column);

    std::array<Series, kTrendSeriesCount> m_series;
};

// Takes the waiting samples of node indices 0..nodeCountAtLoad - 1, in that order: each due node's sample
// is appended, then `redraw` runs, then its flag is lowered. A node with nothing to take keeps its
// flag as it is.
void takeTrendSamples(CommunicationModule& m, TrendHistories& histories, int nodeCountAtLoad,
                      const TrendScaling& scaling, const std::function<void()>& redraw);

// The node the plot shows for the chosen item: the number its text leads with, read loosely; a
// number of 249 or more (or below 0) leaves the previous choice in force.
struct TrendNodeChoice {
    int deviceId = 0;
    int node = 0; // 0 when the ID is not a node of the table
};
TrendNodeChoice chooseTrendNode(const CommunicationModule& m, const NodeItem& chosen,
                                const TrendNodeChoice& previous);

// The clock captions under the time axis, items 0, 10, 20, 30, 40 and 60 of timeLabels. The span
// assumes one sample per refresh period with one node, or one per nodeCountAtLoad seconds with several
// (600 samples either way). `now` is read once for items 0 to 40; `nowAgain` is item 60. A span
// that reaches back past midnight shows the clock time of the day before.
std::array<QString, 6> trendTimeCaptions(const QTime& now, const QTime& nowAgain, int nodeCount,
                                         int nodeCountAtLoad, const QString& refreshText);
constexpr std::array<int, 6> kTimeCaptionItems{0, 10, 20, 30, 40, 60};

} // namespace zelk
