/*
 * Turns benchmark results into one aligned text table. Each Row carries the project's and the
 * reference's statistics, an optional paired ratio and a target; ratio() gives the figure printed,
 * and met() gives the verdict, judged only on the paired ratio. Measures that could not run are
 * kept apart as failures and count as missed. text() first builds every row's cells, then takes
 * each column's width over the header and all rows, pads and joins the cells, and ends with the
 * failures, a legend and the count of targets met.
 */
#include "Table.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zelk::bench {

namespace {

// Three significant digits or so, never in exponent notation.
QString number(double v) {
    // Decimals fall as the magnitude grows, and the sign is ignored: 123.4 gives "123", 12.34
    // gives "12.3", 1.234 gives "1.23", 0.05 gives "0.0500".
    const double a = std::fabs(v);
    const int decimals = a >= 100 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : a >= 0.1 ? 3 : 4;
    return QString::number(v, 'f', decimals);
}

QString stats(const Stats& s) {
    return number(s.min) + QStringLiteral(" / ") + number(s.median) + QStringLiteral(" / ") + number(s.max);
}

QString targetText(const Target& t) {
    switch (t.kind) {
    case Target::Kind::None:
        return QStringLiteral("-");
    case Target::Kind::RatioAtMost:
        return QStringLiteral("ratio <= ") + number(t.value);
    case Target::Kind::RatioBelow:
        return QStringLiteral("ratio < ") + number(t.value);
    }
    return {};
}

} // namespace

double Row::ratio() const {
    // A paired ratio takes precedence over the medians whenever it is present. Otherwise the
    // medians are divided, and a divisor of zero or below gives 0. Example: with project median
    // 12, reference median 8 and lower better, the ratio is 12 / 8 = 1.5.
    if (pairedRatio)
        return *pairedRatio;
    if (higherIsBetter)
        return project.median > 0 ? reference.median / project.median : 0.0;
    return reference.median > 0 ? project.median / reference.median : 0.0;
}

std::optional<bool> Row::met() const {
    if (target.kind == Target::Kind::None)
        return std::nullopt;
    // A row with a target but no paired ratio is missed, even when the ratio of the medians would
    // pass.
    if (!pairedRatio)
        return false;
    switch (target.kind) {
    case Target::Kind::None:
        return std::nullopt;
    case Target::Kind::RatioAtMost:
        return *pairedRatio <= target.value;
    case Target::Kind::RatioBelow:
        return *pairedRatio < target.value;
    }
    return std::nullopt;
}

void Table::addFailure(const QString& measure, const QString& reason) {
    m_failures.append({measure, reason});
}

int Table::missed() const {
    const auto missedRows = std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) {
        const std::optional<bool> m = r.met();
        return m.has_value() && !*m;
    });
    // Counts rows whose target failed plus every failure; rows without a target count for nothing.
    return static_cast<int>(missedRows + m_failures.size());
}

QString Table::text() const {
    const QStringList header{QStringLiteral("measure"),
                             QStringLiteral("unit"),
                             QStringLiteral("project min / median / max"),
                             QStringLiteral("reference min / median / max"),
                             QStringLiteral("ratio"),
                             QStringLiteral("target"),
                             QStringLiteral("met")};
    QList<QStringList> lines{header};
    int targets = 0;
    for (const Row& r : m_rows) {
        const std::optional<bool> met = r.met();
        if (met)
            ++targets;
        lines.append({r.measure, r.unit, stats(r.project),
                      r.fixedReference ? number(r.reference.median) : stats(r.reference), number(r.ratio()),
                      targetText(r.target),
                      met ? (*met ? QStringLiteral("yes") : QStringLiteral("NO")) : QStringLiteral("-")});
    }

    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& cells : lines)
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());

    QString out;
    const auto put = [&](const QStringList& cells) {
        QStringList padded;
        for (qsizetype i = 0; i < cells.size(); ++i)
            padded.append(i >= 2 && i <= 4 ? cells[i].rightJustified(widths[i])
                                           : cells[i].leftJustified(widths[i]));
        out += QStringLiteral("| ") + padded.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    };
    put(lines.first());
    QStringList rule;
    for (const qsizetype w : widths)
        rule.append(QString(w, QLatin1Char('-')));
    // The dashes row goes through the same padding, so its separators fall under the header's.
    put(rule);
    for (qsizetype i = 1; i < lines.size(); ++i)
        put(lines[i]);

    for (const auto& [measure, reason] : m_failures)
        out += QStringLiteral("NOT RUN: ") + measure + QStringLiteral(": ") + reason + QLatin1Char('\n');
    out +=
        QStringLiteral("ratio: the project's cost over the reference's, above 1 the project is slower (for a "
                       "rate, the reference's over the project's); of runs made side by side, the median of "
                       "the ratios of each pair.\n");
    // Failures join both the total and, through missed(), the misses: 4 rows with targets, 1 of
    // them missed, and 1 failure give "3 of 5 met".
    out += QStringLiteral("targets: %1 of %2 met")
               .arg(targets + m_failures.size() - missed())
               .arg(targets + m_failures.size());
    out += QLatin1Char('\n');
    return out;
}

} // namespace zelk::bench
