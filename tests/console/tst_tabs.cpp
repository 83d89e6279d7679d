/*
 * Drives the console window's page tabs ("SSTab1") against a simulated line that holds one node,
 * and checks what each page change does: the command buttons and timers it shows, the register
 * reads it sends and what the red status line says. Tests get the console from console(), which
 * opens it on page 1 with the node listed. Each page change goes through setCurrentIndex or a
 * mouse click, so the window's own tab handling runs. The request log is cleared just before the
 * change under test, so only the reads of that change are counted.
 */
#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace zelk;

namespace {

// The one device ID the line answers for and the console lists.
constexpr int kId = 5;
// Compared with == in shownInRed, so it must match the window's text character for character.
const QString kPaused = QStringLiteral(
    "Data recording and/or plot updating paused. Return to Status screen to continute recording.");
// Red status text after the System Configuration page fails to read.
const QString kConfigFailed = QStringLiteral("Can't get system configuration information!");
// Red status text after the Advanced Settings page fails to read.
const QString kAdvancedFailed = QStringLiteral("Can't get system advanced setting information!");

// Asks the tab bar, not the window, so the result is what a user could click.
bool tabChoosable(const ConsoleWindow& c, int page) {
    return test::control<QTabWidget>(c, "SSTab1").tabBar()->isTabEnabled(page);
}

// True only when the label is visible, holds exactly `text` and is drawn red; a hidden label with
// the right text fails.
bool shownInRed(const ConsoleWindow& c, const QString& text) {
    QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
    return !statusLine.isHidden() && statusLine.text() == text && Look::foreColour(statusLine) == Look::Red;
}

// Leaves the current page for another and comes back, so the page handling of `page` runs once.
void enter(ConsoleWindow& c, int page) {
    // The detour page always differs from `page`, so the second call is a real change and the tab
    // widget signals it.
    test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page == 0 ? 1 : 0);
    test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page);
}

} // namespace

// `line` and `prompts` come from test::LineTest; the line is started once for the whole case.
class TestTabs : public QObject, protected test::LineTest {
    Q_OBJECT

    ConsoleWindow& console() { return test::consoleOnPage({{kId, "Line 5"}}, 1, line, *prompts); }

private slots:
    void initTestCase() { startLine({kId}); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        // Mode 1 is a controller and 2 a sensor; resetting it here keeps one test's sensor from
        // reaching the next.
        line.setValue(kId, REG_DEVICE_MODE, 1);
    }

    void cleanup() { endTest(); }

    void commandColumnPerPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("plot");        // "View Plot(s)" shown and enabled
        QTest::addColumn<bool>("firmware");    // "F/W Update" shown and enabled
        QTest::addColumn<bool>("recording");   // "Record Data" and the refresh selector shown
        QTest::addColumn<bool>("polling");     // the single-node poll timer on
        // Page 0 sends no reads, page 1 one request starting at 31, page 2 one request starting at
        // 35.
        QTest::addColumn<QList<int>>("reads"); // first registers of the requests on entering

