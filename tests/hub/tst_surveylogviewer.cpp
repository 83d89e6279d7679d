#include "HubTestData.h"
#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "hub/SurveyLog.h"
#include "hub/SurveyLogViewer.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "platform/Forms.h"
#include "support/Controls.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/Unprivileged.h"
#include "support/WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;
using test::fileBytes;
using test::settle;

namespace {

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

const QString kMismatch =
    "SerialNumber mismatch found between database and the FW. Please check the software "
    "manual for the details.";

// A survey log of two nodes as the survey writes it, bytes included.
const QString kLine1 = "003" + blanks(13) + "2112010003" + blanks(14) + "2112010003" + blanks(14) +
                       "21.15.03.00.07" + blanks(6) + "R448A" + blanks(10) + "Control" + blanks(11) + "9.9" +
                       blanks(17) + "28.82" + blanks(25) + "9.79" + blanks(18) + "9.99" + blanks(16);
const QString kLine2 = "009" + blanks(13) + "2112010009" + blanks(14) + "Unknown" + blanks(17) + "Unknown";
const QByteArray kLog = (SurveyLogFile::header() + "\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n").toLatin1();

} // namespace

class TestSurveyLogViewer : public QObject, protected test::WindowTest {
    Q_OBJECT

    QString logPath() const { return env->file("log_2024-02-29_7-3-9.txt"); }

    HubWindow& hubWithLog(bool match = true) {
        QFile f(logPath());
        f.open(QIODevice::WriteOnly);
        f.write(kLog);
        f.close();
        HubWindow& hub = Forms::get<HubWindow>();
        hub.show();
        hub.setSurveyLogFileNameForTest(logPath());
        hub.setAllSerialsMatchedForTest(match);
        return hub;
    }

    SurveyLogViewer& viewer() {
        SurveyLogViewer& v = Forms::get<SurveyLogViewer>();
        v.show();
        return v;
    }

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // ---- The display form ----

    // The display's header: each title of the log's fields starts where its field does, blanks
    // between them.
    void displayHeaderColumns() {
        const QString header = SurveyLogView::header();
        const QList<QPair<int, QString>> titles = {
            {1, "DeviceID"},
            {17, "SerialNumber_fromDB"},
            {41, "SerialNumber_fromFW"},
            {65, "FirmwareVersion"},
            {85, "Refrigerant"},
            {100, "DeviceMode"},
            {118, "TargetedSH(F)"},
            {138, "MeasuredPressure(psi)"},
            {168, "MeasuredTemp(F)"},
            {190, "CalculatedSH(F)"},
        };
        QString rest = header;
        for (const auto& [column, title] : titles) {
            QCOMPARE(header.mid(column - 1, title.size()), title);
            rest.replace(column - 1, title.size(), QString(title.size(), ' '));
        }
        QCOMPARE(rest.trimmed(), QString());
    }

