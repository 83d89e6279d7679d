/*
 * Drives the hub window on a simulated line that holds controller 1, started once for the whole
 * case, with each test opened and closed by beginTest and endTest. A test seeds the node database,
 * gets the window from Forms::get and works its controls by object name. It then checks four
 * things: the list rows, the module's node table through mod(), the stored rows, and the scripted
 * prompts. A prompt's answer, path, Enter or Escape is queued before the action that asks for it.
 * hubWithOpenPort gives the state the batch menus and the ways out start from: the window shown
 * with port 1 open.
 */
#include "console/BatchAdvancedWindow.h"
#include "console/BatchBasicWindow.h"
#include "hub/Discovery.h"
#include "hub/HubTestData.h"
#include "hub/HubWindow.h"
#include "hub/SurveyLog.h"
#include "hub/SurveyLogViewer.h"
#include "link/CommunicationModule.h"
#include "link/PortWindow.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Timing.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zelk;
using test::Node;
using test::portIsFree;

namespace {

// Keeps the actions' order, so a menu comparison checks order as well as captions.
QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out.append(a->text());
    return out;
}

// Reads every row's text from the top down, so the comparisons check the list's order too.
QStringList rowTexts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i)->text());
    return out;
}

} // namespace

class TestHubWindow : public QObject, protected test::LineTest {
    Q_OBJECT

    // The hub on screen, holding its port as after a re-assignment.
    HubWindow& hubWithOpenPort() {
        // Sets port 1 before opening it; the leaving and closing tests then check, through
        // portIsFree, that this same port was given back.
        HubWindow& w = Forms::get<HubWindow>();
        w.show();
        w.master.setComPort(1);
        w.master.open();
        return w;
    }

private slots:
    // One line for every test, so the requests it records pile up across tests; the leaving test
    // clears them before it counts.
    void initTestCase() { startLine({1}); }
    void cleanupTestCase() { restoreTimeouts(); }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void loadShowsTheDatabase() {
        // Seeded with device 7 before device 3, and the rows below keep that order rather than
        // sorting by ID.
        QVERIFY(test::seedNodes({{7, "2112010007", "Roof"}, {3, "2112010003", ""}}));
        HubWindow& w = Forms::get<HubWindow>();

        // Each row is the ID padded to three digits, 17 spaces, the serial, 23 spaces and the
        // remark; device 3 has no remark, so its row ends with the 23 spaces.
        QCOMPARE(rowTexts(test::control<QListWidget>(w, "cboSlaveIDList")),
                 QStringList({"007" + QString(17, ' ') + "2112010007" + QString(23, ' ') + "Roof",
                              "003" + QString(17, ' ') + "2112010003" + QString(23, ' ')}));
        // Rows are checkable and load unticked; deleting works from these ticks.
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(mod().nodeCount, 2);
        // Node numbers follow the list from 1, so device 3 in the second row is node 2, and node 2
        // keeps the database serial.
        QCOMPARE(mod().nodeByDeviceId(3), 2);
        QCOMPARE(mod().node(NodeNumber(2)).databaseSerial, QString("2112010003"));
        QVERIFY(!test::control<QTimer>(w, "Timer1").isActive());
        // Both intervals pass through Timing::interval, so the check holds under whatever scaling
        // Timing applies; loading starts neither timer.
        QCOMPARE(test::control<QTimer>(w, "Timer1").interval(), Timing::interval(4000));
        QVERIFY(!test::control<QTimer>(w, "Timer2").isActive());
        QCOMPARE(test::control<QTimer>(w, "Timer2").interval(), Timing::interval(1000));
        QVERIFY(w.allSerialsMatched());
        QVERIFY(refrigerants()[0].has_value());
        // Loading leaves the port closed, yet its receive and transmit timeouts are already set.
        QVERIFY(!w.master.isOpen());
        QCOMPARE(w.master.receiveTimeout(), 1000);
        QCOMPARE(w.master.transmitTimeout(), 500);
        // A load that succeeds asks nothing; compare the failed load below, which leaves one
        // prompt.
        QCOMPARE(prompts->count(), 0);
    }

