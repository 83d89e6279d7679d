#include "../console/ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "link/PortWindow.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "plots/PlotBox.h"
#include "plots/TrendWindow.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zelk;

namespace {

// A sample in the link as the console's status read leaves it.
void publish(int column, float calcSH, float evap, float target, float pressure, float pwm, float ext) {
    NodeEntry& entry = mod().nodeForUpdate(NodeNumber(column + 1));
    entry.plot.calcSH = calcSH;
    entry.plot.evapTemp = evap;
    entry.plot.targetSH = target;
    entry.plot.pressure = pressure;
    entry.plot.pwm = pwm;
    entry.plot.extTemp = ext;
    entry.plotIsCurrent = true;
    entry.commFailed = false;
}

// The texts of six items of a label array from the first.
QStringList texts(const TrendWindow& g, const QString& array, int first = 0) {
    QStringList out;
    for (int i = first; i < first + 6; ++i)
        out << test::control<QLabel>(g, array, i).text();
    return out;
}

QStringList readouts(const TrendWindow& g) {
    return {test::control<QLabel>(g, "lblTargetSHPlot").text(),
            test::control<QLabel>(g, "lblCalculatedSHPlot").text(),
            test::control<QLabel>(g, "lblEvapTempPlot").text(),
            test::control<QLabel>(g, "lblPressurePlot").text(),
            test::control<QLabel>(g, "lblValvePWMPlot").text(),
            test::control<QLabel>(g, "lblExternalTempPlot").text()};
}

QList<quint32> colours(const PlotBox& box) {
    QList<quint32> out;
    for (const PlotBox::Curve& c : box.curves())
        out << c.colour;
    return out;
}

} // namespace

class TestPlotWindow : public QObject, protected test::LineTest {
    Q_OBJECT

    // The console on its Status page with the plot window shown by "View Plot(s)", chooser on the
    // console's node.
    TrendWindow& shownPlot(ConsoleWindow& c) {
        c.show();
        c.onViewPlotClicked();
        return Forms::get<TrendWindow>();
    }

private slots:
    void initTestCase() {
        startLine({3, 5, 9});
        for (const int id : {3, 5, 9}) {
            line.setValue(id, REG_PRESSURE_ABS, 1861); // 84.77 kPa gauge
            line.setValue(id, REG_EVAP_TEMP, -500);
            line.setValue(id, REG_CALC_SUPERHEAT, 500);
            line.setValue(id, REG_VALVE_PWM, 2665);
        }
    }

    void cleanupTestCase() { restoreTimeouts(); }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // ---- Units from the console ----

