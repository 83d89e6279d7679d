#include "ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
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

constexpr int kId = 5;
const QString kPaused = QStringLiteral(
    "Data recording and/or plot updating paused. Return to Status screen to continute recording.");
const QString kConfigFailed = QStringLiteral("Can't get system configuration information!");
const QString kAdvancedFailed = QStringLiteral("Can't get system advanced setting information!");

bool tabChoosable(const ConsoleWindow& c, int page) {
    return c.pages->tabBar()->isTabEnabled(page);
}

bool shownInRed(const ConsoleWindow& c, const QString& text) {
    return !c.statusLine->isHidden() && c.statusLine->text() == text &&
           Look::foreColour(*c.statusLine) == Look::Red;
}

// Leaves the current page for another and comes back, so the page handling of `page` runs once.
void enter(ConsoleWindow& c, int page) {
    c.pages->setCurrentIndex(page == 0 ? 1 : 0);
    c.pages->setCurrentIndex(page);
}

} // namespace

class TestTabs : public QObject, protected test::LineTest {
    Q_OBJECT

    ConsoleWindow& console() { return test::consoleOnPage({{kId, "Line 5"}}, 1, line, *prompts); }

private slots:
    void initTestCase() { startLine({kId}); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        line.setValue(kId, REG_DEVICE_MODE, 1);
    }

    void cleanup() { endTest(); }

    void commandColumnPerPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("plot");        // "View Plot(s)" shown and enabled
        QTest::addColumn<bool>("firmware");    // "F/W Update" shown and enabled
        QTest::addColumn<bool>("recording");   // "Record Data" and the refresh selector shown
        QTest::addColumn<bool>("polling");     // the single-node poll timer on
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
        c.pages->setCurrentIndex(page == 0 ? 2 : 0);
        c.unitsLabel->hide();
        c.unitsBox->hide();
        line.clearRequests();

        c.pages->setCurrentIndex(page);

