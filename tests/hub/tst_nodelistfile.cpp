/*
 * Drives the hub window's node-list export and import against a test folder and scripted prompts.
 * It checks the bytes written, the questions and messages shown, the stored records, the list
 * widget and the communication module's node table. Helpers build lines and files in the export's
 * layout: a 67-character header, then for each node a device ID, 17 blanks, the serial, 23 blanks
 * and the remark, every line ended by CR LF. Tests that refuse a file whole first seed a known
 * site with siteBeforeARefusal, then prove with siteIsAsBeforeTheRefusal that none of it changed.
 */
#include "hub/Discovery.h"
#include "hub/HubTestData.h"
#include "hub/HubWindow.h"
#include "hub/NodeListFile.h"
#include "link/CommunicationModule.h"
#include "platform/Forms.h"
#include "support/Controls.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SpecialFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace zelk;
using test::Node;

// Lets Prompts::Answer serve as a column type in the data-driven tests that queue a scripted
// reply.
Q_DECLARE_METATYPE(zelk::Prompts::Answer)

namespace {

QString blanks(int n) {
    return QString(n, u' ');
}

// A line as the export writes it.
QString line(const QString& id, const QString& serial, const QString& remark = QString()) {
    // For line("005", "2112010005", "Roof") this gives 3 + 17 + 10 + 23 + 4 = 57 characters. An
    // empty remark still leaves the 23 trailing blanks, and the expected export bytes keep them.
    return id + blanks(17) + serial + blanks(23) + remark;
}

// 67 characters with no line end of its own; headerIs67Characters checks it against
// nodeListHeader.
const QByteArray kHeader = "DeviceID              Serial Number                          Remark";

QByteArray nodeFile(const QStringList& lines) {
    // Each line, the header included, ends with CR LF, so the last line of a file built here
    // always has a line end. toLatin1 gives one byte per character.
    QByteArray bytes = kHeader + "\r\n";
    for (const QString& l : lines)
        bytes += l.toLatin1() + "\r\n";
    return bytes;
}

// Reads the widget's rows in display order, so a test can compare what the window shows before and
// after an operation.
QStringList rowTexts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i)->text());
    return out;
}

// Each duplicate message ends in CR LF and is followed directly by the refused line's text, which
// is how the expected messages below are built.
const QString kDupId =
    "Duplicated DeviceID found in the file, only the first record is written into the database\r\n";
const QString kDupRecord = "Duplicated Record, only one record is written into the database\r\n";
const QString kDupSerial =
    "Duplicated Serial Number found in the file, only the first record is written into the database\r\n";

} // namespace

class TestNodeListFile : public QObject, protected test::WindowTest {
    Q_OBJECT

    HubWindow& hub() { return Forms::get<HubWindow>(); }

    // A site of two nodes, shown with a typed device ID and a serial mismatch: everything an import
    // refused whole must leave as it found it. Returns the list's rows as shown.
    const QList<Node> refusalSite = {{5, "2112010005", "Roof"}, {7, "2112010007", ""}};
    QStringList siteBeforeARefusal() {
        // QTest::qFail only records the failure. Callers must check QTest::currentTestFailed and
        // stop themselves, as importRefusedWhole and importRefusesWhatIsNoRegularFile do.
        if (!test::seedNodes(refusalSite)) {
            QTest::qFail("the site could not be stored", __FILE__, __LINE__);
            return {};
        }
        HubWindow& w = hub();
        // The typed ID and the cleared match flag are window state that a refused import must
        // keep, whereas an accepted empty list sets the flag back to matched.
        test::control<QLineEdit>(w, "txtNewSlaveID").setText("12");
        w.setAllSerialsMatchedForTest(false);
        return rowTexts(test::control<QListWidget>(w, "cboSlaveIDList"));
    }
    void siteIsAsBeforeTheRefusal(const QStringList& shown) {
        HubWindow& w = hub();
        // Checks the database against refusalSite, the widget against the rows taken earlier, the
        // module's count of 2, the typed ID box and the still-cleared match flag.
        QCOMPARE(test::storedNodes(), refusalSite);
        QCOMPARE(rowTexts(test::control<QListWidget>(w, "cboSlaveIDList")), shown);
        QCOMPARE(mod().nodeCount, 2);
        QCOMPARE(test::control<QLineEdit>(w, "txtNewSlaveID").text(), QString("12"));
        QVERIFY(!w.allSerialsMatched());
    }

