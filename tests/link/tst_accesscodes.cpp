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
#include "support/PipeReport.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/Unprivileged.h"
#include "support/WindowTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QSysInfo>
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

// Why the command's store is refused, in storeRefusedWithItsReason.
enum class Refusal { GrowsPastLimit, Unreadable, Locked, LockNotMade };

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

// Runs work as a user without privileges (in a child process when the test runs as root) and returns
// the texts it gave, or a line that says it could not be run so.
QStringList textsAsUnprivilegedUser(const std::function<QStringList()>& work) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {"<no pipe>"};
    const QChar separator(0x1f);
    const int outcome = test::asUnprivilegedUser([&] {
        // Small enough for the pipe to hold before the test reads it.
        const QByteArray bytes = work().join(separator).toUtf8();
        return writeEveryByte(fds[1], bytes.constData(), bytes.size()) == 0 ? 0 : 1;
    });
    ::close(fds[1]);
    const QByteArray bytes = test::readReport(fds[0]);
    if (outcome != 0)
        return {"<not run as an unprivileged user: " + QString::number(outcome) + ">"};
    return QString::fromUtf8(bytes).split(separator);
}

// A site's settings file with codes of its own for every dialog.
QByteArray siteFileWithItsCodes() {
    QByteArray bytes = "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n[Access]\r\n";
    for (const AccessCode& code : AccessCodes::all())
        bytes += code.key.toLatin1() + '=' + Settings::hashCode("site-7", "5eed").toLatin1() + "\r\n";
    return bytes;
}

