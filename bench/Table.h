#pragma once

#include "Measure.h"

#include <QList>
#include <QString>
#include <optional>

namespace zelk::bench {

// What a row must reach: always a ratio to a reference measured in the same run, so that a machine
// slower or busier than another moves both sides; a bound on a time alone would fail on a busy
// machine a program that is as good as ever.
struct Target {
    enum class Kind { None, RatioAtMost, RatioBelow };
    Kind kind = Kind::None;
    double value = 0;

    static Target none() { return {}; }
    static Target ratioAtMost(double v) { return {Kind::RatioAtMost, v}; }
    static Target ratioBelow(double v) { return {Kind::RatioBelow, v}; }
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
    // whose load drifts during the benchmark disturbs less than the ratio of the two medians. A
    // target is judged on it alone: a row with a target and without it is missed.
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