    void tickTextsPerUnitSystem_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>(
            "captions"); // superheatTempLabels(6), superheatUnitLabel, pressureUnitLabel
        QTest::addColumn<QStringList>("superheat");
        QTest::addColumn<QStringList>("temperature");
        QTest::addColumn<QStringList>("pressure");
        const QString degF = QStringLiteral("\u00B0F");
        const QString ordC = QStringLiteral("\u00BAC");
        QTest::newRow("IMP") << Units::kIMPText << QStringList{degF, "(SH)" + degF, "psi"}
                             << QStringList{"0", "9", "18", "27", "36", "45"}
                             << QStringList{"140", "104", "68", "32", "-4", "-40"}
                             << QStringList{"0", "15", "29", "44", "58", "73"};
        QTest::newRow("SI1") << Units::kSI1Text << QStringList{ordC, "(SH)" + ordC, "kPa"}
                             << QStringList{"0", "5", "10", "15", "20", "25"}
                             << QStringList{"60", "40", "20", "0", "-20", "-40"}
                             << QStringList{"0", "100", "200", "300", "400", "500"};
        QTest::newRow("SI2") << Units::kSI2Text << QStringList{ordC, "(SH)" + ordC, "bar"}
                             << QStringList{"0", "5", "10", "15", "20", "25"}
                             << QStringList{"60", "40", "20", "0", "-20", "-40"}
                             << QStringList{"0", "1", "2", "3", "4", "5"};
    }
    // The console writes its units into the plot window, loading it hidden; the ticks land bottom
    // up on the superheat, pressure and PWM axes and top down on the temperature axis.
    void tickTextsPerUnitSystem() {
        QFETCH(QString, units);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, superheat);
        QFETCH(QStringList, temperature);
        QFETCH(QStringList, pressure);
        ConsoleWindow& c = Forms::get<ConsoleWindow>();
        test::control<QComboBox>(c, "cboUnits").setCurrentText(units);
        c.onUnitsChosen();
        TrendWindow* g = Forms::ifLoaded<TrendWindow>();
        QVERIFY(g);
        QVERIFY(!g->isVisible());
        QCOMPARE((QStringList{test::control<QLabel>(*g, "lblC_F", 6).text(),
                              test::control<QLabel>(*g, "Label8").text(),
                              test::control<QLabel>(*g, "Label6").text()}),
                 captions);
        QCOMPARE(texts(*g, "lblC_F"), superheat);
        QCOMPARE(texts(*g, "lblC_F", 7), temperature);
        QCOMPARE(texts(*g, "Label7"), pressure);
        QCOMPARE(texts(*g, "Label11"), (QStringList{"0", "20", "40", "60", "80", "100"}));
        QCOMPARE(test::control<QLabel>(*g, "Label12").text(), QString("%"));
        QVERIFY(test::control<QLabel>(*g, "lblC_F", 5).y() < test::control<QLabel>(*g, "lblC_F", 0).y());
        QVERIFY(test::control<QLabel>(*g, "lblC_F", 7).y() < test::control<QLabel>(*g, "lblC_F", 12).y());
        QVERIFY(test::control<QLabel>(*g, "Label7", 5).y() < test::control<QLabel>(*g, "Label7", 0).y());
        QVERIFY(test::control<QLabel>(*g, "Label11", 5).y() < test::control<QLabel>(*g, "Label11", 0).y());
    }

    // ---- "View Plot(s)" ----

    void viewPlotRefillsTheNodeList() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, "Line 2"}, {9, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        QPushButton& viewPlotButton = test::control<QPushButton>(c, "ComViewPlot");
        TrendWindow& g = Forms::get<TrendWindow>();
        QComboBox& plotNodes = test::control<QComboBox>(g, "cboNodes_plot");
        const QStringList nodes{"003", "005_Line 2", "009"};
        QCOMPARE(test::itemTexts(plotNodes), nodes);
        // A second load of the console (the survey viewer's "Go to Main") adds the nodes again.
        c.reloadNodeList();
        QCOMPARE(plotNodes.count(), 6);
        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);

        c.show();
        viewPlotButton.click();
        QCOMPARE(test::itemTexts(plotNodes), nodes);
        QCOMPARE(plotNodes.currentText(), QString("005_Line 2"));
        QVERIFY(g.isVisible());
        QVERIFY(c.isVisible());
        QVERIFY(g.cycleRunning());

        viewPlotButton.click();
        QCOMPARE(test::itemTexts(plotNodes), nodes);

        // A console selection the plot list does not hold leaves it without a selection.
        test::control<QComboBox>(c, "cboNodes").clear();
        viewPlotButton.click();
        QCOMPARE(plotNodes.count(), 3);
        QCOMPARE(plotNodes.currentIndex(), -1);
    }

    // The first click after the count was reset asks for a reset of the histories, the next ones
    // do not; a change of the refresh period asks again, taken at the next activation.
    void historyResetRequests() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        TrendWindow& g = Forms::get<TrendWindow>();
        c.setPlotViewCountForTest(0);
        c.show();
        // Something in the history before the first click.
        g.show();
        publish(0, 5, 10, 5, 100, 50, 20);
        g.refreshPass();
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 100.0f);
        g.hide();

        c.onViewPlotClicked();
        QCOMPARE(c.plotViewCountForTest(), qint16(2));
        QVERIFY(!g.historiesClearPending());
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 0.0f);
        QCOMPARE(g.histories().history(TrendSeries::EvapTemp, kNewestPlace, 0), -40.0f);

        publish(0, 5, 10, 5, 100, 50, 20);
        g.refreshPass();
        c.onViewPlotClicked();
        QCOMPARE(c.plotViewCountForTest(), qint16(3));
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 100.0f);

        test::control<QComboBox>(c, "cboStatusrefresh").setCurrentText("3");
        c.onRefreshRateChosen();
        QVERIFY(c.plotRefreshChangedForTest());
        g.refreshPass(); // the running cycle does not reset
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 100.0f);
        g.onActivate();
        QVERIFY(!c.plotRefreshChangedForTest());
        QCOMPARE(c.plotViewCountForTest(), qint16(2));
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 0.0f);
    }

    // ---- Drawing ----

    // Only a fresh sample of the chosen node redraws; the curves run from the bottom-left corner
    // through 600 samples 24 twips apart to the newest at the right edge.
    void redrawForTheChosenNodeOnly() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, ""}}));
        mod().nodeForUpdate(NodeNumber(2)).extTempPresent = true;
        ConsoleWindow& c = test::loadedConsole();
        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
        TrendWindow& g = shownPlot(c);
        QVERIFY(g.isVisible());
        PlotBox& box = test::control<PlotBox>(g, "Picture1");

        publish(0, 5, 10, 5, 100, 50, 20);
        g.refreshPass();
        QCOMPARE(g.selectedDeviceId(), 5);
        QCOMPARE(g.selectedNode(), 2);
        QVERIFY(box.curves().isEmpty());

        publish(1, 12.5f, 10, 5, 250, 50, 20);
        g.refreshPass();
        QVERIFY(!mod().node(NodeNumber(2)).plotIsCurrent);
        QCOMPARE(colours(box),
                 (QList<quint32>{0x0000FFFF, 0x000000FF, 0x0000FF00, 0x00FF00FF, 0x00C0C000, 0x00C0C0FF}));
        const QVector<QPointF>& pressure = box.curves()[3].points;
        QCOMPARE(pressure.size(), 602);
        QCOMPARE(pressure.first(), QPointF(0, 6000));
        QCOMPARE(pressure[1], QPointF(0, 6000));          // place 0: the load value, 0 kPa
        QCOMPARE(pressure[600], QPointF(24 * 599, 6000)); // place 599
        QCOMPARE(pressure.last(), QPointF(14400, 3000));  // 250 kPa: half of 0..500
        QCOMPARE(box.curves()[0].points.last(), QPointF(14400, 6000 - 50 * 60.0)); // 12.5 K

        // Values that change without the flag are taken, but leave the picture as it is.
        mod().nodeForUpdate(NodeNumber(2)).plot.pressure = 500;
        g.refreshPass();
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 1), 500.0f);
        QCOMPARE(box.curves()[3].points.last(), QPointF(14400, 3000));
        QCOMPARE(test::control<QLabel>(g, "lblPressurePlot").text(), QString("36.3 (Psi)"));
    }

    // The check boxes and the chooser act at the next fresh sample of the chosen node, never on
    // their own: a pass with nothing fresh leaves the picture and the read-outs as they are.
    void boxesAndChooserWaitForTheNextFreshSample() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        TrendWindow& g = shownPlot(c);
        PlotBox& box = test::control<PlotBox>(g, "Picture1");
        publish(0, 5, 10, 5, 100, 50, 20);
        g.refreshPass();
        QCOMPARE(g.selectedNode(), 1);
        QVERIFY(colours(box).contains(0x00FF00FF));
        QCOMPARE(test::control<QLabel>(g, "lblPressurePlot").text(), QString("14.5 (Psi)"));

        test::control<QCheckBox>(g, "check_plot", 3).setChecked(false);
        test::control<QComboBox>(g, "cboNodes_plot").setCurrentIndex(1);
        g.refreshPass();
        QCOMPARE(g.selectedNode(), 2);
        QVERIFY(colours(box).contains(0x00FF00FF));
        QVERIFY(!test::control<QFrame>(g, "frmPressure_Y").isHidden());
        QCOMPARE(test::control<QLabel>(g, "lblPressurePlot").text(), QString("14.5 (Psi)"));

        publish(1, 5, 10, 5, 250, 50, 20);
        g.refreshPass();
        QVERIFY(!colours(box).contains(0x00FF00FF));
        QVERIFY(test::control<QFrame>(g, "frmPressure_Y").isHidden());
        QCOMPARE(test::control<QLabel>(g, "lblPressurePlot").text(), QString("36.3 (Psi)"));
    }

    void sensorNodeWithoutExternalInput() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        // After the load: its configuration read refreshes the mode from the controller.
        mod().nodeForUpdate(NodeNumber(1)).mode = ModeSetting::Sensor;
        TrendWindow& g = shownPlot(c);
        publish(0, 5, -10, 0, 689.4f, 26.65f, -40);
        g.refreshPass();

        const QCheckBox& targetBox = test::control<QCheckBox>(g, "check_plot", 0);
        const QCheckBox& extBox = test::control<QCheckBox>(g, "check_plot", 5);
        const QFrame& superheatFrame = test::control<QFrame>(g, "frmSH_Y");
        QVERIFY(!targetBox.isEnabled());
        QVERIFY(!targetBox.isChecked());
        QVERIFY(!extBox.isEnabled());
        QVERIFY(!extBox.isChecked());
        QVERIFY(!extBox.isHidden());
        QVERIFY(!test::control<QLabel>(g, "lblExternalTempPlot").isHidden());
        QVERIFY(test::control<QWidget>(g, "lineExteranlTempAxis", 0).isHidden());
        QVERIFY(!superheatFrame.isHidden()); // kept by the calculated superheat
        QCOMPARE(colours(test::control<PlotBox>(g, "Picture1")),
                 (QList<quint32>{0x0000FFFF, 0x000000FF, 0x00FF00FF, 0x00C0C000}));
        QCOMPARE(readouts(g),
                 (QStringList{"n/a (degF)", "9.0 (degF)", "14.0 (degF)", "100.0 (Psi)", "26.7 (%)", "N/A"}));

        // Without the calculated superheat the superheat frame goes too.
        test::control<QCheckBox>(g, "check_plot", 1).setChecked(false);
        mod().nodeForUpdate(NodeNumber(1)).plotIsCurrent = true;
        g.refreshPass();
        QVERIFY(superheatFrame.isHidden());
        QVERIFY(!superheatFrame.isEnabled());

        // A missed poll: the same values again, and "-" in every read-out.
        mod().nodeForUpdate(NodeNumber(1)).commFailed = true;
        mod().nodeForUpdate(NodeNumber(1)).plotIsCurrent = true;
        g.refreshPass();
        QCOMPARE(readouts(g), QStringList(6, QStringLiteral("-")));
        QCOMPARE(g.histories().history(TrendSeries::Pressure, 599, 0), 689.4f);
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 689.4f);
    }

    void axisFramesFollowTheBoxes_data() {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<bool>>("frames"); // superheat, temperature, pressure, PWM
        QTest::addColumn<double>("first");       // left of the first visible frame
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("curves");
        QTest::newRow("all unticked")
            << QList<int>{} << QList<bool>{false, false, false, false} << 0.0 << 15048.04 << 0;
        QTest::newRow("pressure only")
            << QList<int>{3} << QList<bool>{false, false, true, false} << 14654.04 << 15564.04 << 1;
        QTest::newRow("both temperatures")
            << QList<int>{2, 5} << QList<bool>{false, true, false, false} << 14654.04 << 15564.04 << 2;
        // The node has the external input, so its key is up until the evaporator curve finds that
        // box unticked.
        QTest::newRow("evaporator temperature only")
            << QList<int>{2} << QList<bool>{false, true, false, false} << 14654.04 << 15564.04 << 1;
        QTest::newRow("external temperature only")
            << QList<int>{5} << QList<bool>{false, true, false, false} << 14654.04 << 15564.04 << 1;
        QTest::newRow("target superheat and pwm")
            << QList<int>{0, 4} << QList<bool>{true, false, false, true} << 14654.04 << 16285.04 << 2;
    }
    void axisFramesFollowTheBoxes() {
        QFETCH(QList<int>, ticked);
        QFETCH(QList<bool>, frames);
        QFETCH(double, first);
        QFETCH(double, width);
        QFETCH(int, curves);
        QVERIFY(test::seedNetwork({{3, ""}}));
        mod().nodeForUpdate(NodeNumber(1)).extTempPresent = true;
        ConsoleWindow& c = test::loadedConsole();
        TrendWindow& g = shownPlot(c);
        for (int i = 0; i < 6; ++i)
            test::control<QCheckBox>(g, "check_plot", i).setChecked(ticked.contains(i));
        publish(0, 5, 10, 5, 100, 50, 20);
        g.refreshPass();

        const std::array<QFrame*, 4> all{
            &test::control<QFrame>(g, "frmSH_Y"), &test::control<QFrame>(g, "Frame1"),
            &test::control<QFrame>(g, "frmPressure_Y"), &test::control<QFrame>(g, "frmPWM_Y")};
        for (std::size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(!all[i]->isHidden(), frames[static_cast<qsizetype>(i)]);
            QCOMPARE(all[i]->isEnabled(), frames[static_cast<qsizetype>(i)]);
        }
        const auto firstShown = std::find(frames.begin(), frames.end(), true);
        if (firstShown != frames.end()) {
            const auto frame = static_cast<AxisFrame>(firstShown - frames.begin());
            QCOMPARE(g.frameLeftTwips(frame), first);
            QCOMPARE(all[static_cast<std::size_t>(frame)]->x(), int(first) / 15);
        }
        QCOMPARE(g.windowWidthTwips(), width);
        QCOMPARE(test::control<PlotBox>(g, "Picture1").curves().size(), curves);
        // The external temperature's colour key in the temperature frame follows its box once the
        // evaporator curve is drawn.
        if (ticked.contains(2))
            QCOMPARE(!test::control<QWidget>(g, "lineExteranlTempAxis", 0).isHidden(), ticked.contains(5));
        QVERIFY(!test::control<QWidget>(g, "Line1", 1).isHidden());
    }

    // ---- The cycle ----

    // The cycle waits in the event loop between passes: a sample is taken while the test only lets
    // events run, and nothing more once the window is hidden.
    void cycleRunsOnlyWhileShown() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        // The console's paused marker would raise the flag again and again.
        c.pausedMarkerTimer.setEnabled(false);
        TrendWindow& g = shownPlot(c);
        QVERIFY(g.cycleRunning());
        publish(0, 5, 10, 5, 100, 50, 20);
        QTRY_VERIFY_WITH_TIMEOUT(!mod().node(NodeNumber(1)).plotIsCurrent, 2000);
        QVERIFY(!test::control<QLabel>(g, "lblStart", 60).text().isEmpty());

        g.hide();
        QVERIFY(!g.cycleRunning());
        publish(0, 6, 10, 5, 100, 50, 20);
        QTest::qWait(50);
        QVERIFY(mod().node(NodeNumber(1)).plotIsCurrent);
        QCOMPARE(g.histories().history(TrendSeries::CalculatedSH, kNewestPlace, 0), 5.0f);

        // Shown again, the histories carry on.
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(!mod().node(NodeNumber(1)).plotIsCurrent, 2000);
        QCOMPARE(g.histories().history(TrendSeries::CalculatedSH, 599, 0), 5.0f);
        QCOMPARE(g.histories().history(TrendSeries::CalculatedSH, kNewestPlace, 0), 6.0f);
    }

    // Ticks back to back, no event in between: each status read lets the plot take the waiting
    // sample before it publishes its own, so none is lost even when nothing changed.
    void noSampleLostBetweenPolls() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, ""}, {9, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        c.roundPollTimer.setEnabled(false);
        TrendWindow& g = shownPlot(c);
        line.clearRequests();
        for (int tick = 0; tick < 6; ++tick)
            c.onRoundPollTick();
        g.refreshPass();
        QCOMPARE(line.requests().size(), 6);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, column), 84.77f);
            QCOMPARE(g.histories().history(TrendSeries::Pressure, 599, column), 84.77f);
            QCOMPARE(g.histories().history(TrendSeries::Pressure, 598, column), 0.0f);
            QVERIFY(!mod().node(NodeNumber(column + 1)).plotIsCurrent);
        }
        QCOMPARE(g.selectedNode(), 1);
        QCOMPARE(test::control<PlotBox>(g, "Picture1").curves().size(),
                 5); // no external input: its box is unticked
    }

    // ---- Ways out ----

    void closingThePlotWindowLeavesTheProgramRunning() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        ConsoleWindow& c = test::loadedConsole();
        TrendWindow& g = shownPlot(c);
        // Its next tick would load the plot window again at once.
        c.pausedMarkerTimer.setEnabled(false);
        test::control<QPushButton>(c, "ComViewPlot").setText("x");
        g.close();
        test::settle();
        QVERIFY(!AppExit::requested());
        QVERIFY(!Forms::isLoaded<TrendWindow>());
        QVERIFY(c.isVisible());
        QCOMPARE(test::control<QPushButton>(c, "ComViewPlot").text(), QString("View Plot(s)"));
        // The console's next question about it loads it again, hidden.
        c.onPausedMarkerTick();
        QVERIFY(Forms::isLoaded<TrendWindow>());
        QVERIFY(!Forms::get<TrendWindow>().isVisible());
    }

    void exitsUnloadThePlotWindow_data() {
        QTest::addColumn<bool>("fromPortWindow");
        QTest::newRow("port window") << true;
        QTest::newRow("console") << false;
    }
    void exitsUnloadThePlotWindow() {
        QFETCH(bool, fromPortWindow);
        ConsoleWindow& c = test::loadedConsole();
        TrendWindow& g = shownPlot(c);
        QPointer<TrendWindow> plot(&g);
        if (fromPortWindow) {
            PortWindow& w = Forms::get<PortWindow>();
            w.show();
            w.onExitClicked();
        } else {
            c.onExitClicked();
        }
        QVERIFY(!Forms::isLoaded<TrendWindow>());
        test::settle();
        QVERIFY(plot.isNull());
        QVERIFY(AppExit::requested());
    }

    void mainScreenBringsTheConsoleBack() {
        ConsoleWindow& c = test::loadedConsole();
        TrendWindow& g = shownPlot(c);
        c.showMinimized();
        test::control<QPushButton>(g, "cmdMainScreenToFront").click();
        QVERIFY(c.isVisible());
        QVERIFY(!(c.windowState() & Qt::WindowMinimized));
        QVERIFY(g.isVisible());
    }
};

QTEST_MAIN(TestPlotWindow)
#include "tst_plotwindow.moc"