// The file may be looked at, but not read, by the user the test runs as and by nobody.
bool makeUnreadable(const QString& path) {
    return QFile::setPermissions(QFileInfo(path).absolutePath(),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther) &&
           QFile::setPermissions(path, QFileDevice::Permissions());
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
                 Settings::filePath() +
                     " could not be written: File too large; the access code Bootloader is unchanged.\n");
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
    }

    // A store the command refuses says why, the system's reason or the lock's holder included, and
    // leaves the file (and the folder) as they were. A file the program reads is never made one it
    // refuses: a 1 MiB file, read, grown by the new line, would take the port map and every code with
    // it.
    void storeRefusedWithItsReason_data() {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("reason"); // {path}, and the lock's {pid}, {program} and {host}

        // The 1 MiB file ends with a comment line; the new section follows after a blank line:
        // "\r\n[Access]\r\nBootloader=" (23 bytes), the hash (16 + 1 + 64) and "\r\n".
        QTest::newRow("would grow past 1 MiB")
            << int(Refusal::GrowsPastLimit)
            << "{path} would grow from 1048576 to 1048682 bytes, more than the 1048576 bytes a settings file "
               "may hold";
        QTest::newRow("not readable")
            << int(Refusal::Unreadable) << "{path} could not be read: Permission denied";
        QTest::newRow("locked by another writer")
            << int(Refusal::Locked) << "{path} is locked by process {pid} ({program} on {host})";
        QTest::newRow("no lock may be made in the folder")
            << int(Refusal::LockNotMade) << "{path} could not be locked: Permission denied";
    }
    void storeRefusedWithItsReason() {
        QFETCH(int, refusal);
        QFETCH(QString, reason);
        const QString path = Settings::filePath();
        QByteArray before = "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n";
        if (refusal == int(Refusal::GrowsPastLimit)) {
            before += ';';
            before += QByteArray(1024 * 1024 - before.size() - 2, ' ') + "\r\n";
        }
        QVERIFY(test::writeBytes(path, before));
        std::optional<QLockFile> holder;
        if (refusal == int(Refusal::Locked)) {
            holder.emplace(path + ".lock");
            QVERIFY(holder->tryLock(0));
        }
        const QByteArray folderBefore = test::folderState(env->dir());
        const QFile::Permissions folderWas = QFile::permissions(env->dir());
        if (refusal == int(Refusal::Unreadable))
            QVERIFY(makeUnreadable(path));
        // Neither the user the test runs as nor nobody may add a file to the folder.
        if (refusal == int(Refusal::LockNotMade))
            QVERIFY(QFile::setPermissions(env->dir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                          QFileDevice::ReadOther | QFileDevice::ExeOther));

        const auto run = [] {
            const CommandRun run = runCommand({"Bootloader"}, {"4711-b", "4711-b"});
            return QStringList{QString::number(run.exitCode), run.out, run.err};
        };
        const QStringList said = refusal == int(Refusal::Unreadable) || refusal == int(Refusal::LockNotMade)
                                     ? textsAsUnprivilegedUser(run)
                                     : run();
        QVERIFY(QFile::setPermissions(env->dir(), folderWas));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        reason.replace("{path}", path)
            .replace("{pid}", QString::number(QCoreApplication::applicationPid()))
            .replace("{program}", QCoreApplication::applicationName())
            .replace("{host}", QSysInfo::machineHostName());
        QCOMPARE(said, (QStringList{QString::number(Command::NotStored), QString(),
                                    reason + "; the access code Bootloader is unchanged.\n"}));
        QCOMPARE(test::fileBytes(path), before);
        QCOMPARE(test::folderState(env->dir()), folderBefore);
        // Still read: the port map and the factory code (the file has no line for it) stand.
        QCOMPARE(Settings::portPath(1), QString("/dev/ttyUSB0"));
        QVERIFY(AccessCodes::bootloader().accepts(factoryCode("Bootloader")));
        QCOMPARE(prompts->texts(), QStringList());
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

    // While a settings file is there that was not read, no access code is taken, the factory's
    // included: the file may hold the site's own codes. The program tells once that it was not read,
    // and each access dialog says why it takes no code, naming the file. The factory codes work where
    // there is no file, or no line for the code in it.
    //
    // The shared table's special files, then a regular file (type Regular), whose "what" says why it is
    // not read ("too large", "unreadable"; empty: it is read, without lines for the codes), and no file
    // (type Missing); their "special" is not made.
    void factoryCodesOnlyWithoutTheSitesFile_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
        const test::Special none = test::Special::NamedPipe;
        QTest::newRow("too large") << none << FileType::Regular << "too large";
        QTest::newRow("unreadable") << none << FileType::Regular << "unreadable";
        QTest::newRow("without lines for the codes") << none << FileType::Regular << QString();
        QTest::newRow("no file") << none << FileType::Missing << QString();
    }
    void factoryCodesOnlyWithoutTheSitesFile() {
        QFETCH(test::Special, special);
        QFETCH(FileType, type);
        QFETCH(QString, what);
        const QString path = Settings::filePath();
        QString notRead; // why the file is not read, as the dialogs name it
        QString warning;
        const QString builtIn = "; the program does not read it and works with its built-in settings.";
        if (type == FileType::Regular && what.isEmpty()) {
            QVERIFY(test::writeBytes(path, "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n[Access]\r\n; none set yet\r\n"));
        } else if (what == "too large") {
            QVERIFY(test::writeBytes(path, siteFileWithItsCodes()));
            QVERIFY(QFile::resize(path, 1024 * 1024 + 1));
            notRead = path + " is 1048577 bytes, more than the 1048576 bytes a settings file may hold";
            warning = notRead + builtIn;
        } else if (what == "unreadable") {
            QVERIFY(test::writeBytes(path, siteFileWithItsCodes()));
            QVERIFY(makeUnreadable(path));
            notRead = path + ": Permission denied";
            warning =
                path + " could not be read: Permission denied; the program works with its built-in settings.";
        } else if (type != FileType::Missing) {
            QVERIFY(test::makeSpecial(special, path));
            notRead = path + " is " + what + ", not a regular file";
            warning = notRead + builtIn;
        }

        // Each code is tried, then typed into its dialog where it is refused (a dialog that takes it
        // goes on to its service function).
        const auto tryFactoryCodes = [this] {
            QStringList seen;
            bool refused = false;
            for (const AccessCode& code : AccessCodes::all()) {
                const bool taken = code.accepts(factoryCode(code.key));
                seen << code.key + (taken ? " takes" : " refuses") + " the factory code";
                refused = refused || !taken;
            }
            if (refused) {
                for (const AccessCode& code : AccessCodes::all())
                    typeIntoDialogOf(code.key, factoryCode(code.key));
            }
            return seen + prompts->texts();
        };
        QStringList seen;
        if (what == "unreadable") {
            seen = textsAsUnprivilegedUser(tryFactoryCodes);
            // Only here: the path of a device is a link to it, which a change of mode would follow.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else {
            seen = tryFactoryCodes();
        }

        QStringList expected;
        for (const AccessCode& code : AccessCodes::all())
            expected << code.key + (notRead.isEmpty() ? " takes" : " refuses") + " the factory code";
        if (!notRead.isEmpty()) {
            expected << warning;
            for (int dialog = 0; dialog < 4; ++dialog)
                expected << "ZELK_GUI.ini could not be read (" + notRead +
                                "); no access code is accepted until it can be read.";
        }
        QCOMPARE(seen, expected);
    }
};

QTEST_MAIN(TestAccessCodes)
#include "tst_accesscodes.moc"
