#include "app/CommandLine.h"
#include "platform/ProgramFolderLock.h"
#include "platform/Prompts.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace zelk;
using State = ProgramFolderLock::State;

namespace {

// Set for a child of this test program, which then only holds the lock of the folder it names.
constexpr auto kHoldFolder = "ZELK_TEST_HOLD_FOLDER";

// The child: takes the lock, says what it got, and holds it until its input ends or it is killed.
int holdFolder(const QString& dir) {
    const ProgramFolderLock lock(dir);
    std::printf("%d\n", static_cast<int>(lock.state()));
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}

// Another process holding a folder's lock.
class Holder {
public:
    explicit Holder(const QString& dir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHoldFolder), dir);
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList());
    }
    ~Holder() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // What the child got when it tried the lock.
    std::optional<State> state() {
        if (!m_process.waitForReadyRead(30000))
            return std::nullopt;
        return static_cast<State>(m_process.readLine().trimmed().toInt());
    }
    bool endItself() {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit;
    }
    bool killWithSigkill() {
        m_process.kill();
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
};

// Every entry of a folder and the folder itself, with what a change to it would change: size, and
// modification and status-change times to the nanosecond. A file created and removed again
// changes the folder's times.
QStringList folderState(const QString& dir) {
    QStringList entries{QStringLiteral(".")};
    entries += QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
    QStringList state;
    for (const QString& name : entries) {
        struct stat st {};
        if (::lstat(QFile::encodeName(QDir(dir).filePath(name)).constData(), &st) != 0) {
            state << name + QStringLiteral(" <gone>");
            continue;
        }
        state << QStringLiteral("%1 %2 %3.%4 %5.%6")
                     .arg(name, QString::number(st.st_size), QString::number(st.st_mtim.tv_sec),
                          QString::number(st.st_mtim.tv_nsec), QString::number(st.st_ctim.tv_sec),
                          QString::number(st.st_ctim.tv_nsec));
    }
    return state;
}

// A program folder of its own: the program copied into a temporary folder, as it would be
// installed there, since the program's folder is the one it runs from.
struct ProgramFolder {
    QTemporaryDir temporary;
    QString dir;     // as the program names it: no symbolic link
    QString program; // the copy

    ProgramFolder() {
        dir = QFileInfo(temporary.path()).canonicalFilePath();
        program = QDir(dir).filePath(QStringLiteral("zelk_gui"));
    }
    bool ready() { return temporary.isValid() && QFile::copy(QStringLiteral(ZELK_GUI_PROGRAM), program); }
};

// How a copy of the program is started: its Qt platform, and whether a library Qt loads into it
// answers its message boxes (tests/app/boxanswerer) and writes them on stderr.
struct Start {
    bool answerBoxes = false;
    QString platform = QStringLiteral("offscreen");
    QString display = QString(); // the X display, for the xcb platform
    bool holdBoxes = false;      // the answerer answers a box only once told to on the copy's stdin
};

