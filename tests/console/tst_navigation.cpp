#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "link/CommunicationModule.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "plots/TrendWindow.h"
#include "service/FactoryAccessDialog.h"
#include "service/FirmwareHandOffWindow.h"
#include "support/Controls.h"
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
        HubWindow& hub = Forms::get<HubWindow>();
        ConsoleWindow& c = test::pollingConsole();
        c.Show();
        QVERIFY(c.master.isOpen());
        QVERIFY(c.statusPollTimer.Enabled() || c.roundPollTimer.Enabled());
        // As a running recording leaves the buttons.
        c.setRecordingForTest(single.startsWith("Recording"), multi.startsWith("Recording"));
        QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata").text(), single);
        QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata1").text(), multi);
        c.pausedMarkerTimer.setEnabled(true);
        c.startupTimer.setEnabled(true);
        c.plotViewCount = 2;
        c.setCursor(Qt::WaitCursor);
        c.nodeSelectorLabel->setFont(Look::font("Arial", 11, true));
        c.diagnosticsButton->setEnabled(false);
        TrendWindow& plot = Forms::get<TrendWindow>();
        plot.Show();
        QVERIFY(plot.nodeSelector->count() > 0);

        c.onBackToSetupClicked();

        QVERIFY(!c.master.isOpen());
        QVERIFY(portIsFree());
        QVERIFY(!c.startupTimer.Enabled());
        QVERIFY(!c.roundPollTimer.Enabled());
        QVERIFY(!c.statusPollTimer.Enabled());
        QVERIFY(c.pausedMarkerTimer.Enabled()); // not this button's to stop
        QCOMPARE(c.recordButton->text(), singleAfter);
        QCOMPARE(c.recordAllButton->text(), multiAfter);
        for (QPushButton* b : {c.recordButton, c.recordAllButton}) {
            QCOMPARE(Look::backColour(*b), Look::SystemButtonFace);
            QVERIFY(b->isHidden());
            if (b->text().endsWith(' '))
                QCOMPARE(b->font().pointSizeF(), 11.0);
        }
        QCOMPARE(c.nodeSelector->count(), 0);
        QCOMPARE(Look::backColour(*c.nodeSelector), Look::SystemWindowBackground);
        QCOMPARE(c.nodeSelectorLabel->font().pointSizeF(), 11.0);
        QVERIFY(!c.nodeSelectorLabel->font().bold());
        QCOMPARE(Look::foreColour(*c.nodeSelectorLabel), Look::Black);
        QVERIFY(c.diagnosticsButton->isEnabled());
        QCOMPARE(c.plotViewCount, qint16(0));
        QCOMPARE(c.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(c.pages->currentIndex(), 1);
        QVERIFY(!c.isVisible());
        QVERIFY(!plot.isVisible());
        QCOMPARE(plot.nodeSelector->count(), 0);
        QVERIFY(hub.isVisible());
        QVERIFY(Forms::isLoaded<ConsoleWindow>());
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
        ConsoleWindow& c = test::loadedConsole();
        c.Show();
        c.nodeSelector->setCurrentIndex(1);
        c.onNodeChosen();
        QVERIFY(!c.firmwareUpdateButton->isHidden());
        const bool portWasOpen = c.master.isOpen();
        TrendWindow& plot = Forms::get<TrendWindow>();
        plot.Show();

        c.onFirmwareUpdateClicked();

        QCOMPARE(mod().selectedNodeText, QString("004_Line 4"));
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        QVERIFY(w.isVisible());
        QCOMPARE(test::itemTexts(*w.nodeSelector), QStringList{"004_Line 4"});
        QVERIFY(!c.isVisible());
        QVERIFY(!plot.isVisible());
        // The console's port and timers are left to the hand-off window.
        QCOMPARE(c.master.isOpen(), portWasOpen);
        test::settle();
        QVERIFY(!AppExit::requested());
    }

    // ---- Diagnostics ----

    void diagnosticsStopsPollingAndOpensTheDialog() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}}));
        FactoryAccessDialog& earlier = Forms::get<FactoryAccessDialog>();
        earlier.codeEntry->setText("left over");
        ConsoleWindow& c = test::pollingConsole();
        c.Show();
        c.onRoundPollTick();
        QVERIFY(c.master.isOpen());
        QVERIFY(c.roundPollTimer.Enabled());
        c.pausedMarkerTimer.setEnabled(true);

        c.onDiagnosticsClicked();

        QVERIFY(!c.master.isOpen());
        QVERIFY(portIsFree());
        QVERIFY(!c.roundPollTimer.Enabled());
        QVERIFY(!c.statusPollTimer.Enabled());
        QVERIFY(!c.pausedMarkerTimer.Enabled());
        FactoryAccessDialog& dialog = Forms::get<FactoryAccessDialog>();
        QCOMPARE(&dialog, &earlier);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.codeEntry->text().isEmpty());
        QVERIFY(c.isVisible());
        QCOMPARE(prompts->count(), 0);
    }

    void diagnosticsWhileUnlockedOnlyLocks() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        c.Show();
        // What the advanced password left on the console.
        c.extrasFrame->show();
        c.controlSchemeBox->setEnabled(true);
        c.viewPlotButton->hide();
        c.setExtrasUnlockedForTest(true);
        QVERIFY(c.master.isOpen());
        QVERIFY(c.roundPollTimer.Enabled());

        c.onDiagnosticsClicked();

        QCOMPARE(Look::backColour(*c.diagnosticsButton), Look::SystemButtonFace);
        QVERIFY(c.extrasFrame->isHidden());
        QVERIFY(!c.controlSchemeBox->isEnabled());
        // Nothing else: port, polling and the other changes of the unlock stay; no dialog.
        QVERIFY(c.master.isOpen());
        QVERIFY(c.roundPollTimer.Enabled());
        QVERIFY(c.viewPlotButton->isHidden());
        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());

        // Locked, the next click opens the dialog again.
        c.onDiagnosticsClicked();
        QVERIFY(Forms::get<FactoryAccessDialog>().isVisible());
        QVERIFY(!c.master.isOpen());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
