#include "platform/FileMove.h"
#include "platform/FileSizeSignal.h"
#include "support/FileNames.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace zelk;
using test::fileBytes;
using test::writeBytes;

namespace {

// A survey log's worth of bytes, more than one read of the copy.
QByteArray logBytes() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < 100 * 1024; ++i)
        bytes += QByteArray::number(i).rightJustified(3, '0') + QByteArray(200, ' ') + "\r\n";
    return bytes;
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class TestFileMove : public QObject {
    Q_OBJECT

    QTemporaryDir here;
    // A folder on another file system than `here`, for the moves that must copy.
    std::unique_ptr<QTemporaryDir> elsewhere;

    void needElsewhere() {
        if (!elsewhere)
            QSKIP("no second file system (a tmpfs at /dev/shm) to move a file to");
    }

private slots:
    void initTestCase() {
        // As the program does, so a write past the size limit fails instead of ending the test.
        ignoreFileSizeSignal();
        QVERIFY(here.isValid());
        auto other = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zelk-filemove-XXXXXX"));
        if (other->isValid() && statOf(other->path()).st_dev != statOf(here.path()).st_dev)
            elsewhere = std::move(other);
    }

    void cleanup() {
        for (const QString& folder : {here.path(), elsewhere ? elsewhere->path() : QString()}) {
            if (folder.isEmpty())
                continue;
            QDir dir(folder);
            for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden))
                dir.remove(name);
        }
    }

    // Within one file system the file itself moves: the same inode under the new name.
    void withinOneFileSystemIsARename() {
        const QString from = here.filePath("log.txt");
        const QString to = here.filePath("kept.txt");
        QVERIFY(writeBytes(from, logBytes()));
        const ino_t inode = statOf(from).st_ino;
        const FileStatus moved = moveFile(from, to);
        QVERIFY2(moved, qPrintable(moved.failure().reason));
        QVERIFY(!QFile::exists(from));
        QCOMPARE(fileBytes(to), logBytes());
        QCOMPARE(statOf(to).st_ino, inode);
    }

    // A copy that does not fit is never taken for the file: the source stays whole, nothing is left
    // at the target or beside it, and the reason is the system's. A copy that fits replaces the
    // source, mode included. The copy is written beside the target under a name that fits the folder
    // whatever the target's name is, counted in bytes of the encoded name.
    void acrossFileSystems_data() {
        QTest::addColumn<qint64>("room"); // bytes a file may grow to; -1: no limit
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("name"); // the target's
        const qint64 size = logBytes().size();
        const QString kept = QStringLiteral("kept.txt");
        QTest::newRow("room enough") << qint64(-1) << true << kept;
        QTest::newRow("room for exactly the file") << size << true << kept;
        QTest::newRow("disk full from the start") << qint64(0) << false << kept;
        QTest::newRow("disk full after the first read") << qint64(64 * 1024) << false << kept;
        QTest::newRow("one byte short") << size - 1 << false << kept;
        const int longest = elsewhere ? test::longestName(elsewhere->path()) : NAME_MAX;
        QTest::newRow("name of 1 byte") << qint64(-1) << true << test::nameOfBytes(1);
        QTest::newRow("name of 200 bytes") << qint64(-1) << true << test::nameOfBytes(200);
        QTest::newRow("name of 250 bytes") << qint64(-1) << true << test::nameOfBytes(250);
        QTest::newRow("the longest name") << qint64(-1) << true << test::nameOfBytes(longest);
        QTest::newRow("the longest name, of two-byte characters")
            << qint64(-1) << true << test::nameOfBytes(longest, true);
        QTest::newRow("the longest name, disk full")
            << qint64(64 * 1024) << false << test::nameOfBytes(longest);
    }
    void acrossFileSystems() {
        QFETCH(qint64, room);
        QFETCH(bool, moved);
        QFETCH(QString, name);
        needElsewhere();
        const QString from = here.filePath("log.txt");
        const QString to = elsewhere->filePath(name);
        QVERIFY(writeBytes(from, logBytes()));
        QVERIFY(QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

        FileStatus result;
        {
            std::optional<test::FileSizeLimit> full;
            if (room >= 0)
                full.emplace(rlim_t(room));
            result = moveFile(from, to);
        }
        QVERIFY2(result.ok() == moved, qPrintable(result.failure().reason));
        if (moved) {
            QVERIFY(!QFile::exists(from));
            QCOMPARE(fileBytes(to), logBytes());
            QCOMPARE(statOf(to).st_mode & 0777, mode_t(0640));
        } else {
            QCOMPARE(result.failure().reason, reasonOf(EFBIG));
            QCOMPARE(fileBytes(from), logBytes());
            QVERIFY(!QFile::exists(to));
        }
        QCOMPARE(QDir(elsewhere->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 moved ? QStringList{name} : QStringList{});
    }

    // A file at the target stays as it is, whether the move renames or copies.
    void existingTargetIsNeverReplaced_data() {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("same file system") << false;
        QTest::newRow("other file system") << true;
    }
    void existingTargetIsNeverReplaced() {
        QFETCH(bool, otherFileSystem);
        if (otherFileSystem)
            needElsewhere();
        const QString from = here.filePath("log.txt");
        const QString to = (otherFileSystem ? elsewhere->path() : here.path()) + "/kept.txt";
        QVERIFY(writeBytes(from, logBytes()));
        QVERIFY(writeBytes(to, "precious\r\n"));
        const FileStatus moved = moveFile(from, to);
        QVERIFY(!moved);
        QCOMPARE(moved.failure().reason, reasonOf(EEXIST));
        QCOMPARE(fileBytes(from), logBytes());
        QCOMPARE(fileBytes(to), QByteArray("precious\r\n"));
        QCOMPARE(QDir(QFileInfo(to).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 otherFileSystem ? QStringList{"kept.txt"} : QStringList({"kept.txt", "log.txt"}));
    }

    // Only a regular file is moved: a named pipe or a device in the source's place is refused for
    // what it is, rather than renamed to the target as if it were the file (or, across file
    // systems, read until someone writes to it), and stays where it is.
    void specialSourceIsNotMoved_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialSourceIsNotMoved() {
        QFETCH(test::Special, special);
        QFETCH(FileType, type);
        QFETCH(QString, what);
        for (const bool otherFileSystem : {false, true}) {
            if (otherFileSystem && !elsewhere)
                continue;
            const QString from = here.filePath("log.txt");
            const QString to = (otherFileSystem ? elsewhere->path() : here.path()) + "/kept.txt";
            QVERIFY(test::makeSpecial(special, from));
            const QByteArray before = test::entryState(from);
            const FileStatus moved = moveFile(from, to);
            QVERIFY(!moved);
            QCOMPARE(moved.failure().kind, FileFailure::Kind::NotRegularFile);
            QCOMPARE(moved.failure().type, type);
            QCOMPARE(moved.failure().reason, "Is " + what + ", not a regular file");
            QCOMPARE(test::entryState(from), before);
            QCOMPARE(test::entryState(to), QByteArray("nothing"));
            QDir(from).removeRecursively();
            QFile::remove(from);
            QFile::remove(from + ".fifo");
        }
    }

    void missingSourceOrFolder_data() {
        QTest::addColumn<bool>("sourceThere");
        QTest::addColumn<QString>("target");
        QTest::newRow("no source") << false << "kept.txt";
        QTest::newRow("no target folder") << true << "no-such-folder/kept.txt";
    }
    void missingSourceOrFolder() {
        QFETCH(bool, sourceThere);
        QFETCH(QString, target);
        const QString from = here.filePath("log.txt");
        if (sourceThere)
            QVERIFY(writeBytes(from, logBytes()));
        const FileStatus moved = moveFile(from, here.filePath(target));
        QVERIFY(!moved);
        QCOMPARE(moved.failure().reason, reasonOf(ENOENT));
        QCOMPARE(fileBytes(from), sourceThere ? logBytes() : QByteArray("<missing>"));
    }
};

QTEST_MAIN(TestFileMove)
#include "tst_filemove.moc"
