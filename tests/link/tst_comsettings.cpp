#include "link/CommunicationModule.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace zelk;

class TestComSettings : public QObject {
    Q_OBJECT

private:
    static void putConfig(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void loadFromFile_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("previous"); // configComType and fwComType before the read
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("configType");
        QTest::addColumn<int>("fwType");

        QTest::newRow("missing at start") << false << QByteArray() << 0 << "9600,n,8,2" << 0 << 0;
        QTest::newRow("missing keeps previous") << false << QByteArray() << 1 << "9600,e,8,2" << 1 << 1;
        QTest::newRow("3") << true << QByteArray("3") << 0 << "19200,e,8,2" << 3 << 3;
        QTest::newRow("3 then more lines")
            << true << QByteArray("3\r\n1\r\nxyz") << 0 << "19200,e,8,2" << 3 << 3;
        QTest::newRow("3 LF only") << true << QByteArray("3\n0") << 0 << "19200,e,8,2" << 3 << 3;
        QTest::newRow("blanks around 2") << true << QByteArray(" 2 ") << 0 << "19200,n,8,2" << 2 << 2;
        QTest::newRow("2abc") << true << QByteArray("2abc") << 0 << "19200,n,8,2" << 2 << 2;
        QTest::newRow("2.5 halves to even") << true << QByteArray("2.5") << 0 << "19200,n,8,2" << 2 << 2;
        QTest::newRow("1.5 halves to even") << true << QByteArray("1.5") << 0 << "19200,n,8,2" << 2 << 2;
        // 3.5 rounds to 4, outside the four types: read as the default type, never pushed on.
        QTest::newRow("3.5 rounds out of range") << true << QByteArray("3.5") << 1 << "9600,n,8,2" << 0 << 0;
        QTest::newRow("7 out of range") << true << QByteArray("7") << 1 << "9600,n,8,2" << 0 << 0;
        QTest::newRow("-1 out of range") << true << QByteArray("-1") << 1 << "9600,n,8,2" << 0 << 0;
        QTest::newRow("letter alone") << true << QByteArray("x") << 2 << "9600,n,8,2" << 0 << 0;
        QTest::newRow("empty first line") << true << QByteArray("\r\n3") << 2 << "9600,n,8,2" << 0 << 0;
        QTest::newRow("zero bytes keep previous") << true << QByteArray() << 1 << "9600,e,8,2" << 1 << 1;
        QTest::newRow("beyond 16 bits keeps previous")
            << true << QByteArray("40000") << 3 << "19200,e,8,2" << 3 << 3;
    }
    void loadFromFile() {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(int, previous);
        QFETCH(QString, settings);
        QFETCH(int, configType);
        QFETCH(int, fwType);

        test::TestEnv env;
        test::ScriptedPrompts prompts;
        if (present)
            putConfig(CommunicationModule::configPath(), content);
        mod().configComType = static_cast<qint16>(previous);
        mod().fwComType = static_cast<qint16>(previous);

        mod().loadComSettings();

        QCOMPARE(mod().comSettings, settings);
        QCOMPARE(mod().configComType, configType);
        QCOMPARE(mod().fwComType, fwType);
        QCOMPARE(prompts.count(), 0); // reading never reports anything
        if (!present)
            QVERIFY(!QFile::exists(CommunicationModule::configPath())); // reading creates no file
    }

    // A named pipe named config.txt would hold the program at its start; neither it nor a device or
    // a folder is read. The settings stay as they were, and a warning names the file and what it is.
    // Nor is it replaced by the survey's end or the line settings dialog: a new file renamed over it
    // would replace the pipe, or through a link the device itself.
    void specialFileIsNeitherReadNorWritten_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileIsNeitherReadNorWritten() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        test::TestEnv env;
        test::ScriptedPrompts prompts;
        const QString path = CommunicationModule::configPath();
        QVERIFY(test::makeSpecial(special, path));
        const QByteArray before = test::folderState(env.dir());
        mod().configComType = 2;
        mod().fwComType = 2;

        mod().loadComSettings();

        QCOMPARE(mod().comSettings, QString("19200,n,8,2"));
        QCOMPARE(mod().configComType, 2);
        QCOMPARE(mod().fwComType, 2);
        QCOMPARE(prompts.texts(), QStringList{"The line settings file " + path + " is " + what +
                                              ", not a regular file; it is not read, and the line settings "
                                              "stay as they were."});
        QCOMPARE(prompts.requests().first().icon, Prompts::Icon::Warning);

