#include "hub/Discovery.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "link/RegisterMap.h"
#include "platform/ModbusMaster.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace zelk;
using test::fileBytes;
using test::settle;

namespace {

// Long enough for the simulated line to answer on a busy machine; a silent ID costs 2 x 200 ms a try.
constexpr int kRcvMs = 200;

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

const QString kHeader = "DeviceID" + blanks(14) + "Serial Number" + blanks(26) + "Remark";

} // namespace

class TestDiscovery : public QObject, protected test::WindowTest {
    Q_OBJECT

    std::unique_ptr<test::SimLineFixture> line;
    std::unique_ptr<ModbusMaster> master;
    std::unique_ptr<Discovery> discovery;

    QStringList statuses;
    QList<bool> timer;
    QList<bool> menus;
    QStringList loaded;

    void makeLine(const QList<int>& ids) {
        line = std::make_unique<test::SimLineFixture>(ids);
        QVERIFY2(line->isReady(), qPrintable(line->line().errorString()));
        mod().comPortNumber = static_cast<qint16>(line->comPort());
    }

    void makeDiscovery(int rcvMs = kRcvMs) {
        master = std::make_unique<ModbusMaster>(rcvMs, 500);
        Discovery::Hooks hooks;
        hooks.openPort = [this] { return openPort(*master); };
        hooks.showStatus = [this](const QString& text) { statuses.append(text); };
        hooks.setTimer = [this](bool on) { timer.append(on); };
        hooks.setMenus = [this](bool running) { menus.append(running); };
        hooks.loadList = [this](const QString& path) { loaded.append(path); };
        discovery = std::make_unique<Discovery>(*master, hooks);
    }

    // Ticks until the discovery ends; returns the number of ticks, the ending one included.
    int tickToEnd(int limit = 1000) {
        int ticks = 0;
        while (ticks < limit) {
            ++ticks;
            if (!discovery->tick())
                break;
        }
        return ticks;
    }

    // Probes from `first` on until the discovery reaches device ID `stop`.
    void probeFrom(int first, int stop) {
        discovery->currentTestUnitId = static_cast<qint16>(first);
        discovery->retry = 1;
        for (int guard = 0; guard < 20 && discovery->currentTestUnitId < stop; ++guard)
            QVERIFY(discovery->tick());
        QCOMPARE(int(discovery->currentTestUnitId), stop);
    }

    QList<QPair<int, int>> readsOf(int id) const {
        QList<QPair<int, int>> out;
        for (const sim::SimRequest& r : line->line().requests())
            if (r.deviceId == id)
                out.append({r.function, r.start});
        return out;
    }

private slots:
    void init() {
        beginTest();
        mod().loadComSettings();
        statuses.clear();
        timer.clear();
        menus.clear();
        loaded.clear();
    }

    void cleanup() {
        discovery.reset();
        master.reset();
        line.reset();
        endTest();
    }

