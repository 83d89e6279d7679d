#include "platform/FileSizeSignal.h"
#include "platform/TextFile.h"
#include "support/FileNames.h"
#include "support/FileSizeLimit.h"
#include "support/PipeReport.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelk;

class TestTextFile : public QObject {
    Q_OBJECT

    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void codePage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "R404A 12.30" << QByteArray("R404A 12.30");
        QTest::newRow("degree sign") << QString::fromUtf8("ºF °C")
                                     << QByteArray("\xBA"
                                                   "F \xB0"
                                                   "C");
        QTest::newRow("euro and dashes") << QString::fromUtf8("€–—") << QByteArray("\x80\x96\x97");
        QTest::newRow("outside the code page") << QString::fromUtf8("Ω") << QByteArray("?");
        QTest::newRow("unassigned bytes round-trip")
            << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D");
    }
    void codePage() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextFile::encode(text), bytes);
        if (!bytes.contains('?'))
            QCOMPARE(TextFile::decode(bytes), text);
    }

    void linesEndInCrLfWithoutBom() {
        test::TestEnv env;
        const QString path = env.file("out.txt");
        QVERIFY(TextFile::writeLines(path, {QString::fromUtf8("a º"), "b"}));
        QVERIFY(TextFile::appendLines(path, {"c"}));
        QVERIFY(TextFile::append(path, "d"));
        QCOMPARE(bytesOf(path), QByteArray("a \xBA\r\nb\r\nc\r\nd"));
        QVERIFY(TextFile::write(path, "x"));
        QCOMPARE(bytesOf(path), QByteArray("x"));
    }

    void readingLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lf and cr") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        QTest::newRow("zero bytes") << QByteArray() << QStringList{};
    }
    void readingLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        test::TestEnv env;
        const QString path = env.file("in.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(*TextFile::readLines(path), lines);
        const FileRead<std::optional<QString>> first = TextFile::readFirstLine(path);
        QVERIFY(first.ok());
        QCOMPARE(first->has_value(), !lines.isEmpty());
        if (*first)
            QCOMPARE(**first, lines.first());
    }

    // A full disk takes what fits of an append and refuses the rest. The file is cut back to what
    // it held before, so the next append starts on a line of its own, and a file the append would
    // have created is not left behind.
    void appendOnAFullDisk_data() {
        QTest::addColumn<QByteArray>("before"); // "<none>": no file
        QTest::addColumn<int>("room");          // bytes the disk takes beyond the file's size
        QTest::newRow("part of the lines fits") << QByteArray("a\r\nb\r\n") << 5;
        QTest::newRow("one byte fits") << QByteArray("a\r\n") << 1;
        QTest::newRow("nothing fits") << QByteArray("a\r\n") << 0;
        QTest::newRow("empty file") << QByteArray() << 3;
        QTest::newRow("new file, part fits") << QByteArray("<none>") << 4;
        QTest::newRow("new file, nothing fits") << QByteArray("<none>") << 0;
    }
    void appendOnAFullDisk() {
        QFETCH(QByteArray, before);
        QFETCH(int, room);
        test::TestEnv env;
        const QString path = env.file("log.csv");
        const bool existed = before != "<none>";
        if (existed)
            QVERIFY(test::writeBytes(path, before));
        const QStringList lines{"first line", "second line"};

        FileStatus appended;
        {
            test::FileSizeLimit full(static_cast<rlim_t>((existed ? before.size() : 0) + room));
            appended = TextFile::appendLines(path, lines);
        }

        QVERIFY(!appended);
        QCOMPARE(appended.failure().reason, qt_error_string(EFBIG));
        QCOMPARE(QFile::exists(path), existed);
        if (existed)
            QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden),
                 existed ? QStringList{"log.csv"} : QStringList{});

        // With room again the lines follow what was there, whole.
        QVERIFY(TextFile::appendLines(path, lines));
        QCOMPARE(bytesOf(path), (existed ? before : QByteArray()) + "first line\r\nsecond line\r\n");
    }

    // A process starts with the file-size signal at its default, which ends it at the first write
    // past its limit. A child starts so and does what the program does first thing, then appends past
    // a limit: it lives on to say why the append failed, as a program reports a full disk.
    void writesPastTheSizeLimitDoNotEndTheProgram() {
        test::TestEnv env;
        const QString path = env.file("log.csv");
        int report[2];
        QCOMPARE(::pipe2(report, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            // Ended by the signal, the child would leave a core file wherever the system puts them.
            const rlimit noCoreFile{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCoreFile);
            std::signal(SIGXFSZ, SIG_DFL);
            ignoreFileSizeSignal();
            const test::FileSizeLimit full(4);
            const QByteArray reason =
                TextFile::appendLines(path, {"first line", "second line"}).failure().reason.toUtf8();
            const bool told =
                ::write(report[1], reason.constData(), static_cast<size_t>(reason.size())) == reason.size();
            // _exit: the child must not run the test program's exit handlers nor flush its buffers.
            ::_exit(told ? 0 : 1);
        }
        ::close(report[1]);
        const QByteArray reason = test::readReport(report[0]);
        QVERIFY(child > 0);
        int status = 0;
        pid_t waited = -1;
        do
            waited = ::waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        QCOMPARE(waited, child);
        QVERIFY2(!WIFSIGNALED(status),
                 qPrintable("ended by " + QString::fromLocal8Bit(::strsignal(WTERMSIG(status)))));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(QString::fromUtf8(reason), qt_error_string(EFBIG));
    }

    // Whatever the path names but a regular file is refused at once, by every read and append, and
    // left as it is: a named pipe would hold the program until another program writes to it, and a
    // device would be read until memory runs out.
    void specialFileIsRefused_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileIsRefused() {
        QFETCH(test::Special, special);
        QFETCH(FileType, type);
        QFETCH(QString, what);
        test::TestEnv env;
        const QString path = env.file("file.txt");
        QVERIFY(test::makeSpecial(special, path));
        const QByteArray before = test::folderState(env.dir());

        const auto refused = [&](const FileFailure& failure, const char* operation) {
            if (failure.kind == FileFailure::Kind::None)
                qWarning("%s did not fail", operation);
            return failure.kind == FileFailure::Kind::NotRegularFile && failure.type == type &&
                   failure.reason == "Is " + what + ", not a regular file";
        };
        QVERIFY(refused(TextFile::readAll(path).failure(), "readAll"));
        QVERIFY(refused(TextFile::readLines(path).failure(), "readLines"));
        QVERIFY(refused(TextFile::readFirstLine(path).failure(), "readFirstLine"));
        QVERIFY(refused(TextFile::readStart(path, 100).failure(), "readStart"));
        QVERIFY(refused(TextFile::append(path, "x").failure(), "append"));
        QVERIFY(refused(TextFile::appendLines(path, {"x"}).failure(), "appendLines"));
        // A file replaced whole is never renamed over what is not a file: through a link, over the
        // device itself.
        QVERIFY(refused(TextFile::write(path, "x").failure(), "write"));
        QVERIFY(refused(TextFile::writeLines(path, {"x"}).failure(), "writeLines"));
        QCOMPARE(test::folderState(env.dir()), before);
    }

    // A file replaced whole through a link is the file the link names, as the reads take it; the link
    // stays a link. A link to nothing gets its file.
    void writeThroughALink() {
        test::TestEnv env;
        const QString target = env.file("target.txt");
        const QString link = env.file("link.txt");
        QVERIFY(test::writeBytes(target, "old"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(TextFile::write(link, "new").ok());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(bytesOf(target), QByteArray("new"));

        const QString dangling = env.file("dangling.txt");
        const QString named = env.file("named.txt");
        QVERIFY(QFile::link(named, dangling));
        QVERIFY(TextFile::writeLines(dangling, {"1"}).ok());
        QCOMPARE(QFileInfo(dangling).symLinkTarget(), named);
        QCOMPARE(bytesOf(named), QByteArray("1\r\n"));
    }

    // A read takes at most its limit and one byte, so a file of any size is refused as too large at
    // the cost of the limit; only the start of a file, or a first line ending within the limit, is
    // taken from a larger one.
    void readsStopPastTheirLimit_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<qint64>("size"); // the file, zeros after its start
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("whole");        // readAll and readLines take it
        QTest::addColumn<QString>("firstLine"); // "<none>": refused
        const qint64 huge = qint64(64) * 1024 * 1024 * 1024;
        QTest::newRow("at the limit")
            << QByteArray("7\r\n") << qint64(1000) << qint64(1000) << true << QString("7");
        QTest::newRow("one byte over")
            << QByteArray("7\r\n") << qint64(1001) << qint64(1000) << false << QString("7");
        QTest::newRow("64 GiB, line end first")
            << QByteArray("7\r\n") << huge << TextFile::kReadLimit << false << QString("7");
        QTest::newRow("64 GiB, no line end")
            << QByteArray("7") << huge << TextFile::kReadLimit << false << QString("<none>");
        QTest::newRow("line end at the limit") << QByteArray(999, 'x') + "\n"
                                               << qint64(2000) << qint64(999) << false << QString(999, 'x');
        QTest::newRow("line end past the limit") << QByteArray(1000, 'x') + "\n"
                                                 << qint64(2000) << qint64(999) << false << QString("<none>");
    }
    void readsStopPastTheirLimit() {
        QFETCH(QByteArray, start);
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, whole);
        QFETCH(QString, firstLine);
        test::TestEnv env;
        const QString path = env.file("big.txt");
        QVERIFY(test::writeBytes(path, start));
        QVERIFY(QFile::resize(path, size)); // sparse: no disk is filled

        const FileRead<QString> all = TextFile::readAll(path, limit);
        QCOMPARE(all.ok(), whole);
        if (all) {
            QCOMPARE(all->size(), size);
        } else {
            QCOMPARE(all.failure().kind, FileFailure::Kind::TooLarge);
            QCOMPARE(all.failure().size, size);
        }
        QCOMPARE(TextFile::readLines(path, limit).ok(), whole);

        const FileRead<std::optional<QString>> first = TextFile::readFirstLine(path, limit);
        QCOMPARE(first ? first->value_or("<none>") : QString("<none>"), firstLine);
        if (!first)
            QCOMPARE(first.failure().kind, FileFailure::Kind::TooLarge);

        const FileRead<QByteArray> head = TextFile::readStart(path, 500);
        QVERIFY(head.ok());
        QCOMPARE(*head, (start + QByteArray(500, '\0')).left(500));
    }

    // A file of any name the file system takes is replaced: the new file written beside it takes a
    // name that fits the folder, counted in bytes of the encoded name. New or replacing an existing
    // file (whose permissions stay), nothing is left beside it, and a write that fails gives the
    // system's reason and leaves the old file whole.
    void replacesNamesOfAnyLength_data() {
        QTest::addColumn<int>("bytes");   // of the name; 0: the longest the folder takes
        QTest::addColumn<bool>("wide");   // of two-byte characters
        QTest::addColumn<qint64>("room"); // bytes a file may grow to while it is written; -1: no limit
        QTest::newRow("1 byte") << 1 << false << qint64(-1);
        QTest::newRow("200 bytes") << 200 << false << qint64(-1);
        QTest::newRow("250 bytes") << 250 << false << qint64(-1);
        QTest::newRow("the longest") << 0 << false << qint64(-1);
        QTest::newRow("the longest, of two-byte characters") << 0 << true << qint64(-1);
        QTest::newRow("the longest, disk full") << 0 << false << qint64(0);
    }
    void replacesNamesOfAnyLength() {
        QFETCH(int, bytes);
        QFETCH(bool, wide);
        QFETCH(qint64, room);
        test::TestEnv env;
        const QString name = test::nameOfBytes(bytes > 0 ? bytes : test::longestName(env.dir()), wide);
        QCOMPARE(QFile::encodeName(name).size(), bytes > 0 ? bytes : test::longestName(env.dir()));
        const QString path = env.file(name);
        const auto write = [&path, room](const QString& text) {
            std::optional<test::FileSizeLimit> full;
            if (room >= 0)
                full.emplace(static_cast<rlim_t>(room));
            return TextFile::write(path, text);
        };
        const auto entries = [&env] {
            return QDir(env.dir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        };
        const bool fits = room < 0;

        FileStatus written = write("first");
        QVERIFY2(written.ok() == fits, qPrintable(written.failure().reason));
        if (!fits) {
            QCOMPARE(written.failure().reason, qt_error_string(EFBIG));
            QCOMPARE(entries(), QStringList{});
            QVERIFY(TextFile::write(path, "first"));
        }
        QCOMPARE(bytesOf(path), QByteArray("first"));
        QCOMPARE(entries(), QStringList{name});

        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
        written = write("second");
        QVERIFY2(written.ok() == fits, qPrintable(written.failure().reason));
        if (!fits)
            QCOMPARE(written.failure().reason, qt_error_string(EFBIG));
        QCOMPARE(bytesOf(path), QByteArray(fits ? "second" : "first"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
        QCOMPARE(entries(), QStringList{name});
    }

    // Only a path that leads nowhere is a missing file; a folder on the way that may not be searched
    // is the system's refusal, with its reason, and a whole-file write there fails with it too.
    void missingOrRefused_data() {
        QTest::addColumn<QString>("path"); // in the test's folder
        QTest::addColumn<int>("kind");     // FileFailure::Kind
        QTest::addColumn<int>("error");
        QTest::newRow("nothing there") << "none.txt" << int(FileFailure::Kind::Missing) << ENOENT;
        QTest::newRow("no such folder") << "no/such/file.txt" << int(FileFailure::Kind::Missing) << ENOENT;
        QTest::newRow("under a file") << "file.txt/x.txt" << int(FileFailure::Kind::Missing) << ENOTDIR;
        QTest::newRow("folder not searchable")
            << "closed/file.txt" << int(FileFailure::Kind::Other) << EACCES;
    }
    void missingOrRefused() {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(int, error);
        test::TestEnv env;
        QVERIFY(test::writeBytes(env.file("file.txt"), "1"));
        QVERIFY(QDir(env.dir()).mkdir("closed"));
        QVERIFY(test::writeBytes(env.file("closed/file.txt"), "1"));
        const QString closed = env.file("closed");
        QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Root searches any folder: the test's folder is handed to the user the step runs as.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(env.dir()).constData(), test::kUnprivilegedUid,
                             test::kUnprivilegedGid),
                     0);
        const QString full = env.file(path);
        const bool refused = kind == int(FileFailure::Kind::Other);
        const int outcome = test::asUnprivilegedUser([&full, kind, error, refused] {
            const FileRead<QStringList> read = TextFile::readLines(full);
            if (read || int(read.failure().kind) != kind || read.failure().error != error ||
                read.failure().reason != qt_error_string(error))
                return 1;
            const FileStatus written = TextFile::write(full, "x");
            if (refused && (written || written.failure().reason != qt_error_string(error)))
                return 2;
            return 0;
        });
        QFile::setPermissions(closed,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(outcome, 0);
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