        QList<int> starts;
        for (const sim::SimRequest& r : line.requests())
            starts << r.start;
        QCOMPARE(starts, reads);
        QVERIFY(!c.unitsLabel->isHidden() && !c.unitsBox->isHidden());
        QCOMPARE(!c.viewPlotButton->isHidden(), plot);
        if (plot)
            QVERIFY(c.viewPlotButton->isEnabled());
        QCOMPARE(!c.firmwareUpdateButton->isHidden(), firmware);
        QCOMPARE(c.firmwareUpdateButton->isEnabled(), firmware);
        QCOMPARE(!c.recordButton->isHidden(), recording);
        QCOMPARE(!c.refreshRateBox->isHidden(), recording);
        QVERIFY(c.recordAllButton->isHidden());
        QCOMPARE(c.statusPollTimer.Enabled(), polling);
        QVERIFY(!c.roundPollTimer.Enabled());
        QVERIFY(!c.pausedMarkerTimer.Enabled());
        QVERIFY(c.diagnosticsButton->isEnabled());
    }

    void recordingIsPausedOnTheSettingsPages_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("System Configuration") << 1;
        QTest::newRow("Advanced Settings") << 2;
    }
    void recordingIsPausedOnTheSettingsPages() {
        QFETCH(int, page);
        ConsoleWindow& c = console();
        c.pages->setCurrentIndex(0);
        c.setRecordingForTest(true, false);

        c.pages->setCurrentIndex(page);

        QVERIFY(shownInRed(c, kPaused));
        QVERIFY(c.pausedMarkerTimer.Enabled());
        QVERIFY(!c.statusPollTimer.Enabled());
        QVERIFY(!c.roundPollTimer.Enabled());

        // Back on the Status page the poll takes over again, and with it the status line.
        c.pages->setCurrentIndex(0);
        QVERIFY(!c.pausedMarkerTimer.Enabled());
        QVERIFY(c.statusPollTimer.Enabled());
        c.onStatusPollTick();
        QVERIFY(c.statusLine->isHidden());
    }

    void statusLineOnTheSettingsPages_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("before"); // what the line holds when the page is opened
        QTest::addColumn<bool>("readFails");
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
        c.pages->setCurrentIndex(0);
        c.statusLine->setText(before);
        c.statusLine->show();
        if (readFails)
            line.setFault(kId, sim::Fault::Silent);

        c.pages->setCurrentIndex(page);

        if (shown.isEmpty()) {
            QVERIFY(c.statusLine->isHidden());
            QVERIFY(c.statusLine->text().isEmpty());
        } else {
            QVERIFY(shownInRed(c, shown));
        }
        QVERIFY(!c.pausedMarkerTimer.Enabled());
    }

    void failedValveCommandReadStaysOnTheLine() {
        ConsoleWindow& c = console();
        c.pages->setCurrentIndex(0);
        // The node has become a sensor; its valve command read meets a silent line.
        line.setValue(kId, REG_DEVICE_MODE, 2);
        const QMetaObject::Connection silence =
            connect(c.deviceModeOptions[1], &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    line.setFault(kId, sim::Fault::Silent);
            });
        line.clearRequests();

        c.pages->setCurrentIndex(1);
        disconnect(silence);

        QCOMPARE(line.requests().size(), 2);
        QVERIFY(!line.requests()[1].answered);
        QVERIFY(shownInRed(c, QStringLiteral("Retrieve ValvePWM wrong!")));
        QVERIFY(!c.pausedMarkerTimer.Enabled());
    }

    void sensorNodeKeepsAwayFromTheAdvancedPage() {
        line.setValue(kId, REG_DEVICE_MODE, 2);
        ConsoleWindow& c = console();

        QVERIFY(!c.isPageAvailable(2));
        QVERIFY(!tabChoosable(c, 2));
        QVERIFY(!c.diagnosticsButton->isEnabled());
        c.pages->setCurrentIndex(0);
        QVERIFY(!c.diagnosticsButton->isEnabled());
        QVERIFY(!tabChoosable(c, 2));
        c.pages->setCurrentIndex(1);
        QVERIFY(!c.diagnosticsButton->isEnabled());

        // The node becomes a controller: the next read gives the page back.
        line.setValue(kId, REG_DEVICE_MODE, 1);
        enter(c, 1);
        QVERIFY(tabChoosable(c, 2));
        QVERIFY(c.diagnosticsButton->isEnabled());
    }

    void unavailableTabsCannotBeClicked() {
        ConsoleWindow& c = console();
        c.Show();
        prompts->queueAnswer(Prompts::Answer::Yes);
        c.deviceModeOptions[1]->click();
        QTabBar* bar = c.pages->tabBar();
        line.clearRequests();

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());

        QCOMPARE(c.pages->currentIndex(), 1);
        QVERIFY(line.requests().isEmpty());

        // "Set" writes the sensor and opens the Status page; the Advanced Settings page stays barred.
        c.onConfigSetClicked();
        QCOMPARE(c.pages->currentIndex(), 0);
        QVERIFY(tabChoosable(c, 0));
        QVERIFY(!tabChoosable(c, 2));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(c.pages->currentIndex(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(c.pages->currentIndex(), 1);
    }

    void controlSchemeFollowsTheUnlock() {
        ConsoleWindow& c = console();
        c.setExtrasUnlockedForTest(true);
        c.pages->setCurrentIndex(2);
        QVERIFY(c.controlSchemeBox->isEnabled());
        // The other pages leave the combo as it is.
        c.pages->setCurrentIndex(0);
        QVERIFY(c.controlSchemeBox->isEnabled());
        c.pages->setCurrentIndex(1);
        QVERIFY(c.controlSchemeBox->isEnabled());

        // Locked again: a failed read still leaves it disabled.
        c.setExtrasUnlockedForTest(false);
        line.setFault(kId, sim::Fault::Silent);
        c.pages->setCurrentIndex(2);
        QVERIFY(!c.controlSchemeBox->isEnabled());
    }

    void rangeHintsHiddenAtEveryPageChange() {
        ConsoleWindow& c = console();
        c.setPointEntry->setText("99");
        c.onConfigSetClicked();
        QVERIFY(!c.setPointRangeLabel->isHidden());
        c.valveCommandRangeLabel->show();

        c.pages->setCurrentIndex(0);

        QVERIFY(c.setPointRangeLabel->isHidden());
        QVERIFY(c.valveCommandRangeLabel->isHidden());
    }

    void emptyNodeListReadsNothing_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("System Configuration") << 1;
        QTest::newRow("Advanced Settings") << 2;
    }
    void emptyNodeListReadsNothing() {
        QFETCH(int, page);
        QVERIFY(test::seedNetwork({}));
        ConsoleWindow& c = test::loadedConsole();
        c.pages->setCurrentIndex(0);
        Look::setBackColour(*c.nodeSelector, Look::Red);
        c.statusLine->setText("left as it was");

        c.pages->setCurrentIndex(page);

        QVERIFY(line.requests().isEmpty());
        QCOMPARE(Look::backColour(*c.nodeSelector), Look::SystemWindowBackground);
        QCOMPARE(c.statusLine->text(), QString("left as it was"));
        QCOMPARE(prompts->count(), 0);
    }
};

QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
