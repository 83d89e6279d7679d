/*
 * Exercises the firmware hand-off window and its text helpers against a simulated serial line that
 * answers for two controllers, IDs 5 and 9. The pure functions are checked first: the bootloader
 * command line, the HEX file name and filter, and the fixed-width summary. The window tests then
 * unlock with the bootloader code through the unlocked helper and switch node 009 between
 * bootloader and normal mode. Each outcome is read from the single-register writes the line
 * recorded, the window's node mode and log, the scripted prompts, Forms' loaded state and AppExit.
 * Settings entries and access codes are written before the window acts, and init re-seeds the line
 * and network for every row.
 */
#include "console/ConsoleTestData.h"

#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "link/RegisterMap.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Settings.h"
#include "platform/Timing.h"
#include "plots/TrendWindow.h"
#include "service/BootloaderText.h"
#include "service/FirmwareHandOffWindow.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WaitLog.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <initializer_list>

using namespace zelk;

namespace {

// Bootloader access code accepted while the settings hold no other; theCodeIsASetting shows a
// stored code replacing it.
const QString kCode = QStringLiteral("6157");
// The bootloader-type texts the type combo may show. The first appears alone and disabled for any
// cached type other than 38 and 39.
const QString kNoEncryption = QStringLiteral("9600, No Encryption");
const QString kEnc9600 = QStringLiteral("9600, Encryption");
const QString kEnc38400 = QStringLiteral("38400, Encryption");
// Log text after a successful unlock, with CRLF line ends; the plain-text log box shows the same
// text with LF.
const QString kReady = QStringLiteral("Selected  ZELK is ready to switch to Bootloader Mode...\r\n");

// A single-register write as the line received it.
struct Write {
    int deviceId;
    int reg;
    int value;
    // The defaulted comparison lets QCOMPARE compare whole lists of writes field by field.
    bool operator==(const Write&) const = default;
};

// QTest calls this overload to print a Write when a list comparison fails, as (ID 9: register :=
// value).
char* toString(const Write& w) {
    return QTest::toString(QStringLiteral("(ID %1: %2 := %3)").arg(w.deviceId).arg(w.reg).arg(w.value));
}

// Keeps only function-6 requests that carry a value, and takes their first value. Every other
// request on the line is left out, so comparisons of writes ignore any reads the window makes.
QList<Write> writes(const sim::SimLine& line) {
    QList<Write> out;
    for (const sim::SimRequest& r : line.requests())
        if (r.function == 6 && !r.values.isEmpty())
            out.append({r.deviceId, r.start, r.values.first()});
    return out;
}

// Register numbers and command values are taken from the program's own constants, so the expected
// writes track those definitions.
constexpr int kTypeReg = REG_BOOTLOADER_TYPE;
constexpr int kModeReg = REG_MODE_COMMAND;
constexpr int kResetReg = REG_RESET_COMMAND;
constexpr int kEnterBootloader = ModeCommand::EnterBootloader;
constexpr int kEnterNormal = ModeCommand::EnterNormal;

// Pads on the right with spaces up to width. For example, padded("009", 25) is "009" followed by
// 22 spaces, and a text exactly width long comes back unchanged.
QString padded(const QString& text, int width) {
    return text + QString(width - text.size(), QLatin1Char(' '));
}

// Header line of the summary. The rows below it use columns of 20, 25, 20 and 15 characters, built
// with padded in the tests.
const QString kSummaryHeader =
    QStringLiteral("SerialNumber       DeviceID                 S/W                   F/W\r\n");

} // namespace

// Registers Write with Qt's meta-type system so that QList<Write> can serve as a QTest data
// column.
Q_DECLARE_METATYPE(Write)

class TestBootloader : public QObject, protected test::LineTest {
    Q_OBJECT

    static void setRegisterEntry(const QString& key, const QString& value) {
        // Writes directly into the program's INI file under the Registers group. sync flushes the
        // entry to disk so the window's next read of the file sees it.
        QSettings ini(Settings::filePath(), QSettings::IniFormat);
        ini.setValue("Registers/" + key, value);
        ini.sync();
    }

    // The window behind the code, for the node of the given item text.
    FirmwareHandOffWindow& unlocked(const QString& nodeText) {
        // The node is chosen by item text, such as "009" or "005_Pump room". Texts that name no
        // seeded node are handed over too, which nodeNotInTheTableIsNeverAddressed relies on.
        mod().handedOverNode = nodeItemOfText(nodeText);
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        w.show();
        test::control<QLineEdit>(w, "txtBootloaderPW").setText(kCode);
        // onSetClicked is called directly rather than through the button, so the unlock has run
        // before the helper returns the window.
        w.onSetClicked();
        return w;
    }

private slots:
    // The simulated line answers for IDs 5 and 9 for the whole test case, not per row.
    void initTestCase() { startLine({5, 9}); }
    void cleanupTestCase() { restoreTimeouts(); }

    void init() {
        beginTest();
        // Both controllers start each row reporting type 37 and mode 0. A mode register other than
        // 0 after a test can therefore only come from that test's writes.
        for (const int id : {5, 9}) {
            line.setValue(id, kTypeReg, 37);
            line.setValue(id, kModeReg, 0);
        }
        // ID 5 gets a name and ID 9 none, which gives the item texts "005_Pump room" and "009"
        // used throughout. seedNetwork's result is verified, so a failed seed stops the row.
        QVERIFY(test::seedNetwork({{5, "Pump room"}, {9, ""}}));
    }

