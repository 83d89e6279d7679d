#include "link/AccessCodeCommand.h"
#include "link/AccessCodes.h"
#include "link/LineSettingsAccessDialog.h"
#include "platform/Forms.h"
#include "platform/Settings.h"
#include "service/BatchExtrasAccessDialog.h"
#include "service/FactoryAccessDialog.h"
#include "service/FirmwareHandOffWindow.h"
#include "support/Controls.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace zelk;
namespace Command = zelk::AccessCodeCommand;

namespace {

// Stands for the end of the input at the terminal in a list of typed lines.
const QString kEndOfInput = QStringLiteral("<end>");

const QString kNames = QStringLiteral("ComPortSettings, Advanced, FactoryDiagnostics, Bootloader");

// The factory codes the tests of the dialogs use too.
QString factoryCode(const QString& name) {
    if (name == "ComPortSettings" || name == "Advanced")
        return QStringLiteral("qvx48617");
    if (name == "FactoryDiagnostics")
        return QStringLiteral("7368");
    return QStringLiteral("6157");
}

AccessCode codeNamed(const QString& name) {
    for (const AccessCode& code : AccessCodes::all())
        if (code.key == name)
            return code;
    return {};
}

struct CommandRun {
    int exitCode = -1;
    QStringList prompts;
    QString out;
    QString err;
};

CommandRun runCommand(const QStringList& arguments, const QStringList& typed) {
    CommandRun run;
    QStringList lines = typed;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.exitCode = Command::run(
        arguments,
        [&](const QString& prompt) -> std::optional<QString> {
            run.prompts << prompt;
            if (lines.isEmpty() || lines.first() == kEndOfInput)
                return std::nullopt;
            return lines.takeFirst();
        },
        out, err);
    out.flush();
    err.flush();
    return run;
}

// Types the code into the access dialog that guards the named code and presses "Set".
void typeIntoDialogOf(const QString& name, const QString& typed) {
    if (name == "ComPortSettings") {
        auto& dialog = Forms::get<LineSettingsAccessDialog>();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(typed);
        dialog.onSetClicked();
    } else if (name == "Advanced") {
        auto& dialog = Forms::get<BatchExtrasAccessDialog>();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(typed);
        dialog.onSetClicked();
    } else if (name == "FactoryDiagnostics") {
        auto& dialog = Forms::get<FactoryAccessDialog>();
        test::control<QLineEdit>(dialog, "txtManufacturerPW").setText(typed);
        dialog.onSetClicked();
    } else {
        auto& dialog = Forms::get<FirmwareHandOffWindow>();
        test::control<QLineEdit>(dialog, "txtBootloaderPW").setText(typed);
        dialog.onSetClicked();
    }
}

} // namespace