// A copy of the program started in its folder, killed if the test leaves it running.
class Copy {
public:
    Copy(const QString& program, bool answerBoxes) : Copy(program, Start{.answerBoxes = answerBoxes}) {}
    Copy(const QString& program, const Start& start) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), start.platform);
        if (!start.display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), start.display);
        if (start.answerBoxes) {
            env.insert(QStringLiteral("QT_LOAD_TESTABILITY"), QStringLiteral("1"));
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(ZELK_BOXANSWERER_DIR));
        }
        if (start.holdBoxes)
            env.insert(QStringLiteral("ZELK_BOXANSWERER_HOLD"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(program, QStringList());
    }
    ~Copy() { kill(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Whether the copy ended by itself, with an exit status, within a bound far above its start time.
    bool exits() {
        if (process.waitForFinished(kBoundMs) && process.exitStatus() == QProcess::NormalExit)
            return true;
        kill();
        return false;
    }
    bool kill() {
        if (process.state() == QProcess::NotRunning)
            return false;
        process.kill();
        return process.waitForFinished(kBoundMs) && process.exitStatus() == QProcess::CrashExit;
    }
    // Waits until the running copy holds an flock on the folder; false when it ends or the bound passes.
    bool holdsFolder(const QString& dir);

    static constexpr int kBoundMs = 30000;
    QProcess process;
};

// Whether the process holds an flock on the folder, as the kernel's table of locks says; looking
// there takes no lock, so it cannot stand in the program's way.
bool holdsFlock(qint64 pid, const QString& dir) {
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ":" + QByteArray::number(static_cast<qulonglong>(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // "1: FLOCK  ADVISORY  WRITE 1234 fd:00:5678 0 EOF"
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(4).toLongLong() == pid &&
            fields.at(5).endsWith(inode))
            return true;
    }
    return false;
}

// An X server of the test's own on a display no one else uses, for a copy that must show its box on
// a screen. Without Xvfb on the machine there is none.
class XServer {
public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server takes the first free display and names it on the descriptor given, once it
        // accepts clients.
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1024x768x24")});
        if (QTest::qWaitFor(
                [&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                Copy::kBoundMs) &&
            m_process.canReadLine())
            m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine().trimmed());
    }
    ~XServer() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(Copy::kBoundMs)) {
            m_process.kill();
            m_process.waitForFinished(Copy::kBoundMs);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when no server runs.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The test's own client of an X server, standing for other programs on the same screen: it opens
// plain windows, moves the pointer, and reads the order in which the server stacks the top-level
// windows. No window manager runs, so the server's order is what the screen shows.
class XClient {
public:
    explicit XClient(const QString& display) {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_netWmName = atom("_NET_WM_NAME");
        m_utf8String = atom("UTF8_STRING");
    }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return m_screen && m_netWmName && m_utf8String; }
    QRect screen() const { return QRect(0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels); }

    // A window of this client's, shown at once.
    xcb_window_t openWindow(const QRect& area) {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t background = m_screen->white_pixel;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root,
                          static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                          static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_BACK_PIXEL,
                          &background);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    // Rests the pointer on a window, at a point inside it; the window the pointer is over after.
    xcb_window_t restPointerOn(xcb_window_t window, int x, int y) {
        xcb_warp_pointer(m_connection, XCB_NONE, window, 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        auto* reply =
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_screen->root), nullptr);
        const xcb_window_t under = reply ? reply->child : XCB_NONE;
        std::free(reply);
        return under;
    }

    // The shown top-level window with the title, of whichever client; XCB_NONE when there is none.
    xcb_window_t shownWindowTitled(const QString& title) {
        for (const xcb_window_t window : stackingOrder()) {
            auto* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!shown)
                continue;
            auto* name = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, m_netWmName, m_utf8String, 0, 1024),
                nullptr);
            const QString windowTitle =
                name ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                         xcb_get_property_value_length(name))
                     : QString();
            std::free(name);
            if (windowTitle == title)
                return window;
        }
        return XCB_NONE;
    }

    // Whether the server stacks one top-level window above another.
    bool stacksAbove(xcb_window_t upper, xcb_window_t lower) {
        const QList<xcb_window_t> order = stackingOrder();
        return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
    }

    // While the server is held, it carries out no other client's request.
    void holdServer() { xcb_grab_server(m_connection); }
    void releaseServer() {
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    // The root's children, bottom first.
    QList<xcb_window_t> stackingOrder() {
        auto* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr);
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const QList<xcb_window_t> order(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
        return order;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
};

// How long a box may stay under a window opened over it: far above the quarter second between the
// box's raises.
constexpr int kCoveredBoundMs = 10000;

bool Copy::holdsFolder(const QString& dir) {
    if (!process.waitForStarted(kBoundMs))
        return false;
    return QTest::qWaitFor(
               [&] {
                   return process.state() == QProcess::NotRunning || holdsFlock(process.processId(), dir);
               },
               kBoundMs) &&
           process.state() == QProcess::Running && holdsFlock(process.processId(), dir);
}

} // namespace