    // "Fast" on a line without controllers: 247 probe ticks, the end tick, a header-only list and
    // the completion question holding it, whose Enter keeps the site's list.
    void fastPassOnAnEmptyLine() {
        makeLine({});
        // Nothing ever answers, so the shortest wait for a reply loses nothing.
        makeDiscovery(1);
        discovery->start(Discovery::Mode::Fast);
        QCOMPARE(timer, QList<bool>{true});
        QCOMPARE(menus, QList<bool>{true});
        QCOMPARE(fileBytes(Discovery::listPath()), (kHeader + "\r\n").toLatin1());

        prompts->queueEnter();
        QCOMPARE(tickToEnd(), 248);

        // One probe a tick, every ID in turn. (The line's own request log is no witness here: at a
        // 1 ms time-out the next request may flush one the line has not read yet.)
        QStringList probed;
        for (const QString& s : statuses)
            if (s.startsWith("Testing Possible ZELK"))
                probed.append(s);
        QCOMPARE(probed.size(), 247);
        QCOMPARE(probed.first(), QString("Testing Possible ZELK (DeviceID=001)"));
        QCOMPARE(probed.last(), QString("Testing Possible ZELK (DeviceID=247)"));
        QCOMPARE(statuses.at(statuses.size() - 2),
                 QString("Device Discovery in Progress (DeviceID=248, #Try=1)"));

        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& question = prompts->requests().first();
        QCOMPARE(question.title, QString("Quit"));
        QCOMPARE(question.buttons, Prompts::Buttons::YesNo);
        QCOMPARE(question.icon, Prompts::Icon::Question);
        QCOMPARE(question.defaultAnswer, std::optional<Prompts::Answer>(Prompts::Answer::No));
        QVERIFY(question.scrollable);
        QCOMPARE(question.text, "Device Discovery Completed\r\n" + kHeader +
                                    "\r\n\r\nDo you want to load the list into database?");
        QVERIFY(loaded.isEmpty());
        QCOMPARE(fileBytes(Discovery::listPath()), (kHeader + "\r\n").toLatin1());
        QCOMPARE(timer, (QList<bool>{true, false}));
        QCOMPARE(menus, (QList<bool>{true, false}));
        QCOMPARE(statuses.last(), QString());
        QVERIFY(!discovery->isRunning());
    }