        prompts.clear();
        QVERIFY(!mod().saveComSettingsIndex());
        QVERIFY(!mod().writeConfigText("1"));
        const QString refused = "The line settings file " + path + " is " + what +
                                ", not a regular file; it is not "
                                "written.";
        QCOMPARE(prompts.texts(), QStringList({refused, refused}));
        QCOMPARE(prompts.requests().first().icon, Prompts::Icon::Warning);
        QCOMPARE(mod().configComType, 2);
        QCOMPARE(test::folderState(env.dir()), before);
    }

    // A file the program may not read is reported when it is read, with the system's reason, not
    // first at a survey's end that fails to write it; the settings stay as they were.
    void unreadableFileIsReported() {
        test::TestEnv env;
        const QString path = CommunicationModule::configPath();
        putConfig(path, "3");
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Root reads any file: the step runs as a user without privileges, who owns the folder.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(env.dir()).constData(), test::kUnprivilegedUid,
                             test::kUnprivilegedGid),
                     0);
        const QString expected =
            "The line settings file " + path +
            " could not be read: Permission denied; the line settings stay as they were.";
        const int outcome = test::asUnprivilegedUser([&expected] {
            test::ScriptedPrompts prompts;
            mod().configComType = 1;
            mod().fwComType = 1;
            mod().loadComSettings();
            if (prompts.texts() != QStringList{expected})
                return 1;
            if (prompts.requests().first().icon != Prompts::Icon::Warning)
                return 2;
            return mod().configComType == 1 && mod().fwComType == 1 && mod().comSettings == "9600,e,8,2" ? 0
                                                                                                         : 3;
        });
        QCOMPARE(outcome, 0);
    }

    void saveWritesExactlyTheIndex_data() {
        QTest::addColumn<int>("fwType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("2") << 2 << QByteArray("2");
        QTest::newRow("0") << 0 << QByteArray("0");
        QTest::newRow("-1") << -1 << QByteArray("-1");
    }
    void saveWritesExactlyTheIndex() {
        QFETCH(int, fwType);
        QFETCH(QByteArray, bytes);
        test::TestEnv env;
        putConfig(CommunicationModule::configPath(), "3\r\nold content that must go");
        mod().fwComType = static_cast<qint16>(fwType);
        QVERIFY(mod().saveComSettingsIndex());
        QCOMPARE(test::fileBytes(CommunicationModule::configPath()), bytes);
    }

    void writeConfigTextReplacesContent() {
        test::TestEnv env;
        QVERIFY(mod().writeConfigText("1"));
        QVERIFY(mod().writeConfigText("3"));
        QCOMPARE(test::fileBytes(CommunicationModule::configPath()), QByteArray("3"));
        mod().readConfigIndex();
        QCOMPARE(mod().configComType, 3);
        QCOMPARE(mod().fwComType, 3);
        QVERIFY(mod().comSettings.isEmpty()); // only a load of the port window sets the string
    }

    // The file is replaced only by a complete new one: on a full disk the old index stays.
    void writeFailureNamesTheFileAndKeepsState_data() {
        QTest::addColumn<bool>("diskFull"); // otherwise a folder is in the way of the file
        QTest::addColumn<QString>("reason");
        // A folder in the way of the file: the write fails even for a privileged user.
        QTest::newRow("folder in the way") << false << QString();
        QTest::newRow("disk full") << true << QString::fromLocal8Bit(std::strerror(EFBIG));
    }
    void writeFailureNamesTheFileAndKeepsState() {
        QFETCH(bool, diskFull);
        QFETCH(QString, reason);
        test::TestEnv env;
        test::ScriptedPrompts prompts;
        if (diskFull)
            putConfig(CommunicationModule::configPath(), "1");
        else
            QVERIFY(QDir(env.dir()).mkdir("config.txt"));
        mod().fwComType = 2;
        mod().configComType = 1;
        mod().comSettings = "9600,e,8,2";

        bool saved = true;
        bool written = true;
        {
            test::FileSizeLimit full(diskFull ? 0 : RLIM_INFINITY);
            saved = mod().saveComSettingsIndex();
            written = mod().writeConfigText("0");
        }
        QVERIFY(!saved);
        QVERIFY(!written);

        QCOMPARE(prompts.count(), 2);
        QVERIFY(prompts.lastText().contains("config.txt"));
        QVERIFY2(prompts.lastText().contains(reason), qPrintable(prompts.lastText()));
        if (diskFull) {
            QCOMPARE(test::fileBytes(CommunicationModule::configPath()), QByteArray("1"));
            QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.txt"});
        }
        QCOMPARE(mod().fwComType, 2);
        QCOMPARE(mod().configComType, 1);
        QCOMPARE(mod().comSettings, QString("9600,e,8,2"));
    }

    void setByIndexLeavesFileAlone() {
        test::TestEnv env;
        putConfig(CommunicationModule::configPath(), "0");
        mod().setComSettingsByIndex(3);
        QCOMPARE(mod().comSettings, QString("19200,e,8,2"));
        mod().setComSettingsByIndex(9);
        QCOMPARE(mod().comSettings, QString("9600,n,8,2"));
        QCOMPARE(test::fileBytes(CommunicationModule::configPath()), QByteArray("0"));
    }
};

QTEST_GUILESS_MAIN(TestComSettings)
#include "tst_comsettings.moc"