    // On screen every value stands under its own heading, for each kind of line a survey writes: a
    // controller read in full, one that did not answer ("Unknown"), and one with long texts (a
    // firmware version of three-digit parts, a serial of a negative register 69). The columns are
    // measured where the text box draws them, so the check holds in whatever font the system
    // offers as its fixed one.
    void valuesStandUnderTheirHeadings() {
        SurveyRecord controller;
        controller.reportedSerial = "2112010003";
        controller.firmwareVersion = "21.15.03.00.07";
        controller.pressure = "301.54";
        controller.evapTemp = "-5.50";
        controller.superheat = "6.00";
        controller.modeWord = "Control";
        controller.targetSH = "6";
        controller.refrigerant = "R134A";
        SurveyRecord longTexts = controller;
        longTexts.reportedSerial = formatSerialNumber(-1, -1, -1);
        longTexts.firmwareVersion = formatFirmwareVersion(-1, -1, 100);
        longTexts.modeWord = "Sensor";
        longTexts.targetSH = "N/A";
        longTexts.refrigerant = "R448A";
        QCOMPARE(longTexts.firmwareVersion, QString("255.255.255.255.100"));
        const QStringList rows = {SurveyLogFile::line(3, "2112010003", controller),
                                  SurveyLogFile::line(9, "2112010009", SurveyRecord()),
                                  SurveyLogFile::line(247, longTexts.reportedSerial, longTexts)};
        QVERIFY(test::writeBytes(logPath(),
                                 (QStringList{SurveyLogFile::header()} + rows).join("\r\n").toLatin1()));
        HubWindow& hub = Forms::get<HubWindow>();
        hub.show();
        hub.setSurveyLogFileNameForTest(logPath());
        SurveyLogViewer& v = viewer();
        QPlainTextEdit& box = test::control<QPlainTextEdit>(v, "txtTestResultLog");

        // Where each run of non-blank characters of a display line starts: its column in the text,
        // and its left edge on screen.
        const auto starts = [&box](int lineNo) {
            QList<QPair<int, int>> out;
            const QTextBlock block = box.document()->findBlockByNumber(lineNo);
            const QString text = block.text();
            for (int column = 0; column < text.size(); ++column) {
                if (text.at(column) == ' ' || (column > 0 && text.at(column - 1) != ' '))
                    continue;
                QTextCursor cursor(block);
                cursor.setPosition(block.position() + column);
                out.append({column, box.cursorRect(cursor).left()});
            }
            return out;
        };
        const QList<QPair<int, int>> headings = starts(0);
        QCOMPARE(headings.size(), 10);
        for (int row = 1; row <= rows.size(); ++row) {
            QCOMPARE(box.document()->findBlockByNumber(row).text(), rows.at(row - 1));
            QCOMPARE(starts(row), headings);
        }
    }

    // ---- The window ----

    void showsTheLogAndWarnsOnMismatch_data() {
        QTest::addColumn<bool>("match");
        QTest::newRow("serials match") << true;
        QTest::newRow("mismatch") << false;
    }
    void showsTheLogAndWarnsOnMismatch() {
        QFETCH(bool, match);
        hubWithLog(match);
        SurveyLogViewer& v = viewer();

        const QString expected = SurveyLogView::header() + "\n" + kLine1 + "\n" + kLine2 + "\n";
        QCOMPARE(test::control<QPlainTextEdit>(v, "txtTestResultLog").toPlainText(), expected);
        QCOMPARE(prompts->texts(), match ? QStringList{} : QStringList{kMismatch});
        QCOMPARE(test::control<QPushButton>(v, "Command1").text(), QString("Back"));
        QCOMPARE(test::control<QPushButton>(v, "lblSaveResult").text(), QString("Save Log"));
        QCOMPARE(test::control<QPushButton>(v, "lblExit").text(), QString("Go to Main"));
    }

