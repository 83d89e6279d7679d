/*
 * Tests how Settings reads and writes its INI settings file. Its own reader must parse every form
 * of file exactly as QSettings parses it. Storing an access code must rewrite only that key's line
 * or add the section, and must leave the file byte for byte as it was when a line runs on, the
 * disk is full, or the lock file is a special file. Special or oversized files must read as no
 * file, with a single warning. Each test makes a fresh TestEnv, writes bytes to
 * Settings::filePath(), calls Settings' static functions, and compares the file's bytes, the
 * folder listing and the recorded prompts. Expected files mark the stored hash as {hash}, and
 * hashIn recovers it so it can be checked as a code hash.
 */
#include "platform/IniReader.h"
#include "platform/RegularFile.h"
#include "platform/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/PipeReport.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelk;

namespace {

// The factory code's hash, given to every checkAccessCode call as the code that applies when no
// site code is stored. The tests expect the code "factory" to be refused once the file holds a
// site code, or when the file is not read at all.
const QString kFactoryHash = Settings::hashCode(QStringLiteral("factory"), QStringLiteral("5eed"));

// Where the stored hash stands in an expected file.
const QByteArray kHash = QByteArrayLiteral("{hash}");

// The hash that fills every {hash} of expected so that it reads as actual, or nothing when no hash
// does.
std::optional<QByteArray> hashIn(const QByteArray& actual, const QByteArray& expected) {
    // Worked example: the expected text "[Access]\nBootloader={hash}\n" is 27 bytes with one
    // marker, so 21 bytes are fixed text. An actual file of 85 bytes then leaves 64 bytes for the
    // hash.
    const qsizetype count = expected.count(kHash);
    // The length that all the hashes take together: the actual size minus the expected text
    // without its markers.
    const qsizetype hashBytes = actual.size() - (expected.size() - count * kHash.size());
    // No marker, no room, or a length that does not split evenly among the markers means no single
    // hash can fill them all.
    if (count == 0 || hashBytes <= 0 || hashBytes % count != 0)
        return std::nullopt;
    // The text before the first marker has the same length in both files, so the hash starts in
    // actual at the index where the marker stands in expected.
    const QByteArray hash = actual.mid(expected.indexOf(kHash), hashBytes / count);
    QByteArray filled = expected;
    filled.replace(kHash, hash);
    // Filling every marker with the same hash and comparing the whole file checks both the
    // surrounding text and that each marker holds that one hash.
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

// Every key and its value as QSettings reads the file: a text in quotes, or "(no text)".
QStringList readByQSettings(const QString& path) {
    // QSettings is the reference: whatever it reads from the file is what readByUs must produce
    // from the same bytes.
    const QSettings ini(path, QSettings::IniFormat);
    QStringList entries;
    for (const QString& key : ini.allKeys()) {
        const QVariant value = ini.value(key);
        // Any value that QSettings does not hold as a QString, such as a list, shows as "(no
        // text)", matching an empty optional from readIni.
        entries << key + " = " +
                       (value.typeId() == QMetaType::QString ? '"' + value.toString() + '"' : "(no text)");
    }
    // Sorted so that the comparison ignores key order and checks only the keys and their values.
    entries.sort();
    return entries;
}

// Produces the same "key = value" list as readByQSettings, but from the program's own reader, for
// a direct comparison.
QStringList readByUs(const QByteArray& bytes) {
    QStringList entries;
    // readIni takes the bytes themselves, while QSettings reads them from a file written with
    // those same bytes.
    const IniValues values = readIni(bytes);
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        entries << entry.key() + " = " + (entry.value() ? '"' + *entry.value() + '"' : QString("(no text)"));
    entries.sort();
    return entries;
}

// The exit status of a child process that could not make a mount namespace of its own.
constexpr int kNoNamespace = 77;

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data first supplies the rows for
// the slot of the same name.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // The program reads its settings file itself, as QSettings reads it: every form the program, the
    // command that sets a code, QSettings or a technician writes reads as QSettings reads it.
    void readsAsQSettingsReads_data() {
        // No expected column: each row is checked only by how QSettings reads the same bytes.
        QTest::addColumn<QByteArray>("bytes");

        // Kept as Latin-1 bytes so the hash can be joined into the raw file text.
        const QByteArray hash = Settings::hashCode("site-42", "00c0ffee5eed1234").toLatin1();
        QTest::newRow("as --set-access-code writes it") << "[Access]\r\nBootloader=" + hash + "\r\n";
        QTest::newRow("a site's notes, a stray line, a broken header") << kSiteFile;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("comments only") << QByteArray("; one\r\n  ;two\r\n;");
        // Blank lines between entries take each form: "\n\r\n" and "\r\r" both appear between COM3
        // and COM4.
        QTest::newRow("line ends LF, CR LF, lone CR, none at the end")
            << QByteArray("[Ports]\nCOM1=a\r\nCOM2=b\rCOM3=c\n\r\n\r\rCOM4=d");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Ports]\r\nCOM1=a\r\n");
        QTest::newRow("byte-order mark before a key")
            << QByteArray("\xEF\xBB\xBF  COM1 = a\r\n[Ports]\r\nCOM2=b\r\n");
        // Semicolons appear inside quotes, escaped with a backslash, at the end of a value, and at
        // the start of a line, so that every comment rule is compared.
        QTest::newRow("comments after content, and in quotes")
            << QByteArray("[Ports] ; the cabinet\r\nCOM1=/dev/a ; note\r\nCOM2=\"/dev/b;c\" ; quoted ;\r\n"
                          "COM3=/dev/c;\r\n;COM4=/dev/d\r\n  ; COM5=/dev/e\r\nCOM6=x\\;y\r\n");
        QTest::newRow("blanks around names and values")
            << QByteArray("  [ Ports ]  \r\n\t COM1 \t= \t/dev/a b \t\r\n   \r\n\t\r\nCOM2=\t\r\nCOM3 =\r\n");
        QTest::newRow("quotes") << QByteArray(
            "[Ports]\r\nCOM1=\"  spaced  \"\r\nCOM2=\"a\"b \"c\"\r\n"
            "COM3=a \"b\"  \r\nCOM4=\"\"\r\nCOM5=\"a=b\"\r\n\"COM6\"=x\r\n");
        QTest::newRow("escapes") << QByteArray("[Ports]\r\nCOM1=a\\tb\\nc\\x41\\101\\\\d\\\"e\\?\\'f\r\n"
                                               "COM2=\\ lead\\q\r\nCOM3=tail\\x\r\nCOM4=\\x263A\\0\r\n"
                                               "COM5=a\\t \r\nCOM6=x\\");
        // Unquoted commas make a value a list to QSettings, which must be "(no text)" on both
        // sides.
        QTest::newRow("lists are no text")
            << QByteArray("[Access]\r\nAdvanced=a,b\r\nBootloader=\"a,b\"\r\nComPortSettings= a , \"b\" \r\n"
                          "FactoryDiagnostics=,\r\n");
        // Covers keys outside any section, General in several spellings, an unclosed header, and
        // escaped or backslashed section names.
        QTest::newRow("sections, General among them")
            << QByteArray("top=1\r\n[General]\r\nnext=2\r\n[general]\r\nthird=3\r\n[%General]\r\nx=4\r\n"
                          "[Ports]\r\nCOM1=a\r\n[Registers\r\nRegister67Locked=0x5A5A\r\n[Ac%63ess]\r\n"
                          "Advanced=b\r\n[a\\b]\r\nc=5\r\n[ports]\r\nCOM1=lower\r\n");
        QTest::newRow("escaped names") << QByteArray(
            "[Ports]\r\nCOM%31=a\r\n%U0043OM2=b\r\nCOM%3=c\r\nCOM%zz4=d\r\nCOM%U00=e\r\nCOM%=f\r\n"
            "CO\\M6=g\r\nK\xC3\xBC\x63he=h\r\n");
        QTest::newRow("lines that run on") << QByteArray(
            "[Ports]\r\nCOM1=/dev/tty\\\r\nUSB0\r\nCOM2=\"/dev/\r\nttyUSB1\"\r\nCOM3=a\\\nb\\\rc\r\n"
            "COM4=d\\\n\re\r\n[Access]\r\nAdvanced=\"open\r\n[Registers]\r\nx=1\r\n");
        // A key repeated in the same section, in a reopened section, and under a %-escaped
        // spelling of its name.
        QTest::newRow("a key given twice")
            << QByteArray("[Ports]\r\nCOM1=a\r\nCOM1=b\r\n[Access]\r\nAdvanced=c\r\n[Ports]\r\nCOM1=d\r\n"
                          "COM2=e\r\nCOM%32=f\r\n");
        // A key whose section and name split differently ("A/b" plus "c", or "A" plus "b/c") but
        // name the same full key.
        QTest::newRow("a key two sections give") << QByteArray("[A/b]\r\nc=1\r\n[A]\r\nb/c=2\r\nb\\c=3\r\n");
        // Of QSettings' own notation, only what it reads the same way as the program: a "@Rect(" with
        // other than four numbers, say, is a text to QSettings and none to the program; no one writes it.
        QTest::newRow("QSettings' own notation") << QByteArray(
            "[Access]\r\nAdvanced=@String(a b)\r\nBootloader=@@x\r\nComPortSettings=@ByteArray(x)\r\n"
            "FactoryDiagnostics=@Invalid()\r\nx=@Variant()\r\ny=@other\r\nz=\"@String(q)\"\r\n");
        // Lines without '=' and bytes that are not valid UTF-8, both as a line of their own and as
        // a value.
        QTest::newRow("lines that are no entries")
            << QByteArray("[Ports]\r\n\xff\xfe stray\r\nno equals here\r\nCOM1=\xff\r\n");

        // As QSettings writes it, which the program does for the port map.
        QTemporaryDir folder;
        // The folder is removed when this data function returns, so the file's bytes are taken
        // into the row at the end of the function.
        const QString written = folder.filePath("written.ini");
        {
            // The inner scope destroys the QSettings object, which writes the file before
            // fileBytes reads it.
            QSettings ini(written, QSettings::IniFormat);
            ini.setValue("Ports/COM1", "/dev/serial/by-id/usb-FTDI_A1 port 0");
            ini.setValue("Ports/COM2", " /dev/ttyUSB0 ");
            ini.setValue("Ports/COM3", "/dev/a;b,c\"d\\e=f");
            ini.setValue("Ports/COM4", QString::fromUtf8("K\xC3\xBC\x63he\t1\n2"));
            ini.setValue("Ports/COM5", "@start");
            // A null QString, so that QSettings' form for an empty value is compared.
            ini.setValue("Ports/COM6", QString());
            // A list value, which QSettings writes in its list form and which must read as "(no
            // text)" on both sides.
            ini.setValue("Ports/COM7", QStringList{"a", "b"});
            ini.setValue("Access/Bootloader", QString::fromLatin1(hash));
            ini.setValue("Registers/Register67Locked", "0x5A5A");
            // A key with non-ASCII letters, a space, '=' and ';', so that QSettings writes both
            // the section and the name in escaped form.
            ini.setValue(QString::fromUtf8("\xC3\x9C ber/Schl\xC3\xBCssel=1;2"), "x");
            ini.setValue("top", "no section");
            ini.setValue("General/x", "y");
        }
        // Taken as bytes here, because the QTemporaryDir deletes the written file at the end of
        // this function.
        QTest::newRow("as QSettings writes it") << test::fileBytes(written);
    }
    void readsAsQSettingsReads() {
        QFETCH(QByteArray, bytes);
        // A name of its own for each file: QSettings keeps what it read of a file by its name.
        static int files = 0;
        // Each row gets a fresh temporary folder, which is deleted when the row ends.
        const QTemporaryDir folder;
        const QString path = folder.filePath("read-" + QString::number(++files) + ".ini");
        QVERIFY(test::writeBytes(path, bytes));

        // Both sides sort their entries, so any key, value or "(no text)" that differs shows in
        // the comparison.
        QCOMPARE(readByUs(bytes), readByQSettings(path));
    }