class TestProgramFolderLock : public QObject {
    Q_OBJECT

private slots:
    // flock() locks belong to an open description, so a second lock is refused from another
    // process and from another descriptor in the same one; when the first holder ends, in any way,
    // the folder is free for the next.
    void oneHolderAtATime_data() {
        QTest::addColumn<bool>("inThisProcess");
        QTest::addColumn<bool>("killed");
        QTest::newRow("this process, released") << true << false;
        QTest::newRow("another process, ended") << false << false;
        QTest::newRow("another process, killed with SIGKILL") << false << true;
    }

    void oneHolderAtATime() {
        QFETCH(bool, inThisProcess);
        QFETCH(bool, killed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        std::unique_ptr<ProgramFolderLock> ownLock;
        std::unique_ptr<Holder> holder;
        if (inThisProcess) {
            ownLock = std::make_unique<ProgramFolderLock>(dir.path());
            QCOMPARE(ownLock->state(), State::Held);
        } else {
            holder = std::make_unique<Holder>(dir.path());
            QCOMPARE(holder->state(), std::optional<State>(State::Held));
        }

        QCOMPARE(ProgramFolderLock(dir.path()).state(), State::HeldElsewhere);
        // A refused try leaves the holder holding.
        QCOMPARE(ProgramFolderLock(dir.path()).state(), State::HeldElsewhere);

        if (inThisProcess)
            ownLock.reset();
        else if (killed)
            QVERIFY(holder->killWithSigkill());
        else
            QVERIFY(holder->endItself());
        QCOMPARE(ProgramFolderLock(dir.path()).state(), State::Held);
    }

    // A refused copy says where the other runs on stderr and, where there is a screen, in a box with
    // the program's title that no other window covers; on a platform without a screen (offscreen,
    // minimal) no box waits for an answer no one can give. A copy that holds the folder goes on
    // without a word; one that cannot lock it at all goes on with a line on stderr.
    void startDecision_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("reason"); // the system's, on stderr, for a folder not lockable
        QTest::newRow("free folder") << "free"
                                     << "xcb" << int(State::Held) << false << false << "";
        QTest::newRow("free folder, offscreen") << "free"
                                                << "offscreen" << int(State::Held) << false << false << "";
        QTest::newRow("held by another copy") << "held"
                                              << "xcb" << int(State::HeldElsewhere) << true << true << "";
        QTest::newRow("held, wayland") << "held"
                                       << "wayland" << int(State::HeldElsewhere) << true << true << "";
        QTest::newRow("held, offscreen") << "held"
                                         << "offscreen" << int(State::HeldElsewhere) << true << false << "";
        QTest::newRow("held, minimal") << "held"
                                       << "minimal" << int(State::HeldElsewhere) << true << false << "";
        QTest::newRow("missing folder")
            << "missing"
            << "xcb" << int(State::NotLockable) << false << false << qt_error_string(ENOENT);
        QTest::newRow("a file, not a folder")
            << "file"
            << "xcb" << int(State::NotLockable) << false << false << qt_error_string(ENOTDIR);
    }

