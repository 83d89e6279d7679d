#include "platform/ProgramFolderLock.h"
#include "support/OwnedDescriptor.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace zelk;

namespace {

// A build folder of the test's own, as a demo finds it there: the lock file an earlier demo left,
// and a build cache made for another source tree, so that a demo that went on past its checks
// stops at the first step of its build, at once, instead of building for minutes.
struct BuildFolder {
    QTemporaryDir temporary;
    QString dir;

    BuildFolder() : dir(QFileInfo(temporary.path()).canonicalFilePath()) {}
    bool ready() const {
        return temporary.isValid() && test::writeBytes(lockFile(), QByteArray()) &&
               test::writeBytes(QDir(dir).filePath(QStringLiteral("CMakeCache.txt")),
                                "CMAKE_HOME_DIRECTORY:INTERNAL=/nonexistent-source-tree\n");
    }
    QString lockFile() const { return QDir(dir).filePath(QStringLiteral(".demo.lock")); }
};

// Another demo in the folder: its lock on the demo's lock file, held as long as the object.
class DemoLockHolder {
public:
    explicit DemoLockHolder(const QString& lockFile)
        : m_lockFile(::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC)),
          m_held(m_lockFile.isOpen() && ::flock(m_lockFile.get(), LOCK_EX | LOCK_NB) == 0) {}
    bool held() const { return m_held; }

private:
    test::OwnedDescriptor m_lockFile;
    bool m_held;
};

struct DemoRun {
    bool ended = false; // by itself, with an exit status, within the bound
    int exitStatus = -1;
    QString err;
};

// Runs scripts/demo.sh on the build folder; every refusal comes long before the bound.
DemoRun runDemo(const QString& buildDir) {
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), buildDir);
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(ZELK_DEMO_SCRIPT), QStringList());
    DemoRun run;
    run.ended = demo.waitForFinished(60000) && demo.exitStatus() == QProcess::NormalExit;
    if (!run.ended) {
        demo.kill();
        demo.waitForFinished();
        return run;
    }
    run.exitStatus = demo.exitCode();
    run.err = QString::fromLocal8Bit(demo.readAllStandardError());
    return run;
}

// The demo, with something other than its lock file at that file's path, ends saying so and
// changes nothing in the folder.
void endsWithoutItsLockFile(const BuildFolder& build) {
    const QByteArray before = test::folderState(build.dir);

    const DemoRun run = runDemo(build.dir);
    QVERIFY(run.ended);
    QCOMPARE(run.err, QStringLiteral("The demo cannot lock the folder %1: %2 is not a regular file.\n"
                                     "The demo ends here and leaves it as it is.\n")
                          .arg(build.dir, build.lockFile()));
    QCOMPARE(run.exitStatus, 1);
    QCOMPARE(test::folderState(build.dir), before);
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    // Another demo in the folder, even one still installing or building, or a copy of the program
    // running from it: the demo says so and ends with 3, before it installs, builds or writes
    // anything there, so the other one's line, link and ZELK_GUI.ini stay as they are.
    void endsWhereAnotherRuns_data() {
        QTest::addColumn<bool>("demoHolds");
        QTest::addColumn<QString>("text");
        QTest::newRow("another demo")
            << true
            << QStringLiteral("ZELK_GUI is already running from the folder %1, or another demo there is "
                              "starting it.\n"
                              "The demo ends here and leaves that demo, its simulated line and "
                              "ZELK_GUI.ini as they are.\n");
        QTest::newRow("a copy of the program")
            << false
            << QStringLiteral("ZELK_GUI is already running from the folder %1.\n"
                              "The demo ends here and leaves that copy, its simulated line and "
                              "ZELK_GUI.ini as they are.\n");
    }
    void endsWhereAnotherRuns() {
        QFETCH(bool, demoHolds);
        QFETCH(QString, text);
        BuildFolder build;
        QVERIFY(build.ready());
        std::unique_ptr<DemoLockHolder> demo;
        std::unique_ptr<ProgramFolderLock> copy;
        if (demoHolds) {
            demo = std::make_unique<DemoLockHolder>(build.lockFile());
            QVERIFY(demo->held());
        } else {
            copy = std::make_unique<ProgramFolderLock>(build.dir);
            QCOMPARE(copy->state(), ProgramFolderLock::State::Held);
        }
        const QByteArray before = test::folderState(build.dir);

        const DemoRun run = runDemo(build.dir);
        QVERIFY(run.ended);
        QCOMPARE(run.err, text.arg(build.dir));
        QCOMPARE(run.exitStatus, 3);
        QCOMPARE(test::folderState(build.dir), before);
    }

    // The lock file is the demo's own, a regular file it makes; anything else at its path is left
    // as it is and the demo does not go on without its lock.
    void lockFileNoRegularFileEndsTheDemo_data() {
        QTest::addColumn<test::Special>("special");
        QTest::newRow("named pipe") << test::Special::NamedPipe;
        QTest::newRow("link to a named pipe") << test::Special::LinkToNamedPipe;
        QTest::newRow("folder") << test::Special::Folder;
        QTest::newRow("socket") << test::Special::Socket;
    }
    void lockFileNoRegularFileEndsTheDemo() {
        QFETCH(test::Special, special);
        BuildFolder build;
        QVERIFY(build.ready());
        QVERIFY(QFile::remove(build.lockFile()));
        QVERIFY(test::makeSpecial(special, build.lockFile()));
        endsWithoutItsLockFile(build);
    }

    // A link to a regular file elsewhere is no lock file of the demo's either.
    void lockFileLinkedToAFileEndsTheDemo() {
        BuildFolder build;
        QVERIFY(build.ready());
        const QString elsewhere = QDir(build.dir).filePath(QStringLiteral("notes.txt"));
        QVERIFY(QFile::rename(build.lockFile(), elsewhere));
        QVERIFY(QFile::link(elsewhere, build.lockFile()));
        endsWithoutItsLockFile(build);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