    // The file is read in the process itself: where no /proc is mounted (a container, a chroot), the
    // port map and the site's code still stand. The reading runs in a child process with a mount
    // namespace of its own, an empty file system over its /proc; nothing changes outside it.
    void readWithoutProc() {
        // The environment whose folder, env.dir(), holds Settings::filePath(), as the folder
        // listings in later tests confirm.
        test::TestEnv env;
        // Records each message the program shows, so the child can report how many appeared.
        test::ScriptedPrompts prompts;
        const QByteArray site = Settings::hashCode("site-42", "5eed").toLatin1();
        QVERIFY(test::writeBytes(Settings::filePath(),
                                 "[Ports]\r\nCOM2=/dev/ttyUSB7\r\n[Access]\r\nAdvanced=" + site + "\r\n"));
        // The child writes its findings into fds[1] and the parent reads them from fds[0].
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            // Each step must succeed in order. The child unshares mounts, makes them private
            // recursively so the new mount cannot reach the parent's namespace, and mounts an
            // empty tmpfs on /proc. If /proc/self is still reachable after that, /proc was not
            // hidden, and the child exits with kNoNamespace.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || ::access("/proc/self", F_OK) == 0)
                ::_exit(kNoNamespace);
            // The child puts everything it saw into one line, so that a single pipe read carries
            // all the results, and _exit ends it without running the test program's exit handlers.
            const QByteArray seen =
                ("COM2=" + Settings::portPath(2) + "; site code " +
                 (Settings::checkAccessCode("Advanced", "site-42", kFactoryHash) ? "taken" : "refused") +
                 "; factory code " +
                 (Settings::checkAccessCode("Advanced", "factory", kFactoryHash) ? "taken" : "refused") +
                 "; " + QString::number(prompts.count()) + " messages")
                    .toUtf8();
            ::_exit(writeEveryByte(fds[1], seen.constData(), seen.size()) == 0 ? 0 : 1);
        }
        ::close(fds[1]);
        // The report is read before the wait, so the child never blocks on a full pipe.
        const QByteArray seen = test::readReport(fds[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // The status kNoNamespace is the child's sign that it could not hide /proc, which skips
        // the test rather than failing it.
        if (WEXITSTATUS(status) == kNoNamespace)
            QSKIP("The system makes no mount namespace for this test; /proc stays.");
        QCOMPARE(WEXITSTATUS(status), 0);
        // The port comes from the file, and the site code replaces the factory code, all with no
        // message, even though /proc is hidden.
        QCOMPARE(seen, QByteArray("COM2=/dev/ttyUSB7; site code taken; factory code refused; 0 messages"));
    }

    // The present column set to false means that no file exists before the store. For each row,
    // after is the whole file that must result, with {hash} marking the stored code.
    void storedByItsLineAlone_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // With no file at all, the file is created with LF line ends.
        QTest::newRow("no file") << "Bootloader" << false << QByteArray()
                                 << QByteArray("[Access]\nBootloader={hash}\n");
        QTest::newRow("empty file") << "Bootloader" << true << QByteArray()
                                    << QByteArray("[Access]\nBootloader={hash}\n");
        // A section added after existing text follows a blank line and uses the file's CR LF line
        // ends.
        QTest::newRow("section added after notes, CR LF kept")
            << "Bootloader" << true << kSiteFile << kSiteFile + "\r\n[Access]\r\nBootloader={hash}\r\n";
        QTest::newRow("section added, file ends with a blank line")
            << "Advanced" << true << QByteArray("[Ports]\nCOM1=/dev/x\n\n")
            << QByteArray("[Ports]\nCOM1=/dev/x\n\n[Access]\nAdvanced={hash}\n");
        // A file without a final line end gets a line end, a blank line and the new section, which
        // in turn ends without a line end.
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
        // A header without its closing bracket still opens Access, as both readers take it, so the
        // key goes into that section.
        QTest::newRow("header without its bracket still opens the section")
            << "Bootloader" << true << QByteArray("[Access\r\nAdvanced=a$1\r\n[Ports]\r\nCOM1=/dev/x\r\n")
            << QByteArray("[Access\r\nAdvanced=a$1\r\nBootloader={hash}\r\n[Ports]\r\nCOM1=/dev/x\r\n");
        QTest::newRow("header with blanks and a comment")
            << "Bootloader" << true << QByteArray("  [ Access ]  ; codes\nAdvanced=a$1\n")
            << QByteArray("  [ Access ]  ; codes\nAdvanced=a$1\nBootloader={hash}\n");
        QTest::newRow("stray line in the section")
            << "Bootloader" << true << QByteArray("[Access]\nAdvanced=a$1\n\x01\xff garbage\n")
            << QByteArray("[Access]\nAdvanced=a$1\n\x01\xff garbage\nBootloader={hash}\n");
        // Every line of the key in every Access section is replaced, so no older value remains for
        // any reader.
        QTest::newRow("key twice, each line replaced")
            << "Bootloader" << true
            << QByteArray("[Access]\nBootloader=a\n[Ports]\nCOM1=x\n[Access]\nBootloader=b\n")
            << QByteArray("[Access]\nBootloader={hash}\n[Ports]\nCOM1=x\n[Access]\nBootloader={hash}\n");
        // Section and key names are matched with case sensitivity, so "[access]" and "bootloader"
        // stay as they are.
        QTest::newRow("other case, other key and section")
            << "Bootloader" << true << QByteArray("[access]\nBootloader=a\n[Access]\nbootloader=b\n")
            << QByteArray("[access]\nBootloader=a\n[Access]\nbootloader=b\nBootloader={hash}\n");
        QTest::newRow("the same key in another section untouched")
            << "Bootloader" << true << QByteArray("[Ports]\nBootloader=x\n")
            << QByteArray("[Ports]\nBootloader=x\n\n[Access]\nBootloader={hash}\n");
        // Lone CR line ends are kept, and the new entry ends with a lone CR too.
        QTest::newRow("lone CR line ends")
            << "Bootloader" << true << QByteArray("[Access]\rAdvanced=a$1\r[Ports]\rCOM1=/dev/x\r")
            << QByteArray("[Access]\rAdvanced=a$1\rBootloader={hash}\r[Ports]\rCOM1=/dev/x\r");
        // The byte-order mark stays in front of the first header.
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

        // Stored is the outcome the test requires; each later check assumes the code was written.
        QCOMPARE(Settings::storeAccessCode(key, "site-42").outcome, Settings::CodeStore::Stored);

        const QByteArray bytes = test::fileBytes(Settings::filePath());
        // The file must match the expected text exactly, except for the hash that hashIn recovers
        // from it.
        const std::optional<QByteArray> hash = hashIn(bytes, after);
        QVERIFY2(hash, bytes.constData());
        // The text that replaced {hash} must have the form of a code hash, so a hash that is empty
        // or malformed fails here.
        QVERIFY2(Settings::isCodeHash(QString::fromLatin1(*hash)), hash->constData());
        // The stored code is taken, and the factory code no longer is.
        QVERIFY(Settings::checkAccessCode(key, "site-42", kFactoryHash));
        QVERIFY(!Settings::checkAccessCode(key, "factory", kFactoryHash));
        // Only the settings file remains in the folder, so no lock file or other working file is
        // left behind.
        QCOMPARE(QDir(env.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"ZELK_GUI.ini"});
    }