    QString importFile(const QByteArray& bytes) {
        // Every call writes to the same name in the test's folder, so a second call replaces the
        // first file.
        const QString path = env->file("import.txt");
        test::writeBytes(path, bytes);
        return path;
    }

private slots:
    // Qt runs init before and cleanup after each test function, once for every data row.
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void headerIs67Characters() {
        QCOMPARE(nodeListHeader().toLatin1(), kHeader);
        QCOMPARE(nodeListHeader().size(), 67);
    }

    void exportToANewFile() {
        const QString path = env->file("site.txt");
        const QStringList rows = {line("005", "2112010005", "Roof"), line("012", "2112010012"),
                                  line("247", "2112010247", QString::fromUtf8("Küche 2"))};
        // No overwrite question is asked for a file that does not exist yet.
        exportNodeList(path, rows);
        QCOMPARE(prompts->count(), 0);
        // The remark "Küche 2" comes out in Latin-1, one byte per character, and the last line
        // ends with CR LF like the others.
        QCOMPARE(test::fileBytes(path), kHeader + "\r\n" + "005" + QByteArray(17, ' ') + "2112010005" +
                                            QByteArray(23, ' ') + "Roof\r\n" + "012" + QByteArray(17, ' ') +
                                            "2112010012" + QByteArray(23, ' ') + "\r\n" + "247" +
                                            QByteArray(17, ' ') + "2112010247" + QByteArray(23, ' ') +
                                            "K\xFC"
                                            "che 2\r\n");
    }

    // Yes rewrites the file with the header and the row. No appends the row alone, with no second
    // header, after the old content. Cancel leaves the old bytes untouched.
    void exportToAnExistingFile_data() {
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::addColumn<QByteArray>("content");
        const QByteArray row = line("005", "2112010005").toLatin1() + "\r\n";
        QTest::newRow("yes overwrites") << Prompts::Answer::Yes << kHeader + "\r\n" + row;
        QTest::newRow("no appends") << Prompts::Answer::No << QByteArray("old\r\n") + row;
        QTest::newRow("cancel keeps") << Prompts::Answer::Cancel << QByteArray("old\r\n");
    }
    void exportToAnExistingFile() {
        QFETCH(Prompts::Answer, answer);
        QFETCH(QByteArray, content);
        const QString path = env->file("site.txt");
        QVERIFY(test::writeBytes(path, "old\r\n"));
        prompts->queueAnswer(answer);
        exportNodeList(path, {line("005", "2112010005")});

        // The question is compared exactly, its CR LF breaks and its spacing included.
        QCOMPARE(prompts->texts(),
                 QStringList{"Do you want to overwrite the existing file?\r\nyes--over write\r\n"
                             "no-- append\r\ncancel-- no export"});
        QCOMPARE(prompts->requests().first().buttons, Prompts::Buttons::YesNoCancel);
        QCOMPARE(test::fileBytes(path), content);
    }

