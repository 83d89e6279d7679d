/*
 * Tests the dialog that the console's "Diagnostics" button opens, against a simulated serial line
 * that holds controllers with device IDs 5 and 9. Each test builds a polling console with
 * openedFromTheConsole or openedFrom, types into txtManufacturerPW and then drives Set, Cancel,
 * Escape or the close box. It then checks the prompts shown, the requests the line recorded,
 * register values, whether the dialog is loaded or visible, and the console's timers and controls.
 * The factory code writes 2 to the selected node's diagnostics-mode register. The advanced code
 * instead unlocks the console's extras and writes nothing.
 */
#include "console/ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Settings.h"
#include "plots/TrendWindow.h"
#include "service/FactoryAccessDialog.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WaitLog.h"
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

namespace {

// Default codes the dialog accepts while Settings holds no others; theCodesAreSettings shows both
// are refused once new codes are stored.
const QString kFactoryCode = QStringLiteral("7368");
const QString kAdvanced = QStringLiteral("qvx48617");
// Prompt texts after a switch that worked and one that failed; kPaused is the console's status
// line after a switch.
const QString kSwitched = QStringLiteral("Firmware has been switched to factory diagnostics mode");
const QString kFailed = QStringLiteral("Fail to switch to factory diagnostics mode");
const QString kPaused = QStringLiteral(
    "Data recording and/or plot updating paused. Return to Status screen to continute recording.");

// The writes of register 86 the line received, as (device ID, value).
QList<QPair<int, int>> diagnosticsWrites(const sim::SimLine& line) {
    QList<QPair<int, int>> out;
    // Only function 6 requests (write single register) to REG_DIAGNOSTICS_MODE that carry a value
    // are kept, in the line's log order; reads and other registers are skipped.
    for (const sim::SimRequest& r : line.requests())
        if (r.function == 6 && r.start == REG_DIAGNOSTICS_MODE && !r.values.isEmpty())
            out.append({r.deviceId, r.values.first()});
    return out;
}

} // namespace

// Qt Test runs each private slot as one test, with init before it and cleanup after it; a slot's
// _data twin supplies its rows.
class TestFactoryAccess : public QObject, protected test::LineTest {
    Q_OBJECT

    // The console polling on the Status page with node 2 (device ID 9) selected, after a click on
    // "Diagnostics".
    FactoryAccessDialog& openedFromTheConsole() {
        ConsoleWindow& console = test::pollingConsole();
        console.show();
        test::control<QComboBox>(console, "cboNodes").setCurrentIndex(1);
        // The selection handler is called directly after the index change, so the console has
        // taken up node 9 before Diagnostics is clicked.
        console.onNodeChosen();
        console.onDiagnosticsClicked();
        return Forms::get<FactoryAccessDialog>();
    }

