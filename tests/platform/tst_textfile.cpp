#include "platform/FileSizeSignal.h"
#include "platform/TextFile.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <csignal>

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
        const std::optional<QString> first = TextFile::readFirstLine(path);
        QCOMPARE(first.has_value(), !lines.isEmpty());
        if (first)
            QCOMPARE(*first, lines.first());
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

        bool appended = false;
        {
            test::FileSizeLimit full(static_cast<rlim_t>((existed ? before.size() : 0) + room));
            appended = TextFile::appendLines(path, lines);
        }

        QVERIFY(!appended);
        QCOMPARE(TextFile::lastError(), qt_error_string(EFBIG));
        QCOMPARE(QFile::exists(path), existed);
        if (existed)
            QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden),
                 existed ? QStringList{"log.csv"} : QStringList{});

        // With room again the lines follow what was there, whole.
        QVERIFY(TextFile::appendLines(path, lines));
        QCOMPARE(bytesOf(path), (existed ? before : QByteArray()) + "first line\r\nsecond line\r\n");
    }

    // The program's own setting, which the test environment makes as the program does, is what lets
    // the writes under a size limit above fail rather than end the test program.
    void writesPastTheSizeLimitDoNotEndTheProgram() {
        std::signal(SIGXFSZ, SIG_DFL); // as a process starts
        ignoreFileSizeSignal();
        struct sigaction now {};
        QCOMPARE(sigaction(SIGXFSZ, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_IGN);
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

        const auto refused = [&](bool failed, const char* operation) {
            if (!failed)
                qWarning("%s did not fail", operation);
            return failed && TextFile::lastFailure() == TextFile::Failure::NotRegularFile &&
                   TextFile::lastFileType() == type &&
                   TextFile::lastError() == "Is " + what + ", not a regular file";
        };
        QVERIFY(refused(!TextFile::readAll(path), "readAll"));
        QVERIFY(refused(!TextFile::readLines(path), "readLines"));
        QVERIFY(refused(!TextFile::readFirstLine(path), "readFirstLine"));
        QVERIFY(refused(!TextFile::readStart(path, 100), "readStart"));
        QVERIFY(refused(!TextFile::append(path, "x"), "append"));
        QVERIFY(refused(!TextFile::appendLines(path, {"x"}), "appendLines"));
        QCOMPARE(test::folderState(env.dir()), before);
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

        const std::optional<QString> all = TextFile::readAll(path, limit);
        QCOMPARE(all.has_value(), whole);
        if (all)
            QCOMPARE(all->size(), size);
        else
            QCOMPARE(TextFile::lastFailure(), TextFile::Failure::TooLarge);
        QCOMPARE(TextFile::readLines(path, limit).has_value(), whole);

        const std::optional<QString> first = TextFile::readFirstLine(path, limit);
        QCOMPARE(first.value_or("<none>"), firstLine);
        if (!first)
            QCOMPARE(TextFile::lastFailure(), TextFile::Failure::TooLarge);

        const std::optional<QByteArray> head = TextFile::readStart(path, 500);
        QVERIFY(head.has_value());
        QCOMPARE(*head, (start + QByteArray(500, '\0')).left(500));
    }

    void missingFile() {
        test::TestEnv env;
        QVERIFY(!TextFile::exists(env.file("none.txt")));
        QVERIFY(!TextFile::readLines(env.file("none.txt")).has_value());
        QCOMPARE(TextFile::lastFailure(), TextFile::Failure::Missing);
        QVERIFY(!TextFile::write(env.file("no/such/folder.txt"), "x"));
        QVERIFY(!TextFile::lastError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
