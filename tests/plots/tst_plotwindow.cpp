#include "../console/ConsoleTestData.h"

#include "console/frmMain.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "link/frmCommPortSetup.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "plots/PlotBox.h"
#include "plots/frmgraph.h"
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

const QString kSensor = QStringLiteral("Superheat Sensor");

// A sample in the link as the console's status read leaves it.
void publish(int k, float calcSH, float evap, float target, float pressure, float pwm, float ext) {
    CommunicationModule& m = mod();
    m.plotCalcSH.set(k, calcSH);
    m.plotEvapTemp.set(k, evap);
    m.plotTargetSH.set(k, target);
    m.plotPressure.set(k, pressure);
    m.plotPWM.set(k, pwm);
    m.plotExtTemp.set(k, ext);
    m.plotIsCurrent.set(k, true);
    m.commFailed.set(k, false);
}

QStringList texts(const std::array<QLabel*, 6>& labels) {
    QStringList out;
    for (const QLabel* l : labels)
        out << l->text();
    return out;
}

QStringList texts(const frmgraph& g, std::size_t first) {
    QStringList out;
    for (std::size_t i = first; i < first + 6; ++i)
        out << g.lblC_F[i]->text();
    return out;
}

QStringList readouts(const frmgraph& g) {
    return {g.lblTargetSHPlot->text(), g.lblCalculatedSHPlot->text(), g.lblEvapTempPlot->text(),
            g.lblPressurePlot->text(), g.lblValvePWMPlot->text(),     g.lblExternalTempPlot->text()};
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
    frmgraph& shownPlot(frmMain& c) {
        c.Show();
        c.ComViewPlot_Click();
        return Forms::get<frmgraph>();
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
        QTest::addColumn<QStringList>("captions"); // lblC_F(6), Label8, Label6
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
        frmMain& c = Forms::get<frmMain>();
        c.cboUnits->setCurrentText(units);
        c.cboUnits_Click();
        frmgraph* g = Forms::ifLoaded<frmgraph>();
        QVERIFY(g);
        QVERIFY(!g->isVisible());
        QCOMPARE((QStringList{g->lblC_F[6]->text(), g->Label8->text(), g->Label6->text()}), captions);
        QCOMPARE(texts(*g, 0), superheat);
        QCOMPARE(texts(*g, 7), temperature);
        QCOMPARE(texts(g->Label7), pressure);
        QCOMPARE(texts(g->Label11), (QStringList{"0", "20", "40", "60", "80", "100"}));
        QCOMPARE(g->Label12->text(), QString("%"));
        QVERIFY(g->lblC_F[5]->y() < g->lblC_F[0]->y());
        QVERIFY(g->lblC_F[7]->y() < g->lblC_F[12]->y());
        QVERIFY(g->Label7[5]->y() < g->Label7[0]->y());
        QVERIFY(g->Label11[5]->y() < g->Label11[0]->y());
    }

    // ---- "View Plot(s)" ----

    void viewPlotRefillsTheNodeList() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, "Line 2"}, {9, ""}}));
        frmMain& c = test::loadedConsole();
        frmgraph& g = Forms::get<frmgraph>();
        const QStringList nodes{"003", "005_Line 2", "009"};
        QCOMPARE(test::itemTexts(*g.cboNodes_plot), nodes);
        // A second load of the console (the survey viewer's "Go to Main") adds the nodes again.
        c.cboNodes->clear();
        c.Form_Load();
        QCOMPARE(g.cboNodes_plot->count(), 6);
        c.cboNodes->setCurrentIndex(1);

        c.Show();
        c.ComViewPlot->click();
        QCOMPARE(test::itemTexts(*g.cboNodes_plot), nodes);
        QCOMPARE(g.cboNodes_plot->currentText(), QString("005_Line 2"));
        QVERIFY(g.isVisible());
        QVERIFY(c.isVisible());
        QVERIFY(g.cycleRunning());

        c.ComViewPlot->click();
        QCOMPARE(test::itemTexts(*g.cboNodes_plot), nodes);

        // A console selection the plot list does not hold leaves it without a selection.
        c.cboNodes->clear();
        c.ComViewPlot->click();
        QCOMPARE(g.cboNodes_plot->count(), 3);
        QCOMPARE(g.cboNodes_plot->currentIndex(), -1);
    }

    // The first click after the count was reset asks for a reset of the histories, the next ones
    // do not; a change of the refresh period asks again, taken at the next activation.
    void historyResetRequests() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        frmMain& c = test::loadedConsole();
        frmgraph& g = Forms::get<frmgraph>();
        c.plot_trigger_count = 0;
        c.Show();
        // Something in the history before the first click.
        g.Show();
        publish(0, 5, 10, 5, 100, 50, 20);
        g.RefreshPass();
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 100.0f);
        g.Hide();

        c.ComViewPlot_Click();
        QCOMPARE(c.plot_trigger_count, qint16(2));
        QVERIFY(!g.first_plot);
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 0.0f);
        QCOMPARE(g.histories().history(TrendSeries::EvapTemp, kNewestPlace, 0), -40.0f);

        publish(0, 5, 10, 5, 100, 50, 20);
        g.RefreshPass();
        c.ComViewPlot_Click();
        QCOMPARE(c.plot_trigger_count, qint16(3));
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 100.0f);

        c.cboStatusrefresh->setCurrentText("3");
        c.cboStatusrefresh_Click();
        QVERIFY(c.plot_refreshRate);
        g.RefreshPass(); // the running cycle does not reset
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 100.0f);
        g.Form_Activate();
        QVERIFY(!c.plot_refreshRate);
        QCOMPARE(c.plot_trigger_count, qint16(2));
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 0), 0.0f);
    }

    // ---- Drawing ----

    // Only a fresh sample of the chosen node redraws; the curves run from the bottom-left corner
    // through 600 samples 24 twips apart to the newest at the right edge.
    void redrawForTheChosenNodeOnly() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, ""}}));
        mod().extTempPresent.set(1, true);
        frmMain& c = test::loadedConsole();
        c.cboNodes->setCurrentIndex(1);
        frmgraph& g = shownPlot(c);
        QVERIFY(g.isVisible());

        publish(0, 5, 10, 5, 100, 50, 20);
        g.RefreshPass();
        QCOMPARE(g.selectedDeviceId(), 5);
        QCOMPARE(g.selectedNode(), 2);
        QVERIFY(g.Picture1->curves().isEmpty());

        publish(1, 12.5f, 10, 5, 250, 50, 20);
        g.RefreshPass();
        QVERIFY(!mod().plotIsCurrent(1));
        QCOMPARE(colours(*g.Picture1),
                 (QList<quint32>{0x0000FFFF, 0x000000FF, 0x0000FF00, 0x00FF00FF, 0x00C0C000, 0x00C0C0FF}));
        const QVector<QPointF>& pressure = g.Picture1->curves()[3].points;
        QCOMPARE(pressure.size(), 602);
        QCOMPARE(pressure.first(), QPointF(0, 6000));
        QCOMPARE(pressure[1], QPointF(0, 6000));          // place 0: the load value, 0 kPa
        QCOMPARE(pressure[600], QPointF(24 * 599, 6000)); // place 599
        QCOMPARE(pressure.last(), QPointF(14400, 3000));  // 250 kPa: half of 0..500
        QCOMPARE(g.Picture1->curves()[0].points.last(), QPointF(14400, 6000 - 50 * 60.0)); // 12.5 K

        // Values that change without the flag are taken, but leave the picture as it is.
        mod().plotPressure.set(1, 500);
        g.RefreshPass();
        QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, 1), 500.0f);
        QCOMPARE(g.Picture1->curves()[3].points.last(), QPointF(14400, 3000));
        QCOMPARE(g.lblPressurePlot->text(), QString("36.3 (Psi)"));
    }

    // The check boxes and the chooser act at the next fresh sample of the chosen node, never on
    // their own: a pass with nothing fresh leaves the picture and the read-outs as they are.
    void boxesAndChooserWaitForTheNextFreshSample() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, ""}}));
        frmMain& c = test::loadedConsole();
        frmgraph& g = shownPlot(c);
        publish(0, 5, 10, 5, 100, 50, 20);
        g.RefreshPass();
        QCOMPARE(g.selectedNode(), 1);
        QVERIFY(colours(*g.Picture1).contains(0x00FF00FF));
        QCOMPARE(g.lblPressurePlot->text(), QString("14.5 (Psi)"));

        g.check_plot[3]->setChecked(false);
        g.cboNodes_plot->setCurrentIndex(1);
        g.RefreshPass();
        QCOMPARE(g.selectedNode(), 2);
        QVERIFY(colours(*g.Picture1).contains(0x00FF00FF));
        QVERIFY(!g.frmPressure_Y->isHidden());
        QCOMPARE(g.lblPressurePlot->text(), QString("14.5 (Psi)"));

        publish(1, 5, 10, 5, 250, 50, 20);
        g.RefreshPass();
        QVERIFY(!colours(*g.Picture1).contains(0x00FF00FF));
        QVERIFY(g.frmPressure_Y->isHidden());
        QCOMPARE(g.lblPressurePlot->text(), QString("36.3 (Psi)"));
    }

    void sensorNodeWithoutExternalInput() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        frmMain& c = test::loadedConsole();
        // After the load: its configuration read refreshes the mode from the controller.
        mod().deviceMode.set(0, kSensor);
        frmgraph& g = shownPlot(c);
        publish(0, 5, -10, 0, 689.4f, 26.65f, -40);
        g.RefreshPass();

        QVERIFY(!g.check_plot[0]->isEnabled());
        QVERIFY(!g.check_plot[0]->isChecked());
        QVERIFY(!g.check_plot[5]->isEnabled());
        QVERIFY(!g.check_plot[5]->isChecked());
        QVERIFY(!g.check_plot[5]->isHidden());
        QVERIFY(!g.lblExternalTempPlot->isHidden());
        QVERIFY(g.lineExteranlTempAxis[0]->isHidden());
        QVERIFY(!g.frmSH_Y->isHidden()); // kept by the calculated superheat
        QCOMPARE(colours(*g.Picture1), (QList<quint32>{0x0000FFFF, 0x000000FF, 0x00FF00FF, 0x00C0C000}));
        QCOMPARE(readouts(g),
                 (QStringList{"n/a (degF)", "9.0 (degF)", "14.0 (degF)", "100.0 (Psi)", "26.7 (%)", "N/A"}));

        // Without the calculated superheat the superheat frame goes too.
        g.check_plot[1]->setChecked(false);
        mod().plotIsCurrent.set(0, true);
        g.RefreshPass();
        QVERIFY(g.frmSH_Y->isHidden());
        QVERIFY(!g.frmSH_Y->isEnabled());

        // A missed poll: the same values again, and "-" in every read-out.
        mod().commFailed.set(0, true);
        mod().plotIsCurrent.set(0, true);
        g.RefreshPass();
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
        mod().extTempPresent.set(0, true);
        frmMain& c = test::loadedConsole();
        frmgraph& g = shownPlot(c);
        for (int i = 0; i < 6; ++i)
            g.check_plot[static_cast<std::size_t>(i)]->setChecked(ticked.contains(i));
        publish(0, 5, 10, 5, 100, 50, 20);
        g.RefreshPass();

        const std::array<QFrame*, 4> all{g.frmSH_Y, g.Frame1, g.frmPressure_Y, g.frmPWM_Y};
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
        QCOMPARE(g.Picture1->curves().size(), curves);
        // The external temperature's colour key in the temperature frame follows its box once the
        // evaporator curve is drawn.
        if (ticked.contains(2))
            QCOMPARE(!g.lineExteranlTempAxis[0]->isHidden(), ticked.contains(5));
        QVERIFY(!g.Line1.at(1)->isHidden());
    }

    // ---- The cycle ----

    // The cycle waits in the event loop between passes: a sample is taken while the test only lets
    // events run, and nothing more once the window is hidden.
    void cycleRunsOnlyWhileShown() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        frmMain& c = test::loadedConsole();
        // The console's paused marker would raise the flag again and again.
        c.tmrMessage.setEnabled(false);
        frmgraph& g = shownPlot(c);
        QVERIFY(g.cycleRunning());
        publish(0, 5, 10, 5, 100, 50, 20);
        QTRY_VERIFY_WITH_TIMEOUT(!mod().plotIsCurrent(0), 2000);
        QVERIFY(!g.lblStart.at(60)->text().isEmpty());

        g.Hide();
        QVERIFY(!g.cycleRunning());
        publish(0, 6, 10, 5, 100, 50, 20);
        QTest::qWait(50);
        QVERIFY(mod().plotIsCurrent(0));
        QCOMPARE(g.histories().history(TrendSeries::CalculatedSH, kNewestPlace, 0), 5.0f);

        // Shown again, the histories carry on.
        g.Show();
        QTRY_VERIFY_WITH_TIMEOUT(!mod().plotIsCurrent(0), 2000);
        QCOMPARE(g.histories().history(TrendSeries::CalculatedSH, 599, 0), 5.0f);
        QCOMPARE(g.histories().history(TrendSeries::CalculatedSH, kNewestPlace, 0), 6.0f);
    }

    // Ticks back to back, no event in between: each status read lets the plot take the waiting
    // sample before it publishes its own, so none is lost even when nothing changed.
    void noSampleLostBetweenPolls() {
        QVERIFY(test::seedNetwork({{3, ""}, {5, ""}, {9, ""}}));
        frmMain& c = test::pollingConsole();
        c.tmrLogData.setEnabled(false);
        frmgraph& g = shownPlot(c);
        line.clearRequests();
        for (int tick = 0; tick < 6; ++tick)
            c.tmrLogData_Timer();
        g.RefreshPass();
        QCOMPARE(line.requests().size(), 6);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(g.histories().history(TrendSeries::Pressure, kNewestPlace, k), 84.77f);
            QCOMPARE(g.histories().history(TrendSeries::Pressure, 599, k), 84.77f);
            QCOMPARE(g.histories().history(TrendSeries::Pressure, 598, k), 0.0f);
            QVERIFY(!mod().plotIsCurrent(k));
        }
        QCOMPARE(g.selectedNode(), 1);
        QCOMPARE(g.Picture1->curves().size(), 5); // no external input: its box is unticked
    }

    // ---- Ways out ----

    void closingThePlotWindowLeavesTheProgramRunning() {
        QVERIFY(test::seedNetwork({{3, ""}}));
        frmMain& c = test::loadedConsole();
        frmgraph& g = shownPlot(c);
        // Its next tick would load the plot window again at once.
        c.tmrMessage.setEnabled(false);
        c.ComViewPlot->setText("x");
        g.close();
        test::settle();
        QVERIFY(!AppExit::requested());
        QVERIFY(!Forms::isLoaded<frmgraph>());
        QVERIFY(c.isVisible());
        QCOMPARE(c.ComViewPlot->text(), QString("View Plot(s)"));
        // The console's next question about it loads it again, hidden.
        c.tmrMessage_Timer();
        QVERIFY(Forms::isLoaded<frmgraph>());
        QVERIFY(!Forms::get<frmgraph>().isVisible());
    }

    void exitsUnloadThePlotWindow_data() {
        QTest::addColumn<bool>("fromPortWindow");
        QTest::newRow("port window") << true;
        QTest::newRow("console") << false;
    }
    void exitsUnloadThePlotWindow() {
        QFETCH(bool, fromPortWindow);
        frmMain& c = test::loadedConsole();
        frmgraph& g = shownPlot(c);
        QPointer<frmgraph> plot(&g);
        if (fromPortWindow) {
            frmCommPortSetup& w = Forms::get<frmCommPortSetup>();
            w.Show();
            w.cboExit_Click();
        } else {
            c.btnMainExit_Click();
        }
        QVERIFY(!Forms::isLoaded<frmgraph>());
        test::settle();
        QVERIFY(plot.isNull());
        QVERIFY(AppExit::requested());
    }

    void mainScreenBringsTheConsoleBack() {
        frmMain& c = test::loadedConsole();
        frmgraph& g = shownPlot(c);
        c.showMinimized();
        g.cmdMainScreenToFront->click();
        QVERIFY(c.isVisible());
        QVERIFY(!(c.windowState() & Qt::WindowMinimized));
        QVERIFY(g.isVisible());
    }
};

QTEST_MAIN(TestPlotWindow)
#include "tst_plotwindow.moc"