    // The console of one node (ID 5) or of two (5 and 9, the second selected) on the page given, maybe
    // recording, after a click on "Diagnostics".
    FactoryAccessDialog& openedFrom(int nodes, int page, bool recording = false) {
        // With one node the database is seeded again with device 5 only, replacing the two nodes
        // init seeded; a failed seed aborts the whole run.
        if (nodes == 1 && !test::seedNetwork({{5, ""}}))
            qFatal("no node database");
        ConsoleWindow& console = test::pollingConsole();
        console.show();
        if (nodes == 2) {
            test::control<QComboBox>(console, "cboNodes").setCurrentIndex(1);
            console.onNodeChosen();
        }
        // A read of the node shown, so the record buttons have values to record.
        if (nodes == 1) {
            console.onStatusPollTick();
        } else {
            console.onRoundPollTick();
            console.onRoundPollTick();
        }
        if (recording) {
            // Scripts the answer to the record prompt: a file for single-node recording, a folder
            // for recording one file per node.
            prompts->queuePath(nodes == 1 ? env->file("run.csv") : env->dir());
            if (nodes == 1)
                console.onRecordClicked();
            else
                console.onRecordAllClicked();
        }
        // Page 0 is Status; any other page is shown before Diagnostics so the test sees what
        // Cancel restores from there.
        if (page != 0)
            test::control<QTabWidget>(console, "SSTab1").setCurrentIndex(page);
        // Clearing here leaves only what the Diagnostics click and the dialog did in the log, not
        // the setup reads or the record prompts.
        line.clearRequests();
        prompts->clear();
        console.onDiagnosticsClicked();
        return Forms::get<FactoryAccessDialog>();
    }

private slots:
    // The simulated line starts once for the whole case with controllers 5 and 9; cleanupTestCase
    // only restores the timeouts.
    void initTestCase() { startLine({5, 9}); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        // factoryWriteFails turns the line-settings check on, so init and cleanup both turn it off
        // to keep it out of the next test.
        line.setLineSettingsCheck(false);
        for (const int id : {5, 9}) {
            // Both controllers start in mode 0 with settings type 0, so a 2 in the register can
            // only come from the test's own write.
            line.setValue(id, REG_DIAGNOSTICS_MODE, 0);
            line.setValue(id, REG_FW_COM_SETTINGS_TYPE, 0);
        }
        // Two nodes, 5 then 9, so the node list's index 1 is device 9, the node
        // openedFromTheConsole selects.
        QVERIFY(test::seedNetwork({{5, ""}, {9, "Line 9"}}));
    }

    void cleanup() {
        endTest();
        line.setLineSettingsCheck(false);
    }

