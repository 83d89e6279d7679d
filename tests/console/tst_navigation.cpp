/*
 * Qt Test checks of what the console does when it leaves for other windows or hands over a node.
 * The LineTest fixture starts a simulated line once for the suite, and line records the requests
 * sent on it. Each test seeds the network, gets a console from test::pollingConsole or
 * test::loadedConsole, and sets up the state a click must change. It then calls the console's
 * handler directly and checks the port, timers, widgets, window visibility and requests on the
 * line.
 */
#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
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
    // Started once with 2, 4 and 7, the ids the tests seed; cleanupTestCase restores the timeouts
    // afterwards.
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
        // After the click, only the caption of the button that was recording gains a trailing
        // space; a button that was idle keeps its caption.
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
        // mid(0, nodes) keeps the first nodes entries, so a row with 1 seeds only node 2.
        QVERIFY(test::seedNetwork(QList<test::NetNode>{{2, ""}, {4, ""}, {7, "Line 7"}}.mid(0, nodes)));
        HubWindow& hub = Forms::get<HubWindow>();
        ConsoleWindow& c = test::pollingConsole();
        QPushButton& recordButton = test::control<QPushButton>(c, "lblSavestatusdata");
        QPushButton& recordAllButton = test::control<QPushButton>(c, "lblSavestatusdata1");
        QComboBox& nodeSelector = test::control<QComboBox>(c, "cboNodes");
        QLabel& nodeSelectorLabel = test::control<QLabel>(c, "lblSHCNodeId");
        QPushButton& diagnosticsButton = test::control<QPushButton>(c, "lblManufacturingTests");
        c.show();
        QVERIFY(c.masterForTest().isOpen());
        QVERIFY(c.statusPollTimer.enabled() || c.roundPollTimer.enabled());
        // As a running recording leaves the buttons.
        c.setRecordingForTest(single.startsWith("Recording"), multi.startsWith("Recording"));
        QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata").text(), single);
        QCOMPARE(test::control<QPushButton>(c, "lblSavestatusdata1").text(), multi);
        // Everything set from here on is state that Back to Setup must undo or stop.
        c.pausedMarkerTimer.setEnabled(true);
        c.startupTimer.setEnabled(true);
        c.setPlotViewCountForTest(2);
        c.setCursor(Qt::WaitCursor);
        nodeSelectorLabel.setFont(Look::font("Arial", 11, true));
        diagnosticsButton.setEnabled(false);
        TrendWindow& plot = Forms::get<TrendWindow>();
        plot.show();
        QVERIFY(test::control<QComboBox>(plot, "cboNodes_plot").count() > 0);

        // Driven through the handler itself rather than a simulated click.
        c.onBackToSetupClicked();

        // The port must be closed and free again, and the startup and both polling timers stopped.
        QVERIFY(!c.masterForTest().isOpen());
        QVERIFY(portIsFree());
        QVERIFY(!c.startupTimer.enabled());
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(!c.statusPollTimer.enabled());
        QVERIFY(c.pausedMarkerTimer.enabled()); // not this button's to stop
        QCOMPARE(recordButton.text(), singleAfter);
        QCOMPARE(recordAllButton.text(), multiAfter);
        for (QPushButton* b : {&recordButton, &recordAllButton}) {
            QCOMPARE(Look::backColour(*b), Look::SystemButtonFace);
            QVERIFY(b->isHidden());
            // A caption ending in a space marks the button that was recording, which must be left
            // at 11 points.
            if (b->text().endsWith(' '))
                QCOMPARE(b->font().pointSizeF(), 11.0);
        }
        QCOMPARE(nodeSelector.count(), 0);
        QCOMPARE(Look::backColour(nodeSelector), Look::SystemWindowBackground);
        QCOMPARE(nodeSelectorLabel.font().pointSizeF(), 11.0);
        QVERIFY(!nodeSelectorLabel.font().bold());
        QCOMPARE(Look::foreColour(nodeSelectorLabel), Look::Black);
        QVERIFY(diagnosticsButton.isEnabled());
        QCOMPARE(c.plotViewCountForTest(), qint16(0));
        QCOMPARE(c.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(test::control<QTabWidget>(c, "SSTab1").currentIndex(), 1);
        QVERIFY(!c.isVisible());
        QVERIFY(!plot.isVisible());
        QCOMPARE(test::control<QComboBox>(plot, "cboNodes_plot").count(), 0);
        QVERIFY(hub.isVisible());
        // The console is hidden but stays loaded, and settling pending events must not lead to an
        // exit request.
        QVERIFY(Forms::isLoaded<ConsoleWindow>());
        test::settle();
        QVERIFY(!AppExit::requested());

        // Hidden and silent: no timer of the console asks the line anything any more.
        line.clearRequests();
        QTest::qWait(60);
        QVERIFY(line.requests().isEmpty());
    }

    // ---- Node selectors ----

    void everySelectorCarriesItsNode() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, "Line 4"}, {7, "Line 7"}}));
        ConsoleWindow& c = test::loadedConsole();
        c.show();
        QComboBox& consoleNodes = test::control<QComboBox>(c, "cboNodes");
        const QStringList texts{"002", "004_Line 4", "007_Line 7"};
        const QList<int> ids{2, 4, 7};
        // Each row's data must decode to a NodeItem with the shown text, the device id and the
        // node number row + 1. For example, row 2 gives "007_Line 7", id 7 and node 3.
        const auto carriesTheNodes = [&](const QComboBox& box) {
            QCOMPARE(test::itemTexts(box), texts);
            for (int row = 0; row < box.count(); ++row) {
                const NodeItem item = nodeItemOfData(box.itemData(row));
                QCOMPARE(item.text, texts[row]);
                QCOMPARE(item.deviceId, ids[row]);
                QCOMPARE(item.node, NodeNumber(row + 1));
            }
        };
        carriesTheNodes(consoleNodes);

        // What the console does with the selection comes from the item, whatever it shows.
        consoleNodes.setItemText(2, QStringLiteral("002_Shown only"));
        consoleNodes.setCurrentIndex(2);
        line.clearRequests();
        c.onNodeChosen();
        QCOMPARE(c.currentDeviceIdForTest(), qint16(7));
        QCOMPARE(c.currentNodeNumber(), qint16(3));
        // The emptiness check keeps the loop from passing with no requests at all.
        QVERIFY(!test::requestedIds(line).isEmpty());
        for (const int id : test::requestedIds(line))
            QCOMPARE(id, 7);
        // Restored so the lists copied from this combo below still match texts.
        consoleNodes.setItemText(2, texts[2]);

        // The trend window's list, with the console's node selected.
        c.onViewPlotClicked();
        QComboBox& plotNodes = test::control<QComboBox>(Forms::get<TrendWindow>(), "cboNodes_plot");
        carriesTheNodes(plotNodes);
        QCOMPARE(plotNodes.currentIndex(), 2);

        // The firmware window's node.
        c.onFirmwareUpdateClicked();
        const QComboBox& firmwareNodes =
            test::control<QComboBox>(Forms::get<FirmwareHandOffWindow>(), "cboNodes");
        QCOMPARE(firmwareNodes.count(), 1);
        const NodeItem handed = nodeItemOfData(firmwareNodes.itemData(0));
        QCOMPARE(handed.text, texts[2]);
        QCOMPARE(handed.deviceId, 7);
    }

    // ---- F/W Update ----

    void fwUpdateHandsOverTheSelectedNode() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, "Line 4"}}));
        ConsoleWindow& c = test::loadedConsole();
        c.show();
        // Row 1 is node 4, "004_Line 4"; once chosen, the boot loader button must be showing.
        test::control<QComboBox>(c, "cboNodes").setCurrentIndex(1);
        c.onNodeChosen();
        QVERIFY(!test::control<QPushButton>(c, "btnStartBootLoader").isHidden());
        // Recorded so the check after the click shows the firmware handler leaves the port as it
        // found it.
        const bool portWasOpen = c.masterForTest().isOpen();
        TrendWindow& plot = Forms::get<TrendWindow>();
        plot.show();

        c.onFirmwareUpdateClicked();

        // The communication module records the node it was handed, with the text and id of row 1.
        QCOMPARE(mod().handedOverNode.text, QString("004_Line 4"));
        QCOMPARE(mod().handedOverNode.deviceId, 4);
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        QVERIFY(w.isVisible());
        QCOMPARE(test::itemTexts(test::control<QComboBox>(w, "cboNodes")), QStringList{"004_Line 4"});
        QVERIFY(!c.isVisible());
        QVERIFY(!plot.isVisible());
        // The console's port and timers are left to the hand-off window.
        QCOMPARE(c.masterForTest().isOpen(), portWasOpen);
        test::settle();
        QVERIFY(!AppExit::requested());
    }

    // ---- Diagnostics ----

    void diagnosticsStopsPollingAndOpensTheDialog() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}}));
        // A stale password is put in first, to show that the click reuses this same dialog and
        // clears its field.
        FactoryAccessDialog& earlier = Forms::get<FactoryAccessDialog>();
        test::control<QLineEdit>(earlier, "txtManufacturerPW").setText("left over");
        ConsoleWindow& c = test::pollingConsole();
        c.show();
        // One round-poll tick puts the line in use before the click.
        c.onRoundPollTick();
        QVERIFY(c.masterForTest().isOpen());
        QVERIFY(c.roundPollTimer.enabled());
        c.pausedMarkerTimer.setEnabled(true);

        c.onDiagnosticsClicked();

        QVERIFY(!c.masterForTest().isOpen());
        QVERIFY(portIsFree());
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(!c.statusPollTimer.enabled());
        // Unlike Back to Setup, diagnostics also stops the paused-marker timer.
        QVERIFY(!c.pausedMarkerTimer.enabled());
        FactoryAccessDialog& dialog = Forms::get<FactoryAccessDialog>();
        QCOMPARE(&dialog, &earlier);
        QVERIFY(dialog.isVisible());
        QVERIFY(test::control<QLineEdit>(dialog, "txtManufacturerPW").text().isEmpty());
        QVERIFY(c.isVisible());
        QCOMPARE(prompts->count(), 0);
    }

    void diagnosticsWhileUnlockedOnlyLocks() {
        QVERIFY(test::seedNetwork({{2, ""}, {4, ""}}));
        ConsoleWindow& c = test::pollingConsole();
        c.show();
        // What the advanced password left on the console.
        test::control<QGroupBox>(c, "frmMoreAdvancedItems").show();
        test::control<QComboBox>(c, "cboControlScheme").setEnabled(true);
        test::control<QPushButton>(c, "ComViewPlot").hide();
        c.setExtrasUnlockedForTest(true);
        QVERIFY(c.masterForTest().isOpen());
        QVERIFY(c.roundPollTimer.enabled());

        c.onDiagnosticsClicked();

        // A click while unlocked only re-locks: the button colour, the frame and the combo go
        // back.
        QCOMPARE(Look::backColour(test::control<QPushButton>(c, "lblManufacturingTests")),
                 Look::SystemButtonFace);
        QVERIFY(test::control<QGroupBox>(c, "frmMoreAdvancedItems").isHidden());
        QVERIFY(!test::control<QComboBox>(c, "cboControlScheme").isEnabled());
        // Nothing else: port, polling and the other changes of the unlock stay; no dialog.
        QVERIFY(c.masterForTest().isOpen());
        QVERIFY(c.roundPollTimer.enabled());
        QVERIFY(test::control<QPushButton>(c, "ComViewPlot").isHidden());
        // The factory dialog is not even loaded by the re-locking click.
        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());

        // Locked, the next click opens the dialog again.
        c.onDiagnosticsClicked();
        QVERIFY(Forms::get<FactoryAccessDialog>().isVisible());
        QVERIFY(!c.masterForTest().isOpen());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
