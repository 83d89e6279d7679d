#include "app/CommandLine.h"
#include "link/AccessCodes.h"
#include "link/WindowCaption.h"
#include "platform/GraphicalSession.h"
#include "support/OwnedDescriptor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zelk;

namespace {

// The program as a user starts it from a shell with no graphical session and, to be sure that
// nothing waits for a code typed at a terminal, without a controlling terminal either. The exit
// status is the shell's, so a program ended by a signal shows as 128 + its number; a program that
// aborts leaves no core file behind.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runProgram(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] { ::setsid(); });
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -c 0; \"$0\" \"$@\"; exit $?"),
                              QStringLiteral(ZELK_GUI_PROGRAM)} +
                      arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

QString refused(const QString& line) {
    return line + "\n\n" + CommandLine::usageText();
}

// An X display no server can answer on: its TCP port on this machine's loopback is bound by the test
// and never listened on, so a connection is refused at once, and no server can take the port while
// the test holds it. Empty when no port from 6100 to 6999 was free.
class UnreachableDisplay {
public:
    UnreachableDisplay() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (!m_socket.isOpen())
            return;
        for (int number = 100; number < 1000; ++number) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<quint16>(kFirstPort + number));
            if (::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                m_name = QStringLiteral("127.0.0.1:") + QString::number(number);
                return;
            }
        }
    }
    QString name() const { return m_name; }