    void refusedEntries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The two empty-looking rows expect the "enter a code" prompt, so the entry is trimmed
        // before it is checked.
        QTest::newRow("empty") << ""
                               << "Please enter Authorization Code";
        QTest::newRow("blanks") << "  "
                                << "Please enter Authorization Code";
        QTest::newRow("wrong") << "7369"
                               << "Please type in the corrent password";
        // The upper-case advanced code is refused, so the comparison is case sensitive.
        QTest::newRow("letter case") << "QVX48617"
                                     << "Please type in the corrent password";
        QTest::newRow("the bootloader's code") << "6157"
                                               << "Please type in the corrent password";
    }
    void refusedEntries() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        FactoryAccessDialog& dialog = openedFromTheConsole();
        line.clearRequests();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(typed);

        // The second click proves a refusal leaves the dialog ready for another try: each click
        // prompts again.
        dialog.onSetClicked();
        dialog.onSetClicked();

        QCOMPARE(prompts->texts(), (QStringList{message, message}));
        QCOMPARE(prompts->requests().first().title, QString("ZELK GUI"));
        // After a refusal the entry keeps its text, the dialog stays shown, nothing goes on the
        // line, and the console's button and extras stay as they were.
        QCOMPARE(test::control<QLineEdit>(dialog, "txtManufacturerPW").text(), typed);
        QVERIFY(dialog.isVisible());
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(Look::backColour(
                     test::control<QPushButton>(Forms::get<ConsoleWindow>(), "lblManufacturingTests")),
                 Look::SystemButtonFace);
        QVERIFY(!Forms::get<ConsoleWindow>().extrasUnlocked());
    }

    // ---- Factory diagnostics ----

    void factoryCodeSwitchesTheSelectedNode_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("exact") << kFactoryCode;
        // Blanks around the code are trimmed, as in the refused rows.
        QTest::newRow("blanks around") << " 7368  ";
    }
    void factoryCodeSwitchesTheSelectedNode() {
        QFETCH(QString, typed);
        // The console's own settings differ on purpose: the assertion below shows the dialog's
        // master uses 9600,N,8,2 whatever they are.
        mod().comSettings = QStringLiteral("19200,e,8,2"); // what the console uses does not matter
        FactoryAccessDialog& dialog = openedFromTheConsole();
        ConsoleWindow& console = Forms::get<ConsoleWindow>();
        line.clearRequests();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(typed);
        const test::WaitLog waits(line);

        dialog.onSetClicked();

        // Exactly one write, value 2 to device 9, the node selected; device 5 keeps mode 0.
        QCOMPARE(diagnosticsWrites(line), (QList<QPair<int, int>>{{9, 2}}));
        // The controller takes up the new mode before the port is let go.
        QCOMPARE(waits.after(1), QList<int>{200});
        QCOMPARE(test::requestedIds(line), QList<int>{9});
        QCOMPARE(line.value(9, REG_DIAGNOSTICS_MODE), qint16(2));
        QCOMPARE(line.value(5, REG_DIAGNOSTICS_MODE), qint16(0));
        QCOMPARE(dialog.master.lineSettings(), QString("9600,N,8,2"));
        QCOMPARE(prompts->texts(), QStringList{kSwitched});
        // Hidden, not unloaded; its port let go at once.
        QVERIFY(Forms::isLoaded<FactoryAccessDialog>());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.master.isOpen());
        // The console stays as "Diagnostics" left it: shown, port closed, polling off.
        QVERIFY(console.isVisible());
        QVERIFY(!console.masterForTest().isOpen());
        QVERIFY(!console.roundPollTimer.enabled() && !console.statusPollTimer.enabled());
        QVERIFY(portIsFree());
        // Events are processed so that a deferred exit request would show up before it is checked.
        test::settle();
        QVERIFY(!AppExit::requested());

        // The next "Diagnostics" shows the same dialog with its entry emptied.
        console.onDiagnosticsClicked();
        QCOMPARE(&Forms::get<FactoryAccessDialog>(), &dialog);
        QVERIFY(dialog.isVisible());
        QVERIFY(test::control<QLineEdit>(dialog, "txtManufacturerPW").text().isEmpty());
    }

    void factoryWriteFails_data() {
        // The three rows fail in different ways: no reply, an error reply, and a reply blocked by
        // a mismatch in line settings.
        QTest::addColumn<int>("how"); // 0 silent, 1 exception, 2 controllers at 19200 baud
        QTest::newRow("no answer") << 0;
        QTest::newRow("exception reply") << 1;
        QTest::newRow("controllers at other line settings") << 2;
    }
    void factoryWriteFails() {
        QFETCH(int, how);
        if (how == 0)
            line.setFault(9, sim::Fault::Silent);
        // Device 9 answers with a Modbus exception, code 2, instead of accepting the write.
        if (how == 1)
            line.setFault(9, sim::Fault::Exception, 2);
        FactoryAccessDialog& dialog = openedFromTheConsole();
        if (how == 2) {
            // Both controllers run at 19200 baud; the program too, but the dialog keeps to 9600.
            line.setValue(5, REG_FW_COM_SETTINGS_TYPE, 2);
            line.setValue(9, REG_FW_COM_SETTINGS_TYPE, 2);
            // With the check on, the dialog's 9600-baud requests no longer match the controllers'
            // settings type 2.
            line.setLineSettingsCheck(true);
            mod().comSettings = QStringLiteral("19200,n,8,2");
        }
        ConsoleWindow& console = Forms::get<ConsoleWindow>();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(kFactoryCode);

        dialog.onSetClicked();

        QCOMPARE(prompts->texts(), QStringList{kFailed});
        QCOMPARE(line.value(9, REG_DIAGNOSTICS_MODE), qint16(0));
        // Unlike a switch that works, a failure unloads the dialog rather than hiding it.
        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());
        QVERIFY(console.isVisible());
        QVERIFY(portIsFree());
        test::settle();
        QVERIFY(!AppExit::requested());
        // The controller was not switched: the console polls again, as after "Cancel".
        QVERIFY(console.roundPollTimer.enabled());
    }

    void portThatCannotBeOpened() {
        FactoryAccessDialog& dialog = openedFromTheConsole();
        line.clearRequests();
        // Port 1 is pointed at a path that does not exist, so opening fails: the missing-port
        // prompt comes first, then the failure, and no request is sent.
        Settings::setPortPath(1, env->file(QStringLiteral("zelk-no-such-port")));
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(kFactoryCode);

        dialog.onSetClicked();

        QCOMPARE(prompts->texts(), (QStringList{test::missingPortText(1), kFailed}));
        QVERIFY(line.requests().isEmpty());
        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());
    }

    void nodeNotInTheTableIsNeverAddressed() {
        FactoryAccessDialog& dialog = openedFromTheConsole();
        ConsoleWindow& console = Forms::get<ConsoleWindow>();
        // An item whose device ID no node of the table has (the node table changed under the list).
        test::control<QComboBox>(console, "cboNodes")
            .addItem(QStringLiteral("007"), nodeItemData(nodeItemOfText(QStringLiteral("007"))));
        // Index 2 is the added item; the seeded list holds only indexes 0 and 1.
        test::control<QComboBox>(console, "cboNodes").setCurrentIndex(2);
        line.clearRequests();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(kFactoryCode);

        dialog.onSetClicked();

        // A node outside the table gets no request at all; the user only sees the failure prompt.
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(prompts->texts(), QStringList{kFailed});
    }

    // ---- The console's extras ----

    void advancedPasswordUnlocksTheConsole() {
        FactoryAccessDialog& dialog = openedFromTheConsole();
        ConsoleWindow& console = Forms::get<ConsoleWindow>();
        QVERIFY(test::control<QGroupBox>(console, "frmMoreAdvancedItems").isHidden());
        line.setValue(9, REG_GAIN1, 123);
        line.setValue(9, REG_FLOOD_ROC, 250);
        line.clearRequests();
        // A leading blank and lower case match kAdvanced once trimmed.
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(" qvx48617");

        dialog.onSetClicked();

        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());
        // Index 2 is the Advanced Settings page.
        QCOMPARE(test::control<QTabWidget>(console, "SSTab1").currentIndex(), 2);
        // The page change read the selected node's advanced settings, one block of ten registers.
        const QList<sim::SimRequest> requests = line.requests();
        // The trace means one function 3 read from device 9 starting at register 35, and nothing
        // else.
        QCOMPARE(test::trace(line), QStringList{"9:fc3@35="});
        QCOMPARE(requests.first().count, 10);
        QVERIFY(requests.first().answered);
        // Register values show divided by 100 with two decimals: 123 becomes 1.23 and 250 becomes
        // 2.50.
        QCOMPARE(test::control<QLineEdit>(console, "txtGain1").text(), QString("1.23"));
        QCOMPARE(test::control<QLineEdit>(console, "txtFloodRoC").text(), QString("2.50"));
        QVERIFY(!test::control<QGroupBox>(console, "frmMoreAdvancedItems").isHidden());
        QVERIFY(test::control<QComboBox>(console, "cboControlScheme").isEnabled());
        // Unlocked, the page hides the record buttons, the refresh controls, the plot button and
        // the bootloader button.
        QVERIFY(test::control<QPushButton>(console, "lblSavestatusdata").isHidden() &&
                !test::control<QPushButton>(console, "lblSavestatusdata").isEnabled());
        QVERIFY(test::control<QPushButton>(console, "lblSavestatusdata1").isHidden() &&
                !test::control<QPushButton>(console, "lblSavestatusdata1").isEnabled());
        QVERIFY(test::control<QLabel>(console, "lblStatusRefresh").isHidden());
        QVERIFY(test::control<QComboBox>(console, "cboStatusrefresh").isHidden());
        QVERIFY(test::control<QPushButton>(console, "ComViewPlot").isHidden());
        QVERIFY(test::control<QPushButton>(console, "btnStartBootLoader").isHidden() &&
                !test::control<QPushButton>(console, "btnStartBootLoader").isEnabled());
        QCOMPARE(Look::backColour(test::control<QPushButton>(console, "lblManufacturingTests")), Look::Green);
        QVERIFY(console.extrasUnlocked());
        QVERIFY(console.isVisible());
        // The advanced code neither writes the diagnostics register nor shows a prompt.
        QVERIFY(diagnosticsWrites(line).isEmpty());
        QCOMPARE(prompts->count(), 0);
        test::settle();
        QVERIFY(!AppExit::requested());

        // The green button the unlock left is the one the console reads: the next click only locks.
        const bool portWasOpen = console.masterForTest().isOpen();
        console.onDiagnosticsClicked();
        QCOMPARE(Look::backColour(test::control<QPushButton>(console, "lblManufacturingTests")),
                 Look::SystemButtonFace);
        QVERIFY(test::control<QGroupBox>(console, "frmMoreAdvancedItems").isHidden());
        QVERIFY(!test::control<QComboBox>(console, "cboControlScheme").isEnabled());
        // Locking again leaves the port as the unlock left it.
        QCOMPARE(console.masterForTest().isOpen(), portWasOpen);
        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());
    }

    void theCodesAreSettings() {
        // Both codes are replaced in Settings before the dialog opens; the lookup goes through
        // each code's key.
        QVERIFY(Settings::setAccessCode(AccessCodes::factoryDiagnostics().key, "works-7"));
        QVERIFY(Settings::setAccessCode(AccessCodes::advanced().key, "extras-9"));
        FactoryAccessDialog& dialog = openedFromTheConsole();
        line.clearRequests();
        for (const QString& old : {kFactoryCode, kAdvanced}) {
            test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(old);
            dialog.onSetClicked();
        }
        // QStringList(2, text) holds two identical entries, one for each refused default.
        QCOMPARE(prompts->texts(), (QStringList(2, "Please type in the corrent password")));
        QVERIFY(line.requests().isEmpty());

        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText("works-7");
        dialog.onSetClicked();
        // The stored factory code then switches device 9 just as the default did.
        QCOMPARE(diagnosticsWrites(line), (QList<QPair<int, int>>{{9, 2}}));
    }

    // "Cancel", or Escape in the code box, gives the console back its polling as it was before
    // "Diagnostics".
    void cancelGoesBackToTheConsole_data() {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("plotShown");
        QTest::addColumn<QString>("way"); // "Cancel", "Escape" in the code box or the "close box"
        QTest::newRow("Status page, one node") << 1 << 0 << false << "Cancel";
        QTest::newRow("Status page, two nodes") << 2 << 0 << false << "Cancel";
        // Paused, with the marker that keeps the trend window's gaps.
        QTest::newRow("Advanced Settings page, trend window shown") << 2 << 2 << true << "Cancel";
        QTest::newRow("Escape in the code box") << 1 << 0 << false << "Escape";
        QTest::newRow("close box, two nodes") << 2 << 0 << false << "close box";
        QTest::newRow("close box, Advanced Settings page") << 2 << 2 << true << "close box";
    }
    void cancelGoesBackToTheConsole() {
        QFETCH(int, nodes);
        QFETCH(int, page);
        QFETCH(bool, plotShown);
        QFETCH(QString, way);
        // The trend window is shown before Diagnostics, so the paused-marker timer's state can be
        // checked after Cancel.
        if (plotShown)
            Forms::get<TrendWindow>().show();
        FactoryAccessDialog& dialog = openedFrom(nodes, page);
        ConsoleWindow& console = Forms::get<ConsoleWindow>();
        // Opening the dialog stops both poll timers and the paused-marker timer.
        QVERIFY(!console.statusPollTimer.enabled() && !console.roundPollTimer.enabled());
        QVERIFY(!console.pausedMarkerTimer.enabled());
        // The factory code is typed but never submitted, so leaving must discard it without a
        // request.
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText("7368");

        if (way == "Escape")
            QTest::keyClick(&test::control<QLineEdit>(dialog, "txtManufacturerPW"), Qt::Key_Escape);
        else if (way == "close box")
            dialog.close();
        else
            dialog.onCancelClicked();
        test::settle();

        QVERIFY(!Forms::isLoaded<FactoryAccessDialog>());
        QVERIFY(console.isVisible());
        QVERIFY(line.requests().isEmpty());
        QVERIFY(!AppExit::requested());
        // Only the Status page resumes polling: the status poll for one node, the round poll for
        // two; other pages resume neither.
        QCOMPARE(console.statusPollTimer.enabled(), page == 0 && nodes == 1);
        QCOMPARE(console.roundPollTimer.enabled(), page == 0 && nodes == 2);
        // The paused-marker timer restarts only when the trend window is shown.
        QCOMPARE(console.pausedMarkerTimer.enabled(), plotShown);
        if (page != 0)
            return;
        // The next poll takes the port again and reads.
        if (nodes == 1)
            console.onStatusPollTick();
        else
            console.onRoundPollTick();
        // The first read after resuming is device 5 from register 0, for one node and for two.
        QCOMPARE(test::trace(line).mid(0, 1), QStringList{"5:fc3@0="});
        QVERIFY(line.requests().first().answered);
    }

    // After the switch polling stays off; the console says so and no record button claims to record.
    void switchPausesTheConsoleVisibly_data() {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<bool>("recording");
        QTest::newRow("not recording") << 2 << false;
        QTest::newRow("recording one file") << 1 << true;
        QTest::newRow("recording one file per node") << 2 << true;
    }
    void switchPausesTheConsoleVisibly() {
        QFETCH(int, nodes);
        QFETCH(bool, recording);
        FactoryAccessDialog& dialog = openedFrom(nodes, 0, recording);
        ConsoleWindow& console = Forms::get<ConsoleWindow>();
        QLabel& statusLine = test::control<QLabel>(console, "lblProcessing");
        QPushButton* button = nodes == 1 ? &test::control<QPushButton>(console, "lblSavestatusdata")
                                         : &test::control<QPushButton>(console, "lblSavestatusdata1");
        const QString idle = nodes == 1 ? QStringLiteral("Record Data") : QStringLiteral("Record Multi Data");
        // Before the switch the record button is green exactly when recording.
        QCOMPARE(Look::backColour(*button) == Look::Green, recording);
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(kFactoryCode);

        dialog.onSetClicked();

        const int id = nodes == 1 ? 5 : 9;
        // Exactly one request: the write of 2 to register 86 of the node selected, 5 with one node
        // and 9 with two.
        QCOMPARE(test::trace(line), QStringList{QString("%1:fc6@86=2").arg(id)});
        QCOMPARE(prompts->texts(), QStringList{kSwitched});
        QVERIFY(!console.statusPollTimer.enabled() && !console.roundPollTimer.enabled());
        QVERIFY(!console.pausedMarkerTimer.enabled());
        QVERIFY(!statusLine.isHidden());
        // The status line shows the pause message in red, and the record button goes back to its
        // idle text and colour, so recording stopped too.
        QCOMPARE(statusLine.text(), kPaused);
        QCOMPARE(Look::foreColour(statusLine), Look::Red);
        QCOMPARE(button->text(), idle);
        QCOMPARE(Look::backColour(*button), Look::SystemButtonFace);
        QVERIFY(!console.masterForTest().isOpen());

        // Opening the Status page again is what resumes polling.
        test::control<QTabWidget>(console, "SSTab1").setCurrentIndex(1);
        test::control<QTabWidget>(console, "SSTab1").setCurrentIndex(0);
        QVERIFY(console.statusPollTimer.enabled() || console.roundPollTimer.enabled());
    }
};

// QTEST_MAIN supplies main, which runs the test object; the .moc include adds the Q_OBJECT code
// for a class defined in a .cpp file.
QTEST_MAIN(TestFactoryAccess)
#include "tst_factoryaccess.moc"