    void controlsAndMenus() {
        HubWindow& w = Forms::get<HubWindow>();
        QCOMPARE(w.windowTitle(), QString("NORVEK Controls ZELK User Interface v1.12.12.2"));
        QCOMPARE(captions(test::control<QMenuBar>(w, "menuBar").actions()),
                 QStringList({"File", "ZELK Configure", "Clear Database", "Device Discovery"}));
        QCOMPARE(captions(test::control<QMenu>(w, "menuFile").actions()), QStringList({"Import", "Export"}));
        QCOMPARE(captions(test::control<QMenu>(w, "menuConfig").actions()),
                 QStringList({"System Configuration", "Advanced Settings"}));
        QCOMPARE(captions(test::control<QMenu>(w, "menuDeviceDiscoery").actions()),
                 QStringList({"Fast", "Normal", "Slow"}));
        // The clear action has no submenu, so triggering the menu-bar title is the whole way in.
        QCOMPARE(test::control<QAction>(w, "menuClearDB").menu(), nullptr);

        QCOMPARE(test::control<QGroupBox>(w, "frmAddSlaveID").title(), QString("Re-Assign DeviceID"));
        QCOMPARE(test::control<QGroupBox>(w, "Frame1").title(), QString("Devices Information from Database"));
        QCOMPARE(test::control<QLabel>(w, "Label4").text(),
                 QString("DeviceID            Serial Number                                Remarks"));
        QCOMPARE(test::control<QPushButton>(w, "cmdDelfromList").text(),
                 QString("Delete slected item from  List"));
        QCOMPARE(test::control<QPushButton>(w, "btnWriteSlaveID").text(), QString("OK"));
        QCOMPARE(test::control<QPushButton>(w, "cmdTestDB").text(), QString("Next"));
        QCOMPARE(test::control<QPushButton>(w, "cboConfigBack").text(), QString("Back"));
        QCOMPARE(
            QStringList({test::control<QLabel>(w, "Label2").text(), test::control<QLabel>(w, "Label1").text(),
                         test::control<QLabel>(w, "Label3").text()}),
            QStringList({"Old DeviceID", "New DeviceID", "Remarks"}));
        QVERIFY(test::control<QLabel>(w, "lblconfigure").text().isEmpty());

        // Positions are given in the form's own units and converted by Look::rect, so they follow
        // any change of scale in Look.
        QCOMPARE(test::control<QPushButton>(w, "btnWriteSlaveID").geometry(),
                 Look::rect(5040, 600, 1215, 375));
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").geometry(),
                 Look::rect(120, 600, 6135, 2020));
        QCOMPARE(test::control<QPushButton>(w, "cmdTestDB").geometry(), Look::rect(3960, 5520, 1815, 375));
        QCOMPARE(test::control<QLabel>(w, "lblconfigure").geometry(), Look::rect(240, 6120, 6255, 495));
        // The client area lies below the menu bar.
        QCOMPARE(test::control<QPushButton>(w, "cboConfigBack").mapTo(&w, QPoint(0, 0)).y(),
                 test::control<QMenuBar>(w, "menuBar").height() + Look::px(5520));
        QCOMPARE(w.height(), test::control<QMenuBar>(w, "menuBar").height() + Look::px(6640));
    }

    void listClickLeavesNoCurrentRow() {
        QVERIFY(test::seedNodes({{7, "2112010007", ""}, {3, "2112010003", ""}}));
        HubWindow& w = Forms::get<HubWindow>();
        w.show();
        QListWidget& list = test::control<QListWidget>(w, "cboSlaveIDList");
        // A click on row 1 leaves neither a current row nor a selection, so only the ticks can say
        // which rows the operator meant.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
        QCOMPARE(list.currentRow(), -1);
        QVERIFY(list.selectedItems().isEmpty());
    }

    void deleteButtonDropsTickedRows() {
        QVERIFY(test::seedNodes({{10, "2112010010", ""}, {20, "2112010020", "b"}, {30, "2112010030", ""}}));
        HubWindow& w = Forms::get<HubWindow>();
        // Ticks rows 0 and 2 (devices 10 and 30); the delete asks nothing, and device 20 with
        // remark "b" is left as node 1.
        test::control<QListWidget>(w, "cboSlaveIDList").item(0)->setCheckState(Qt::Checked);
        test::control<QListWidget>(w, "cboSlaveIDList").item(2)->setCheckState(Qt::Checked);
        test::control<QPushButton>(w, "cmdDelfromList").click();

        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::storedNodes(), QList<Node>({{20, "2112010020", "b"}}));
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), 1);
        QCOMPARE(mod().nodeCount, 1);
        QCOMPARE(mod().node(NodeNumber(1)).deviceId, 20);
    }

    // The boxes are reset whatever each statement did; a failing one is still reported. A serial
    // mismatch the survey found is forgotten only with the nodes it was found on.
    void clearDatabaseMenu_data() {
        // A raw SQL statement run before the menu, so that one step of the clear fails; an empty
        // string runs nothing.
        QTest::addColumn<QString>("failing"); // the statement the engine refuses, if any
        QTest::addColumn<QList<Node>>("after");
        const QList<Node> site = {{10, "S10", ""}, {20, "S20", ""}};
        QTest::newRow("every statement runs") << "" << QList<Node>{};
        // Another table cannot be emptied, yet the node rows still go and the mismatch is
        // forgotten.
        QTest::newRow("another table fails") << "drop table tbl_loadconfig" << QList<Node>{};
        // The trigger aborts deletes on the node table, so both nodes stay and the serial mismatch
        // stays recorded.
        QTest::newRow("node table keeps its records")
            << "create trigger keep before delete on tbl_nodeid begin select raise(abort, 'kept'); end"
            << site;
    }
    void clearDatabaseMenu() {
        QFETCH(QString, failing);
        QFETCH(QList<Node>, after);
        QVERIFY(test::seedNodes({{10, "S10", ""}, {20, "S20", ""}}));
        if (!failing.isEmpty())
            QVERIFY(test::rawExec(failing));
        HubWindow& w = Forms::get<HubWindow>();
        // The boxes, the label and a false match flag are filled first so the checks can show what
        // the clear resets: only the new-ID box and the label are emptied.
        test::control<QLineEdit>(w, "txtOldSlaveID").setText("5");
        test::control<QLineEdit>(w, "txtNewSlaveID").setText("12");
        test::control<QLineEdit>(w, "txtNewRemark").setText("Roof");
        test::control<QLabel>(w, "lblconfigure").setText("Retrieve Serial Number wrong!");
        w.setAllSerialsMatchedForTest(false);
        prompts->queueAnswer(Prompts::Answer::Yes);
        test::control<QAction>(w, "menuClearDB").trigger();

        // One prompt for the question, plus one failure prompt naming tbl_config_mb.mdb when a
        // statement fails.
        QCOMPARE(prompts->count(), failing.isEmpty() ? 1 : 2); // the question, and a failure
        if (!failing.isEmpty())
            QVERIFY(prompts->lastText().contains("tbl_config_mb.mdb"));
        QCOMPARE(test::storedNodes(), after);
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), after.size());
        QCOMPARE(mod().nodeCount, after.size());
        // The match flag goes back to true only when the nodes really went.
        QCOMPARE(w.allSerialsMatched(), after.isEmpty());
        QVERIFY(test::control<QLabel>(w, "lblconfigure").text().isEmpty());
        QCOMPARE(QStringList({test::control<QLineEdit>(w, "txtOldSlaveID").text(),
                              test::control<QLineEdit>(w, "txtNewSlaveID").text(),
                              test::control<QLineEdit>(w, "txtNewRemark").text()}),
                 QStringList({"5", "", "Roof"}));
    }

    // "Clear Database" is a menu-bar title with nothing behind it: it asks first, and only Yes
    // clears. Neither Enter nor Escape does.
    void clearDatabaseAsksFirst_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("Enter") << "Enter" << false;
        QTest::newRow("Escape") << "Escape" << false;
    }
    void clearDatabaseAsksFirst() {
        QFETCH(QString, reply);
        QFETCH(bool, cleared);
        const QList<Node> site = {{10, "S10", "Roof"}, {20, "S20", "Hall"}};
        QVERIFY(test::seedNodes(site));
        // A row in the load table, so the check below shows the clear empties that table as well
        // as the nodes.
        QVERIFY(test::rawExec("insert into tbl_loadconfig (fld_slaveid) values (10)"));
        HubWindow& w = Forms::get<HubWindow>();
        test::control<QLineEdit>(w, "txtNewSlaveID").setText("12");
        w.setAllSerialsMatchedForTest(false);
        // Enter takes the default button and Escape dismisses the box; only an explicit Yes is
        // expected to clear.
        if (reply == "Enter")
            prompts->queueEnter();
        else if (reply == "Escape")
            prompts->queueEscape();
        else
            prompts->queueAnswer(reply == "Yes" ? Prompts::Answer::Yes : Prompts::Answer::No);
        test::control<QAction>(w, "menuClearDB").trigger();

        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& question = prompts->requests().first();
        // Asked under the program title, with Yes and No and No as the default, which is why Enter
        // does not clear.
        QCOMPARE(question.title, Prompts::programTitle());
        QCOMPARE(question.buttons, Prompts::Buttons::YesNo);
        QCOMPARE(question.defaultAnswer, std::optional<Prompts::Answer>(Prompts::Answer::No));
        QVERIFY(question.text.contains("clear the database"));
        QCOMPARE(test::storedNodes(), cleared ? QList<Node>{} : site);
        QCOMPARE(test::rawScalar("select count(*) from tbl_loadconfig").toInt(), cleared ? 0 : 1);
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), cleared ? 0 : 2);
        QCOMPARE(mod().nodeCount, cleared ? 0 : 2);
        // The new-ID box and the mismatch flag are reset only together with a real clear.
        QCOMPARE(test::control<QLineEdit>(w, "txtNewSlaveID").text(), QString(cleared ? "" : "12"));
        QCOMPARE(w.allSerialsMatched(), cleared);
    }

    // The hub loaded while another program held the database shows an empty list that is not the
    // site's: "Delete" loads the list again before it rebuilds anything, and changes nothing when
    // the database is still held.
    void deleteAfterAFailedLoad_data() {
        QTest::addColumn<bool>("stillHeld");
        QTest::newRow("database free again") << false;
        QTest::newRow("database still held") << true;
    }
    void deleteAfterAFailedLoad() {
        QFETCH(bool, stillHeld);
        const QList<Node> site = {
            {10, "S10", "a"}, {20, "S20", ""}, {30, "S30", "c"}, {40, "S40", ""}, {50, "S50", "e"}};
        QVERIFY(test::seedNodes(site));
        // The database is held while the window loads, so the load fails with one prompt and shows
        // an empty list that is not the site's.
        test::HeldDatabase held;
        QVERIFY(held.isHeld());
        HubWindow& w = Forms::get<HubWindow>();
        QCOMPARE(prompts->count(), 1);
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), 0);
        // In the free case the hold ends before Delete. The release after the click ends it in the
        // held case too, before the stored rows are checked.
        if (!stillHeld)
            held.release();
        test::control<QPushButton>(w, "cmdDelfromList").click();
        held.release();

        // Held: a second prompt says nothing changed. Either way all five stored rows remain, and
        // the list fills only when the reload could read them.
        QCOMPARE(prompts->count(), stillHeld ? 2 : 1);
        if (stillHeld)
            QVERIFY(prompts->lastText().contains("nothing has been changed"));
        QCOMPARE(test::storedNodes(), site);
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), stillHeld ? 0 : 5);
        QCOMPARE(mod().nodeCount, stillHeld ? 0 : 5);
    }

    // Export after such a load: the list is loaded again first and the site's rows written; with
    // the database still held it says so and writes nothing, so a backup of the site keeps its bytes.
    void exportAfterAFailedLoad_data() {
        QTest::addColumn<bool>("stillHeld");
        QTest::addColumn<bool>("backupThere");
        QTest::newRow("database free again, new file") << false << false;
        QTest::newRow("database free again, over a backup") << false << true;
        QTest::newRow("database still held, new file") << true << false;
        QTest::newRow("database still held, over a backup") << true << true;
    }
    void exportAfterAFailedLoad() {
        QFETCH(bool, stillHeld);
        QFETCH(bool, backupThere);
        QVERIFY(test::seedNodes({{10, "S10", "a"}, {20, "S20", ""}}));
        const QString file = env->file("site.txt");
        // The export header pads with 14 and 26 spaces and every line ends in CRLF; the backup's
        // device 30 is not in the database, so an overwrite is visible in the bytes.
        const QString header = "DeviceID" + QString(14, ' ') + "Serial Number" + QString(26, ' ') + "Remark";
        const QByteArray backup =
            (header + "\r\n030" + QString(17, ' ') + "S30" + QString(23, ' ') + "c\r\n").toLatin1();
        if (backupThere)
            QVERIFY(test::writeBytes(file, backup));
        test::HeldDatabase held;
        QVERIFY(held.isHeld());
        HubWindow& w = Forms::get<HubWindow>();
        QCOMPARE(prompts->count(), 1);
        if (!stillHeld)
            held.release();
        // The path is queued first; the Yes is used only if an overwrite question comes, which
        // happens when the file exists.
        prompts->queuePath(file);
        prompts->queueAnswer(Prompts::Answer::Yes); // overwrite, when asked
        test::control<QAction>(w, "menuExport").trigger();
        held.release();

        const QByteArray site = (header + "\r\n010" + QString(17, ' ') + "S10" + QString(23, ' ') +
                                 "a\r\n020" + QString(17, ' ') + "S20" + QString(23, ' ') + "\r\n")
                                    .toLatin1();
        if (stillHeld) {
            QCOMPARE(prompts->texts().size(), 2);
            QVERIFY(prompts->lastText().contains("nothing has been changed"));
            // With the database held the file keeps the backup's bytes, or is still absent, shown
            // by the fileBytes marker.
            QCOMPARE(test::fileBytes(file), backupThere ? backup : QByteArray("<missing>"));
            QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), 0);
        } else {
            // The failed load's prompt, plus the overwrite question only when a backup was there.
            QCOMPARE(prompts->texts().size(), backupThere ? 2 : 1); // the overwrite question
            // The site's rows in stored order: "010", 17 spaces, "S10", 23 spaces, "a"; device
            // 20's empty remark leaves the padding before the CRLF.
            QCOMPARE(test::fileBytes(file), site);
            QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), 2);
            QCOMPARE(mod().nodeCount, 2);
        }
    }

    // Qt's own dialog reads `site "backup" 2024` as the name backup.txt, and an overwrite question
    // after it would name no file: a name with a double quote is refused before anything is asked or
    // written, the site's backup among the files left as they were.
    void exportRefusesANameWithAQuote() {
        QVERIFY(test::seedNodes({{10, "S10", "a"}}));
        const QString folder = env->file("backups");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(test::writeBytes(folder + "/backup.txt", "the site's backup\r\n"));
        // A snapshot of the folder, compared afterwards to show nothing was created or changed.
        const QByteArray before = test::folderState(folder);
        HubWindow& w = Forms::get<HubWindow>();
        prompts->queuePath(folder + "/site \"backup\" 2024");
        test::control<QAction>(w, "menuExport").trigger();

        // The refusal is the only prompt: a warning that quotes the name as typed, with no
        // overwrite question.
        QCOMPARE(prompts->texts(),
                 QStringList{"A file name cannot contain a double quote (\"): site \"backup\" "
                             "2024\r\nNothing has been saved."});
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        QCOMPARE(test::folderState(folder), before);
    }

    void backFreesThePortAndShowsThePortWindow() {
        HubWindow& w = hubWithOpenPort();
        QVERIFY(w.master.isOpen());
        // Back releases the port and hides the hub without unloading it, shows the port window,
        // and does not end the program.
        test::control<QPushButton>(w, "cboConfigBack").click();
        test::settle();

        QVERIFY(portIsFree());
        QVERIFY(Forms::isLoaded<HubWindow>());
        QVERIFY(!w.isVisible());
        QVERIFY(Forms::get<PortWindow>().isVisible());
        QVERIFY(!AppExit::requested());
    }

    void batchMenus_data() {
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<bool>("basicShown");
        // The last menu chosen decides which batch window is visible; a menu used twice still
        // shows its window.
        QTest::newRow("System Configuration") << QStringList{"basic"} << true;
        QTest::newRow("System Configuration twice") << QStringList{"basic", "basic"} << true;
        QTest::newRow("Advanced Settings") << QStringList{"adv"} << false;
        QTest::newRow("one after the other") << QStringList{"basic", "adv"} << false;
        QTest::newRow("and back") << QStringList{"adv", "basic"} << true;
    }
    void batchMenus() {
        QFETCH(QStringList, menus);
        QFETCH(bool, basicShown);
        HubWindow& w = hubWithOpenPort();
        for (const QString& menu : menus) {
            // Each set button is enabled again before the next menu, so the final check shows that
            // opening a window disables its own set button.
            if (Forms::isLoaded<BatchBasicWindow>())
                test::control<QPushButton>(Forms::get<BatchBasicWindow>(), "lblConfigSet").setEnabled(true);
            if (Forms::isLoaded<BatchAdvancedWindow>())
                test::control<QPushButton>(Forms::get<BatchAdvancedWindow>(), "lblAdvSettingSet")
                    .setEnabled(true);
            (menu == "basic" ? &test::control<QAction>(w, "menuBasicSetting")
                             : &test::control<QAction>(w, "menuAdvSetting"))
                ->trigger();
            // Every menu closes the port; reopening it gives the next menu an open port to take,
            // as hubWithOpenPort did.
            QVERIFY(!w.master.isOpen());
            w.master.open();
        }

        // Forms::get also loads a batch window no menu opened, which is why three forms are
        // counted at the end: the hub and both batch windows.
        BatchBasicWindow& basic = Forms::get<BatchBasicWindow>();
        BatchAdvancedWindow& adv = Forms::get<BatchAdvancedWindow>();
        QCOMPARE(basic.isVisible(), basicShown);
        QCOMPARE(adv.isVisible(), !basicShown);
        if (basicShown)
            QVERIFY(!test::control<QPushButton>(basic, "lblConfigSet").isEnabled());
        else
            QVERIFY(!test::control<QPushButton>(adv, "lblAdvSettingSet").isEnabled());
        // The batch window takes the hub's title.
        QCOMPARE(basic.windowTitle(), w.windowTitle());
        QVERIFY(w.isVisible());
        QCOMPARE(Forms::loadedCount(), 3);
    }

    // Every way out of the hub ends a discovery or a survey in progress: no later tick takes the
    // port from the window the operator went to, and the list or log keeps what was written.
    void leavingStopsDiscoveryAndSurvey_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("discovery"); // otherwise a survey
        // Four ways out crossed with discovery or survey make eight rows.
        for (const char* way : {"Back", "System Configuration", "Advanced Settings", "Go to Main"}) {
            QTest::addRow("%s, discovery", way) << QString(way) << true;
            QTest::addRow("%s, survey", way) << QString(way) << false;
        }
    }
    void leavingStopsDiscoveryAndSurvey() {
        QFETCH(QString, way);
        QFETCH(bool, discovery);
        QVERIFY(test::seedNodes({{1, "2112010001", ""}, {2, "2112010002", ""}}));
        HubWindow& w = Forms::get<HubWindow>();
        w.show();
        // For "Go to Main" the way out is the Exit of an earlier survey's viewer, so a log holding
        // only the header is written and that viewer shown first.
        if (way == "Go to Main") {
            // The viewer of an earlier survey, still open.
            w.setSurveyLogFileNameForTest(env->file("log_2000-01-01_1-2-3.txt"));
            QVERIFY(test::writeBytes(w.surveyLogFileName(), (SurveyLogFile::header() + "\r\n").toLatin1()));
            Forms::get<SurveyLogViewer>().show();
        }
        QString file;
        if (discovery) {
            test::control<QAction>(w, "menuQuickDiscovery").trigger();
            QVERIFY(test::control<QTimer>(w, "Timer2").isActive());
            // One tick by hand instead of waiting on the timer, so the list holds exactly
            // controller 1's row, found by "\r\n001".
            w.onDiscoveryTick(); // finds controller 1
            file = Discovery::listPath();
        } else {
            test::control<QPushButton>(w, "cmdTestDB").click();
            QVERIFY(test::control<QTimer>(w, "Timer1").isActive());
            // Likewise one survey tick, so the log holds node 1's line and node 2 is still to
            // come.
            w.onSurveyTick(); // surveys node 1 of 2
            file = w.survey.logFileName;
        }
        // Taken before leaving and compared after the wait, to show no later tick wrote to the
        // file.
        const QByteArray written = test::fileBytes(file);
        QVERIFY(written.contains("\r\n001"));

        if (way == "Back")
            test::control<QPushButton>(w, "cboConfigBack").click();
        else if (way == "System Configuration")
            test::control<QAction>(w, "menuBasicSetting").trigger();
        else if (way == "Advanced Settings")
            test::control<QAction>(w, "menuAdvSetting").trigger();
        else
            test::control<QPushButton>(Forms::get<SurveyLogViewer>(), "lblExit").click();
        test::settle();

        QVERIFY(!test::control<QTimer>(w, "Timer1").isActive());
        QVERIFY(!test::control<QTimer>(w, "Timer2").isActive());
        QVERIFY(!w.discovery.isRunning());
        QVERIFY(!w.survey.isRunning());
        QVERIFY(test::control<QLabel>(w, "lblconfigure").text().isEmpty());
        QVERIFY(test::control<QAction>(w, "menuQuickDiscovery").isEnabled() &&
                test::control<QAction>(w, "menuNormalDiscovery").isEnabled() &&
                test::control<QAction>(w, "menuFullDiscovery").isEnabled());
        QVERIFY(!w.master.isOpen());
        // The time of many ticks of either timer: none comes. (The console, shown by "Go to Main",
        // polls the line with reads of its own.)
        line.clearRequests();
        // Five Timer1 intervals after the requests are cleared. Any read of the product code,
        // signature, settings type or identity block would come from a tick still running; the
        // console's own reads are let through.
        QTest::qWait(5 * Timing::interval(4000));
        for (const sim::SimRequest& r : line.requests()) {
            QVERIFY(r.start != REG_PRODUCT_CODE && r.start != REG_PRODUCT_SIGNATURE);
            QVERIFY(r.start != REG_FW_COM_SETTINGS_TYPE && r.start != IdentityBlock.start);
        }
        QCOMPARE(test::fileBytes(file), written);
        // No prompt may say the port is not available, which is what a tick finding the port taken
        // would report.
        QVERIFY(!prompts->texts().join('\n').contains("is not available"));
        QVERIFY(!Forms::isLoaded<SurveyLogViewer>());
    }

    void closingTheHubEndsTheProgram() {
        HubWindow& w = hubWithOpenPort();
        // The menu closes the port; reopening it means the close must give back a port that is
        // really held.
        test::control<QAction>(w, "menuBasicSetting").trigger();
        w.master.open();
        w.close();
        test::settle();

        // Closing the hub asks the program to end, unloads the window and frees the port.
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<HubWindow>());
        QVERIFY(portIsFree());
    }
};

QTEST_MAIN(TestHubWindow)
#include "tst_hubwindow.moc"