    void startDecision() {
        QFETCH(QString, situation);
        QFETCH(QString, platform);
        QFETCH(int, state);
        QFETCH(bool, refused);
        QFETCH(bool, box);
        QFETCH(QString, reason);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        QString dir = temporary.path();
        std::unique_ptr<Holder> holder;
        if (situation == "held") {
            holder = std::make_unique<Holder>(dir);
            QCOMPARE(holder->state(), std::optional<State>(State::Held));
        } else if (situation == "missing") {
            dir = temporary.filePath("gone");
        } else if (situation == "file") {
            dir = temporary.filePath("config.txt");
            QFile file(dir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        test::ScriptedPrompts prompts;
        QString said;
        QTextStream err(&said);
        const ProgramFolderLock lock(dir);
        QCOMPARE(int(lock.state()), state);
        QCOMPARE(lock.refusesThisCopy(platform, err), refused);
        QCOMPARE(prompts.count(), box ? 1 : 0);
        if (box) {
            const Prompts::Request& shown = prompts.requests().first();
            QCOMPARE(shown.title, Prompts::programTitle());
            QCOMPARE(shown.buttons, Prompts::Buttons::Ok);
            QCOMPARE(shown.text, ProgramFolderLock::heldElsewhereText(dir));
            QVERIFY(shown.text.contains(" already running from the folder " + dir + "."));
            QVERIFY(shown.aboveOtherWindows);
        }
        if (refused)
            QCOMPARE(said, ProgramFolderLock::heldElsewhereText(dir) + "\n");
        else if (!reason.isEmpty())
            QCOMPARE(said, ProgramFolderLock::notLockableText(dir, reason));
        else
            QCOMPARE(said, QString());
    }

    // The program started a second time in its folder on a platform without a screen says so on
    // stderr and ends at once with its own status, with no box that would wait for an answer (the
    // answerer is loaded, so a box would show on stderr instead of hanging the test); and not a file
    // of the folder is created, changed or removed, not even for a moment.
    void secondCopyOfTheProgram_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("files");
        const QStringList site{"config.txt", "ZELK_GUI.ini", "tbl_config_mb.mdb", "nodeid.txt",
                               "log_2024-03-05_9-7-30.txt"};
        QTest::newRow("the program alone") << "offscreen" << QStringList();
        QTest::newRow("a site's files") << "offscreen" << site;
        QTest::newRow("a site's files, minimal") << "minimal" << site;
    }

    void secondCopyOfTheProgram() {
        QFETCH(QString, platform);
        QFETCH(QStringList, files);
        ProgramFolder folder;
        QVERIFY(folder.ready());
        for (const QString& name : files) {
            QFile file(QDir(folder.dir).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("what the first copy left\r\n") > 0);
        }
        const ProgramFolderLock firstCopy(folder.dir);
        QCOMPARE(firstCopy.state(), State::Held);
        const QStringList before = folderState(folder.dir);

        Copy secondCopy(folder.program, Start{.answerBoxes = true, .platform = platform});
        QVERIFY2(secondCopy.exits(), "the second copy did not end");
        QCOMPARE(secondCopy.process.exitCode(), int(CommandLine::AnotherCopyRunning));
        const QString said = QString::fromLocal8Bit(secondCopy.process.readAllStandardError());
        QVERIFY2(said.contains(ProgramFolderLock::heldElsewhereText(folder.dir) + "\n"), qPrintable(said));
        QVERIFY2(!said.contains("[message box]"), qPrintable(said));
        QCOMPARE(folderState(folder.dir), before);
    }

    // On a screen the refused copy also shows its box, and the box comes back above a window another
    // program opens over it later, as the other copy's splash and port window open while the box
    // waits: on a bare X server too, where nothing but the box itself raises it and nothing happens
    // to a covered box that would make Qt send its raises along, whatever the pointer rests on.
    void secondCopyOnAScreen_data() {
        QTest::addColumn<bool>("pointerOnTheBox");
        QTest::newRow("pointer on the box") << true;
        QTest::newRow("pointer on the other copy's window") << false;
    }

    void secondCopyOnAScreen() {
        QFETCH(bool, pointerOnTheBox);
        XServer server;
        if (server.display().isEmpty())
            QSKIP("no X server (Xvfb) on this machine");
        XClient others(server.display());
        QVERIFY(others.connected());
        ProgramFolder folder;
        QVERIFY(folder.ready());
        const ProgramFolderLock firstCopy(folder.dir);
        QCOMPARE(firstCopy.state(), State::Held);
        const QStringList before = folderState(folder.dir);
        // The first copy's port window, in a corner, away from the box at the screen's centre.
        const xcb_window_t portWindow = others.openWindow(QRect(0, 0, 240, 160));
        if (!pointerOnTheBox)
            QCOMPARE(others.restPointerOn(portWindow, 120, 80), portWindow);

        Copy secondCopy(folder.program, Start{.answerBoxes = true,
                                              .platform = QStringLiteral("xcb"),
                                              .display = server.display(),
                                              .holdBoxes = true});
        xcb_window_t box = XCB_NONE;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         box = others.shownWindowTitled(Prompts::programTitle());
                         return box != XCB_NONE || secondCopy.process.state() == QProcess::NotRunning;
                     },
                     Copy::kBoundMs) &&
                     box != XCB_NONE,
                 "the second copy showed no box");
        if (pointerOnTheBox)
            QCOMPARE(others.restPointerOn(box, 20, 20), box);

        // Opened while the server carries out nothing else, the later window is above the box at first.
        others.holdServer();
        const xcb_window_t cover = others.openWindow(others.screen());
        const bool coveredAtFirst = others.stacksAbove(cover, box);
        others.releaseServer();
        QVERIFY(coveredAtFirst);
        const bool boxCameBack =
            QTest::qWaitFor([&] { return others.stacksAbove(box, cover); }, kCoveredBoundMs);

        secondCopy.process.closeWriteChannel();
        QVERIFY2(secondCopy.exits(), "the second copy did not end");
        const QString said = QString::fromLocal8Bit(secondCopy.process.readAllStandardError());
        QVERIFY2(boxCameBack, "the box stayed under the later window");
        QCOMPARE(secondCopy.process.exitCode(), int(CommandLine::AnotherCopyRunning));
        const QString refusal = ProgramFolderLock::heldElsewhereText(folder.dir) + "\n";
        const QString shownBox = "[message box]\n" + Prompts::programTitle() + "\n" + refusal;
        // Qt may warn between the lines, so each is looked for whole: stderr first, then the box.
        QVERIFY2(said.contains(refusal) && said.contains(shownBox), qPrintable(said));
        QVERIFY2(said.indexOf(refusal) < said.indexOf(shownBox), qPrintable(said));
        QCOMPARE(said.count("[message box]"), 1);
        QCOMPARE(folderState(folder.dir), before);
    }

    // The running program holds its folder, so a second copy is refused; killed, it leaves the folder
    // free, and the next copy takes it.
    void killedProgramLeavesItsFolderFree() {
        ProgramFolder folder;
        QVERIFY(folder.ready());

        Copy firstCopy(folder.program, false);
        QVERIFY(firstCopy.holdsFolder(folder.dir));

        Copy secondCopy(folder.program, true);
        QVERIFY2(secondCopy.exits(), "the second copy did not end");
        QCOMPARE(secondCopy.process.exitCode(), int(CommandLine::AnotherCopyRunning));

        QVERIFY(firstCopy.kill());
        Copy thirdCopy(folder.program, false);
        QVERIFY(thirdCopy.holdsFolder(folder.dir));
    }

    // A write past the file-size limit must fail as on a full disk, not end the program mid-line:
    // the running program ignores SIGXFSZ of its own accord. Ignored signals pass to a started
    // program, so this test's own disposition is the default while the copy starts.
    void runningProgramIgnoresTheFileSizeSignal() {
        ProgramFolder folder;
        QVERIFY(folder.ready());
        const auto previous = std::signal(SIGXFSZ, SIG_DFL);
        Copy copy(folder.program, false);
        std::signal(SIGXFSZ, previous);
        QVERIFY(copy.holdsFolder(folder.dir));

        QFile status(QStringLiteral("/proc/%1/status").arg(copy.process.processId()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        QByteArray ignored;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigIgn:"))
                ignored = line.mid(7).trimmed();
        bool ok = false;
        const qulonglong mask = ignored.toULongLong(&ok, 16);
        QVERIFY2(ok, ignored.constData());
        QVERIFY((mask >> (SIGXFSZ - 1)) & 1);
    }
};

int main(int argc, char* argv[]) {
    const QByteArray heldFolder = qgetenv(kHoldFolder);
    if (!heldFolder.isEmpty())
        return holdFolder(QString::fromLocal8Bit(heldFolder));
    QCoreApplication app(argc, argv);
    TestProgramFolderLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programfolderlock.moc"