class TestAccessCodes : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void setByCommand_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("promptsShown");
        QTest::addColumn<QString>("message"); // the start of what the command says
        QTest::addColumn<QString>("newCode"); // empty when nothing may be stored

        QTest::newRow("stored") << QStringList{"Bootloader"} << QStringList{"4711-b", "4711-b"}
                                << int(Command::Stored) << 2 << "The access code Bootloader is set in "
                                << "4711-b";
        QTest::newRow("blanks dropped as the dialogs drop them")
            << QStringList{"Advanced"} << QStringList{" new code ", "new code"} << int(Command::Stored) << 2
            << "The access code Advanced is set in "
            << "new code";
        QTest::newRow("codes differ") << QStringList{"ComPortSettings"} << QStringList{"4711", "4712"}
                                      << int(Command::NotStored) << 2 << "The two codes differ; "
                                      << "";
        QTest::newRow("empty code") << QStringList{"FactoryDiagnostics"} << QStringList{"   "}
                                    << int(Command::NotStored) << 1
                                    << "An empty code cannot be entered in the access dialogs; "
                                    << "";
        QTest::newRow("nothing to read")
            << QStringList{"Bootloader"} << QStringList{kEndOfInput} << int(Command::NotStored) << 1
            << "No code could be read from the terminal; "
            << "";
        QTest::newRow("input ends before the second")
            << QStringList{"Bootloader"} << QStringList{"4711-b", kEndOfInput} << int(Command::NotStored) << 2
            << "No code could be read from the terminal; "
            << "";
        QTest::newRow("unknown name, case counts")
            << QStringList{"bootloader"} << QStringList{"4711-b", "4711-b"} << int(Command::Usage) << 0
            << "There is no access code named \"bootloader\". The names are: " + kNames << "";
        QTest::newRow("no name") << QStringList{} << QStringList{} << int(Command::Usage) << 0
                                 << "Usage: zelk_gui --set-access-code NAME\nNAME is one of: " + kNames << "";
        QTest::newRow("two names") << QStringList{"Advanced", "Bootloader"} << QStringList{}
                                   << int(Command::Usage) << 0 << "Usage: zelk_gui --set-access-code NAME"
                                   << "";
    }
    void setByCommand() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, typed);
        QFETCH(int, exitCode);
        QFETCH(int, promptsShown);
        QFETCH(QString, message);
        QFETCH(QString, newCode);

        const CommandRun run = runCommand(arguments, typed);

        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.prompts.size(), promptsShown);
        const QString& said = exitCode == Command::Stored ? run.out : run.err;
        QVERIFY2(said.startsWith(message), qPrintable(said));
        QCOMPARE((exitCode == Command::Stored ? run.err : run.out), QString());
        if (newCode.isEmpty()) {
            QVERIFY(!QFile::exists(Settings::filePath()));
            return;
        }
        QVERIFY(run.out.contains(Settings::filePath()));
        const AccessCode code = codeNamed(arguments.first());
        QVERIFY(code.accepts(newCode));
        QVERIFY(!code.accepts(factoryCode(code.key)));
        QVERIFY(!test::fileBytes(Settings::filePath()).contains(newCode.toUtf8()));
        // The dialog takes the new code.
        typeIntoDialogOf(code.key, newCode);
        QVERIFY(!prompts->texts().contains("Please type in the corrent password"));
        QVERIFY(!prompts->texts().contains("Please enter Valid Authorization Code"));
    }

    void fileThatCannotBeWritten() {
        // A full disk: not even root can write the file.
        const QByteArray before = "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n" + QByteArray(200, ';') + "\r\n";
        QVERIFY(test::writeBytes(Settings::filePath(), before));
        CommandRun run;
        {
            test::FileSizeLimit full(static_cast<rlim_t>(before.size()));
            run = runCommand({"Bootloader"}, {"4711-b", "4711-b"});
        }
        QCOMPARE(run.exitCode, int(Command::NotStored));
        QCOMPARE(run.err,
                 Settings::filePath() + " could not be written; the access code Bootloader is unchanged.\n");
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
    }

    // Something other than a regular file where the settings file belongs (a folder, a named pipe that
    // would hold the command for good) is named for what it is, and left as it is.
    void specialFileInItsPlace_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileInItsPlace() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        QVERIFY(test::makeSpecial(special, Settings::filePath()));
        const QByteArray before = test::folderState(env->dir());

        const CommandRun run = runCommand({"Bootloader"}, {"4711-b", "4711-b"});

        QCOMPARE(run.exitCode, int(Command::NotStored));
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, Settings::filePath() + " is " + what +
                              ", not a regular file; the access code Bootloader is unchanged.\n");
        QCOMPARE(test::folderState(env->dir()), before);
    }

    void storedInAFileWithBrokenLines_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // the bytes up to the new hash and after it

        QTest::newRow("header without its bracket")
            << QByteArray("; codes of site 4\r\n[Access\r\nAdvanced=x\r\n[Ports]\r\nCOM 2 = /dev/ttyUSB0\r\n")
            << QByteArray("; codes of site 4\r\n[Access\r\nAdvanced=x\r\nBootloader=|\r\n[Ports]\r\n"
                          "COM 2 = /dev/ttyUSB0\r\n");
        QTest::newRow("stray bytes")
            << QByteArray("[Ports]\n; cabinet 2\n\x81\xfe\n[Access]\nBootloader=1234\n")
            << QByteArray("[Ports]\n; cabinet 2\n\x81\xfe\n[Access]\nBootloader=|\n");
    }
    void storedInAFileWithBrokenLines() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QVERIFY(test::writeBytes(Settings::filePath(), before));

        const CommandRun run = runCommand({"Bootloader"}, {"4711-b", "4711-b"});

        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, "The access code Bootloader is set in " + Settings::filePath() + ".\n");
        QCOMPARE(run.exitCode, int(Command::Stored));
        const QByteArray bytes = test::fileBytes(Settings::filePath());
        const QList<QByteArray> around = after.split('|');
        QVERIFY2(bytes.startsWith(around.first()) && bytes.endsWith(around.last()), bytes.constData());
        typeIntoDialogOf("Bootloader", "4711-b");
        QCOMPARE(prompts->texts(), QStringList());
        QVERIFY(!AccessCodes::bootloader().accepts(factoryCode("Bootloader")));
    }

    void lineThatRunsOnLeavesTheFile() {
        const QByteArray before = "[Ports]\r\nCOM1=\"/dev/ttyUSB0\r\n[Access]\r\nAdvanced=x\r\n";
        QVERIFY(test::writeBytes(Settings::filePath(), before));

        const CommandRun run = runCommand({"Bootloader"}, {"4711-b", "4711-b"});

        QCOMPARE(run.exitCode, int(Command::NotStored));
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err,
                 "A line of " + Settings::filePath() +
                     " runs on into the next (an open quote, or a \\ at its end), so the access code "
                     "Bootloader cannot be set by a line of its own; " +
                     Settings::filePath() + " is unchanged.\n");
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
        QVERIFY(AccessCodes::bootloader().accepts(factoryCode("Bootloader")));
    }

    void terminalReadShowsNothingTyped() {
        int master = -1;
        int slave = -1;
        QCOMPARE(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios before{};
        QCOMPARE(tcgetattr(slave, &before), 0);
        QVERIFY(before.c_lflag & ECHO);

        // Types only once the echo is off, as a person at the keyboard would after the prompt.
        std::atomic<bool> echoWasOff{false};
        std::thread keyboard([&] {
            for (int i = 0; i < 2000 && !echoWasOff; ++i) {
                termios now{};
                if (tcgetattr(slave, &now) == 0 && !(now.c_lflag & ECHO))
                    echoWasOff = true;
                else
                    ::usleep(1000);
            }
            const char typed[] = "s3cret\n";
            (void)!::write(master, typed, sizeof typed - 1);
        });
        const std::optional<QString> line = Command::readHiddenLine(slave, "Code: ");
        keyboard.join();

        QVERIFY(echoWasOff);
        QCOMPARE(line, std::optional<QString>("s3cret"));
        termios after{};
        QCOMPARE(tcgetattr(slave, &after), 0);
        QCOMPARE(after.c_lflag, before.c_lflag);

        QByteArray shown;
        pollfd ready{master, POLLIN, 0};
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            shown.append(buffer, n);
        }
        QVERIFY2(shown.startsWith("Code: "), shown.constData());
        QVERIFY2(!shown.contains("s3cret"), shown.constData());
        ::close(slave);
        ::close(master);
    }

    void noTerminalToReadFrom() {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        QCOMPARE(Command::readHiddenLine(fds[0], "Code: "), std::optional<QString>());
        ::close(fds[0]);
        ::close(fds[1]);
    }

    void storedValueThatIsNoHash_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");

        for (const AccessCode& code : AccessCodes::all())
            QTest::addRow("%s, the plain code", qPrintable(code.key))
                << code.key << factoryCode(code.key).toUtf8();
        QTest::newRow("Bootloader, empty") << "Bootloader" << QByteArray();
        QTest::newRow("Bootloader, a list") << "Bootloader" << QByteArray("61,57");
        QTest::newRow("Bootloader, digest cut short")
            << "Bootloader" << QByteArray("47d19259190d1f8d$4ef54d80");
    }
    void storedValueThatIsNoHash() {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        QVERIFY(
            test::writeBytes(Settings::filePath(), "[Access]\r\n" + name.toLatin1() + "=" + stored + "\r\n"));

        typeIntoDialogOf(name,
                         QString::fromUtf8(stored).isEmpty() ? factoryCode(name) : QString::fromUtf8(stored));

        QCOMPARE(prompts->texts(), QStringList{"The access code " + name +
                                               " in ZELK_GUI.ini is not valid; set it with zelk_gui "
                                               "--set-access-code " +
                                               name});
        QCOMPARE(prompts->requests().first().title, QString("ZELK GUI"));
    }
};

QTEST_MAIN(TestAccessCodes)
#include "tst_accesscodes.moc"
