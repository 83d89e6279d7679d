#include "platform/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace zelk;

namespace {

const QString kFactoryHash = Settings::hashCode(QStringLiteral("factory"), QStringLiteral("5eed"));

// Where the stored hash stands in an expected file.
const QByteArray kHash = QByteArrayLiteral("{hash}");

// The hash that fills every {hash} of expected so that it reads as actual, or nothing when no hash
// does.
std::optional<QByteArray> hashIn(const QByteArray& actual, const QByteArray& expected) {
    const qsizetype count = expected.count(kHash);
    const qsizetype hashBytes = actual.size() - (expected.size() - count * kHash.size());
    if (count == 0 || hashBytes <= 0 || hashBytes % count != 0)
        return std::nullopt;
    const QByteArray hash = actual.mid(expected.indexOf(kHash), hashBytes / count);
    QByteArray filled = expected;
    filled.replace(kHash, hash);
    if (filled != actual)
        return std::nullopt;
    return hash;
}

// A file with a site's notes, a broken section header and a stray line, as a technician leaves it.
const QByteArray kSiteFile = "; Site 4, cold store\r\n"
                             "[Ports]\r\n"
                             "COM 2 = /dev/ttyUSB0 ; the adapter in the cabinet\r\n"
                             "COM1=/dev/serial/by-id/usb-FTDI%20A1\r\n"
                             "\xff\xfe stray\r\n"
                             "[Registers\r\n"
                             "Register67Locked=0x5A5A\r\n";

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void storedByItsLineAlone_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("no file") << "Bootloader" << false << QByteArray()
                                 << QByteArray("[Access]\nBootloader={hash}\n");
        QTest::newRow("empty file") << "Bootloader" << true << QByteArray()
                                    << QByteArray("[Access]\nBootloader={hash}\n");
        QTest::newRow("section added after notes, CR LF kept")
            << "Bootloader" << true << kSiteFile << kSiteFile + "\r\n[Access]\r\nBootloader={hash}\r\n";
        QTest::newRow("section added, file ends with a blank line")
            << "Advanced" << true << QByteArray("[Ports]\nCOM1=/dev/x\n\n")
            << QByteArray("[Ports]\nCOM1=/dev/x\n\n[Access]\nAdvanced={hash}\n");
        QTest::newRow("section added, no final line end")
            << "Advanced" << true << QByteArray("[Ports]\r\nCOM1=/dev/x")
            << QByteArray("[Ports]\r\nCOM1=/dev/x\r\n\r\n[Access]\r\nAdvanced={hash}");
        QTest::newRow("the key's line replaced, its neighbours kept")
            << "Bootloader" << true
            << QByteArray(
                   "[Access]\nAdvanced=a$1\n  Bootloader = 1234 ; typed by hand\nFactoryDiagnostics=x\n\n"
                   "[Ports]\nCOM1=/dev/x\n")
            << QByteArray("[Access]\nAdvanced=a$1\nBootloader={hash}\nFactoryDiagnostics=x\n\n"
                          "[Ports]\nCOM1=/dev/x\n");
        QTest::newRow("added after the section's last entry, before a note of the next")
            << "Bootloader" << true
            << QByteArray(
                   "[Access]\r\nAdvanced=a$1\r\n\r\n; the ports of site 4\r\n[Ports]\r\nCOM1=/dev/x\r\n")
            << QByteArray(
                   "[Access]\r\nAdvanced=a$1\r\nBootloader={hash}\r\n\r\n; the ports of site 4\r\n[Ports]\r\n"
                   "COM1=/dev/x\r\n");
        QTest::newRow("added in the section, no final line end")
            << "Bootloader" << true << QByteArray("[Access]\nAdvanced=a$1")
            << QByteArray("[Access]\nAdvanced=a$1\nBootloader={hash}");
        QTest::newRow("section of its header alone") << "Bootloader" << true << QByteArray("[Access]\r\n")
                                                     << QByteArray("[Access]\r\nBootloader={hash}\r\n");
        QTest::newRow("header without its bracket still opens the section")
            << "Bootloader" << true << QByteArray("[Access\r\nAdvanced=a$1\r\n[Ports]\r\nCOM1=/dev/x\r\n")
            << QByteArray("[Access\r\nAdvanced=a$1\r\nBootloader={hash}\r\n[Ports]\r\nCOM1=/dev/x\r\n");
        QTest::newRow("header with blanks and a comment")
            << "Bootloader" << true << QByteArray("  [ Access ]  ; codes\nAdvanced=a$1\n")
            << QByteArray("  [ Access ]  ; codes\nAdvanced=a$1\nBootloader={hash}\n");
        QTest::newRow("stray line in the section")
            << "Bootloader" << true << QByteArray("[Access]\nAdvanced=a$1\n\x01\xff garbage\n")
            << QByteArray("[Access]\nAdvanced=a$1\n\x01\xff garbage\nBootloader={hash}\n");
        QTest::newRow("key twice, each line replaced")
            << "Bootloader" << true
            << QByteArray("[Access]\nBootloader=a\n[Ports]\nCOM1=x\n[Access]\nBootloader=b\n")
            << QByteArray("[Access]\nBootloader={hash}\n[Ports]\nCOM1=x\n[Access]\nBootloader={hash}\n");
        QTest::newRow("other case, other key and section")
            << "Bootloader" << true << QByteArray("[access]\nBootloader=a\n[Access]\nbootloader=b\n")
            << QByteArray("[access]\nBootloader=a\n[Access]\nbootloader=b\nBootloader={hash}\n");
        QTest::newRow("the same key in another section untouched")
            << "Bootloader" << true << QByteArray("[Ports]\nBootloader=x\n")
            << QByteArray("[Ports]\nBootloader=x\n\n[Access]\nBootloader={hash}\n");
        QTest::newRow("lone CR line ends")
            << "Bootloader" << true << QByteArray("[Access]\rAdvanced=a$1\r[Ports]\rCOM1=/dev/x\r")
            << QByteArray("[Access]\rAdvanced=a$1\rBootloader={hash}\r[Ports]\rCOM1=/dev/x\r");
        QTest::newRow("byte-order mark")
            << "Bootloader" << true << QByteArray("\xEF\xBB\xBF[Access]\nAdvanced=a$1\n")
            << QByteArray("\xEF\xBB\xBF[Access]\nAdvanced=a$1\nBootloader={hash}\n");
    }
    void storedByItsLineAlone() {
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        test::TestEnv env;
        if (present)
            QVERIFY(test::writeBytes(Settings::filePath(), before));

        QCOMPARE(Settings::storeAccessCode(key, "site-42").outcome, Settings::CodeStore::Stored);

        const QByteArray bytes = test::fileBytes(Settings::filePath());
        const std::optional<QByteArray> hash = hashIn(bytes, after);
        QVERIFY2(hash, bytes.constData());
        QVERIFY2(Settings::isCodeHash(QString::fromLatin1(*hash)), hash->constData());
        QVERIFY(Settings::checkAccessCode(key, "site-42", kFactoryHash));
        QVERIFY(!Settings::checkAccessCode(key, "factory", kFactoryHash));
        QCOMPARE(QDir(env.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"ZELK_GUI.ini"});
    }

    void notesStillReadAfterAStore() {
        test::TestEnv env;
        QVERIFY(test::writeBytes(Settings::filePath(), kSiteFile + "[Access]\r\nAdvanced=x\r\n"));
        QCOMPARE(Settings::storeAccessCode("Advanced", "site-42").outcome, Settings::CodeStore::Stored);
        QCOMPARE(Settings::portPath(1), QString("/dev/serial/by-id/usb-FTDI%20A1"));
        QCOMPARE(Settings::registerEntry("Register67Locked"), std::optional<QString>("0x5A5A"));
        QVERIFY(Settings::checkAccessCode("Advanced", "site-42", kFactoryHash));
    }

    void lineThatRunsOnLeavesTheFile_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("before");

        QTest::newRow("open quote above the section")
            << "Bootloader" << QByteArray("[Ports]\nCOM1=\"/dev/x\n[Access]\nAdvanced=a$1\n");
        QTest::newRow("open quote above where the section goes")
            << "Bootloader" << QByteArray("[Ports]\r\nCOM1=\"/dev/x\r\nCOM2=/dev/y\r\n");
        QTest::newRow("backslash at the end of the line the entry follows")
            << "Bootloader" << QByteArray("[Access]\nAdvanced=a$1\\");
        QTest::newRow("the key's own line takes in the next")
            << "Bootloader" << QByteArray("[Access]\nBootloader=\"1234\nAdvanced=a$1\n");
    }
    void lineThatRunsOnLeavesTheFile() {
        QFETCH(QString, key);
        QFETCH(QByteArray, before);
        test::TestEnv env;
        QVERIFY(test::writeBytes(Settings::filePath(), before));

        QCOMPARE(Settings::storeAccessCode(key, "site-42").outcome, Settings::CodeStore::RunsOn);

        QCOMPARE(test::fileBytes(Settings::filePath()), before);
        QCOMPARE(QDir(env.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"ZELK_GUI.ini"});
    }

    void fullDiskLeavesTheFile() {
        test::TestEnv env;
        const QByteArray before = kSiteFile + "[Access]\r\nBootloader=" + kFactoryHash.toLatin1() + "\r\n";
        QVERIFY(test::writeBytes(Settings::filePath(), before));
        Settings::CodeStore result;
        {
            test::FileSizeLimit full(static_cast<rlim_t>(before.size()));
            result = Settings::storeAccessCode("Advanced", "site-42").outcome;
        }
        QCOMPARE(result, Settings::CodeStore::NotWritten);
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
        QVERIFY(!Settings::checkAccessCode("Advanced", "site-42", kFactoryHash));
    }

    // QSettings reads the file itself, so it must never be given one that is no regular file: a named
    // pipe would hold the program for good. Such a file reads as no file (the built-in settings
    // apply), one warning names it and what it is, and nothing writes it.
    void specialFileReadsAsNoFile_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileReadsAsNoFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        test::TestEnv env;
        test::ScriptedPrompts prompts;
        const QString path = Settings::filePath();
        QVERIFY(test::makeSpecial(special, path));
        const QByteArray before = test::folderState(env.dir());

        QCOMPARE(Settings::portPath(1), QString());
        QCOMPARE(Settings::registerEntry("Register67Locked"), std::optional<QString>());
        QVERIFY(Settings::accessCodeUsable("Advanced", kFactoryHash));
        QVERIFY(Settings::checkAccessCode("Advanced", "factory", kFactoryHash));
        Settings::setPortPath(2, "/dev/ttyUSB0");

        const QString refusal = path + " is " + what + ", not a regular file";
        QCOMPARE(
            prompts.texts(),
            QStringList{refusal + "; the program does not read it and works with its built-in settings."});
        QCOMPARE(prompts.requests().first().icon, Prompts::Icon::Warning);

        const Settings::CodeStoreResult stored = Settings::storeAccessCode("Advanced", "site-42");
        QCOMPARE(stored.outcome, Settings::CodeStore::NotRegularFile);
        QCOMPARE(stored.refusal, refusal);
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(test::folderState(env.dir()), before);
    }

    // The lock taken to store a code reads a lock file it finds; a named pipe there is refused before.
    void namedPipeForTheLockFileStoresNothing() {
        test::TestEnv env;
        const QByteArray before = kSiteFile;
        QVERIFY(test::writeBytes(Settings::filePath(), before));
        const QString lock = Settings::filePath() + ".lock";
        QVERIFY(test::makeSpecial(test::Special::NamedPipe, lock));

        const Settings::CodeStoreResult stored = Settings::storeAccessCode("Advanced", "site-42");
        QCOMPARE(stored.outcome, Settings::CodeStore::NotRegularFile);
        QCOMPARE(stored.refusal, lock + " is a named pipe (FIFO), not a regular file");
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
    }

    // Two settings files of the same size and time of change, one read after the other (a file
    // replaced by another, a second program folder): each is read for what it holds.
    void filesAlikeInSizeAndTimeAreReadEach() {
        const QDateTime changed = QDateTime::currentDateTime().addSecs(-60);
        for (const QString device : {"/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB1"}) {
            test::TestEnv env;
            const QString path = Settings::filePath();
            QVERIFY(test::writeBytes(path, "[Ports]\r\nCOM1=" + device.toLatin1() + "\r\n"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
            file.close();
            QCOMPARE(Settings::portPath(1), device);
        }
    }

    // A file larger than any settings file a person writes (a sparse file of gigabytes) is not read
    // at all: it reads as no file, one warning names it and its size, and nothing writes it. One of
    // exactly the limit is still read.
    void largeFileReadsAsNoFile_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("1 MiB") << qint64(1024 * 1024) << true;
        QTest::newRow("1 MiB and a byte") << qint64(1024 * 1024 + 1) << false;
        QTest::newRow("1 GiB") << qint64(1024) * 1024 * 1024 << false;
        QTest::newRow("4 GiB") << qint64(4) * 1024 * 1024 * 1024 << false;
    }
    void largeFileReadsAsNoFile() {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        test::TestEnv env;
        test::ScriptedPrompts prompts;
        const QString path = Settings::filePath();
        // The site's settings, then a comment that runs to the size; sparse, so no disk is filled.
        const QByteArray start = kSiteFile + ";";
        QVERIFY(test::writeBytes(
            path, start + QByteArray(std::min<qint64>(size, 2 * 1024 * 1024) - start.size(), ' ')));
        QVERIFY(QFile::resize(path, size));
        // Not the bytes: the state of gigabytes would be gigabytes.
        const auto state = [&] {
            const QFileInfo info(path);
            return QDir(env.dir())
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join('/') +
                   QString(" %1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
        };
        const QString before = state();

        QCOMPARE(Settings::portPath(1), read ? QString("/dev/serial/by-id/usb-FTDI%20A1") : QString());
        QCOMPARE(Settings::registerEntry("Register67Locked"),
                 read ? std::optional<QString>("0x5A5A") : std::optional<QString>());
        QVERIFY(Settings::checkAccessCode("Advanced", "factory", kFactoryHash));

        const QString refusal =
            QString("%1 is %2 bytes, more than the 1048576 bytes a settings file may hold")
                .arg(path)
                .arg(size);
        QCOMPARE(prompts.texts(),
                 read ? QStringList()
                      : QStringList{refusal + "; the program does not read it and works with its built-in "
                                              "settings."});
        if (read)
            return;
        const Settings::CodeStoreResult stored = Settings::storeAccessCode("Advanced", "site-42");
        QCOMPARE(stored.outcome, Settings::CodeStore::TooLarge);
        QCOMPARE(stored.refusal, refusal);
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(state(), before);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