    void exportThatCannotWriteIsReported() {
        // A directory with the file's name makes the write fail whatever the process's
        // permissions. The single message must name the path with native separators.
        QVERIFY(QDir(env->dir()).mkdir("taken.txt")); // in the way of the file, even for root
        const QString path = env->file("taken.txt");
        exportNodeList(path, {line("005", "2112010005")});
        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().contains(QDir::toNativeSeparators(path)));
    }

    // A disk that takes nothing more: the old file stays whole, no half-written file is left beside
    // it, and the message names the file and the system's reason.
    void exportOnAFullDisk_data() {
        QTest::addColumn<QByteArray>("before"); // empty: no file yet
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::newRow("overwrite") << QByteArray("old\r\n") << Prompts::Answer::Yes;
        QTest::newRow("append") << QByteArray("old\r\n") << Prompts::Answer::No;
        QTest::newRow("new file") << QByteArray() << Prompts::Answer::Ok;
    }
    void exportOnAFullDisk() {
        QFETCH(QByteArray, before);
        QFETCH(Prompts::Answer, answer);
        const QString path = env->file("site.txt");
        if (!before.isEmpty()) {
            QVERIFY(test::writeBytes(path, before));
            prompts->queueAnswer(answer);
        }
        const QStringList filesBefore = QDir(env->dir()).entryList(QDir::Files | QDir::Hidden);
        {
            // The limit equals the old file's size, zero for the new file, so any write that grows
            // a file beyond what is already there fails with EFBIG. The inner block lifts the
            // limit before the checks.
            test::FileSizeLimit full(static_cast<rlim_t>(before.size()));
            exportNodeList(path, {line("005", "2112010005", "Roof"), line("007", "2112010007")});
        }

        // The old bytes must be intact. Where there was no file, none may be left, so the expected
        // value is the "<missing>" text instead of content.
        QCOMPARE(test::fileBytes(path), before.isEmpty() ? QByteArray("<missing>") : before);
        // No temporary or partial file may remain in the folder, hidden files included.
        QCOMPARE(QDir(env->dir()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        // Two prompts when a file existed, the overwrite question then the error; one, the error
        // alone, for a new file, which is why that row's answer is never queued.
        QCOMPARE(prompts->count(), before.isEmpty() ? 1 : 2);
        QVERIFY(prompts->lastText().contains(QDir::toNativeSeparators(path)));
        // The message must carry the system's own text for EFBIG, taken in the local encoding.
        QVERIFY2(prompts->lastText().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(prompts->lastText()));
    }

    // A name typed without an extension gets ".txt", so the Import dialog's filter shows the file.
    void exportMenuWritesTheList_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("with .txt") << "menu.txt"
                                   << "menu.txt";
        QTest::newRow("without extension") << "menu"
                                           << "menu.txt";
        // A trailing dot counts as no extension, so ".txt" is added after the name without the
        // dot.
        QTest::newRow("ending in a dot") << "menu."
                                         << "menu.txt";
        QTest::newRow("another extension") << "menu.lst"
                                           << "menu.lst";
        QTest::newRow("dot in a folder name") << "site.v2/menu"
                                              << "site.v2/menu.txt";
    }
    void exportMenuWritesTheList() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // The folder is made for every row but used by the last one only. A dot in a folder name
        // must not count as the file's extension.
        QVERIFY(QDir(env->dir()).mkdir("site.v2"));
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}, {7, "2112010007", ""}}));
        // The scripted save dialog returns this path when onExportChosen, the menu's entry point,
        // asks for one.
        prompts->queuePath(env->file(typed));
        hub().onExportChosen();

        QCOMPARE(prompts->count(), 1);
        const Prompts::Request& dialog = prompts->requests().first();
        // One request only: a save dialog with this title and the .txt filter as its text.
        QCOMPARE(dialog.kind, Prompts::Kind::SaveFile);
        QCOMPARE(dialog.title, QString("Save File(As)"));
        QCOMPARE(dialog.text, QString("Text Files (*.txt)"));
        // The rows come out in the seeded order, 5 then 7, under the header.
        QCOMPARE(test::fileBytes(env->file(written)),
                 nodeFile({line("005", "2112010005", "Roof"), line("007", "2112010007")}));
        // When an extension was added, nothing may be written under the typed name.
        if (typed != written)
            QVERIFY(!QFile::exists(env->file(typed)));
    }

    // The overwrite question is asked of the file the export writes.
    void exportWithoutExtensionOntoAnExistingList() {
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}}));
        QVERIFY(test::writeBytes(env->file("menu.txt"), "old\r\n"));
        // menu.txt already exists and the typed name has no extension, so the question concerns
        // menu.txt. Answering No appends the single row to its old content.
        prompts->queuePath(env->file("menu"));
        prompts->queueAnswer(Prompts::Answer::No);
        hub().onExportChosen();

        // The save dialog and the overwrite question.
        QCOMPARE(prompts->count(), 2);
        QCOMPARE(test::fileBytes(env->file("menu.txt")),
                 "old\r\n" + line("005", "2112010005", "Roof").toLatin1() + "\r\n");
    }

    void cancelledDialogsDoNothing() {
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}}));
        // With no path queued, both dialogs act as cancelled, and neither menu action may touch
        // the database or the list.
        hub().onExportChosen();
        hub().onImportChosen();
        QCOMPARE(prompts->count(), 2);
        // The second request is the open dialog, with its own title.
        QCOMPARE(prompts->requests().at(1).kind, Prompts::Kind::OpenFile);
        QCOMPARE(prompts->requests().at(1).title, QString("Select the ZELK setup file..."));
        QCOMPARE(test::storedNodes(), QList<Node>({{5, "2112010005", "Roof"}}));
        QCOMPARE(test::control<QListWidget>(hub(), "cboSlaveIDList").count(), 1);
    }

    void exportThenImportGivesTheSameRows() {
        // The order 9, 5, 140 is not sorted. The import must keep it and number the nodes 1 to 3
        // in that order.
        const QList<Node> site = {{9, "2112010009", "Roof"},
                                  {5, "2112010005", ""},
                                  {140, "2112010140", QString::fromUtf8("Kühlraum 3")}};
        QVERIFY(test::seedNodes(site));
        QVERIFY(test::seedNodes(site)); // fresh records: fld_id no longer starts at 1
        const QStringList shown = rowTexts(test::control<QListWidget>(hub(), "cboSlaveIDList"));
        const QString path = env->file("roundtrip.txt");
        prompts->queuePath(path);
        hub().onExportChosen();

        // Device 77 is stored after the export, so the import has a different list to replace.
        QVERIFY(test::seedNodes({{77, "2112010077", "other site"}}));
        prompts->queuePath(path);
        hub().onImportChosen();

        // No message appears: the path is new, so there is no overwrite question, and every line
        // is accepted.
        QCOMPARE(prompts->texts(), QStringList{});
        QCOMPARE(test::storedNodes(), site);
        // Node numbers start again from 1, whatever record ids the double seeding left behind.
        QCOMPARE(test::storedNodeNumbers(), QList<int>({1, 2, 3}));
        QCOMPARE(rowTexts(test::control<QListWidget>(hub(), "cboSlaveIDList")), shown);
        QCOMPARE(mod().nodeCount, 3);
        // Device 140, the third line, is node 3, and node 1 is device 9, the first line.
        QCOMPARE(mod().nodeByDeviceId(140), 3);
        QCOMPARE(mod().node(NodeNumber(1)).deviceId, 9);
    }

    void unreadableImportChangesNothing() {
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}, {7, "2112010007", ""}}));
        HubWindow& w = hub();
        test::control<QLineEdit>(w, "txtNewSlaveID").setText("12");
        const QStringList shown = rowTexts(test::control<QListWidget>(w, "cboSlaveIDList"));
        // A file that cannot be opened gives one message naming it, and the database, list, module
        // count and typed ID box stay as they were.
        w.importNodeFile(env->file("no-such-file.txt"));

        QCOMPARE(prompts->count(), 1);
        QVERIFY(prompts->lastText().contains("no-such-file.txt"));
        QCOMPARE(test::storedNodes(), QList<Node>({{5, "2112010005", "Roof"}, {7, "2112010007", ""}}));
        QCOMPARE(rowTexts(test::control<QListWidget>(w, "cboSlaveIDList")), shown);
        QCOMPARE(mod().nodeCount, 2);
        QCOMPARE(test::control<QLineEdit>(w, "txtNewSlaveID").text(), QString("12"));
    }

    void failedImportKeepsTheWholeList() {
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}, {7, "2112010007", ""}}));
        // One row in tbl_loadconfig, counted afterwards, shows that the rollback covers that table
        // as well as the node table.
        QVERIFY(test::rawExec("insert into tbl_loadconfig (fld_slaveid) values (5)"));
        // The engine refuses the file's second row, after the tables have been emptied.
        QVERIFY(test::rawExec("create trigger refuse before insert on tbl_nodeid when new.fld_slaveid = 31 "
                              "begin select raise(abort, 'refused by test'); end"));
        HubWindow& w = hub();
        test::control<QLineEdit>(w, "txtNewSlaveID").setText("12");
        const QStringList shown = rowTexts(test::control<QListWidget>(w, "cboSlaveIDList"));
        // Devices 030 and 031 follow the header with no remark, and the trigger aborts the insert
        // of device 31.
        w.importNodeFile(
            importFile(kHeader + "\r\n030                 2112010030\r\n031                 2112010031\r\n"));

        QCOMPARE(prompts->count(), 1);
        // The one message carries the engine's error text. After it, everything must be as before
        // the import, tbl_loadconfig's single row included.
        QVERIFY(prompts->lastText().contains("refused by test"));
        QCOMPARE(test::storedNodes(), QList<Node>({{5, "2112010005", "Roof"}, {7, "2112010007", ""}}));
        QCOMPARE(test::rawScalar("select count(*) from tbl_loadconfig").toInt(), 1);
        QCOMPARE(rowTexts(test::control<QListWidget>(w, "cboSlaveIDList")), shown);
        QCOMPARE(mod().nodeCount, 2);
        QCOMPARE(test::control<QLineEdit>(w, "txtNewSlaveID").text(), QString("12"));
    }

    // Only this program's own header with nothing after it is an exported empty list.
    void headerOnlyFileEmptiesTheDatabase_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("exported empty list") << kHeader + "\r\n";
        // The header with no line end at all still counts as an empty list.
        QTest::newRow("without line end") << kHeader;
        QTest::newRow("trailing blanks") << kHeader + "   \r\n";
        QTest::newRow("blank lines after it") << kHeader + "\r\n\r\n  \r\n\t\r\n";
        // A list written by discovery when no controller answered is also taken as empty: its
        // header is accepted beside this program's own.
        QTest::newRow("discovery list of no controller") << Discovery::listHeader().toLatin1() + "\r\n";
    }
    void headerOnlyFileEmptiesTheDatabase() {
        QFETCH(QByteArray, bytes);
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}}));
        HubWindow& w = hub();
        // The label text and the cleared match flag stand for an earlier failed serial check. An
        // accepted empty list clears the label and sets the flag back to matched.
        test::control<QLabel>(w, "lblconfigure").setText("Retrieve Serial Number wrong!");
        w.setAllSerialsMatchedForTest(false);
        w.importNodeFile(importFile(bytes));

        // No question before the database is emptied, and no message after.
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::storedNodes(), QList<Node>{});
        QCOMPARE(test::control<QListWidget>(w, "cboSlaveIDList").count(), 0);
        QCOMPARE(mod().nodeCount, 0);
        QVERIFY(test::control<QLabel>(w, "lblconfigure").text().isEmpty());
        QVERIFY(w.allSerialsMatched());
    }

    // A file with lines after its header of which none is accepted, or with no line at all, is a
    // wrong file: the site's list stays, and one scrolling message says so with its refusals.
    void importWithoutUsableLineChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("refusals");

        // Zero bytes hold not even a header, so nothing is refused.
        QTest::newRow("zero bytes") << QByteArray() << 0;
        QByteArray refusedLines = kHeader + "\r\n";
        // 5000 lines that cannot be node lines, after a proper header.
        for (int i = 0; i < 5000; ++i)
            refusedLines += "Site list of March, page " + QByteArray::number(i) + "\r\n";
        // The first 1000 are listed, the rest counted.
        QTest::newRow("5000 refused lines") << refusedLines << 1000;
        // Without a line end the single line is taken as the header, which leaves nothing after it
        // to refuse.
        QTest::newRow("one line, no line end") << QByteArray("hello world") << 0;
        // Even a valid node line, when it comes first, is read as the header, so no line is left
        // and nothing is refused.
        QTest::newRow("a node line alone") << line("005", "2112010005", "Roof").toLatin1() + "\r\n" << 0;
        QTest::newRow("another header, blank lines")
            << QByteArray("Node list of site 4\r\n\r\n   \r\n\r\n") << 0;
        // One blank before the header is enough for it not to be this program's header, although
        // blanks after it are allowed in headerOnlyFileEmptiesTheDatabase.
        QTest::newRow("own header after a blank") << " " + kHeader + "\r\n" << 0;
    }
    void importWithoutUsableLineChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusals);
        const QList<Node> site = {{5, "2112010005", "Roof"}, {7, "2112010007", ""}};
        QVERIFY(test::seedNodes(site));
        HubWindow& w = hub();
        test::control<QLineEdit>(w, "txtNewSlaveID").setText("12");
        test::control<QLabel>(w, "lblconfigure").setText("Retrieve Serial Number wrong!");
        const QStringList shown = rowTexts(test::control<QListWidget>(w, "cboSlaveIDList"));
        const QString path = importFile(bytes);
        prompts->queuePath(path);
        hub().onImportChosen();

        // The message begins with the native path and says the database is unchanged. It holds one
        // refusal phrase per listed line: 1000 for the 5000-line file, none for the others.
        QCOMPARE(prompts->count(), 2); // the file dialog and one message
        const Prompts::Request& message = prompts->requests().last();
        QVERIFY(message.scrollable);
        QVERIFY(message.text.startsWith("The file " + QDir::toNativeSeparators(path) + " holds no line"));
        QVERIFY(message.text.contains("the database has not been changed"));
        QCOMPARE(message.text.count("it is not written into the database"), refusals);
        QCOMPARE(test::storedNodes(), site);
        QCOMPARE(rowTexts(test::control<QListWidget>(w, "cboSlaveIDList")), shown);
        QCOMPARE(mod().nodeCount, 2);
        QCOMPARE(test::control<QLineEdit>(w, "txtNewSlaveID").text(), QString("12"));
        // Unlike an accepted empty list, a refused file leaves the label's earlier text in place.
        QCOMPARE(test::control<QLabel>(w, "lblconfigure").text(), QString("Retrieve Serial Number wrong!"));
    }

    // A file that cannot be a node list is refused as a whole, before any of its lines is looked at:
    // one warning naming the file, and the site's list stays as it was.
    void importRefusedWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QString notText = "is not a text file and cannot be a node list";
        // Every kind of non-text content gets the same reason text.
        QTest::newRow("1000 NUL bytes") << QByteArray(1000, '\0') << notText;
        // Its second line would pass for a node line.
        QTest::newRow("executable") << QByteArray("\x7f"
                                                  "ELF\x02\x01\x01",
                                                  7) +
                                           QByteArray(9, '\0') + "\n001 ... if  minor problems ...\n"
                                    << notText;
        // A single NUL byte in place of a remark, in an otherwise valid list, is enough to refuse
        // the whole file.
        QTest::newRow("NUL in a remark")
            << nodeFile({line("005", "2112010005", "Ro"), line("007", "2112010007")})
                   .replace("Ro", QByteArray("Ro\0of", 5))
            << notText;
        const QString exported = QString::fromLatin1(nodeFile({line("005", "2112010005", "Roof")}));
        QByteArray utf16("\xFF\xFE");
        // Each character's low byte followed by a zero byte, after the two leading bytes. The
        // zeros make the file non-text even though its characters are those of a valid export.
        for (const QChar c : exported)
            utf16 += QByteArray(1, static_cast<char>(c.unicode() & 0xFF)) + QByteArray(1, '\0');
        QTest::newRow("UTF-16 export") << utf16 << notText;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02", 20) << notText;

        // A good list made larger than any list can be.
        QByteArray large = nodeFile({line("005", "2112010005", "Roof")});
        // Spaces and a closing CR LF bring the file to kNodeListMaxBytes + 1 bytes, 1048577, one
        // byte over the size listOfTheLargestSizeIsImported accepts.
        large += QByteArray(kNodeListMaxBytes + 1 - large.size() - 2, ' ') + "\r\n";
        QTest::newRow("one byte over 1 MiB") << large << "(1048577 bytes) is too large to be a node list";
        // 50,000,000 bytes of one letter, refused by size, with the exact byte count in the
        // message.
        QTest::newRow("50 MB") << QByteArray(50'000'000, 'x')
                               << "(50000000 bytes) is too large to be a node list";
    }
    void importRefusedWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QStringList shown = siteBeforeARefusal();
        // siteBeforeARefusal records its own failure, but only this check can end the function.
        if (QTest::currentTestFailed())
            return;
        const QString path = importFile(bytes);
        prompts->queuePath(path);
        hub().onImportChosen();

        QCOMPARE(prompts->count(), 2); // the file dialog and one message
        // The whole message is compared: native path, reason, and the note that the database has
        // not been changed.
        QCOMPARE(prompts->lastText(), "The file " + QDir::toNativeSeparators(path) + " " + reason +
                                          "; the database has not been changed.");
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        siteIsAsBeforeTheRefusal(shown);
    }

    // A named pipe would hold the window until another program writes to it, and a device such as
    // /dev/zero would be read until memory runs out: whatever is not a regular file is refused at once,
    // named for what it is, and left as it is.
    void importRefusesWhatIsNoRegularFile_data() {
        // test::addSpecialColumns and addSpecialRows supply the special and what columns that the
        // export test below shares.
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void importRefusesWhatIsNoRegularFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        const QStringList shown = siteBeforeARefusal();
        if (QTest::currentTestFailed())
            return;
        const QString folder = env->file("lists");
        const QString path = folder + "/site.txt";
        QVERIFY(QDir().mkdir(folder) && test::makeSpecial(special, path));
        // A snapshot of the folder, compared afterwards, shows the special file was neither
        // replaced nor removed.
        const QByteArray before = test::folderState(folder);
        prompts->queuePath(path);
        hub().onImportChosen();

        QCOMPARE(prompts->count(), 2); // the file dialog and one message
        QCOMPARE(prompts->lastText(), "The file " + QDir::toNativeSeparators(path) + " is " + what +
                                          ", not a regular file, and cannot be a node list; the database "
                                          "has not been changed.");
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        QCOMPARE(test::folderState(folder), before);
        siteIsAsBeforeTheRefusal(shown);
    }

    // An export onto a named pipe, a socket or a link to a device would rename a new file over it (over
    // the device itself, through the link): it is refused for what it is before any question, and
    // left as it is.
    void exportRefusesWhatIsNoRegularFile_data() {
        test::addSpecialColumns();
        test::addSpecialRows();
    }
    void exportRefusesWhatIsNoRegularFile() {
        QFETCH(test::Special, special);
        QFETCH(QString, what);
        QVERIFY(test::seedNodes({{5, "2112010005", "Roof"}}));
        const QString folder = env->file("lists");
        const QString path = folder + "/site.txt";
        // The special file stands at the very path the save dialog returns.
        QVERIFY(QDir().mkdir(folder) && test::makeSpecial(special, path));
        const QByteArray before = test::folderState(folder);
        prompts->queuePath(path);
        hub().onExportChosen();

        QCOMPARE(prompts->count(), 2); // the file dialog and one message, no overwrite question
        QCOMPARE(prompts->lastText(), "The file " + QDir::toNativeSeparators(path) + " is " + what +
                                          ", not a regular file; the node list has not been written.");
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        // The folder must be exactly as before: no new file beside the special one and no
        // replacement of it.
        QCOMPARE(test::folderState(folder), before);
    }

    void listOfTheLargestSizeIsImported() {
        QByteArray bytes = nodeFile({line("005", "2112010005", "Roof")});
        // Padding brings the file to exactly 1,048,576 bytes. The padding line is blank, so only
        // the node on the first data line is stored.
        bytes += QByteArray(kNodeListMaxBytes - bytes.size() - 2, ' ') + "\r\n";
        QCOMPARE(bytes.size(), 1024 * 1024);
        hub().importNodeFile(importFile(bytes));
        QCOMPARE(prompts->count(), 0);
        QCOMPARE(test::storedNodes(), QList<Node>({{5, "2112010005", "Roof"}}));
    }

    // A refusal quotes no more than the start of its line, however long the line.
    void refusalQuotesTheLineStart_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");

        const QString noId =
            "Line 3 of the file has no DeviceID between 1~247, it is not written into the database\r\n";
        const QString a = line("005", "2112010005", "Roof");
        // "Site list " is 10 characters and the 90 x make 100, which is quoted whole. One more
        // character gives the first 100 followed by "...".
        const QString hundred = "Site list " + QString(90, 'x');
        QTest::newRow("100 characters") << QStringList{a, hundred} << noId + hundred;
        QTest::newRow("101 characters") << QStringList{a, hundred + "y"} << noId + hundred + "...";
        QTest::newRow("a line of 1,000,000")
            << QStringList{a, hundred + QString(999'900, 'y')} << noId + hundred + "...";
        // ID 005 again with another serial and a 200-character remark: the duplicate message also
        // quotes only the first 100 characters.
        const QString longRemark = line("005", "2112010099", QString(200, 'r'));
        QTest::newRow("duplicated ID, long remark")
            << QStringList{a, longRemark} << kDupId + longRemark.left(100) + "...";
    }
    void refusalQuotesTheLineStart() {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        hub().importNodeFile(importFile(nodeFile(lines)));
        QCOMPARE(prompts->texts(), QStringList{message});
        // Every row leaves just the first line's node stored.
        QCOMPARE(test::storedNodes(), QList<Node>({{5, "2112010005", "Roof"}}));
    }

    // A text file of many short lines that is no node list: the box lists the first refusals and
    // counts the rest, so it opens at once.
    void refusalsBeyondTheListedAreCounted_data() {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("tail");
        // Exactly 1000 refusals are all listed, with no count sentence after them.
        QTest::newRow("as many as listed") << 1000 << 1000 << QString();
        QTest::newRow("one more")
            << 1001 << 1000 << "\r\n\r\n1 more lines of the file are not written into the database either.";
        // 300,000 one-character lines: 1000 are listed and the tail counts the other 299,000.
        QTest::newRow("a 1 MiB file of short lines")
            << 300'000 << 1000
            << "\r\n\r\n299000 more lines of the file are not written into the database either.";
    }
    void refusalsBeyondTheListedAreCounted() {
        QFETCH(int, refused);
        QFETCH(int, listed);
        QFETCH(QString, tail);
        QStringList lines{line("005", "2112010005", "Roof")};
        for (int i = 0; i < refused; ++i)
            lines.append("x");
        hub().importNodeFile(importFile(nodeFile(lines)));
        QCOMPARE(prompts->count(), 1);
        const QString text = prompts->texts().first();
        QCOMPARE(text.count("it is not written into the database"), listed);
        QVERIFY(text.startsWith("Line 3 of the file has no DeviceID"));
        QVERIFY(text.endsWith(QString("Line %1 of the file has no DeviceID between 1~247, it is not written "
                                      "into the database\r\nx")
                                  .arg(listed + 2) +
                              tail));
        QCOMPARE(test::storedNodes(), QList<Node>({{5, "2112010005", "Roof"}}));
    }

    void importLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<Node>>("stored");

        const QString a = line("005", "2112010005", "Roof");
        const QString b = line("007", "2112010007", "Hall");
        const QList<Node> ab = {{5, "2112010005", "Roof"}, {7, "2112010007", "Hall"}};

        // Device 005 again with another serial: the first record is kept and the later line
        // refused.
        const QString sameIdOtherSerial = line("005", "2112010099", "Cellar");
        QTest::newRow("device ID twice")
            << QStringList{a, b, sameIdOtherSerial} << QStringList{kDupId + sameIdOtherSerial} << ab;
        // An identical line repeated gets the duplicated-record message instead.
        QTest::newRow("line twice") << QStringList{a, b, a} << QStringList{kDupRecord + a} << ab;
        // 005's serial under ID 009 is refused, while line b after it is still stored.
        const QString serialAgain = line("009", "2112010005", "Moved");
        QTest::newRow("serial under another ID")
            << QStringList{a, serialAgain, b} << QStringList{kDupSerial + serialAgain} << ab;
        const QString zero = line("000", "2112010000");
        const QString high = line("248", "2112010248");
        // 000 and 248 fall outside 1 to 247, and a line of words has no ID at all. Each is refused
        // with its own line number: 3, 4 and 5.
        QTest::newRow("IDs outside 1..247")
            << QStringList{a, zero, high, "Site list of March", b}
            << QStringList{"Line 3 of the file has no DeviceID between 1~247, it is not written into the "
                           "database\r\n" +
                               zero,
                           "Line 4 of the file has no DeviceID between 1~247, it is not written into the "
                           "database\r\n" +
                               high,
                           "Line 5 of the file has no DeviceID between 1~247, it is not written into the "
                           "database\r\nSite list of March"}
            << ab;
        // Empty and blank lines are skipped without a message, wherever they stand.
        QTest::newRow("blank and trailing empty lines")
            << QStringList{a, "", "   ", b, ""} << QStringList{} << ab;
        // Tabs are removed everywhere, inside the remark too, so "Ro\tof" is stored as "Roof".
        QTest::newRow("tabs dropped")
            << QStringList{"\t005" + blanks(17) + "2112010005\t" + blanks(23) + "Ro\tof"} << QStringList{}
            << QList<Node>{{5, "2112010005", "Roof"}};
        // A bare ID is a node with an empty serial and remark.
        QTest::newRow("three digits only")
            << QStringList{"012"} << QStringList{} << QList<Node>{{12, "", ""}};
        // An ID written as " 7 " in the three-character field is still read as device 7.
        QTest::newRow("short ID") << QStringList{" 7 " + blanks(17) + "2112010007"} << QStringList{}
                                  << QList<Node>{{7, "2112010007", ""}};
        // A discovery line has 20 blanks after the ID and ends in blanks with no remark, and it is
        // read all the same.
        QTest::newRow("discovery line") << QStringList{"005" + blanks(20) + "2112010005" + blanks(23)}
                                        << QStringList{} << QList<Node>{{5, "2112010005", ""}};
        // An 18-character serial is stored whole.
        QTest::newRow("long serial") << QStringList{line("005", "ABCDEFGHIJKLMNOPQR", "x")} << QStringList{}
                                     << QList<Node>{{5, "ABCDEFGHIJKLMNOPQR", "x"}};
        // With no serial, the text after the blanks is taken as the remark, not as a serial.
        QTest::newRow("no serial, a remark") << QStringList{line("005", "", "Cold room 12")} << QStringList{}
                                             << QList<Node>{{5, "", "Cold room 12"}};
        // Single blanks are enough between fields: the first word after the ID is the serial, and
        // the rest is the remark with its blanks kept.
        QTest::newRow("typed with single blanks")
            << QStringList{"005 2112010005 Cold room 12"} << QStringList{}
            << QList<Node>{{5, "2112010005", "Cold room 12"}};
        // Control characters are dropped from the remark, which leaves "Cold room 12".
        QTest::newRow("control characters in a remark")
            << QStringList{line("005", "2112010005", "Cold\x07 room\x0b 12\x1a")} << QStringList{}
            << QList<Node>{{5, "2112010005", "Cold room 12"}};
    }
    void importLines() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, messages);
        QFETCH(QList<Node>, stored);

        // Node 100 appears in no row's expected list, so every row also checks that the import
        // replaces the stored list rather than adding to it.
        QVERIFY(test::seedNodes({{100, "2112010100", "replaced"}}));
        hub().importNodeFile(importFile(nodeFile(lines)));

        // Every refusal of the import in one scrolling box.
        QCOMPARE(prompts->texts(),
                 messages.isEmpty() ? QStringList{} : QStringList{messages.join("\r\n\r\n")});
        if (!messages.isEmpty())
            QVERIFY(prompts->requests().first().scrollable);
        QCOMPARE(test::storedNodes(), stored);
        // Node numbers run from 1 to n in file order, and the list widget and the module's count
        // agree with the stored records.
        QCOMPARE(test::storedNodeNumbers(), test::oneToN(stored.size()));
        QCOMPARE(test::control<QListWidget>(hub(), "cboSlaveIDList").count(), stored.size());
        QCOMPARE(mod().nodeCount, stored.size());
    }
};

QTEST_MAIN(TestNodeListFile)
#include "tst_nodelistfile.moc"
