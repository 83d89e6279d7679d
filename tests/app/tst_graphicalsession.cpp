/*
 * Tests GraphicalSession::available against combinations of an X display, a Wayland display, a
 * chosen Qt platform and the command-line arguments, then starts the built program with none of
 * them. Each row of available_data() feeds one run of available() through QFETCH.
 * programWithoutADisplay() strips three environment variables from a child process and expects
 * exit code 1, with exactly the missing-session text on stderr.
 */
#include "platform/GraphicalSession.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace zelk;

class TestGraphicalSession : public QObject {
    Q_OBJECT

private slots:
    void available_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("available");
        // Only the program's name, so in rows using it the three environment columns alone decide
        // the result.
        const QStringList bare{"zelk_gui"};
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << bare << false;
        QTest::newRow("X display") << ":0"
                                   << ""
                                   << "" << bare << true;
        QTest::newRow("Wayland") << ""
                                 << "wayland-0"
                                 << "" << bare << true;
        QTest::newRow("platform chosen") << ""
                                         << ""
                                         << "offscreen" << bare << true;
        QTest::newRow("platform on the command line")
            << ""
            << ""
            << "" << QStringList{"zelk_gui", "-platform", "offscreen"} << true;
        QTest::newRow("with two dashes") << ""
                                         << ""
                                         << "" << QStringList{"zelk_gui", "--platform", "vnc"} << true;
        // A flag given as the last argument, with no value after it, does not count as choosing a
        // platform.
        QTest::newRow("platform without a name") << ""
                                                 << ""
                                                 << "" << QStringList{"zelk_gui", "-platform"} << false;
        QTest::newRow("X display on the command line")
            << ""
            << ""
            << "" << QStringList{"zelk_gui", "-style", "Fusion", "-display", ":1"} << true;
        QTest::newRow("X display with two dashes")
            << ""
            << ""
            << "" << QStringList{"zelk_gui", "--display", "localhost:10.0"} << true;
        QTest::newRow("X display without a name") << ""
                                                  << ""
                                                  << "" << QStringList{"zelk_gui", "-display"} << false;
        // The first argument is taken as the program's name, so a flag there is never read.
        QTest::newRow("platform as the program's name")
            << ""
            << ""
            << "" << QStringList{"-platform", "offscreen"} << false;
    }

    void available() {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(bool, available);
        // The four columns are passed, in order, as one braced argument.
        QCOMPARE(GraphicalSession::available({display, wayland, platform, arguments}), available);
    }

    // Started with no display, the program says what it needs and fails, and Qt never gets to
    // its own message.
    void programWithoutADisplay() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With all three removed and no arguments, the child has nothing that available() accepts.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZELK_GUI_PROGRAM), QStringList());
        // The 30-second bound makes a child that hangs fail the test instead of blocking it.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        // Comparing all of stderr proves nothing else, such as Qt's own platform message, was
        // written.
        QCOMPARE(said, GraphicalSession::missingText());
        QVERIFY(said.contains("needs a graphical session"));
        QVERIFY(said.contains("xvfb-run"));
    }
};

// The test itself needs no display, so it runs where the child has none.
QTEST_GUILESS_MAIN(TestGraphicalSession)
#include "tst_graphicalsession.moc"