    void notesStillReadAfterAStore() {
        test::TestEnv env;
        // The technician's file followed by an Access entry that the store replaces.
        QVERIFY(test::writeBytes(Settings::filePath(), kSiteFile + "[Access]\r\nAdvanced=x\r\n"));
        QCOMPARE(Settings::storeAccessCode("Advanced", "site-42").outcome, Settings::CodeStore::Stored);
        // The port path keeps "%20" as written, so the value is not decoded after a store.
        QCOMPARE(Settings::portPath(1), QString("/dev/serial/by-id/usb-FTDI%20A1"));
        // The register line under the unclosed "[Registers" header still reads after the rewrite.
        QCOMPARE(Settings::registerEntry("Register67Locked"), std::optional<QString>("0x5A5A"));
        QVERIFY(Settings::checkAccessCode("Advanced", "site-42", kFactoryHash));
    }

    // Each file has a line that continues into the next, through an open quote or a trailing
    // backslash, at the point where the key would be written.
    void lineThatRunsOnLeavesTheFile_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("before");

        // The open quote in COM1 runs on into "[Access]", so that header does not open a section
        // to either reader.
        QTest::newRow("open quote above the section")
            << "Bootloader" << QByteArray("[Ports]\nCOM1=\"/dev/x\n[Access]\nAdvanced=a$1\n");
        QTest::newRow("open quote above where the section goes")
            << "Bootloader" << QByteArray("[Ports]\r\nCOM1=\"/dev/x\r\nCOM2=/dev/y\r\n");
        // The trailing backslash would join an appended entry to the value of Advanced.
        QTest::newRow("backslash at the end of the line the entry follows")
            << "Bootloader" << QByteArray("[Access]\nAdvanced=a$1\\");
        QTest::newRow("the key's own line takes in the next")
            << "Bootloader" << QByteArray("[Access]\nBootloader=\"1234\nAdvanced=a$1\n");
    }
    // storeAccessCode must report RunsOn and write nothing, so the file's bytes and the folder
    // listing stay as they were.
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
        // A file that already holds a Bootloader code, so the test can check that the old entry
        // survives.
        const QByteArray before = kSiteFile + "[Access]\r\nBootloader=" + kFactoryHash.toLatin1() + "\r\n";
        QVERIFY(test::writeBytes(Settings::filePath(), before));
        Settings::CodeStore result;
        {
            // The file-size limit equals the file's current size, so writing the larger file that
            // holds the new entry fails. The limit ends with this scope, before the checks run.
            test::FileSizeLimit full(static_cast<rlim_t>(before.size()));
            result = Settings::storeAccessCode("Advanced", "site-42").outcome;
        }
        // NotWritten is the outcome for a write the system refused.
        QCOMPARE(result, Settings::CodeStore::NotWritten);
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
        // The site code was not stored, so it is not taken.
        QVERIFY(!Settings::checkAccessCode("Advanced", "site-42", kFactoryHash));
    }

    // A file that is no regular file is never read: a named pipe would hold the program for good. The
    // built-in port map and register words apply, no access code is taken (the site's file may hold
    // codes of its own), one warning names it and what it is, and nothing writes it.
    void specialFileReadsAsNoFile_data() {
        // The rows and columns for each kind of special file come from the shared test support
        // code.
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void specialFileReadsAsNoFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        test::TestEnv env;
        test::ScriptedPrompts prompts;
        const QString path = Settings::filePath();
        // The settings path is made into the special file of this row.
        QVERIFY(test::makeSpecial(special, path));
        // A snapshot of the folder, compared at the end to show that no call wrote anything.
        const QByteArray before = test::folderState(env.dir());

        // The built-in settings give COM1 no path and Register67Locked no entry.
        QCOMPARE(Settings::portPath(1), QString());
        QCOMPARE(Settings::registerEntry("Register67Locked"), std::optional<QString>());
        // Neither the Advanced code nor the factory code is usable while the file is not read.
        QVERIFY(!Settings::accessCodeUsable("Advanced", kFactoryHash));
        QVERIFY(!Settings::checkAccessCode("Advanced", "factory", kFactoryHash));
        // Setting a port must not write to the special file either, which the final folder
        // comparison checks.
        Settings::setPortPath(2, "/dev/ttyUSB0");

        const QString refusal = path + " is " + what + ", not a regular file";
        QCOMPARE(Settings::whyNotRead(), refusal);
        // Exactly one warning, even though several reads came first.
        QCOMPARE(
            prompts.texts(),
            QStringList{refusal + "; the program does not read it and works with its built-in settings."});
        QCOMPARE(prompts.requests().first().icon, Prompts::Icon::Warning);

        const Settings::CodeStoreResult stored = Settings::storeAccessCode("Advanced", "site-42");
        QCOMPARE(stored.outcome, Settings::CodeStore::NotRegularFile);
        QCOMPARE(stored.reason, refusal);
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(test::folderState(env.dir()), before);
    }

    // The lock taken to store a code reads a lock file it finds; a named pipe there is refused before.
    void namedPipeForTheLockFileStoresNothing() {
        test::TestEnv env;
        const QByteArray before = kSiteFile;
        QVERIFY(test::writeBytes(Settings::filePath(), before));
        // The lock file's path is the settings path followed by ".lock".
        const QString lock = Settings::filePath() + ".lock";
        QVERIFY(test::makeSpecial(test::Special::NamedPipe, lock));

        const Settings::CodeStoreResult stored = Settings::storeAccessCode("Advanced", "site-42");
        QCOMPARE(stored.outcome, Settings::CodeStore::NotRegularFile);
        // The reason names the lock file, not the settings file.
        QCOMPARE(stored.reason, lock + " is a named pipe (FIFO), not a regular file");
        QCOMPARE(test::fileBytes(Settings::filePath()), before);
    }

    // Two settings files of the same size and time of change, one read after the other (a file
    // replaced by another, a second program folder): each is read for what it holds.
    void filesAlikeInSizeAndTimeAreReadEach() {
        // All three files get the same change time, one minute before now.
        const QDateTime changed = QDateTime::currentDateTime().addSecs(-60);
        // Both device paths have the same length, so each file has the same size. The third round
        // goes back to the first device.
        for (const QString device : {"/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB1"}) {
            // A new environment for each round, so each round writes its own settings file.
            test::TestEnv env;
            const QString path = Settings::filePath();
            QVERIFY(test::writeBytes(path, "[Ports]\r\nCOM1=" + device.toLatin1() + "\r\n"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The time is set after the write, because the write itself changes the modification
            // time.
            QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
            file.close();
            // Each round must read its own device, not the previous round's.
            QCOMPARE(Settings::portPath(1), device);
        }
    }

    // A file larger than any settings file a person writes (a sparse file of gigabytes) is not read
    // at all: the built-in port map and register words apply, no access code is taken, one warning
    // names it and its size, and nothing writes it. One of exactly the limit is still read.
    void largeFileReadsAsNoFile_data() {
        // The size of the file, and whether it must be read. The limit is 1048576 bytes, as the
        // refusal text states.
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
                   QString(" %1 %2").arg(QString::number(info.size()),
                                         QString::number(info.lastModified().toMSecsSinceEpoch()));
        };
        const QString before = state();

        QCOMPARE(Settings::portPath(1), read ? QString("/dev/serial/by-id/usb-FTDI%20A1") : QString());
        QCOMPARE(Settings::registerEntry("Register67Locked"),
                 read ? std::optional<QString>("0x5A5A") : std::optional<QString>());
        // The factory code is taken only when the file was read.
        QCOMPARE(Settings::checkAccessCode("Advanced", "factory", kFactoryHash), read);

        const QString refusal =
            QString("%1 is %2 bytes, more than the 1048576 bytes a settings file may hold")
                .arg(path, QString::number(size));
        // When the file was read, whyNotRead gives an empty text.
        QCOMPARE(Settings::whyNotRead(), read ? QString() : refusal);
        QCOMPARE(prompts.texts(),
                 read ? QStringList()
                      : QStringList{refusal + "; the program does not read it and works with its built-in "
                                              "settings."});
        // Storing into a file that was read is covered elsewhere, so only refused files go on.
        if (read)
            return;
        const Settings::CodeStoreResult stored = Settings::storeAccessCode("Advanced", "site-42");
        // Storing into a file that is too large is refused as TooLarge, with the same reason, and
        // the state stays unchanged.
        QCOMPARE(stored.outcome, Settings::CodeStore::TooLarge);
        QCOMPARE(stored.reason, refusal);
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(state(), before);
    }
};

// Builds the test application and runs every private slot in order, each _data slot before its
// test.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
