#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "plots/TrendHistory.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace zelk;

Q_DECLARE_METATYPE(zelk::TrendSeries)

namespace {

TrendScaling defaults(float cToF = 1.0f) {
    return {AxisLimits{}, cToF};
}

std::array<float, kTrendSeriesCount> sample(float calcSH, float evap = 0, float target = 0,
                                            float pressure = 0, float pwm = 0, float ext = -40) {
    return {calcSH, evap, target, pressure, pwm, ext};
}

// Puts a node's sample into the link as the console's status read does.
void publish(int column, const std::array<float, kTrendSeriesCount>& v, bool flag = true) {
    NodeEntry& entry = mod().nodeForUpdate(NodeNumber(column + 1));
    entry.plot.calcSH = v[0];
    entry.plot.evapTemp = v[1];
    entry.plot.targetSH = v[2];
    entry.plot.pressure = v[3];
    entry.plot.pwm = v[4];
    entry.plot.extTemp = v[5];
    entry.plotIsCurrent = flag;
}

} // namespace

class TestTrendHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;

private slots:
    void init() { env = std::make_unique<test::TestEnv>(); }
    void cleanup() { env.reset(); }

    void loadFillsTheListedNodesOnly() {
        TrendHistories h;
        h.load(3, 2); // two listed nodes and the spare column
        QCOMPARE(h.columns(), 3);
        for (int place : {0, 300, 600}) {
            QCOMPARE(h.history(TrendSeries::EvapTemp, place, 0), -40.0f);
            QCOMPARE(h.history(TrendSeries::ExtTemp, place, 1), -40.0f);
            QCOMPARE(h.history(TrendSeries::Pressure, place, 1), 0.0f);
            QCOMPARE(h.history(TrendSeries::EvapTemp, place, 2), 0.0f); // spare column
        }
        QCOMPARE(h.scaled(TrendSeries::EvapTemp, 0, 0), 0.0f);
    }

    // 601 places: the 601st append pushes the load value out, every later one the oldest sample.
    void historyHoldsTheNewest601Samples() {
        TrendHistories h;
        h.load(2, 1);
        for (int i = 1; i <= 600; ++i)
            h.append(0, sample(float(i)), defaults());
        QCOMPARE(h.history(TrendSeries::CalculatedSH, 0, 0), 0.0f); // the last load value left
        QCOMPARE(h.history(TrendSeries::CalculatedSH, 1, 0), 1.0f);

        for (int i = 601; i <= 605; ++i)
            h.append(0, sample(float(i)), defaults());
        QCOMPARE(h.history(TrendSeries::CalculatedSH, kNewestPlace, 0), 605.0f);
        QCOMPARE(h.history(TrendSeries::CalculatedSH, 599, 0), 604.0f);
        QCOMPARE(h.history(TrendSeries::CalculatedSH, 0, 0), 5.0f);
        QCOMPARE(h.lastValue(TrendSeries::CalculatedSH, 0), 605.0f);
        // Places 0..599 scaled on the 0..25 K axis; the newest in lastScaled.
        QCOMPARE(h.scaled(TrendSeries::CalculatedSH, 599, 0), 604.0f * 4);
        QCOMPARE(h.lastScaled(TrendSeries::CalculatedSH, 0), 605.0f * 4);
    }

    void percentOfTheAxisSpan_data() {
        QTest::addColumn<TrendSeries>("series");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("cToF");
        QTest::addColumn<float>("percent");
        const float imp = 9.0f / 5.0f;
        QTest::newRow("superheat SI") << TrendSeries::CalculatedSH << 5.0f << 1.0f << 20.0f;
        // 5 K is 9 degF difference on the 0..45 degF axis.
        QTest::newRow("superheat IMP") << TrendSeries::TargetSH << 5.0f << imp << 20.0f;
        // Temperatures stay in degC whatever the display: -40..60.
        QTest::newRow("evap temp IMP") << TrendSeries::EvapTemp << 10.0f << imp << 50.0f;
        QTest::newRow("ext temp bottom") << TrendSeries::ExtTemp << -40.0f << 1.0f << 0.0f;
        QTest::newRow("pressure") << TrendSeries::Pressure << 250.0f << imp << 50.0f;
        QTest::newRow("pwm") << TrendSeries::PWM << 26.5f << 1.0f << 26.5f;
        // Outside the axis the curve leaves the box: nothing is clipped here.
        QTest::newRow("above the top") << TrendSeries::Pressure << 750.0f << 1.0f << 150.0f;
        QTest::newRow("below the bottom") << TrendSeries::EvapTemp << -50.0f << 1.0f << -10.0f;
    }
    void percentOfTheAxisSpan() {
        QFETCH(TrendSeries, series);
        QFETCH(float, value);
        QFETCH(float, cToF);
        QFETCH(float, percent);
        const std::optional<float> p = trendPercent(series, value, defaults(cToF));
        QVERIFY(p.has_value());
        QCOMPARE(*p, percent);
    }

    // An axis without a span scales nothing: the points keep the height they had.
    void axisWithoutSpanKeepsThePoints() {
        TrendHistories h;
        h.load(2, 1);
        h.append(0, sample(0, 0, 0, 0, 50), defaults());
        h.append(0, sample(0, 0, 0, 0, 50), defaults());
        QCOMPARE(h.scaled(TrendSeries::PWM, 599, 0), 50.0f);
        TrendScaling flat = defaults();
        flat.limits.Max_PWM = flat.limits.Min_PWM = 20;
        QVERIFY(!trendPercent(TrendSeries::PWM, 50, flat).has_value());
        h.append(0, sample(0, 0, 0, 0, 80), flat);
        QCOMPARE(h.scaled(TrendSeries::PWM, 599, 0), 50.0f);
        QCOMPARE(h.lastScaled(TrendSeries::PWM, 0), 50.0f);
        QCOMPARE(h.history(TrendSeries::PWM, kNewestPlace, 0), 80.0f);
    }

    // A change of units or limits reaches the whole visible curve at the node's next sample.
    void nextSampleRescalesTheWholeCurve() {
        TrendHistories h;
        h.load(2, 1);
        h.append(0, sample(5), defaults());
        h.append(0, sample(5), defaults());
        QCOMPARE(h.scaled(TrendSeries::CalculatedSH, 599, 0), 20.0f);
        TrendScaling imp = defaults(9.0f / 5.0f);
        imp.limits.Max_CalculatedSH_F = 18;
        h.append(0, sample(5), imp);
        QCOMPARE(h.scaled(TrendSeries::CalculatedSH, 598, 0), 50.0f);
        QCOMPARE(h.scaled(TrendSeries::CalculatedSH, 599, 0), 50.0f);
        QCOMPARE(h.lastScaled(TrendSeries::CalculatedSH, 0), 50.0f);
    }

    // The reset touches only the raw histories; the scaled curve catches up at the next sample.
    void resetRestoresTheLoadValues() {
        TrendHistories h;
        h.load(3, 2);
        for (int k : {0, 1})
            h.append(k, sample(10, 20, 5, 100, 50, 30), defaults());
        h.reset(1);
        QCOMPARE(h.history(TrendSeries::EvapTemp, kNewestPlace, 0), -40.0f);
        QCOMPARE(h.history(TrendSeries::CalculatedSH, kNewestPlace, 0), 0.0f);
        QCOMPARE(h.lastScaled(TrendSeries::CalculatedSH, 0), 40.0f);
        QCOMPARE(h.lastValue(TrendSeries::CalculatedSH, 0), 10.0f);
        QCOMPARE(h.history(TrendSeries::EvapTemp, kNewestPlace, 1), 20.0f); // beyond the node count at load
    }

    void whenANodeHasASample_data() {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("changed"); // index of the link value changed, -1 none
        QTest::addColumn<bool>("due");
        QTest::newRow("flag raised") << true << -1 << true;
        QTest::newRow("nothing new") << false << -1 << false;
        QTest::newRow("calculated superheat") << false << 0 << true;
        QTest::newRow("evaporator temperature") << false << 1 << true;
        QTest::newRow("target superheat") << false << 2 << true;
        QTest::newRow("pressure") << false << 3 << true;
        QTest::newRow("pwm") << false << 4 << true;
        QTest::newRow("external temperature alone") << false << 5 << false;
    }
    void whenANodeHasASample() {
        QFETCH(bool, flag);
        QFETCH(int, changed);
        QFETCH(bool, due);
        TrendHistories h;
        h.load(2, 1);
        std::array<float, kTrendSeriesCount> v = sample(5, -10, 5, 300, 40, 12);
        h.append(0, v, defaults());
        if (changed >= 0)
            v[static_cast<std::size_t>(changed)] += 0.01f;
        publish(0, v, flag);
        QCOMPARE(h.isDue(mod(), 0), due);
    }

    // A pass takes each due node in turn: append, redraw, then the flag goes down. A node without a
    // sample keeps its flag as it is.
    void passTakesTheWaitingSamples() {
        TrendHistories h;
        h.load(4, 3);
        const TrendScaling scaling = defaults();
        for (int k = 0; k < 3; ++k) {
            publish(k, sample(1, -40, 0, 0, 0, -40), false);
            h.append(k, trendLinkValues(mod(), k), scaling);
        }
        publish(0, sample(2), true);
        publish(2, sample(3), true);
        QStringList seen;
        takeTrendSamples(mod(), h, 3, scaling, [&] {
            // The redraw sees the flags of this pass as they stand before the node's is lowered.
            seen << QStringLiteral("%1%2")
                        .arg(int(mod().node(NodeNumber(1)).plotIsCurrent))
                        .arg(int(mod().node(NodeNumber(3)).plotIsCurrent));
        });
        QCOMPARE(seen, QStringList({"11", "01"}));
        QVERIFY(!mod().node(NodeNumber(1)).plotIsCurrent);
        QVERIFY(!mod().node(NodeNumber(3)).plotIsCurrent);
        QCOMPARE(h.history(TrendSeries::CalculatedSH, kNewestPlace, 0), 2.0f);
        QCOMPARE(h.history(TrendSeries::CalculatedSH, kNewestPlace, 1), 1.0f);
        QCOMPARE(h.history(TrendSeries::CalculatedSH, 599, 1), 0.0f); // no second sample
        QCOMPARE(h.history(TrendSeries::CalculatedSH, kNewestPlace, 2), 3.0f);
    }

    // A missed poll raises the flag (and commFailed) without new values: the previous values go in
    // again, a flat step in every curve.
    void missedPollRepeatsThePreviousValues() {
        TrendHistories h;
        h.load(2, 1);
        publish(0, sample(4, -8, 5, 250, 30, 10));
        takeTrendSamples(mod(), h, 1, defaults(), {});
        mod().nodeForUpdate(NodeNumber(1)).commFailed = true;
        mod().nodeForUpdate(NodeNumber(1)).plotIsCurrent = true;
        takeTrendSamples(mod(), h, 1, defaults(), {});
        for (const TrendSeries s : kAllTrendSeries)
            QCOMPARE(h.history(s, 599, 0), h.history(s, kNewestPlace, 0));
        QCOMPARE(h.history(TrendSeries::Pressure, kNewestPlace, 0), 250.0f);
        QCOMPARE(h.history(TrendSeries::Pressure, 598, 0), 0.0f);
        QVERIFY(!mod().node(NodeNumber(1)).plotIsCurrent);
    }

    // A node list that grew after the window was loaded: the new node gets its histories when its
    // first sample comes, instead of never being plotted.
    void nodeBeyondTheLoadedColumnsIsPlotted() {
        TrendHistories h;
        h.load(2, 1);
        publish(2, sample(7, 1, 2, 3, 4, 5));
        takeTrendSamples(mod(), h, 3, defaults(), {});
        QVERIFY(h.hasColumn(2));
        QCOMPARE(h.history(TrendSeries::CalculatedSH, kNewestPlace, 2), 7.0f);
        QCOMPARE(h.history(TrendSeries::EvapTemp, 599, 2), -40.0f);
        QVERIFY(!mod().node(NodeNumber(3)).plotIsCurrent);
    }

    void nodeChoiceFromTheChooser_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("deviceId");
        QTest::addColumn<int>("node");
        QTest::newRow("listed") << "009_Line 2" << 9 << 2;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("not listed") << "012_x" << 12 << 0;
        QTest::newRow("not a number") << "abc" << 0 << 0;
        QTest::newRow("249 keeps the choice") << "249" << 249 << 1;
        QTest::newRow("negative keeps the choice") << "-05" << -5 << 1;
    }
    void nodeChoiceFromTheChooser() {
        QFETCH(QString, text);
        QFETCH(int, deviceId);
        QFETCH(int, node);
        CommunicationModule& m = mod();
        m.nodeCount = 2;
        m.nodeForUpdate(NodeNumber(1)).deviceId = 3;
        m.nodeByDeviceId.set(3, 1);
        m.nodeForUpdate(NodeNumber(2)).deviceId = 9;
        m.nodeByDeviceId.set(9, 2);
        const TrendNodeChoice previous{3, 1};
        const TrendNodeChoice choice = chooseTrendNode(m, nodeItemOfText(text), previous);
        QCOMPARE(choice.deviceId, deviceId);
        QCOMPARE(choice.node, node);
    }

    void clockCaptions_data() {
        QTest::addColumn<int>("nodeCount");
        QTest::addColumn<int>("nodeCountAtLoad");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QStringList>("captions");
        const QTime noon(12, 0, 0);
        QTest::newRow("one node, 1 s")
            << 1 << 1 << "1" << noon
            << QStringList{"11:50:00", "11:52:00", "11:54:00", "11:56:00", "11:58:00", "12:00:01"};
        QTest::newRow("one node, 3 s")
            << 1 << 1 << "3" << noon
            << QStringList{"11:30:00", "11:36:00", "11:42:00", "11:48:00", "11:54:00", "12:00:01"};
        QTest::newRow("one node, 5 s")
            << 1 << 1 << "5" << noon
            << QStringList{"11:10:00", "11:20:00", "11:30:00", "11:40:00", "11:50:00", "12:00:01"};
        // Four nodes: one sample every four seconds, 40 minutes in steps of 8.
        QTest::newRow("four nodes") << 4 << 4 << "5" << noon
                                    << QStringList{"11:20:00", "11:28:00", "11:36:00",
                                                   "11:44:00", "11:52:00", "12:00:01"};
        QTest::newRow("past midnight")
            << 3 << 3 << "1" << QTime(0, 10, 30)
            << QStringList{"23:40:30", "23:46:30", "23:52:30", "23:58:30", "00:04:30", "00:10:31"};
    }
    void clockCaptions() {
        QFETCH(int, nodeCount);
        QFETCH(int, nodeCountAtLoad);
        QFETCH(QString, refresh);
        QFETCH(QTime, now);
        QFETCH(QStringList, captions);
        const std::array<QString, 6> out =
            trendTimeCaptions(now, now.addSecs(1), nodeCount, nodeCountAtLoad, refresh);
        QCOMPARE(QStringList(out.begin(), out.end()), captions);
    }
};

QTEST_GUILESS_MAIN(TestTrendHistory)
#include "tst_trendhistory.moc"