    // A controller at ID 5 that stays silent on its first try: listed with two or three tries a
    // ID, missed with one; the next ID gets its own tries from try 1 either way.
    void answerOnSecondTry_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("statusAfter");
        QTest::newRow("Fast") << 1 << false
                              << QStringList{"Device Discovery in Progress (DeviceID=006, #Try=1)",
                                             "Device Discovery in Progress (DeviceID=007, #Try=1)"};
        QTest::newRow("Normal") << 2 << true
                                << QStringList{"Device Discovery in Progress (DeviceID=005, #Try=2)",
                                               "Device Discovery in Progress (DeviceID=006, #Try=1)",
                                               "Device Discovery in Progress (DeviceID=006, #Try=2)",
                                               "Device Discovery in Progress (DeviceID=007, #Try=1)"};
        QTest::newRow("Slow") << 3 << true
                              << QStringList{"Device Discovery in Progress (DeviceID=005, #Try=2)",
                                             "Device Discovery in Progress (DeviceID=006, #Try=1)",
                                             "Device Discovery in Progress (DeviceID=006, #Try=2)",
                                             "Device Discovery in Progress (DeviceID=006, #Try=3)",
                                             "Device Discovery in Progress (DeviceID=007, #Try=1)"};
    }
    void answerOnSecondTry() {
        QFETCH(int, mode);
        QFETCH(bool, found);
        QFETCH(QStringList, statusAfter);
        makeLine({5});
        // One try is two reads: the controller answers from the third request on.
        line->line().setAnswerFromTry(5, 3);
        makeDiscovery();
        discovery->start(static_cast<Discovery::Mode>(mode));
        QCOMPARE(discovery->total_retry, qint16(mode));
        statuses.clear();
        probeFrom(5, 7);

        QStringList progress;
        for (const QString& s : statuses)
            if (s.startsWith("Device Discovery in Progress"))
                progress.append(s);
        QCOMPARE(progress, statusAfter);
        QCOMPARE(statuses.first(), QString("Testing Possible ZELK (DeviceID=005)"));
        QCOMPARE(discovery->found, found ? QList<int>{5} : QList<int>{});
        const QByteArray list = fileBytes(Discovery::listPath());
        QCOMPARE(list.contains("\r\n005"), found);
        QCOMPARE(readsOf(6).size(), 2 * mode);
    }

    // Either kind code alone makes a controller; a miss of any kind uses up a try.
    void kindCodes_data() {
        QTest::addColumn<int>("productCode");
        QTest::addColumn<int>("signature");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("found");
        const int none = int(sim::Fault::None);
        QTest::newRow("both codes") << 13 << 6877 << none << true;
        QTest::newRow("register 82 alone") << 13 << 0 << none << true;
        QTest::newRow("register 66 alone") << 0 << 6877 << none << true;
        QTest::newRow("neither") << 12 << 6876 << none << false;
        QTest::newRow("exception reply") << 13 << 6877 << int(sim::Fault::Exception) << false;
        QTest::newRow("bad CRC") << 13 << 6877 << int(sim::Fault::BadCrc) << false;
    }
    void kindCodes() {
        QFETCH(int, productCode);
        QFETCH(int, signature);
        QFETCH(int, fault);
        QFETCH(bool, found);
        makeLine({1});
        line->line().setValue(1, REG_PRODUCT_CODE, static_cast<qint16>(productCode));
        line->line().setValue(1, REG_PRODUCT_SIGNATURE, static_cast<qint16>(signature));
        line->line().setFault(1, static_cast<sim::Fault>(fault), 2);
        makeDiscovery();
        discovery->start(Discovery::Mode::Normal);
        QVERIFY(discovery->tick());

        QCOMPARE(discovery->found, found ? QList<int>{1} : QList<int>{});
        QCOMPARE(int(discovery->currentTestUnitId), found ? 2 : 1);
        QCOMPARE(int(discovery->retry), found ? 1 : 2);
        // Both reads go out whatever the first one gave; the serial only for a controller found.
        using P = QPair<int, int>;
        QList<P> expected{P{3, REG_PRODUCT_CODE}, P{3, REG_PRODUCT_SIGNATURE}};
        if (found)
            expected.append(P{3, REG_SERIAL_NUMBER_1});
        QCOMPARE(readsOf(1), expected);
    }

    // Controllers at the first and last ID and one between: nodeid.txt byte for byte, and "Yes"
    // (the default button, so Enter too) hands the file to the import.
    void listFileAndLoading_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("load");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("Enter") << "Enter" << true;
    }
    void listFileAndLoading() {
        QFETCH(QString, answer);
        QFETCH(bool, load);
        makeLine({1, 120, 247});
        line->line().setValue(120, REG_SERIAL_NUMBER_1, 99);
        line->line().setValue(120, REG_SERIAL_NUMBER_2, 0x0102);
        line->line().setValue(120, REG_SERIAL_NUMBER_3, 0x0304);
        makeDiscovery();
        discovery->start(Discovery::Mode::Slow);
        QVERIFY(discovery->tick()); // ID 1, found on the first tick after the start
        QCOMPARE(discovery->found, QList<int>{1});
        probeFrom(120, 121);
        probeFrom(247, 248);
        if (answer == "Enter")
            prompts->queueEnter();
        else
            prompts->queueAnswer(answer == "Yes" ? Prompts::Answer::Yes : Prompts::Answer::No);
        QCOMPARE(tickToEnd(), 1);

        // The serial of ID 247: 21, 0x0C01, 0x00F7 give 21 12 01 00 247.
        const QString expected = kHeader + "\r\n" + "001" + blanks(20) + "2112010001" + blanks(23) + "\r\n" +
                                 "120" + blanks(20) + "9901020304" + blanks(23) + "\r\n" + "247" +
                                 blanks(20) + "21120100247" + blanks(23) + "\r\n";
        QCOMPARE(fileBytes(Discovery::listPath()), expected.toLatin1());
        QCOMPARE(prompts->lastText(), "Device Discovery Completed\r\n" + expected +
                                          "\r\nDo you want to load the list into database?");
        QCOMPARE(prompts->requests().last().defaultAnswer,
                 std::optional<Prompts::Answer>(Prompts::Answer::Yes));
        QCOMPARE(loaded, load ? QStringList{Discovery::listPath()} : QStringList{});
        QCOMPARE(discovery->found, (QList<int>{1, 120, 247}));
    }

    // A port that cannot be opened ends the discovery at the first tick, with one report and no
    // completion question.
    void portThatCannotOpen() {
        test::SimLineFixture::mapPort(2, env->file("no-such-port"));
        mod().comPortNumber = 2;
        makeDiscovery();
        discovery->start(Discovery::Mode::Slow);
        QVERIFY(!discovery->tick());
        QVERIFY(!discovery->tick());

        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(2)});
        QCOMPARE(timer, (QList<bool>{true, false}));
        QCOMPARE(menus, (QList<bool>{true, false}));
        QCOMPARE(statuses.last(), QString());
        QVERIFY(loaded.isEmpty());
    }

    // The enabled menu clicked again: the list starts anew at ID 1, try 1.
    void startAgainWhileRunning() {
        makeLine({1});
        makeDiscovery();
        discovery->start(Discovery::Mode::Fast);
        QVERIFY(discovery->tick());
        QVERIFY(discovery->tick());
        QVERIFY(fileBytes(Discovery::listPath()).contains("\r\n001"));

        discovery->start(Discovery::Mode::Normal);
        QCOMPARE(fileBytes(Discovery::listPath()), (kHeader + "\r\n").toLatin1());
        QCOMPARE(int(discovery->currentTestUnitId), 1);
        QCOMPARE(int(discovery->retry), 1);
        QCOMPARE(int(discovery->total_retry), 2);
        QVERIFY(discovery->found.isEmpty());
        QVERIFY(discovery->isRunning());
    }

    // A restart whose new list cannot replace nodeid.txt (the disk is full): the pass in progress
    // stops all the same, and what it found stays in the list.
    void restartThatCannotReplaceTheListStopsThePass() {
        makeLine({1});
        makeDiscovery();
        discovery->start(Discovery::Mode::Fast);
        QVERIFY(discovery->tick());
        const QByteArray found = fileBytes(Discovery::listPath());
        QVERIFY(found.contains("\r\n001"));
        {
            test::FileSizeLimit full(0);
            discovery->start(Discovery::Mode::Normal);
        }

        QVERIFY(!discovery->isRunning());
        QCOMPARE(timer, (QList<bool>{true, false}));
        QCOMPARE(menus, (QList<bool>{true, false}));
        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().startsWith("Could not write the discovery list"));
        QVERIFY(prompts->lastText().contains(QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(fileBytes(Discovery::listPath()), found);

        line->line().clearRequests();
        QVERIFY(!discovery->tick());
        QVERIFY(line->line().requests().isEmpty());
        QVERIFY(loaded.isEmpty());
    }

    // A named pipe or a device (behind a link) at nodeid.txt is not replaced by a new list: the pass
    // does not start, and the message names the file and what it is.
    void listThatIsNoRegularFile_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void listThatIsNoRegularFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        makeLine({1});
        QVERIFY(test::makeSpecial(special, Discovery::listPath()));
        const QByteArray before = test::entryState(Discovery::listPath());
        makeDiscovery();
        discovery->start(Discovery::Mode::Fast);

        QVERIFY(!discovery->isRunning());
        QVERIFY(timer.isEmpty());
        QCOMPARE(prompts->texts(), QStringList{"Could not write the discovery list " +
                                               QDir::toNativeSeparators(Discovery::listPath()) + ": Is " +
                                               what + ", not a regular file"});
        QCOMPARE(test::entryState(Discovery::listPath()), before);
        QVERIFY(line->line().requests().isEmpty());
    }

    void listThatCannotBeCreated() {
        makeLine({1});
        QVERIFY(QDir().mkpath(Discovery::listPath())); // a folder holds the name
        makeDiscovery();
        discovery->start(Discovery::Mode::Fast);
        QVERIFY(!discovery->isRunning());
        QVERIFY(timer.isEmpty());
        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().startsWith("Could not write the discovery list"));
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