    void unreadableLogShowsTheHeaderOnly() {
        HubWindow& hub = Forms::get<HubWindow>();
        hub.setSurveyLogFileNameForTest(env->file("gone.txt"));
        SurveyLogViewer& v = viewer();
        QCOMPARE(test::control<QPlainTextEdit>(v, "txtTestResultLog").toPlainText(),
                 SurveyLogView::header() + "\n");
        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().startsWith("Could not read the survey log"));
    }

    void backDeletesTheLog() {
        HubWindow& hub = hubWithLog(false);
        test::control<QPushButton>(viewer(), "Command1").click();
        settle();

        QVERIFY(!QFile::exists(logPath()));
        QVERIFY(!Forms::isLoaded<SurveyLogViewer>());
        QVERIFY(hub.isVisible());
        QVERIFY(hub.allSerialsMatched());
    }

    void closeBoxDeletesTheLog() {
        HubWindow& hub = hubWithLog(false);
        viewer().close();
        settle();

        QVERIFY(!QFile::exists(logPath()));
        QVERIFY(!Forms::isLoaded<SurveyLogViewer>());
        QVERIFY(hub.isVisible());
        QVERIFY(!hub.allSerialsMatched()); // only "Back" resets it
    }

    // A name typed without an extension gets ".txt", so the file shows under the dialog's filter.
    void saveLogMovesTheFile_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("with .txt") << "kept.txt"
                                   << "kept.txt";
        QTest::newRow("without extension") << "kept"
                                           << "kept.txt";
        QTest::newRow("another extension") << "kept.log"
                                           << "kept.log";
    }
    void saveLogMovesTheFile() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        hubWithLog();
        SurveyLogViewer& v = viewer();
        const QString target = env->file(saved);
        prompts->queuePath(env->file(typed));
        test::control<QPushButton>(v, "lblSaveResult").click();

        const Prompts::Request& dialog = prompts->requests().last();
        QCOMPARE(dialog.kind, Prompts::Kind::SaveFile);
        QCOMPARE(dialog.title, QString("Save File(As)"));
        QCOMPARE(dialog.text, QString("Text Files (*.txt)"));
        QCOMPARE(fileBytes(target), kLog);
        if (typed != saved)
            QVERIFY(!QFile::exists(env->file(typed)));
        QVERIFY(!QFile::exists(logPath()));
        QVERIFY(Forms::isLoaded<SurveyLogViewer>());

        test::control<QPushButton>(v, "Command1").click();
        settle();
        QCOMPARE(fileBytes(target), kLog);
        QCOMPARE(prompts->count(), 1); // the dialog only
    }

    // A second "Save Log" after the move: nothing is left to save, and the message says so rather
    // than claiming the log is kept.
    void saveAgainAfterAMove() {
        hubWithLog();
        SurveyLogViewer& v = viewer();
        const QString target = env->file("kept.txt");
        const QString second = env->file("again.txt");
        prompts->queuePath(target);
        test::control<QPushButton>(v, "lblSaveResult").click();
        prompts->queuePath(second);
        test::control<QPushButton>(v, "lblSaveResult").click();

        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().contains("is no longer there"));
        QVERIFY(!QFile::exists(second));
        QCOMPARE(fileBytes(target), kLog);
        test::control<QPushButton>(v, "Command1").click();
        settle();
        QCOMPARE(fileBytes(target), kLog);
    }

    // A log whose place something else has taken (a named pipe, a link to a device) is no log to
    // save: the message says what is there, and nothing is moved, written or removed.
    void saveLogReplacedByASpecialFile_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void saveLogReplacedByASpecialFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        hubWithLog();
        SurveyLogViewer& v = viewer();
        QVERIFY(QFile::remove(logPath()));
        QVERIFY(test::makeSpecial(special, logPath()));
        const QByteArray before = test::folderState(env->dir());
        const QString target = env->file("kept.txt");
        prompts->queuePath(target);
        test::control<QPushButton>(v, "lblSaveResult").click();

        QCOMPARE(prompts->texts(),
                 QStringList{"The survey log " + QDir::toNativeSeparators(logPath()) + " is " + what +
                             ", not a regular file; it has not been saved as " +
                             QDir::toNativeSeparators(target) + "."});
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        test::control<QPushButton>(v, "Command1").click();
        settle();
        QCOMPARE(test::folderState(env->dir()), before);
    }

    // Qt's own dialog would have read a name with quotes as the quoted part alone and moved the log
    // there: a name with a double quote is refused, nothing is moved, and the log keeps its usual
    // fate.
    void saveLogRefusesANameWithAQuote() {
        hubWithLog();
        SurveyLogViewer& v = viewer();
        const QByteArray before = test::folderState(env->dir());
        prompts->queuePath(env->file("site \"log\" 2024"));
        test::control<QPushButton>(v, "lblSaveResult").click();

        QCOMPARE(prompts->texts(), QStringList{"A file name cannot contain a double quote (\"): site \"log\" "
                                               "2024\r\nNothing has been saved."});
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        QCOMPARE(test::folderState(env->dir()), before);
        QCOMPARE(fileBytes(logPath()), kLog);
        QVERIFY(Forms::isLoaded<SurveyLogViewer>());
        test::control<QPushButton>(v, "Command1").click();
        settle();
        QVERIFY(!QFile::exists(logPath()));
    }

    void cancelledSaveChangesNothing() {
        hubWithLog();
        SurveyLogViewer& v = viewer();
        test::control<QPushButton>(v, "lblSaveResult").click(); // unscripted: cancelled
        QCOMPARE(fileBytes(logPath()), kLog);
        QCOMPARE(prompts->texts(), QStringList{});
        test::control<QPushButton>(v, "Command1").click();
        QVERIFY(!QFile::exists(logPath()));
    }

    // An existing file is never replaced, typed with its ".txt" or without; the log keeps its usual
    // fate.
    void saveOntoAnExistingFileRefuses_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("with .txt") << "other.txt";
        QTest::newRow("without extension") << "other";
    }
    void saveOntoAnExistingFileRefuses() {
        QFETCH(QString, typed);
        hubWithLog();
        const QString target = env->file("other.txt");
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("precious\r\n");
        f.close();
        SurveyLogViewer& v = viewer();
        prompts->queuePath(env->file(typed));
        test::control<QPushButton>(v, "lblSaveResult").click();

        QCOMPARE(fileBytes(target), QByteArray("precious\r\n"));
        QCOMPARE(fileBytes(logPath()), kLog);
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().contains("already exists"));
        test::control<QPushButton>(v, "Command1").click();
        QVERIFY(!QFile::exists(logPath()));
        QCOMPARE(fileBytes(target), QByteArray("precious\r\n"));
    }

    // A move that fails is reported, and the log is kept on every way out.
    void failedMoveKeepsTheLog_data() {
        QTest::addColumn<QString>("exit");
        QTest::newRow("Back") << "Back";
        QTest::newRow("Go to Main") << "Go to Main";
        QTest::newRow("close box") << "close";
    }
    void failedMoveKeepsTheLog() {
        QFETCH(QString, exit);
        hubWithLog();
        SurveyLogViewer& v = viewer();
        prompts->queuePath(env->file("no-such-folder/kept.txt"));
        test::control<QPushButton>(v, "lblSaveResult").click();

        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().contains(QDir::toNativeSeparators(logPath())));
        if (exit == "Back")
            test::control<QPushButton>(v, "Command1").click();
        else if (exit == "Go to Main")
            test::control<QPushButton>(v, "lblExit").click();
        else
            v.close();
        settle();
        QCOMPARE(fileBytes(logPath()), kLog);
    }

    // A move that fails, of a log that cannot be looked at afterwards either (its folder may not be
    // searched), may still have left the log there: the box gives the move's own reason, and the log
    // is kept on leaving.
    void failedMoveOfALogOutOfSight() {
        const QString folder = env->file("logs");
        QVERIFY(QDir().mkdir(folder));
        const QString log = folder + "/log_2024-02-29_7-3-9.txt";
        QVERIFY(test::writeBytes(log, kLog));
        HubWindow& hub = Forms::get<HubWindow>();
        hub.show();
        hub.setSurveyLogFileNameForTest(log);
        hub.setAllSerialsMatchedForTest(true);
        SurveyLogViewer& v = viewer();
        QCOMPARE(prompts->texts(), QStringList{});
        const QString target = env->file("kept.txt");
        prompts->queuePath(target);
        // Root searches any folder: the step runs as a user without privileges, who owns both folders
        // and so may open the log's again to leave the viewer.
        if (::geteuid() == 0)
            for (const QString& owned : {env->dir(), folder})
                QCOMPARE(::chown(QFile::encodeName(owned).constData(), test::kUnprivilegedUid,
                                 test::kUnprivilegedGid),
                         0);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString expected = "The survey log could not be saved as " + QDir::toNativeSeparators(target) +
                                 ": Permission denied\r\nIt is kept as " + QDir::toNativeSeparators(log) +
                                 ".";
        const int outcome = test::asUnprivilegedUser([&] {
            test::control<QPushButton>(v, "lblSaveResult").click();
            if (prompts->texts() != QStringList{expected})
                return 1;
            if (prompts->requests().last().icon != Prompts::Icon::Warning)
                return 2;
            if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner))
                return 3;
            // No events are run here: the child has none of the threads that painting waits for.
            test::control<QPushButton>(v, "Command1").click();
            return fileBytes(log) == kLog ? 0 : 4;
        });
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(outcome, 0);
        QCOMPARE(fileBytes(target), QByteArray("<missing>"));
    }

    // "Save Log" to another file system copies the log. On a full disk there the copy is removed,
    // the log stays and is kept on leaving, and a box says why it was not saved; with room enough
    // the log moves.
    void saveLogToAnotherFileSystem_data() {
        QTest::addColumn<qint64>("room"); // bytes a file may grow to; -1: no limit
        QTest::newRow("room enough") << qint64(-1);
        QTest::newRow("disk full") << qint64(0);
        QTest::newRow("disk full within the log") << qint64(kLog.size() - 1);
    }
    void saveLogToAnotherFileSystem() {
        QFETCH(qint64, room);
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/zelk-savelog-XXXXXX"));
        struct stat here {};
        struct stat there {};
        if (!elsewhere.isValid() || ::stat(QFile::encodeName(env->dir()).constData(), &here) != 0 ||
            ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
            here.st_dev == there.st_dev)
            QSKIP("no second file system (a tmpfs at /dev/shm) to save the log to");
        hubWithLog();
        SurveyLogViewer& v = viewer();
        const QString target = elsewhere.filePath("kept.txt");
        prompts->queuePath(target);
        {
            std::optional<test::FileSizeLimit> full;
            if (room >= 0)
                full.emplace(rlim_t(room));
            test::control<QPushButton>(v, "lblSaveResult").click();
        }

        const bool saved = room < 0;
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 saved ? QStringList{"kept.txt"} : QStringList{});
        QCOMPARE(fileBytes(target), saved ? kLog : QByteArray("<missing>"));
        QCOMPARE(fileBytes(logPath()), saved ? QByteArray("<missing>") : kLog);
        if (saved) {
            QCOMPARE(prompts->texts(), QStringList{});
        } else {
            QCOMPARE(prompts->texts().size(), 1);
            QCOMPARE(prompts->requests().last().title, Prompts::programTitle());
            QCOMPARE(prompts->lastText(),
                     "The survey log could not be saved as " + QDir::toNativeSeparators(target) +
                         ": File too large\r\nIt is kept as " + QDir::toNativeSeparators(logPath()) + ".");
        }
        test::control<QPushButton>(v, "Command1").click();
        settle();
        QCOMPARE(fileBytes(target), saved ? kLog : QByteArray("<missing>"));
        QCOMPARE(fileBytes(logPath()), saved ? QByteArray("<missing>") : kLog);
    }

    // "Go to Main": the log goes, the hub's port is closed, the console is loaded once and shown,
    // and the hub is hidden.
    void goToMain_data() {
        QTest::addColumn<bool>("consoleLoaded");
        QTest::newRow("console not yet loaded") << false;
        QTest::newRow("console already loaded") << true;
    }
    void goToMain() {
        QFETCH(bool, consoleLoaded);
        test::SimLineFixture line({3, 9});
        QVERIFY(line.isReady());
        // The console lists the nodes of the database, as the hub loaded them.
        QVERIFY(test::seedNodes({{3, "1810111213", ""}, {9, "1810111214", ""}}));
        HubWindow& hub = hubWithLog(false);
        QCOMPARE(mod().nodeCount, 2);
        if (consoleLoaded) {
            ConsoleWindow& console = Forms::get<ConsoleWindow>();
            test::control<QComboBox>(console, "cboNodes").addItem("stale");
        }
        hub.master.setComPort(line.comPort());
        hub.master.open();
        QVERIFY(hub.master.isOpen());

        test::control<QPushButton>(viewer(), "lblExit").click();
        settle();

        QVERIFY(!QFile::exists(logPath()));
        QVERIFY(!Forms::isLoaded<SurveyLogViewer>());
        QVERIFY(!hub.master.isOpen());
        QVERIFY(!hub.isVisible());
        QVERIFY(!hub.allSerialsMatched()); // left as the survey set it
        ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        QVERIFY(console);
        QVERIFY(console->isVisible());
        // One load on an emptied selector: each node once.
        QCOMPARE(test::control<QComboBox>(*console, "cboNodes").count(), 2);
        QCOMPARE(test::control<QComboBox>(*console, "cboNodes").itemText(0), QString("003"));
    }
};

QTEST_MAIN(TestSurveyLogViewer)
#include "tst_surveylogviewer.moc"