private:
    static constexpr int kFirstPort = 6000; // display 0's port
    test::OwnedDescriptor m_socket;
    QString m_name;
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Every answer comes without a display; a command line that reached the windows would end with 1
    // and the graphical session's message instead.
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString usage = CommandLine::usageText();
        const QString noSession = GraphicalSession::missingText();

        QTest::newRow("help") << QStringList{"--help"} << 0 << usage << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << CommandLine::versionText() << "";
        QTest::newRow("help before an unknown option")
            << QStringList{"--help", "--bogus"} << 0 << usage << "";
        QTest::newRow("version after a Qt option")
            << QStringList{"-style", "Fusion", "--version"} << 0 << CommandLine::versionText() << "";

        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << 2 << "" << refused("zelk_gui: unknown option \"--bogus\"");
        QTest::newRow("unknown option before help")
            << QStringList{"--bogus", "--help"} << 2 << "" << refused("zelk_gui: unknown option \"--bogus\"");
        QTest::newRow("one dash") << QStringList{"-h"} << 2 << ""
                                  << refused("zelk_gui: unknown option \"-h\"");
        QTest::newRow("an option of ours given a value")
            << QStringList{"--version=2"} << 2 << "" << refused("zelk_gui: unknown option \"--version=2\"");
        QTest::newRow("a Qt flag given a value")
            << QStringList{"-reverse=1"} << 2 << "" << refused("zelk_gui: unknown option \"-reverse=1\"");
        QTest::newRow("unknown after a Qt option and its value")
            << QStringList{"-platform", "offscreen", "--bogus"} << 2 << ""
            << refused("zelk_gui: unknown option \"--bogus\"");
        QTest::newRow("a file name") << QStringList{"nodes.txt"} << 2 << ""
                                     << refused("zelk_gui: unexpected argument \"nodes.txt\"");
        QTest::newRow("a lone dash") << QStringList{"-"} << 2 << ""
                                     << refused("zelk_gui: unexpected argument \"-\"");
        QTest::newRow("Qt option without its value")
            << QStringList{"-platform"} << 2 << ""
            << refused("zelk_gui: the option \"-platform\" needs a value");

        // Qt's own options pass; the program then goes on to look for its display.
        QTest::newRow("Qt option and value") << QStringList{"-style", "Fusion"} << 1 << "" << noSession;
        QTest::newRow("Qt option=value") << QStringList{"-style=Fusion"} << 1 << "" << noSession;
        QTest::newRow("Qt flag with two dashes") << QStringList{"--reverse"} << 1 << "" << noSession;
    }

    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
    }

    // Every option Qt takes, in the form Qt takes it, reaches Qt: the program goes on to look for its
    // display. An empty refusal marks those; anything else is refused with the line given.
    void qtsOwnOptionsPass_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal");

        // The X11 synonyms and the xcb platform's own.
        QTest::newRow("-title") << QStringList{"-title", "T"} << "";
        QTest::newRow("-icon") << QStringList{"-icon", "i.png"} << "";
        QTest::newRow("-geometry") << QStringList{"-geometry", "640x480+10+10"} << "";
        QTest::newRow("-name") << QStringList{"-name", "N"} << "";
        QTest::newRow("-visual") << QStringList{"-visual", "0x21"} << "";
        QTest::newRow("-nograb") << QStringList{"-nograb"} << "";
        QTest::newRow("-dograb") << QStringList{"-dograb"} << "";
        QTest::newRow("--name, two dashes") << QStringList{"--name", "N"} << "";
        // QCoreApplication's, with its value after "=" or next.
        QTest::newRow("-qmljsdebugger=") << QStringList{"-qmljsdebugger=port:3768"} << "";
        QTest::newRow("-qmljsdebugger next") << QStringList{"-qmljsdebugger", "port:3768"} << "";
        // QGuiApplication's and QApplication's.
        QTest::newRow("-qwindowtitle") << QStringList{"-qwindowtitle", "T"} << "";
        QTest::newRow("-platformtheme") << QStringList{"-platformtheme", "gtk3"} << "";
        QTest::newRow("-plugin") << QStringList{"-plugin", "evdevmouse"} << "";
        QTest::newRow("-session") << QStringList{"-session", "S"} << "";
        QTest::newRow("-stylesheet=") << QStringList{"-stylesheet=zelk.qss"} << "";
        QTest::newRow("-stylesheet next") << QStringList{"-stylesheet", "zelk.qss"} << "";
        QTest::newRow("-widgetcount") << QStringList{"-widgetcount"} << "";
        QTest::newRow("-testability") << QStringList{"-testability"} << "";
        QTest::newRow("-qdevel") << QStringList{"-qdevel"} << "";
        QTest::newRow("several") << QStringList{"-name",  "N",     "-reverse",
                                                "-title", "T",     "-qmljsdebugger=port:3768",
                                                "-style", "Fusion"}
                                 << "";
        QTest::newRow("a value that looks like an option") << QStringList{"-title", "--bogus"} << "";

        // Qt 4's X11 options, which Qt no longer takes; forms Qt does not read.
        QTest::newRow("-ncols") << QStringList{"-ncols", "16"} << "zelk_gui: unknown option \"-ncols\"";
        QTest::newRow("-cmap") << QStringList{"-cmap"} << "zelk_gui: unknown option \"-cmap\"";
        QTest::newRow("-im") << QStringList{"-im", "ibus"} << "zelk_gui: unknown option \"-im\"";
        QTest::newRow("-title=") << QStringList{"-title=T"} << "zelk_gui: unknown option \"-title=T\"";
        QTest::newRow("-platform=") << QStringList{"-platform=offscreen"}
                                    << "zelk_gui: unknown option \"-platform=offscreen\"";
        QTest::newRow("three dashes")
            << QStringList{"---name", "N"} << "zelk_gui: unknown option \"---name\"";
        QTest::newRow("unknown after Qt's")
            << QStringList{"-name", "N", "-qmljsdebugger=port:3768", "--bogus"}
            << "zelk_gui: unknown option \"--bogus\"";
        QTest::newRow("-visual without its value")
            << QStringList{"-visual"} << "zelk_gui: the option \"-visual\" needs a value";
        QTest::newRow("-display without its value")
            << QStringList{"-display"} << "zelk_gui: the option \"-display\" needs a value";
        QTest::newRow("-display=") << QStringList{"-display=:0"}
                                   << "zelk_gui: unknown option \"-display=:0\"";
    }

    void qtsOwnOptionsPass() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        const Run run = runProgram(arguments);
        QCOMPARE(run.out, QString());
        if (refusal.isEmpty()) {
            QCOMPARE(run.err, GraphicalSession::missingText());
            QCOMPARE(run.exitCode, 1);
        } else {
            QCOMPARE(run.err, refused(refusal));
            QCOMPARE(run.exitCode, 2);
        }
    }

    // A display named on the command line is a graphical session, Qt's to reach: one that cannot be
    // reached ends the program with Qt's own message and its abort, never with the message about no
    // graphical session.
    void displayNamedOnTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        const QString display = m_unreachable.name();
        QTest::newRow("-display") << QStringList{"-display", display};
        QTest::newRow("--display") << QStringList{"--display", display};
        QTest::newRow("among other Qt options")
            << QStringList{"-name", "N", "-display", display, "-style=Fusion", "-reverse"};
    }

    void displayNamedOnTheCommandLine() {
        QFETCH(QStringList, arguments);
        if (m_unreachable.name().isEmpty())
            QSKIP("no free TCP port on the loopback for a display no server can have");
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, 128 + SIGABRT);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains("could not connect to display " + m_unreachable.name() + "\n"),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains("graphical session"), qPrintable(run.err));
    }

    // The command that sets an access code answers through the same start, wherever it stands.
    void accessCodeCommand_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("no NAME") << QStringList{"--set-access-code"} << 2
                                 << "Usage: zelk_gui --set-access-code NAME\nNAME is one of: ";
        QTest::newRow("unknown NAME")
            << QStringList{"--set-access-code", "Nope"} << 2 << "There is no access code named \"Nope\".";
        QTest::newRow("after a Qt option") << QStringList{"-style", "Fusion", "--set-access-code", "Nope"}
                                           << 2 << "There is no access code named \"Nope\".";
        QTest::newRow("what follows it is its own")
            << QStringList{"--set-access-code", "--help"} << 2 << "There is no access code named \"--help\".";
        QTest::newRow("no terminal to read from") << QStringList{"--set-access-code", "Bootloader"} << 1
                                                  << "No code could be read from the terminal";
    }

    void accessCodeCommand() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, errStart);
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(errStart), qPrintable(run.err));
    }

    // The usage names the access code option with every name it takes, and every exit status.
    void usageNamesWhatItTakesAndGives() {
        const QString usage = CommandLine::usageText();
        QVERIFY(usage.startsWith("Usage: zelk_gui [--help | --version | --set-access-code NAME]\n"));
        for (const char* option : {"  --help ", "  --version ", "  --set-access-code NAME "})
            QVERIFY2(usage.contains("\n" + QString::fromLatin1(option)), option);
        for (const AccessCode& code : AccessCodes::all())
            QVERIFY2(usage.contains(code.key), qPrintable(code.key));
        const QString statuses = usage.mid(usage.indexOf("Exit status:\n"));
        QVERIFY(!statuses.isEmpty());
        for (int status : {0, 1, 2, 3})
            QVERIFY2(statuses.contains(QStringLiteral("\n  %1  ").arg(status)),
                     qPrintable(QString::number(status)));
        QVERIFY(statuses.contains("graphical session"));
        QVERIFY(statuses.contains("another copy"));
    }

    // --version gives the version the windows' captions and the data logs' headers give.
    void versionIsTheCaptionsVersion() {
        const QString caption = windowCaption();
        const QString shown = caption.mid(caption.lastIndexOf(" v") + 2);
        QCOMPARE(shown, QStringLiteral("1.12.12.2"));
        QCOMPARE(CommandLine::versionText(), "ZELK_GUI " + shown + "\n");
    }

private:
    const UnreachableDisplay m_unreachable;
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