    void cleanup() { endTest(); }

    // ---- The texts ----

    void commandText_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The baud follows the type: 39 gives 38400, and every other type, including 0, gives
        // 9600. The port number becomes COMn, and the file name is appended after a space even
        // when it is empty.
        QTest::newRow("plain") << 3 << 37 << "zelk_bootload.HEX"
                               << "ccsbootloader PORT=COM3 BAUD=9600 zelk_bootload.HEX";
        QTest::newRow("encrypted 9600") << 1 << 38 << "a_bootload_kv.HEX"
                                        << "ccsbootloader PORT=COM1 BAUD=9600 a_bootload_kv.HEX";
        QTest::newRow("encrypted 38400") << 16 << 39 << "a_bootload_kv.HEX"
                                         << "ccsbootloader PORT=COM16 BAUD=38400 a_bootload_kv.HEX";
        QTest::newRow("type unknown") << 2 << 0 << "x.HEX"
                                      << "ccsbootloader PORT=COM2 BAUD=9600 x.HEX";
        QTest::newRow("no file chosen") << 1 << 39 << ""
                                        << "ccsbootloader PORT=COM1 BAUD=38400 ";
        // The name goes in as it is, even with characters a shell would act on: it is only shown.
        QTest::newRow("odd file name") << 1 << 37 << "a b;rm -rf x_bootload.HEX"
                                       << "ccsbootloader PORT=COM1 BAUD=9600 a b;rm -rf x_bootload.HEX";
    }
    void commandText() {
        QFETCH(int, port);
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(bootloaderCommandText(port, type, file), expected);
    }

    void hexFileNameAndFilter_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // The name is whatever follows the last backslash or slash, so both path styles work, and
        // a path ending in a separator gives an empty name.
        QTest::newRow("windows path") << "C:\\fw\\v2\\zelk_bootload_kv.HEX"
                                      << "zelk_bootload_kv.HEX";
        QTest::newRow("native path") << "/home/tech/fw/zelk_bootload.HEX"
                                     << "zelk_bootload.HEX";
        QTest::newRow("name only") << "zelk_bootload.HEX"
                                   << "zelk_bootload.HEX";
        QTest::newRow("ends in a separator") << "C:\\fw\\"
                                             << "";
    }
    void hexFileNameAndFilter() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(hexFileNameOfPath(path), name);
        // Only type 37 gets the plain filter; 0, 38 and 39 all get the _kv filter.
        QCOMPARE(hexFileFilter(37), QString("HEX Files (*bootload.HEX)"));
        for (const int type : {0, 38, 39})
            QCOMPARE(hexFileFilter(type), QString("HEX Files (*bootload_kv.HEX)"));
    }

    void summary() {
        // Serial, ID and firmware fill 20, 25 and 20 columns. NodeMode::SwitchFailed is printed as
        // Normal, so only a confirmed switch shows Bootloader in the 15-wide mode column.
        const QString row = padded("0012-3456-78", 20) + padded("009", 25) + padded("21.15.03.00.07", 20);
        QCOMPARE(bootloaderSummary("0012-3456-78", "009", "21.15.03.00.07", NodeMode::Bootloader),
                 kSummaryHeader + row + padded("Bootloader", 15) + "\r\n");
        QCOMPARE(bootloaderSummary("0012-3456-78", "009", "21.15.03.00.07", NodeMode::SwitchFailed),
                 kSummaryHeader + row + padded("Normal", 15) + "\r\n");
        // Nothing switched yet: no serial and no firmware version in hand.
        QCOMPARE(bootloaderSummary("", "009", "", NodeMode::Normal),
                 kSummaryHeader + QString(20, ' ') + padded("009", 25) + QString(20, ' ') +
                     padded("Normal", 15) + "\r\n");
    }

    // ---- Authorization ----

    void wrongOrEmptyCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Please enter Authorization Code";
        QTest::newRow("blanks") << "   "
                                << "Please enter Authorization Code";
        QTest::newRow("wrong") << "6158"
                               << "Please enter Valid Authorization Code";
        QTest::newRow("longer") << "61570"
                                << "Please enter Valid Authorization Code";
        QTest::newRow("another service code") << "7368"
                                              << "Please enter Valid Authorization Code";
    }
    void wrongOrEmptyCode() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        mod().handedOverNode = nodeItemOfText("009");
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        // The window is never shown in this test; onSetClicked checks the code all the same.
        test::control<QLineEdit>(w, "txtBootloaderPW").setText(typed);

        w.onSetClicked();
        w.onSetClicked();

        // No limit on attempts; the entry stays as typed and the window stays locked.
        QCOMPARE(prompts->texts(), (QStringList{message, message}));
        QCOMPARE(prompts->requests().first().title, QString("ZELK GUI"));
        QCOMPARE(prompts->requests().first().icon, Prompts::Icon::Information);
        QCOMPARE(test::control<QLineEdit>(w, "txtBootloaderPW").text(), typed);
        QVERIFY(!test::control<QLineEdit>(w, "txtBootloaderPW").isHidden());
        // Still locked: the set, node and type controls stay hidden, and the log box keeps its
        // starting text "Log".
        QVERIFY(test::control<QPushButton>(w, "btnBLoaderSet").isHidden());
        QVERIFY(test::control<QComboBox>(w, "cboNodes").isHidden());
        QCOMPARE(test::control<QPlainTextEdit>(w, "txtBLoaderLog").toPlainText(), QString("Log"));
    }

    void rightCodeUnlocks_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("exact") << kCode;
        // Blanks around the code are trimmed before the comparison, as with the empty and blank
        // rows of wrongOrEmptyCode.
        QTest::newRow("blanks around") << "  6157 ";
    }
    void rightCodeUnlocks() {
        QFETCH(QString, typed);
        ConsoleWindow& console = test::loadedConsole();
        console.show();
        TrendWindow& plot = Forms::get<TrendWindow>();
        plot.show();
        // Cleared after the console has loaded, so the later empty-request check covers only what
        // the unlock itself sends.
        line.clearRequests();
        mod().handedOverNode = nodeItemOfText("005_Pump room");
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        w.show();
        QComboBox& nodes = test::control<QComboBox>(w, "cboNodes");
        // Before the code is entered, the node combo is hidden and disabled, yet it already holds
        // the handed-over node as its only item.
        QVERIFY(nodes.isHidden() && !nodes.isEnabled());
        QCOMPARE(test::itemTexts(nodes), QStringList{"005_Pump room"});
        test::control<QLineEdit>(w, "txtBootloaderPW").setText(typed);

        w.onSetClicked();

        QCOMPARE(prompts->count(), 0);
        QCOMPARE(w.logText(), kReady);
        QCOMPARE(test::control<QPlainTextEdit>(w, "txtBLoaderLog").toPlainText(),
                 QString("Selected  ZELK is ready to switch to Bootloader Mode...\n"));
        for (QWidget* shown :
             std::initializer_list<QWidget*>{&test::control<QLabel>(w, "lblSHCNodeId"), &nodes,
                                             &test::control<QPushButton>(w, "btnBLoaderSet"),
                                             &test::control<QPushButton>(w, "btnBLoaderRollBack"),
                                             &test::control<QPushButton>(w, "btnBLoaderComplete"),
                                             &test::control<QLabel>(w, "lblBLoderWarning")})
            QVERIFY(!shown->isHidden());
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 &test::control<QLabel>(w, "lblPassword"), &test::control<QLineEdit>(w, "txtBootloaderPW"),
                 &test::control<QPushButton>(w, "btnPWset"), &test::control<QPushButton>(w, "btnPWCancel")})
            QVERIFY(hidden->isHidden());
        // After unlocking, the node stays fixed: the combo is shown but disabled, and it rests on
        // the handed-over node.
        QVERIFY(!nodes.isEnabled());
        QCOMPARE(nodes.currentText(), QString("005_Pump room"));
        // Unlocking hides the console and trend windows, leaving only the hand-off window visible.
        QVERIFY(!console.isVisible());
        QVERIFY(!plot.isVisible());
        QVERIFY(w.isVisible());
        // Unlocking sends nothing.
        QVERIFY(line.requests().isEmpty());
        test::settle();
        QVERIFY(!AppExit::requested());
    }

    void theCodeIsASetting() {
        // A stored bootloader code replaces 6157, which is then refused with the valid-code prompt
        // while the window stays locked.
        QVERIFY(Settings::setAccessCode(AccessCodes::bootloader().key, "4711-b"));
        mod().handedOverNode = nodeItemOfText("009");
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        test::control<QLineEdit>(w, "txtBootloaderPW").setText(kCode);

        w.onSetClicked();
        QCOMPARE(prompts->texts(), QStringList{"Please enter Valid Authorization Code"});
        QVERIFY(test::control<QPushButton>(w, "btnBLoaderSet").isHidden());

        test::control<QLineEdit>(w, "txtBootloaderPW").setText("4711-b");
        w.onSetClicked();
        // No second prompt appears: the stored code unlocks, and the Bootloader Mode button is
        // shown.
        QCOMPARE(prompts->count(), 1);
        QVERIFY(!test::control<QPushButton>(w, "btnBLoaderSet").isHidden());
    }

    void typeChoiceByCachedType_data() {
        QTest::addColumn<int>("cached");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Only 38 and 39 offer the two encrypted choices, enabled, with 9600 or 38400 selected to
        // match. 37, a never-read 0 and an unknown 40 all show No Encryption with no items,
        // disabled.
        QTest::newRow("37 plain") << 37 << QStringList{} << kNoEncryption << false;
        QTest::newRow("38") << 38 << QStringList{kEnc9600, kEnc38400} << kEnc9600 << true;
        QTest::newRow("39") << 39 << QStringList{kEnc9600, kEnc38400} << kEnc38400 << true;
        QTest::newRow("never read") << 0 << QStringList{} << kNoEncryption << false;
        QTest::newRow("40") << 40 << QStringList{} << kNoEncryption << false;
    }
    void typeChoiceByCachedType() {
        QFETCH(int, cached);
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        // NodeNumber(2) is the cache entry for the second seeded node, ID 9, which is the node
        // unlocked below as 009.
        mod().nodeForUpdate(NodeNumber(2)).bootloaderType = static_cast<BootloaderType>(cached);

        FirmwareHandOffWindow& w = unlocked("009");

        QVERIFY(!test::control<QLabel>(w, "lblBootloaderType").isHidden());
        QVERIFY(!test::control<QComboBox>(w, "cboBootLoaderType").isHidden());
        QCOMPARE(test::itemTexts(test::control<QComboBox>(w, "cboBootLoaderType")), items);
        QCOMPARE(test::control<QComboBox>(w, "cboBootLoaderType").currentText(), text);
        QCOMPARE(test::control<QComboBox>(w, "cboBootLoaderType").isEnabled(), enabled);
    }

    // ---- Mode switches ----

    void bootloaderModeRequests_data() {
        QTest::addColumn<int>("cached");
        QTest::addColumn<QString>("chosen"); // empty: leave the combo as the unlock set it
        QTest::addColumn<QList<Write>>("expected");
        QTest::addColumn<int>("cachedAfter");
        // Plain type 37 sends only the mode command. An encrypted type is first written to the
        // type register, then the mode command follows. The cache takes whatever type was written;
        // for example, 38 with 38400 picked becomes 39. With no type write, the cache is left as
        // it was.
        QTest::newRow("plain: mode command only")
            << 37 << "" << QList<Write>{{9, kModeReg, kEnterBootloader}} << 37;
        QTest::newRow("39 kept: type written again")
            << 39 << "" << QList<Write>{{9, kTypeReg, 39}, {9, kModeReg, kEnterBootloader}} << 39;
        QTest::newRow("38 changed to 38400")
            << 38 << kEnc38400 << QList<Write>{{9, kTypeReg, 39}, {9, kModeReg, kEnterBootloader}} << 39;
        QTest::newRow("39 changed to 9600")
            << 39 << kEnc9600 << QList<Write>{{9, kTypeReg, 38}, {9, kModeReg, kEnterBootloader}} << 38;
        // A type the survey could not read, or a text typed into the combo, names no type: the
        // controller keeps its own.
        QTest::newRow("type never read") << 0 << "" << QList<Write>{{9, kModeReg, kEnterBootloader}} << 0;
        QTest::newRow("typed text") << 38 << "19200, Encryption"
                                    << QList<Write>{{9, kModeReg, kEnterBootloader}} << 38;
    }
    void bootloaderModeRequests() {
        QFETCH(int, cached);
        QFETCH(QString, chosen);
        QFETCH(QList<Write>, expected);
        QFETCH(int, cachedAfter);
        mod().nodeForUpdate(NodeNumber(2)).bootloaderType = static_cast<BootloaderType>(cached);
        mod().nodeForUpdate(NodeNumber(2)).serialNumber = "0012-3456-78";
        FirmwareHandOffWindow& w = unlocked("009");
        // The choice is made through the combo's edit text; a text that matches no choice is
        // covered by the typed-text row.
        if (!chosen.isEmpty())
            test::control<QComboBox>(w, "cboBootLoaderType").setEditText(chosen);
        line.clearRequests();
        // Started after clearRequests, so its record lines up with the requests the switch sends.
        const test::WaitLog waits(line);

        w.onBootloaderModeClicked();

        QCOMPARE(writes(line), expected);
        // The controller takes up a new bootloader type before it hears the mode command.
        if (expected.size() == 2)
            QCOMPARE(waits.after(1), QList<int>{200});
        // One request per expected write, all of them to ID 9. Node 5 is never addressed, and its
        // mode register is checked to still be 0 below.
        QCOMPARE(test::requestedIds(line), QList<int>(expected.size(), 9));
        // bootloaderType is an enum, so it is cast to a 16-bit number for the comparison with the
        // data column.
        QCOMPARE(static_cast<qint16>(mod().node(NodeNumber(2)).bootloaderType), qint16(cachedAfter));
        QCOMPARE(w.nodeModeState(), NodeMode::Bootloader);
        QCOMPARE(w.logText(), kReady + "\r\n Node 009 has been switched to Bootloader Mode");
        QCOMPARE(test::control<QPlainTextEdit>(w, "txtBLoaderLog").toPlainText(),
                 QString(w.logText()).replace("\r\n", "\n"));
        QCOMPARE(line.value(9, kModeReg), qint16(kEnterBootloader));
        QCOMPARE(line.value(5, kModeReg), qint16(0));
        QCOMPARE(prompts->count(), 0);
    }

    void switchesAndTheSummary() {
        mod().nodeForUpdate(NodeNumber(2)).serialNumber = "0012-3456-78";
        mod().nodeForUpdate(NodeNumber(2)).firmwareVersion = "21.15.03.00.07";
        FirmwareHandOffWindow& w = unlocked("009");

        w.onBootloaderModeClicked();
        w.onNormalModeClicked();

        // Each switch is a single mode-register write, bootloader then normal, with no type write
        // in front of it here.
        QCOMPARE(writes(line), (QList<Write>{{9, kModeReg, kEnterBootloader}, {9, kModeReg, kEnterNormal}}));
        QCOMPARE(w.nodeModeState(), NodeMode::Normal);
        QCOMPARE(w.logText(), kReady + "\r\n Node 009 has been switched to Bootloader Mode" +
                                  "\r\n Node 009 has been switched to Normal Mode");

        // Back in normal mode "Complete" reports no controller in bootloader mode and stays.
        w.onCompleteClicked();
        // After the return to normal mode, the summary row reads Normal, and a blank line and the
        // no-bootloader notice follow.
        const QString row = padded("0012-3456-78", 20) + padded("009", 25) + padded("21.15.03.00.07", 20) +
                            padded("Normal", 15) + "\r\n";
        QCOMPARE(prompts->texts(), QStringList{kSummaryHeader + row + "\r\nNo ZELK is on Bootloader Mode"});
        QCOMPARE(prompts->requests().last().title, QString("ZELK Firmware Mode"));
        QCOMPARE(prompts->requests().last().buttons, Prompts::Buttons::Ok);
        // Complete in normal mode sends nothing: the two switch writes remain the only ones.
        QCOMPARE(writes(line).size(), 2);
        test::settle();
        QVERIFY(Forms::isLoaded<FirmwareHandOffWindow>());
        QVERIFY(w.isVisible());
        QVERIFY(!AppExit::requested());
    }

    void completeBeforeAnySwitch() {
        FirmwareHandOffWindow& w = unlocked("009");

        w.onCompleteClicked();

        // Before any switch, the serial and firmware columns are blank, the mode reads Normal, and
        // Complete sends nothing on the line.
        QCOMPARE(prompts->texts(),
                 QStringList{kSummaryHeader + QString(20, ' ') + padded("009", 25) + QString(20, ' ') +
                             padded("Normal", 15) + "\r\n\r\nNo ZELK is on Bootloader Mode"});
        QVERIFY(line.requests().isEmpty());
        test::settle();
        QVERIFY(!AppExit::requested());
    }

    // A controller that stays silent, or whose echo names another value than was written: neither
    // confirms the switch.
    void unconfirmedModeSwitch_data() {
        QTest::addColumn<bool>("toBootloader");
        QTest::addColumn<int>("fault");
        // Fault values travel through the data table as int and are cast back to sim::Fault in the
        // test.
        const int silent = int(sim::Fault::Silent);
        const int wrongEcho = int(sim::Fault::WrongEchoValue);
        QTest::newRow("Bootloader Mode, silent") << true << silent;
        QTest::newRow("Normal Mode, silent") << false << silent;
        QTest::newRow("Bootloader Mode, echo of another value") << true << wrongEcho;
        QTest::newRow("Normal Mode, echo of another value") << false << wrongEcho;
    }
    void unconfirmedModeSwitch() {
        QFETCH(bool, toBootloader);
        QFETCH(int, fault);
        mod().nodeForUpdate(NodeNumber(2)).bootloaderType = BootloaderType::Encrypted9600;
        line.setFault(9, sim::Fault(fault));
        FirmwareHandOffWindow& w = unlocked("009");

        toBootloader ? w.onBootloaderModeClicked() : w.onNormalModeClicked();

        // Either fault, silence or a mismatched echo, leaves the node SwitchFailed without any
        // prompt. Complete then reports that no controller is in bootloader mode.
        QCOMPARE(w.nodeModeState(), NodeMode::SwitchFailed);
        QCOMPARE(w.logText(), kReady + (toBootloader ? "\r\n Node 009 failed to switch to Bootloader Mode"
                                                     : "\r\n Node 009 failed to switch to Normal Mode"));
        // A failed type write changes no cache and adds no line; the mode command still went out.
        QCOMPARE(static_cast<qint16>(mod().node(NodeNumber(2)).bootloaderType), qint16(38));
        // The last request is still the mode command; in the bootloader case it follows the failed
        // type write.
        QCOMPARE(line.requests().last().start, kModeReg);
        QCOMPARE(prompts->count(), 0);

        w.onCompleteClicked();
        QVERIFY(prompts->lastText().endsWith("No ZELK is on Bootloader Mode"));
    }

    void typeWriteFailsModeCommandStillSent() {
        mod().nodeForUpdate(NodeNumber(2)).bootloaderType = BootloaderType::Encrypted9600;
        FirmwareHandOffWindow& w = unlocked("009");
        test::control<QComboBox>(w, "cboBootLoaderType").setEditText(kEnc38400);
        line.setAnswerFromTry(9, 2); // the type write goes unanswered, the mode command is answered

        w.onBootloaderModeClicked();

        const QList<sim::SimRequest> sent = line.requests();
        QCOMPARE(writes(line), (QList<Write>{{9, kTypeReg, 39}, {9, kModeReg, kEnterBootloader}}));
        // The first request, the type write, has no answer, and the second, the mode command, has
        // one, matching setAnswerFromTry.
        QVERIFY(!sent[0].answered && sent[1].answered);
        // The cache keeps the type the controller still has; the log tells only of the mode.
        QCOMPARE(static_cast<qint16>(mod().node(NodeNumber(2)).bootloaderType), qint16(38));
        QCOMPARE(w.nodeModeState(), NodeMode::Bootloader);
        QCOMPARE(w.logText(), kReady + "\r\n Node 009 has been switched to Bootloader Mode");
        QCOMPARE(prompts->count(), 0);
    }

    void nodeNotInTheTableIsNeverAddressed_data() {
        QTest::addColumn<QString>("nodeText");
        // Item texts that name no seeded node: 007 is not in the table, 250 is not on the line,
        // and the empty text carries no ID. None of them may cause any request.
        QTest::newRow("ID not in the table") << "007";
        QTest::newRow("ID above the line's") << "250";
        QTest::newRow("no ID") << "";
    }
    void nodeNotInTheTableIsNeverAddressed() {
        QFETCH(QString, nodeText);
        FirmwareHandOffWindow& w = unlocked(nodeText);

        w.onBootloaderModeClicked();
        w.onCompleteClicked();

        QVERIFY(line.requests().isEmpty());
        // With no node to address, the switch counts as failed and Complete finds no bootloader
        // node.
        QCOMPARE(w.nodeModeState(), NodeMode::SwitchFailed);
        QVERIFY(w.logText().endsWith(" failed to switch to Bootloader Mode"));
        QVERIFY(prompts->lastText().endsWith("No ZELK is on Bootloader Mode"));
    }

    void portThatCannotBeOpened() {
        // Port 1, the COM1 of the command line, is pointed at a file that does not exist. The test
        // expects the open-port prompt, a failed switch and nothing sent on the line.
        Settings::setPortPath(1, env->file(QStringLiteral("zelk-no-such-port")));
        FirmwareHandOffWindow& w = unlocked("009");

        w.onNormalModeClicked();

        QCOMPARE(prompts->texts(), QStringList{"Can't Open Comm Port"});
        QCOMPARE(w.nodeModeState(), NodeMode::SwitchFailed);
        QVERIFY(w.logText().endsWith(" Node 009 failed to switch to Normal Mode"));
        QVERIFY(line.requests().isEmpty());
    }

    void modeSwitchTakesThePortFromTheConsole() {
        ConsoleWindow& console = test::loadedConsole();
        // The console holds an open port before the hand-off, and index 1 selects node 009.
        QVERIFY(console.masterForTest().isOpen());
        test::control<QComboBox>(console, "cboNodes").setCurrentIndex(1);
        console.onFirmwareUpdateClicked();
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        test::control<QLineEdit>(w, "txtBootloaderPW").setText(kCode);
        w.onSetClicked();
        QVERIFY(console.masterForTest().isOpen());

        w.onBootloaderModeClicked();

        // The bootloader switch closes the console's port and opens the window's own master, which
        // carries the write.
        QVERIFY(!console.masterForTest().isOpen());
        QVERIFY(w.master.isOpen());
        QCOMPARE(w.nodeModeState(), NodeMode::Bootloader);
        QCOMPARE(writes(line), (QList<Write>{{9, kModeReg, kEnterBootloader}}));
    }

    // ---- Complete ----

    void completeHandsOverAndEnds_data() {
        QTest::addColumn<int>("cached");
        QTest::addColumn<QString>("picked"); // empty: leave the type combo as the unlock set it
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("command");
        // Columns: cached type, combo text to pick before the switch, path the open-file prompt
        // returns, filter that prompt must show, and expected command line. An empty path stands
        // for a cancelled dialog and leaves the command ending in a space.
        QTest::newRow("plain") << 37 << ""
                               << "C:\\fw\\zelk_bootload.HEX"
                               << "HEX Files (*bootload.HEX)"
                               << "ccsbootloader PORT=COM1 BAUD=9600 zelk_bootload.HEX";
        QTest::newRow("38400") << 39 << ""
                               << "/home/tech/fw/zelk_bootload_kv.HEX"
                               << "HEX Files (*bootload_kv.HEX)"
                               << "ccsbootloader PORT=COM1 BAUD=38400 zelk_bootload_kv.HEX";
        // The type written on the way into bootloader mode is the one the command line names.
        QTest::newRow("38 changed to 38400") << 38 << kEnc38400 << "C:\\fw\\zelk_bootload_kv.HEX"
                                             << "HEX Files (*bootload_kv.HEX)"
                                             << "ccsbootloader PORT=COM1 BAUD=38400 zelk_bootload_kv.HEX";
        QTest::newRow("dialog cancelled") << 38 << ""
                                          << ""
                                          << "HEX Files (*bootload_kv.HEX)"
                                          << "ccsbootloader PORT=COM1 BAUD=9600 ";
    }
    void completeHandsOverAndEnds() {
        QFETCH(int, cached);
        QFETCH(QString, picked);
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, command);
        // The hub and trend windows are loaded so the test can see that the end of the hand-off
        // unloads them.
        Forms::get<HubWindow>();
        Forms::get<TrendWindow>();
        mod().nodeForUpdate(NodeNumber(2)).bootloaderType = static_cast<BootloaderType>(cached);
        FirmwareHandOffWindow& w = unlocked("009");
        if (!picked.isEmpty())
            test::control<QComboBox>(w, "cboBootLoaderType").setEditText(picked);
        w.onBootloaderModeClicked();
        // Cleared after the switch, so only the reset write is compared below.
        line.clearRequests();
        if (!chosen.isEmpty())
            prompts->queuePath(chosen);

        QElapsedTimer clock;
        clock.start();
        w.onCompleteClicked();
        const qint64 elapsed = clock.elapsed();

        QCOMPARE(writes(line), (QList<Write>{{9, kResetReg, ResetCommand::FirmwareReset}}));
        const QList<Prompts::Request> asked = prompts->requests();
        // Six prompts in order: reset confirmation under the summary, the wait notice, the script
        // question, the open-file request, the command line with its copy hint, and the ready
        // notice.
        QCOMPARE(asked.size(), 6);
        QVERIFY(asked[0].text.endsWith(padded("Bootloader", 15) +
                                       "\r\n\r\nYes->Firmware Reset\r\nNo->Back to Firmware Mode Selection"));
        QCOMPARE(asked[0].title, QString("ZELK Firmware Mode"));
        QCOMPARE(asked[0].buttons, Prompts::Buttons::YesNo);
        QCOMPARE(asked[1].text,
                 QString("Please wait for at least 10secs before starting bootloader process"));
        QCOMPARE(asked[2].text, QString("Do you want to get the bootloader script?"));
        QCOMPARE(asked[2].title, QString("Quit"));
        QCOMPARE(asked[2].buttons, Prompts::Buttons::YesNo);
        QCOMPARE(asked[2].icon, Prompts::Icon::Question);
        QCOMPARE(asked[3].kind, Prompts::Kind::OpenFile);
        QCOMPARE(asked[3].title, QString("Open File"));
        QCOMPARE(asked[3].text, filter);
        QCOMPARE(asked[4].text, command + "\r\nYou can use Ctrl+C to copy the script.");
        QCOMPARE(asked[4].title, Prompts::programTitle());
        QCOMPARE(asked[5].text, QString("You are ready to start bootloader process."));
        // commandText keeps the command shown in the fifth prompt.
        QCOMPARE(w.commandText(), command);
        // The controller's restart is waited out in full, on the program's clock.
        QVERIFY(elapsed >= Timing::interval(10000));
        QVERIFY(w.logText().endsWith("\r\nOk to continue with bootloader now."));

        // The hand-off ends the program: exit is requested, and the hand-off, hub, console and
        // trend windows are all unloaded.
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<FirmwareHandOffWindow>());
        QVERIFY(!Forms::isLoaded<HubWindow>());
        QVERIFY(!Forms::isLoaded<ConsoleWindow>());
        QVERIFY(!Forms::isLoaded<TrendWindow>());
    }

    void guardValuesFromTheSettingsFile() {
        // Hex and decimal forms are both accepted, for example 0x1111 and 8738. These values take
        // the place of the program's mode and reset commands in the writes.
        setRegisterEntry("Register84Bootloader", "0x1111");
        setRegisterEntry("Register84Normal", "8738");
        setRegisterEntry("Register85Reset", "0xFFFF");
        FirmwareHandOffWindow& w = unlocked("009");
        w.onBootloaderModeClicked();
        w.onNormalModeClicked();
        w.onBootloaderModeClicked();
        prompts->queueAnswer(Prompts::Answer::Yes); // reset
        prompts->queueAnswer(Prompts::Answer::Ok);  // the wait
        prompts->queueAnswer(Prompts::Answer::No);  // no script

        w.onCompleteClicked();

        // The reset entry 0xFFFF is recorded as -1, the same 16 bits read as a signed value.
        QCOMPARE(writes(line),
                 (QList<Write>{
                     {9, kModeReg, 0x1111}, {9, kModeReg, 8738}, {9, kModeReg, 0x1111}, {9, kResetReg, -1}}));
    }

    void guardValueThatCannotBeUsed_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("bootloader mode") << "Register84Bootloader";
        QTest::newRow("normal mode") << "Register84Normal";
        QTest::newRow("reset") << "Register85Reset";
    }
    void guardValueThatCannotBeUsed() {
        QFETCH(QString, key);
        // The warning names the key and the accepted range, 0 to 65535 or 0x0000 to 0xFFFF; a word
        // such as "reset" fits neither.
        const QString notValid =
            "The value " + key +
            " under [Registers] in ZELK_GUI.ini is not valid; give a number from 0 to 65535 "
            "or 0x0000 to 0xFFFF. Nothing was sent.";
        FirmwareHandOffWindow& w = unlocked("009");
        // Complete only reaches the reset write from bootloader mode. The reset case therefore
        // switches first, with the valid defaults still in place, and then clears the requests.
        if (key == "Register85Reset") {
            w.onBootloaderModeClicked();
            line.clearRequests();
        }
        // The bad entry is written after the unlock and any switch, so only the step under test
        // reads it.
        setRegisterEntry(key, "reset");

        if (key == "Register84Bootloader") {
            w.onBootloaderModeClicked();
        } else if (key == "Register84Normal") {
            w.onNormalModeClicked();
        } else {
            prompts->queueAnswer(Prompts::Answer::Yes);
            w.onCompleteClicked();
        }

        QCOMPARE(prompts->texts().last(), notValid);
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Warning);
        // Nothing reaches the line, the window stays loaded, and no exit is requested.
        QVERIFY(line.requests().isEmpty());
        // Nothing follows in the hand-over: no wait, no script.
        QVERIFY(
            !prompts->texts().contains("Please wait for at least 10secs before starting bootloader process"));
        test::settle();
        QVERIFY(Forms::isLoaded<FirmwareHandOffWindow>());
        QVERIFY(!AppExit::requested());
    }

    void completeWithoutTheScript() {
        FirmwareHandOffWindow& w = unlocked("009");
        w.onBootloaderModeClicked();
        prompts->queueAnswer(Prompts::Answer::Yes); // reset
        prompts->queueAnswer(Prompts::Answer::Ok);  // the wait
        prompts->queueAnswer(Prompts::Answer::No);  // no script

        w.onCompleteClicked();

        QCOMPARE(prompts->texts().last(), QString("You are ready to start bootloader process."));
        // Four prompts: the summary with the reset question, the wait notice, the script question,
        // and the ready notice. There is no file prompt and no command line, so commandText stays
        // empty.
        QCOMPARE(prompts->count(), 4);
        QVERIFY(w.commandText().isEmpty());
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<FirmwareHandOffWindow>());
    }

    void noToTheResetGoesBack() {
        FirmwareHandOffWindow& w = unlocked("009");
        w.onBootloaderModeClicked();
        line.clearRequests();
        // No to the reset question goes back: one prompt, nothing sent, the node still in
        // bootloader mode, and the window kept.
        prompts->queueAnswer(Prompts::Answer::No);

        w.onCompleteClicked();

        QCOMPARE(prompts->count(), 1);
        QVERIFY(line.requests().isEmpty());
        QCOMPARE(w.nodeModeState(), NodeMode::Bootloader);
        test::settle();
        QVERIFY(Forms::isLoaded<FirmwareHandOffWindow>());
        QVERIFY(!AppExit::requested());
    }

    // ---- Leaving the window ----

    void closingEndsTheProgram_data() {
        QTest::addColumn<bool>("afterCode");
        // Closing is tried both before any code and with the window's own port open after a
        // switch.
        QTest::newRow("before the code") << false;
        QTest::newRow("after a switch") << true;
    }
    void closingEndsTheProgram() {
        QFETCH(bool, afterCode);
        Forms::get<HubWindow>();
        mod().handedOverNode = nodeItemOfText("009");
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        w.show();
        if (afterCode) {
            test::control<QLineEdit>(w, "txtBootloaderPW").setText(kCode);
            w.onSetClicked();
            w.onBootloaderModeClicked();
            QVERIFY(w.master.isOpen());
        }

        // In both cases closing requests exit and unloads the hand-off and hub windows, including
        // when the window itself had opened the port.
        w.close();

        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<FirmwareHandOffWindow>());
        QVERIFY(!Forms::isLoaded<HubWindow>());
        test::settle();
        // The port is free again.
        QVERIFY(test::portIsFree());
    }

    void cancelKeepsTheWindowForLater_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape in the code box") << true;
    }

    void cancelKeepsTheWindowForLater() {
        QFETCH(bool, escape);
        ConsoleWindow& console = test::loadedConsole();
        // Index 0 hands over node 005_Pump room, and a partial code is left in the box.
        test::control<QComboBox>(console, "cboNodes").setCurrentIndex(0);
        console.onFirmwareUpdateClicked();
        FirmwareHandOffWindow& w = Forms::get<FirmwareHandOffWindow>();
        test::control<QLineEdit>(w, "txtBootloaderPW").setText("61");

        if (escape)
            QTest::keyClick(&test::control<QLineEdit>(w, "txtBootloaderPW"), Qt::Key_Escape);
        else
            w.onCancelClicked();
        test::settle();

        QVERIFY(console.isVisible());
        QVERIFY(!w.isVisible());
        // Cancel and Escape only hide the window: it stays loaded, the console is visible, and
        // nothing ends.
        QVERIFY(Forms::isLoaded<FirmwareHandOffWindow>());
        QVERIFY(!AppExit::requested());

        // Shown again as it was left; the code then takes the node selected now.
        test::control<QComboBox>(console, "cboNodes").setCurrentIndex(1);
        console.onFirmwareUpdateClicked();
        // The same window object is reused for the second hand-off.
        QCOMPARE(&Forms::get<FirmwareHandOffWindow>(), &w);
        QVERIFY(w.isVisible());
        QCOMPARE(test::control<QLineEdit>(w, "txtBootloaderPW").text(), QString("61"));
        QCOMPARE(test::itemTexts(test::control<QComboBox>(w, "cboNodes")), QStringList{"005_Pump room"});
        test::control<QLineEdit>(w, "txtBootloaderPW").setText(kCode);
        w.onSetClicked();
        QCOMPARE(test::control<QComboBox>(w, "cboNodes").currentText(), QString("009"));
        line.clearRequests();
        w.onBootloaderModeClicked();
        // The switch goes to ID 9, the node picked the second time, not to ID 5 from the first
        // hand-over.
        QCOMPARE(test::requestedIds(line), QList<int>{9});

        // Open, the window has no Cancel, and closing it would end the program: Escape does nothing.
        QTest::keyClick(&test::control<QPushButton>(w, "btnBLoaderComplete"), Qt::Key_Escape);
        test::settle();
        QVERIFY(w.isVisible());
        QVERIFY(!AppExit::requested());
    }
};

QTEST_MAIN(TestBootloader)
#include "tst_bootloader.moc"
