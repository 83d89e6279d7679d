#include "console/frmBatchAdv.h"
#include "console/frmBatchBasic.h"
#include "hub/Discovery.h"
#include "hub/HubTestData.h"
#include "hub/SurveyLog.h"
#include "hub/frmSlaveIDSetup.h"
#include "hub/frmTestResult.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "link/frmCommPortSetup.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Timing.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace zelk;
using test::Node;
using test::portIsFree;

namespace {

QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out.append(a->text());
    return out;
}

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
    frmSlaveIDSetup& hubWithOpenPort() {
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();
        w.Show();
        w.SMRX1.setCommPort(1);
        w.SMRX1.setPortOpen(true);
        return w;
    }

private slots:
    void initTestCase() { startLine({1}); }
    void cleanupTestCase() { restoreTimeouts(); }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void loadShowsTheDatabase() {
        QVERIFY(test::seedNodes({{7, "2112010007", "Roof"}, {3, "2112010003", ""}}));
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();

        QCOMPARE(rowTexts(*w.cboSlaveIDList),
                 QStringList({"007" + QString(17, ' ') + "2112010007" + QString(23, ' ') + "Roof",
                              "003" + QString(17, ' ') + "2112010003" + QString(23, ' ')}));
        QCOMPARE(w.cboSlaveIDList->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(mod().nodeCount, 2);
        QCOMPARE(mod().nodeOfAddress(3), 2);
        QCOMPARE(mod().manId(1), QString("2112010003"));
        QVERIFY(!w.Timer1.isActive());
        QCOMPARE(w.Timer1.interval(), Timing::interval(4000));
        QVERIFY(!w.Timer2.isActive());
        QCOMPARE(w.Timer2.interval(), Timing::interval(1000));
        QVERIFY(w.DB_FW_match);
        QVERIFY(refrigerants()[0].has_value());
        QVERIFY(!w.SMRX1.PortOpen());
        QCOMPARE(w.SMRX1.RcvTimeout(), 1000);
        QCOMPARE(w.SMRX1.XmtTimeout(), 500);
        QCOMPARE(prompts->count(), 0);
    }

    void controlsAndMenus() {
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();
        QCOMPARE(w.windowTitle(), QString("NORVEK Controls ZELK User Interface v1.12.12.2"));
        QCOMPARE(captions(w.menuBar->actions()),
                 QStringList({"File", "ZELK Configure", "Clear Database", "Device Discovery"}));
        QCOMPARE(captions(w.menuFile->actions()), QStringList({"Import", "Export"}));
        QCOMPARE(captions(w.menuConfig->actions()),
                 QStringList({"System Configuration", "Advanced Settings"}));
        QCOMPARE(captions(w.menuDeviceDiscoery->actions()), QStringList({"Fast", "Normal", "Slow"}));
        QCOMPARE(w.menuClearDB->menu(), nullptr);

        QCOMPARE(w.frmAddSlaveID->title(), QString("Re-Assign DeviceID"));
        QCOMPARE(w.Frame1->title(), QString("Devices Information from Database"));
        QCOMPARE(w.Label4->text(),
                 QString("DeviceID            Serial Number                                Remarks"));
        QCOMPARE(w.cmdDelfromList->text(), QString("Delete slected item from  List"));
        QCOMPARE(w.btnWriteSlaveID->text(), QString("OK"));
        QCOMPARE(w.cmdTestDB->text(), QString("Next"));
        QCOMPARE(w.cboConfigBack->text(), QString("Back"));
        QCOMPARE(QStringList({w.Label2->text(), w.Label1->text(), w.Label3->text()}),
                 QStringList({"Old DeviceID", "New DeviceID", "Remarks"}));
        QVERIFY(w.lblconfigure->text().isEmpty());

        QCOMPARE(w.btnWriteSlaveID->geometry(), Look::rect(5040, 600, 1215, 375));
        QCOMPARE(w.cboSlaveIDList->geometry(), Look::rect(120, 600, 6135, 2020));
        QCOMPARE(w.cmdTestDB->geometry(), Look::rect(3960, 5520, 1815, 375));
        QCOMPARE(w.lblconfigure->geometry(), Look::rect(240, 6120, 6255, 495));
        // The client area lies below the menu bar.
        QCOMPARE(w.cboConfigBack->mapTo(&w, QPoint(0, 0)).y(), w.menuBar->height() + Look::px(5520));
        QCOMPARE(w.height(), w.menuBar->height() + Look::px(6640));
    }

    void listClickLeavesNoCurrentRow() {
        QVERIFY(test::seedNodes({{7, "2112010007", ""}, {3, "2112010003", ""}}));
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();
        w.Show();
        QListWidget& list = *w.cboSlaveIDList;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
        QCOMPARE(list.currentRow(), -1);
        QVERIFY(list.selectedItems().isEmpty());
    }

    void deleteButtonDropsTickedRows() {
        QVERIFY(test::seedNodes({{10, "2112010010", ""}, {20, "2112010020", "b"}, {30, "2112010030", ""}}));
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();
        w.cboSlaveIDList->item(0)->setCheckState(Qt::Checked);
        w.cboSlaveIDList->item(2)->setCheckState(Qt::Checked);
        w.cmdDelfromList->click();

        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::storedNodes(), QList<Node>({{20, "2112010020", "b"}}));
        QCOMPARE(w.cboSlaveIDList->count(), 1);
        QCOMPARE(mod().nodeCount, 1);
        QCOMPARE(mod().slaveAddr(1), 20);
    }

    // The window is reset whatever each statement did; a failing one is still reported.
    void clearDatabaseMenu_data() {
        QTest::addColumn<bool>("failingStatement");
        QTest::newRow("every statement runs") << false;
        QTest::newRow("one statement fails") << true;
    }
    void clearDatabaseMenu() {
        QFETCH(bool, failingStatement);
        QVERIFY(test::seedNodes({{10, "S10", ""}, {20, "S20", ""}}));
        if (failingStatement)
            QVERIFY(test::rawExec("drop table tbl_loadconfig"));
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();
        w.txtOldSlaveID->setText("5");
        w.txtNewSlaveID->setText("12");
        w.txtNewRemark->setText("Roof");
        w.lblconfigure->setText("Retrieve Serial Number wrong!");
        w.DB_FW_match = false;
        w.menuClearDB->trigger();

        QCOMPARE(prompts->count(), failingStatement ? 1 : 0);
        if (failingStatement)
            QVERIFY(prompts->lastText().contains("tbl_config_mb.mdb"));
        QCOMPARE(test::storedNodes(), QList<Node>{});
        QCOMPARE(w.cboSlaveIDList->count(), 0);
        QCOMPARE(mod().nodeCount, 0);
        QVERIFY(w.DB_FW_match);
        QVERIFY(w.lblconfigure->text().isEmpty());
        QCOMPARE(QStringList({w.txtOldSlaveID->text(), w.txtNewSlaveID->text(), w.txtNewRemark->text()}),
                 QStringList({"5", "", "Roof"}));
    }

    void backFreesThePortAndShowsThePortWindow() {
        frmSlaveIDSetup& w = hubWithOpenPort();
        QVERIFY(w.SMRX1.PortOpen());
        w.cboConfigBack->click();
        test::settle();

        QVERIFY(portIsFree());
        QVERIFY(Forms::isLoaded<frmSlaveIDSetup>());
        QVERIFY(!w.isVisible());
        QVERIFY(Forms::get<frmCommPortSetup>().isVisible());
        QVERIFY(!AppExit::requested());
    }

    void batchMenus_data() {
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<bool>("basicShown");
        QTest::newRow("System Configuration") << QStringList{"basic"} << true;
        QTest::newRow("System Configuration twice") << QStringList{"basic", "basic"} << true;
        QTest::newRow("Advanced Settings") << QStringList{"adv"} << false;
        QTest::newRow("one after the other") << QStringList{"basic", "adv"} << false;
        QTest::newRow("and back") << QStringList{"adv", "basic"} << true;
    }
    void batchMenus() {
        QFETCH(QStringList, menus);
        QFETCH(bool, basicShown);
        frmSlaveIDSetup& w = hubWithOpenPort();
        for (const QString& menu : menus) {
            if (Forms::isLoaded<frmBatchBasic>())
                Forms::get<frmBatchBasic>().lblConfigSet->setEnabled(true);
            if (Forms::isLoaded<frmBatchAdv>())
                Forms::get<frmBatchAdv>().lblAdvSettingSet->setEnabled(true);
            (menu == "basic" ? w.menuBasicSetting : w.menuAdvSetting)->trigger();
            QVERIFY(!w.SMRX1.PortOpen());
            w.SMRX1.setPortOpen(true);
        }

        frmBatchBasic& basic = Forms::get<frmBatchBasic>();
        frmBatchAdv& adv = Forms::get<frmBatchAdv>();
        QCOMPARE(basic.isVisible(), basicShown);
        QCOMPARE(adv.isVisible(), !basicShown);
        if (basicShown)
            QVERIFY(!basic.lblConfigSet->isEnabled());
        else
            QVERIFY(!adv.lblAdvSettingSet->isEnabled());
        QCOMPARE(basic.windowTitle(), w.windowTitle());
        QVERIFY(w.isVisible());
        QCOMPARE(Forms::loadedCount(), 3);
    }

    // Every way out of the hub ends a discovery or a survey in progress: no later tick takes the
    // port from the window the operator went to, and the list or log keeps what was written.
    void leavingStopsDiscoveryAndSurvey_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("discovery"); // otherwise a survey
        for (const char* way : {"Back", "System Configuration", "Advanced Settings", "Go to Main"}) {
            QTest::addRow("%s, discovery", way) << QString(way) << true;
            QTest::addRow("%s, survey", way) << QString(way) << false;
        }
    }
    void leavingStopsDiscoveryAndSurvey() {
        QFETCH(QString, way);
        QFETCH(bool, discovery);
        QVERIFY(test::seedNodes({{1, "2112010001", ""}, {2, "2112010002", ""}}));
        frmSlaveIDSetup& w = Forms::get<frmSlaveIDSetup>();
        w.Show();
        if (way == "Go to Main") {
            // The viewer of an earlier survey, still open.
            w.logFileName = env->file("log_2000-01-01_1-2-3.txt");
            QVERIFY(test::writeBytes(w.logFileName, (SurveyLogFile::Header() + "\r\n").toLatin1()));
            Forms::get<frmTestResult>().Show();
        }
        QString file;
        if (discovery) {
            w.menuQuickDiscovery->trigger();
            QVERIFY(w.Timer2.isActive());
            w.Timer2_Timer(); // finds controller 1
            file = Discovery::ListPath();
        } else {
            w.cmdTestDB->click();
            QVERIFY(w.Timer1.isActive());
            w.Timer1_Timer(); // surveys node 1 of 2
            file = w.survey.logFileName;
        }
        const QByteArray written = test::fileBytes(file);
        QVERIFY(written.contains("\r\n001"));

        if (way == "Back")
            w.cboConfigBack->click();
        else if (way == "System Configuration")
            w.menuBasicSetting->trigger();
        else if (way == "Advanced Settings")
            w.menuAdvSetting->trigger();
        else
            Forms::get<frmTestResult>().lblExit->click();
        test::settle();

        QVERIFY(!w.Timer1.isActive());
        QVERIFY(!w.Timer2.isActive());
        QVERIFY(!w.discovery.isRunning());
        QVERIFY(!w.survey.isRunning());
        QVERIFY(w.lblconfigure->text().isEmpty());
        QVERIFY(w.menuQuickDiscovery->isEnabled() && w.menuNormalDiscovery->isEnabled() &&
                w.menuFullDiscovery->isEnabled());
        QVERIFY(!w.SMRX1.PortOpen());
        // The time of many ticks of either timer: none comes. (The console, shown by "Go to Main",
        // polls the line with reads of its own.)
        line.clearRequests();
        QTest::qWait(5 * Timing::interval(4000));
        for (const sim::SimRequest& r : line.requests()) {
            QVERIFY(r.start != REG_PRODUCT_CODE && r.start != REG_PRODUCT_SIGNATURE);
            QVERIFY(r.start != REG_FW_COM_SETTINGS_TYPE && r.start != IdentityBlock.start);
        }
        QCOMPARE(test::fileBytes(file), written);
        QVERIFY(!prompts->texts().join('\n').contains("is not available"));
        QVERIFY(!Forms::isLoaded<frmTestResult>());
    }

    void closingTheHubEndsTheProgram() {
        frmSlaveIDSetup& w = hubWithOpenPort();
        w.menuBasicSetting->trigger();
        w.SMRX1.setPortOpen(true);
        w.close();
        test::settle();

        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<frmSlaveIDSetup>());
        QVERIFY(portIsFree());
    }
};

QTEST_MAIN(TestHubWindow)
#include "tst_hubwindow.moc"