        QTest::newRow("Status") << 0 << true << false << true << true << QList<int>{};
        QTest::newRow("System Configuration") << 1 << false << true << false << false << QList<int>{31};
        QTest::newRow("Advanced Settings") << 2 << false << false << false << false << QList<int>{35};
    }
    void commandColumnPerPage() {
        QFETCH(int, page);
        QFETCH(bool, plot);
        QFETCH(bool, firmware);
        QFETCH(bool, recording);
        QFETCH(bool, polling);
        QFETCH(QList<int>, reads);
        ConsoleWindow& c = console();
        // Starts on another page (2 for Status, else 0) so the change to `page` is real, and hides
        // the unit controls to prove that entering shows them again.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page == 0 ? 2 : 0);
        test::control<QLabel>(c, "lblUnit").hide();
        test::control<QComboBox>(c, "cboUnits").hide();
        line.clearRequests();

        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page);

        QList<int> starts;
        for (const sim::SimRequest& r : line.requests())
            starts << r.start;
        QCOMPARE(starts, reads);
        QVERIFY(!test::control<QLabel>(c, "lblUnit").isHidden() &&
                !test::control<QComboBox>(c, "cboUnits").isHidden());
        QCOMPARE(!test::control<QPushButton>(c, "ComViewPlot").isHidden(), plot);
        if (plot)
            QVERIFY(test::control<QPushButton>(c, "ComViewPlot").isEnabled());
        QCOMPARE(!test::control<QPushButton>(c, "btnStartBootLoader").isHidden(), firmware);
        QCOMPARE(test::control<QPushButton>(c, "btnStartBootLoader").isEnabled(), firmware);
        QCOMPARE(!test::control<QPushButton>(c, "lblSavestatusdata").isHidden(), recording);
        QCOMPARE(!test::control<QComboBox>(c, "cboStatusrefresh").isHidden(), recording);
        // The second record button stays hidden on every page.
        QVERIFY(test::control<QPushButton>(c, "lblSavestatusdata1").isHidden());
        QCOMPARE(c.statusPollTimer.enabled(), polling);
        QVERIFY(!c.roundPollTimer.enabled());
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QVERIFY(test::control<QPushButton>(c, "lblManufacturingTests").isEnabled());
    }

    void recordingIsPausedOnTheSettingsPages_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("System Configuration") << 1;
        QTest::newRow("Advanced Settings") << 2;
    }
    void recordingIsPausedOnTheSettingsPages() {
        QFETCH(int, page);
        ConsoleWindow& c = console();
        QTabWidget& pages = test::control<QTabWidget>(c, "SSTab1");
        pages.setCurrentIndex(0);
        // Recording is switched on while on Status, so leaving for a settings page has to pause
        // it.
        c.setRecordingForTest(true, false);

        pages.setCurrentIndex(page);

        QVERIFY(shownInRed(c, kPaused));
        QVERIFY(c.pausedMarkerTimer.enabled());
        QVERIFY(!c.statusPollTimer.enabled());
        QVERIFY(!c.roundPollTimer.enabled());

        // Back on the Status page the poll takes over again, and with it the status line.
        pages.setCurrentIndex(0);
        QVERIFY(!c.pausedMarkerTimer.enabled());
        QVERIFY(c.statusPollTimer.enabled());
        // Runs one poll tick directly instead of waiting for the timer; that tick clears the
        // paused message.
        c.onStatusPollTick();
        QVERIFY(test::control<QLabel>(c, "lblProcessing").isHidden());
    }

    void statusLineOnTheSettingsPages_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("before"); // what the line holds when the page is opened
        QTest::addColumn<bool>("readFails");
        // The timed-out warning stands for text a missed poll left behind.
        QTest::addColumn<QString>("shown"); // empty: the line is cleared and hidden

        const QString missedPoll = QStringLiteral("Warning: ZELK communication timed out");
        QTest::newRow("page 1, read") << 1 << missedPoll << false << "";
        QTest::newRow("page 1, failed read") << 1 << missedPoll << true << kConfigFailed;
        QTest::newRow("page 2, read") << 2 << missedPoll << false << "";
        QTest::newRow("page 2, failed read") << 2 << missedPoll << true << kAdvancedFailed;
        // The page left and opened again before a poll cleared the line: the new read succeeded.
        QTest::newRow("page 1, earlier read failed") << 1 << kConfigFailed << false << "";
        QTest::newRow("page 2, earlier read failed") << 2 << kAdvancedFailed << false << "";
    }
    void statusLineOnTheSettingsPages() {
        QFETCH(int, page);
        QFETCH(QString, before);
        QFETCH(bool, readFails);
        QFETCH(QString, shown);
        ConsoleWindow& c = console();
        QLabel& statusLine = test::control<QLabel>(c, "lblProcessing");
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        statusLine.setText(before);
        statusLine.show();
        // A silent node leaves the page's read unanswered, so the failure message replaces the old
        // text.
        if (readFails)
            line.setFault(kId, sim::Fault::Silent);

        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page);

        // Whether the read succeeds or fails, the paused marker stays off, since recording was
        // never on.
        if (shown.isEmpty()) {
            QVERIFY(statusLine.isHidden());
            QVERIFY(statusLine.text().isEmpty());
        } else {
            QVERIFY(shownInRed(c, shown));
        }
        QVERIFY(!c.pausedMarkerTimer.enabled());
    }

    void failedValveCommandReadStaysOnTheLine() {
        ConsoleWindow& c = console();
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        // The node has become a sensor; its valve command read meets a silent line.
        line.setValue(kId, REG_DEVICE_MODE, 2);
        // Reading mode 2 turns on the second mode button during the page read; only then is the
        // line silenced, so the first request is answered and the second meets silence.
        const QMetaObject::Connection silence = connect(&test::control<QRadioButton>(c, "OptSHCMode", 1),
                                                        &QRadioButton::toggled, this, [this](bool on) {
                                                            if (on)
                                                                line.setFault(kId, sim::Fault::Silent);
                                                        });
        line.clearRequests();

        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        // Disconnected at once, so later toggles cannot silence the line again.
        disconnect(silence);

        // Two requests: the mode read, which is answered, and the valve command read, which is
        // not.
        QCOMPARE(line.requests().size(), 2);
        QVERIFY(!line.requests()[1].answered);
        QVERIFY(shownInRed(c, QStringLiteral("Retrieve ValvePWM wrong!")));
        QVERIFY(!c.pausedMarkerTimer.enabled());
    }

    void sensorNodeKeepsAwayFromTheAdvancedPage() {
        line.setValue(kId, REG_DEVICE_MODE, 2);
        ConsoleWindow& c = console();
        QPushButton& diagnosticsButton = test::control<QPushButton>(c, "lblManufacturingTests");

        // The sensor bars page 2 in the window and in the tab bar, and the diagnostics button
        // stays disabled on every page.
        QVERIFY(!c.isPageAvailable(2));
        QVERIFY(!tabChoosable(c, 2));
        QVERIFY(!diagnosticsButton.isEnabled());
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        QVERIFY(!diagnosticsButton.isEnabled());
        QVERIFY(!tabChoosable(c, 2));
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        QVERIFY(!diagnosticsButton.isEnabled());

        // The node becomes a controller: the next read gives the page back.
        line.setValue(kId, REG_DEVICE_MODE, 1);
        // Page 1 is entered again, so the mode is read anew and the controller gets page 2 back.
        enter(c, 1);
        QVERIFY(tabChoosable(c, 2));
        QVERIFY(diagnosticsButton.isEnabled());
    }

    void unavailableTabsCannotBeClicked() {
        ConsoleWindow& c = console();
        QTabWidget& pages = test::control<QTabWidget>(c, "SSTab1");
        // The window is shown so the tab bar is laid out and its tab rectangles can take mouse
        // clicks.
        c.show();
        // Answers the question that clicking the sensor mode button raises.
        prompts->queueAnswer(Prompts::Answer::Yes);
        test::control<QRadioButton>(c, "OptSHCMode", 1).click();
        QTabBar* bar = pages.tabBar();
        line.clearRequests();

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());

        // Neither click leaves page 1 or sends a request.
        QCOMPARE(pages.currentIndex(), 1);
        QVERIFY(line.requests().isEmpty());

        // "Set" writes the sensor and opens the Status page; the Advanced Settings page stays barred.
        c.systemConfigPage().onSetClicked();
        QCOMPARE(pages.currentIndex(), 0);
        QVERIFY(tabChoosable(c, 0));
        QVERIFY(!tabChoosable(c, 2));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(pages.currentIndex(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(pages.currentIndex(), 1);
    }

    void controlSchemeFollowsTheUnlock() {
        ConsoleWindow& c = console();
        QComboBox& controlSchemeBox = test::control<QComboBox>(c, "cboControlScheme");
        // With extras unlocked, opening page 2 enables the control scheme combo.
        c.setExtrasUnlockedForTest(true);
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);
        QVERIFY(controlSchemeBox.isEnabled());
        // The other pages leave the combo as it is.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        QVERIFY(controlSchemeBox.isEnabled());
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(1);
        QVERIFY(controlSchemeBox.isEnabled());

        // Locked again: a failed read still leaves it disabled.
        c.setExtrasUnlockedForTest(false);
        // The silent line makes page 2's read fail; the combo still follows the lock and stays
        // disabled.
        line.setFault(kId, sim::Fault::Silent);
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(2);
        QVERIFY(!controlSchemeBox.isEnabled());
    }

    void rangeHintsHiddenAtEveryPageChange() {
        ConsoleWindow& c = console();
        // 99 lies outside the superheat range, so Set shows its range hint; the valve hint is
        // shown by hand.
        test::control<QLineEdit>(c, "txtCFSuperheat").setText("99");
        c.systemConfigPage().onSetClicked();
        QVERIFY(!test::control<QLabel>(c, "lblSHRange").isHidden());
        test::control<QLabel>(c, "lblValveCmdBValidate").show();

        // One change to any page hides both hints.
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);

        QVERIFY(test::control<QLabel>(c, "lblSHRange").isHidden());
        QVERIFY(test::control<QLabel>(c, "lblValveCmdBValidate").isHidden());
    }

    void emptyNodeListReadsNothing_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("System Configuration") << 1;
        QTest::newRow("Advanced Settings") << 2;
    }
    void emptyNodeListReadsNothing() {
        QFETCH(int, page);
        // An empty network gives the console no node to read; loadedConsole() is used because
        // console() would list node 5.
        QVERIFY(test::seedNetwork({}));
        ConsoleWindow& c = test::loadedConsole();
        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(0);
        // Preset marks: the page change must reset the node combo's colour to the system
        // background but leave the status text alone.
        Look::setBackColour(test::control<QComboBox>(c, "cboNodes"), Look::Red);
        test::control<QLabel>(c, "lblProcessing").setText("left as it was");

        test::control<QTabWidget>(c, "SSTab1").setCurrentIndex(page);

        QVERIFY(line.requests().isEmpty());
        QCOMPARE(Look::backColour(test::control<QComboBox>(c, "cboNodes")), Look::SystemWindowBackground);
        QCOMPARE(test::control<QLabel>(c, "lblProcessing").text(), QString("left as it was"));
        // No requests and no prompts: the empty list is passed over without reporting anything.
        QCOMPARE(prompts->count(), 0);
    }
};

// Runs with a full QApplication, since the tests build and click widgets.
QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
