#pragma once

#include "Measure.h"

#include <QList>
#include <QString>
#include <optional>

namespace zelk::bench {

// What a row must reach. A ratio target is judged on the ratio of the medians; a time target on the
// project's median.
struct Target {
    enum class Kind { None, RatioAtMost, RatioBelow, ProjectBelow };
    Kind kind = Kind::None;
    double value = 0;
    QString unit; // of a time target

    static Target none() { return {}; }
    static Target ratioAtMost(double v) { return {Kind::RatioAtMost, v, {}}; }
    static Target ratioBelow(double v) { return {Kind::RatioBelow, v, {}}; }
    static Target projectBelow(double v, const QString& unit) { return {Kind::ProjectBelow, v, unit}; }
};

struct Row {
    QString measure;
    QString unit;
    Stats project;
    Stats reference;
    // A reference that is a fixed figure (a frame's time), not a measure: printed as one number.
    bool fixedReference = false;
    // For rates: the ratio is still the project's cost over the reference's, so above 1 is slower.
    bool higherIsBetter = false;
    // For runs made side by side: the median of the ratios of each pair of runs, which a machine
    // whose load drifts during the benchmark disturbs less than the ratio of the two medians.
    std::optional<double> pairedRatio;
    Target target;

    double ratio() const;
    // Empty when the row has no target.
    std::optional<bool> met() const;
};

class Table {
public:
    void add(const Row& row) { m_rows.append(row); }
    // A measure that could not run, with the reason; it counts as missed.
    void addFailure(const QString& measure, const QString& reason);
    const QList<Row>& rows() const { return m_rows; }

    // The table as aligned text, with a legend and the count of targets met.
    QString text() const;
    int missed() const;

private:
    QList<Row> m_rows;
    QList<QPair<QString, QString>> m_failures;
};

} // namespace zelk::bench
