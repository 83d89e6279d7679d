#include "ConsoleTestData.h"

#include "console/frmMain.h"
#include "hub/frmSlaveIDSetup.h"
#include "link/CommunicationModule.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "plots/frmgraph.h"
#include "service/frmBootloader_PW.h"
#include "service/frmManufacturerTest.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace zelk;
using test::portIsFree;

class TestNavigation : public QObject, protected test::LineTest {
    Q_OBJECT

private slots:
    void initTestCase() { startLine({2, 4, 7}); }
    void cleanupTestCase() { restoreTimeouts(); }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // ---- Back to Setup ----

    void backToSetup_data() {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("single"); // caption of "Record Data" before
        QTest::addColumn<QString>("multi");  // caption of "Record Multi Data" before
        QTest::addColumn<QString>("singleAfter");
        QTest::addColumn<QString>("multiAfter");
        QTest::newRow("one node, recording") << 1 << "Recording Data"
                                             << "Record Multi Data"
                                             << "Record Data "
                                             << "Record Multi Data";
        QTest::newRow("three nodes, recording") << 3 << "Record Data"
                                                << "Recording Multi Data"
                                                << "Record Data"
                                                << "Record Multi Data ";
        QTest::newRow("three nodes, not recording") << 3 << "Record Data"
                                                    << "Record Multi Data"
                                                    << "Record Data"
                                                    << "Record Multi Data";
    }
    void backToSetup() {
        QFETCH(int, nodes);
        QFETCH(QString, single);
        QFETCH(QString, multi);
        QFETCH(QString, singleAfter);
        QFETCH(QString, multiAfter);
        QVERIFY(test::seedNetwork(QList<test::NetNode>{{2, ""}, {4, ""}, {7, "Line 7"}}.mid(0, nodes)));
        frmSlaveIDSetup& hub = Forms::get<frmSlaveIDSetup>();
        frmMain& c = test::pollingConsole();
        c.Show();
        QVERIFY(c.SMRX1.PortOpen());
        QVERIFY(c.tmrStatusDisplay.Enabled() || c.tmrLogData.Enabled());
        // As a running recording leaves the buttons.
        for (auto [button, caption] :
             {std::pair{c.lblSavestatusdata, single}, std::pair{c.lblSavestatusdata1, multi}}) {
            button->setText(caption);
            if (caption.startsWith("Recording"))
                Look::setBackColour(*button, Look::Green);
        }
        c.tmrMessage.setEnabled(true);
        c.tmrGetNodeId.setEnabled(true);
        c.plot_trigger_count = 2;
        c.setCursor(Qt::WaitCursor);
        c.lblSHCNodeId->setFont(Look::font("Arial", 11, true));
        c.lblManufacturingTests->setEnabled(false);
        frmgraph& plot = Forms::get<frmgraph>();
        plot.Show();
        QVERIFY(plot.cboNodes_plot->count() > 0);

        c.btnMainBack_Click();

        QVERIFY(!c.SMRX1.PortOpen());
        QVERIFY(portIsFree());
        QVERIFY(!c.tmrGetNodeId.Enabled());
        QVERIFY(!c.tmrLogData.Enabled());
        QVERIFY(!c.tmrStatusDisplay.Enabled());
        QVERIFY(c.tmrMessage.Enabled()); // not this button's to stop
        QCOMPARE(c.lblSavestatusdata->text(), singleAfter);
        QCOMPARE(c.lblSavestatusdata1->text(), multiAfter);
        for (QPushButton* b : {c.lblSavestatusdata, c.lblSavestatusdata1}) {
            QCOMPARE(Look::backColour(*b), Look::SystemButtonFace);
            QVERIFY(b->isHidden());
            if (b->text().endsWith(' '))
                QCOMPARE(b->font().pointSizeF(), 11.0);
        }
        QCOMPARE(c.cboNodes->count(), 0);
        QCOMPARE(Look::backColour(*c.cboNodes), Look::SystemWindowBackground);
        QCOMPARE(c.lblSHCNodeId->font().pointSizeF(), 11.0);
        QVERIFY(!c.lblSHCNodeId->font().bold());
        QCOMPARE(Look::foreColour(*c.lblSHCNodeId), Look::Black);
        QVERIFY(c.lblManufacturingTests->isEnabled());
        QCOMPARE(c.plot_trigger_count, qint16(0));
        QCOMPARE(c.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(c.SSTab1->currentIndex(), 1);
        QVERIFY(!c.isVisible());
        QVERIFY(!plot.isVisible());
        QCOMPARE(plot.cboNodes_plot->count(), 0);
        QVERIFY(hub.isVisible());
        QVERIFY(Forms::isLoaded<frmMain>());
        test::settle();
        QVERIFY(!AppExit::requested());

        // Hidden and silent: no timer of the console asks the line anything any more.
        line.clearRequests();
        QTest::qWait(60);
        QVERIFY(line.requests().isEmpty());
    }

    // ---- F/W Update ----

    void fwUpdateHandsOverTheSelectedNode() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, "Line 4"}}));
        frmMain& c = test::loadedConsole();
        c.Show();
        c.cboNodes->setCurrentIndex(1);
        c.cboNodes_Click();
        QVERIFY(!c.btnStartBootLoader->isHidden());
        const bool portWasOpen = c.SMRX1.PortOpen();
        frmgraph& plot = Forms::get<frmgraph>();
        plot.Show();

        c.btnStartBootLoader_Click();

        QCOMPARE(mod().selectedNodeText, QString("004_Line 4"));
        frmBootloader_PW& w = Forms::get<frmBootloader_PW>();
        QVERIFY(w.isVisible());
        QCOMPARE(test::itemTexts(*w.cboNodes), QStringList{"004_Line 4"});
        QVERIFY(!c.isVisible());
        QVERIFY(!plot.isVisible());
        // The console's port and timers are left to the hand-off window.
        QCOMPARE(c.SMRX1.PortOpen(), portWasOpen);
        test::settle();
        QVERIFY(!AppExit::requested());
    }

    // ---- Diagnostics ----

    void diagnosticsStopsPollingAndOpensTheDialog() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}}));
        frmManufacturerTest& earlier = Forms::get<frmManufacturerTest>();
        earlier.txtManufacturerPW->setText("left over");
        frmMain& c = test::pollingConsole();
        c.Show();
        c.tmrLogData_Timer();
        QVERIFY(c.SMRX1.PortOpen());
        QVERIFY(c.tmrLogData.Enabled());
        c.tmrMessage.setEnabled(true);

        c.lblManufacturingTests_Click();

        QVERIFY(!c.SMRX1.PortOpen());
        QVERIFY(portIsFree());
        QVERIFY(!c.tmrLogData.Enabled());
        QVERIFY(!c.tmrStatusDisplay.Enabled());
        QVERIFY(!c.tmrMessage.Enabled());
        frmManufacturerTest& dialog = Forms::get<frmManufacturerTest>();
        QCOMPARE(&dialog, &earlier);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.txtManufacturerPW->text().isEmpty());
        QVERIFY(c.isVisible());
        QCOMPARE(prompts->count(), 0);
    }

    void diagnosticsWhileUnlockedOnlyLocks() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}}));
        frmMain& c = test::pollingConsole();
        c.Show();
        // What the advanced password left on the console.
        c.frmMoreAdvancedItems->show();
        c.cboControlScheme->setEnabled(true);
        c.ComViewPlot->hide();
        Look::setBackColour(*c.lblManufacturingTests, Look::Green);
        QVERIFY(c.SMRX1.PortOpen());
        QVERIFY(c.tmrLogData.Enabled());

        c.lblManufacturingTests_Click();

        QCOMPARE(Look::backColour(*c.lblManufacturingTests), Look::SystemButtonFace);
        QVERIFY(c.frmMoreAdvancedItems->isHidden());
        QVERIFY(!c.cboControlScheme->isEnabled());
        // Nothing else: port, polling and the other changes of the unlock stay; no dialog.
        QVERIFY(c.SMRX1.PortOpen());
        QVERIFY(c.tmrLogData.Enabled());
        QVERIFY(c.ComViewPlot->isHidden());
        QVERIFY(!Forms::isLoaded<frmManufacturerTest>());

        // Locked, the next click opens the dialog again.
        c.lblManufacturingTests_Click();
        QVERIFY(Forms::get<frmManufacturerTest>().isVisible());
        QVERIFY(!c.SMRX1.PortOpen());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
