/*
 * Checks two pure functions behind the trend window. trendReadouts turns one node's readings and
 * unit factors into six read-out texts and a flag for showing the external temperature.
 * arrangeAxisFrames places the four axis frames and sizes the window. Data-driven slots feed rows
 * through QFETCH, and one shared node input lets each row change only the fields it tests.
 */
#include "plots/TrendFace.h"

#include <QTest>

using namespace zelk;

namespace {

constexpr float kIMP = 9.0f / 5.0f;
// Factor from kPa to psi: the node's 689.4 kPa times 1000/6894 is the 100.0 (Psi) the IMP row
// expects.
const float kPsi = static_cast<float>(1000.0 / 6894.0);
// Factor from kPa to bar: the SI2 row's 250 kPa times 0.01 gives 2.5 (bar).
const float kBar = static_cast<float>(1000.0 / 100000.0);

// Sets every reading and marks the external input present; tests then change single fields such as
// pressure, controller or commFailed before calling trendReadouts.
TrendReadoutInput node(float cToF, float kPaBarPsi) {
    TrendReadoutInput in;
    in.C_to_F = cToF;
    in.kPa_bar_psi = kPaBarPsi;
    in.extTempPresent = true;
    in.targetSH = 5.0f;
    in.calcSH = 5.0f;
    in.evapTemp = -10.0f;
    in.pressure = 689.4f;
    in.pwm = 26.65f;
    in.extTemp = 12.34f;
    return in;
}

// Puts the texts in the same order as the rows' expected lists, so one QCOMPARE covers all six
// read-outs.
QStringList texts(const TrendReadoutTexts& t) {
    return {t.targetSH, t.calcSH, t.evapTemp, t.pressure, t.pwm, t.extTemp};
}

} // namespace

class TestTrendFace : public QObject {
    Q_OBJECT

private slots:
    // In the IMP row, temperatures convert as value × 9/5 + 32, so -10 gives 14.0 and 12.34 gives
    // 54.2. Superheat, a difference, is only multiplied, so 5 gives 9.0.
    void readouts_data() {
        QTest::addColumn<float>("cToF");
        QTest::addColumn<float>("kPaBarPsi");
        QTest::addColumn<float>("pressure");
        QTest::addColumn<QStringList>("shown");
        // The link's 26.65 is the number the console stored: it shows as 26.7, not 26.6.
        QTest::newRow("IMP") << kIMP << kPsi << 689.4f
                             << QStringList{"9.0 (degF)",  "9.0 (degF)", "14.0 (degF)",
                                            "100.0 (Psi)", "26.7 (%)",   "54.2 (degF)"};
        // With both factors 1, values pass through rounded to one decimal, so 12.34 degC shows as
        // 12.3.
        QTest::newRow("SI1") << 1.0f << 1.0f << 689.4f
                             << QStringList{"5.0 (degC)",  "5.0 (degC)", "-10.0 (degC)",
                                            "689.4 (kPa)", "26.7 (%)",   "12.3 (degC)"};
        QTest::newRow("SI2") << 1.0f << kBar << 250.0f
                             << QStringList{"5.0 (degC)", "5.0 (degC)", "-10.0 (degC)",
                                            "2.5 (bar)",  "26.7 (%)",   "12.3 (degC)"};
    }
    void readouts() {
        QFETCH(float, cToF);
        QFETCH(float, kPaBarPsi);
        QFETCH(float, pressure);
        QFETCH(QStringList, shown);
        TrendReadoutInput in = node(cToF, kPaBarPsi);
        in.pressure = pressure;
        QCOMPARE(texts(trendReadouts(in)), shown);
    }

    // A node that is not a controller shows n/a with the display unit for target superheat, and a
    // node without the external input shows a bare N/A. In neither case is the external read-out
    // brought into view.
    void readoutsOfOtherNodes_data() {
        QTest::addColumn<float>("cToF");
        QTest::addColumn<bool>("controller");
        QTest::addColumn<bool>("extInput");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("ext");
        QTest::newRow("sensor, degF") << kIMP << false << true << "n/a (degF)"
                                      << "54.2 (degF)";
        QTest::newRow("sensor, degC") << 1.0f << false << true << "n/a (degC)"
                                      << "12.3 (degC)";
        QTest::newRow("no external input") << 1.0f << true << false << "5.0 (degC)"
                                           << "N/A";
    }
    void readoutsOfOtherNodes() {
        QFETCH(float, cToF);
        QFETCH(bool, controller);
        QFETCH(bool, extInput);
        QFETCH(QString, target);
        QFETCH(QString, ext);
        TrendReadoutInput in = node(cToF, 1.0f);
        in.controller = controller;
        in.extTempPresent = extInput;
        const TrendReadoutTexts t = trendReadouts(in);
        QCOMPARE(t.targetSH, target);
        QCOMPARE(t.extTemp, ext);
        QVERIFY(!t.showExtTemp);
    }

    // A missed poll shows "-" everywhere, also for a node without the external input, and brings
    // the external temperature's read-out into view.
    void missedPollShowsDashes() {
        TrendReadoutInput in = node(kIMP, kPsi);
        in.commFailed = true;
        in.extTempPresent = false;
        in.controller = false;
        const TrendReadoutTexts t = trendReadouts(in);
        QCOMPARE(texts(t), QStringList(6, QStringLiteral("-")));
        QVERIFY(t.showExtTemp);
    }

    // With design places 14640, 15360, 16080 and 16790, visible frames take places from 14654.04
    // in steps of 721, in array order. The width grows from 15048.04 by 516 for the first visible
    // frame and 721 for each further one, so three visible frames give 15048.04 + 516 + 2 × 721 =
    // 17006.04.
    void axisFramesPackFromTheLeft_data() {
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<QList<double>>("left");
        QTest::addColumn<double>("width");
        // Hidden frames keep the places they had (here their design places).
        QTest::newRow("all") << QList<bool>{true, true, true, true}
                             << QList<double>{14654.04, 15375.04, 16096.04, 16817.04} << 17727.04;
        QTest::newRow("none") << QList<bool>{false, false, false, false}
                              << QList<double>{14640, 15360, 16080, 16790} << 15048.04;
        QTest::newRow("pressure only") << QList<bool>{false, false, true, false}
                                       << QList<double>{14640, 15360, 14654.04, 16790} << 15564.04;
        QTest::newRow("temperature only") << QList<bool>{false, true, false, false}
                                          << QList<double>{14640, 14654.04, 16080, 16790} << 15564.04;
        QTest::newRow("superheat and pwm") << QList<bool>{true, false, false, true}
                                           << QList<double>{14654.04, 15360, 16080, 15375.04} << 16285.04;
        QTest::newRow("all but superheat") << QList<bool>{false, true, true, true}
                                           << QList<double>{14640, 14654.04, 15375.04, 16096.04} << 17006.04;
    }
    void axisFramesPackFromTheLeft() {
        QFETCH(QList<bool>, visible);
        QFETCH(QList<double>, left);
        QFETCH(double, width);
        // The row's flags fill the fixed array in order, and any place a shorter list leaves out
        // stays false.
        std::array<bool, kAxisFrameCount> v{};
        std::copy(visible.begin(), visible.end(), v.begin());
        const AxisFrameLayout layout = arrangeAxisFrames(v, {14640, 15360, 16080, 16790});
        QCOMPARE(QList<double>(layout.left.begin(), layout.left.end()), left);
        QCOMPARE(layout.windowWidth, width);
    }
};

// No display is needed, since only functions without widgets are tested.
QTEST_GUILESS_MAIN(TestTrendFace)
#include "tst_trendface.moc"
