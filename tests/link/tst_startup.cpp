/*
 * Drives the program's startup windows against a simulated serial line. It covers the splash
 * window, the port window that takes a COM number, test-opens the port and hands over to the hub
 * window, the access-code dialog that guards the line settings dialog, and that dialog's two ways
 * of changing the line settings. Each slot begins with beginTest and ends with endTest, and finds
 * windows through Forms and their controls by object name. The checks cover the messages recorded
 * by prompts, the state read through mod(), the file config.txt and the requests the simulated
 * line logged. Settings maps each COM number to a device path, which is how a test chooses what a
 * port opens.
 */
#include "hub/HubTestData.h"
#include "hub/HubWindow.h"
#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/LineSettingsAccessDialog.h"
#include "link/LineSettingsDialog.h"
#include "link/PortWindow.h"
#include "link/RegisterMap.h"
#include "link/SplashWindow.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/SimLineFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include "SimLine.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zelk;
using test::fileBytes;
using test::settle;

// The line is the test's own rather than a LineTest's: the port window starts from no port chosen
// and the line settings of config.txt, and the tests check both.
class TestStartup : public QObject, protected test::WindowTest {
    Q_OBJECT

    sim::SimLine line;

    // Every COM number leads to the simulated line, so the entry alone decides which port opens.
    void mapAllPortsToLine() {
        // The loop covers 1 to 16, the range the port window accepts, so any accepted entry finds
        // the device.
        for (int n = 1; n <= 16; ++n)
            Settings::setPortPath(n, line.devicePath());
    }

    // Returns the port window shown, with its box already edited so that "Next" is enabled;
    // pressing it is left to the caller.
    PortWindow& portWindowWithEntry(const QString& entry) {
        PortWindow& w = Forms::get<PortWindow>();
        w.show();
        // Typed over an earlier entry, so that even an entry that empties the box is an edit.
        QLineEdit& box = test::control<QLineEdit>(w, "txtPortNumForMulti");
        box.setText("x");
        box.setText(entry);
        return w;
    }

private slots:
    // The line is started once for the whole class and answers as device 1. If it fails to start,
    // the check fails with the line's own error text.
    void initTestCase() {
        QVERIFY2(line.start(), qPrintable(line.errorString()));
        QVERIFY(line.addDevice(1));
    }

    void init() {
        beginTest();
        // Requests are cleared before each test so that checks on line.requests() see only that
        // test's traffic.
        line.clearRequests();
    }

    void cleanup() { endTest(); }

    // A port of 0 in a row means the entry is refused. The range is checked on the typed number
    // before rounding: 16.4 and 0.9 lie outside 1 to 16 and are refused, although they would round
    // into it, while 15.5 lies inside and rounds to 16. Rounding goes half to even, so 1.5 and 2.5
    // both give 2. Blanks around a number are dropped, but a letter anywhere refuses the entry.
    void portEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("port"); // 0: the entry is refused

        QTest::newRow("0") << "0" << 0;
        QTest::newRow("17") << "17" << 0;
        QTest::newRow("-3") << "-3" << 0;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("5a") << "5a" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks") << "   " << 0;
        QTest::newRow("16.4") << "16.4" << 0;
        QTest::newRow("0.9") << "0.9" << 0;
        QTest::newRow("blanks around 7") << " 7 " << 7;
        QTest::newRow("16") << "16" << 16;
        QTest::newRow("1.5 halves to even") << "1.5" << 2;
        QTest::newRow("2.5 halves to even") << "2.5" << 2;
        QTest::newRow("15.5") << "15.5" << 16;
    }
    void portEntries() {
        QFETCH(QString, entry);
        QFETCH(int, port);
        mapAllPortsToLine();
        PortWindow& w = portWindowWithEntry(entry);
        QPushButton& next = test::control<QPushButton>(w, "cboConfigNext");
        QLabel& range = test::control<QLabel>(w, "lblPortNumForMultiRange");
        QVERIFY(next.isEnabled()); // typing enabled it, even an emptying edit
        next.click();
        settle();

        // A refused entry gives no message at all; the range label, shown only in that case, is
        // the whole report.
        QCOMPARE(prompts->count(), 0);
        if (port == 0) {
            QVERIFY(Forms::isLoaded<PortWindow>());
            QVERIFY(range.isVisible());
            QCOMPARE(range.text(), QString("[ 1 to 16 ]"));
            QVERIFY(!next.isEnabled());
            // A refused entry stores nothing and does not open the port, so the module keeps the 0
            // of a fresh start.
            QCOMPARE(mod().comPortNumber, 0);
            QVERIFY(!w.master.isOpen());
            QVERIFY(!Forms::isLoaded<HubWindow>());
        } else {
            // An accepted entry stores the port number, unloads the port window and shows the hub
            // without asking the program to exit.
            QCOMPARE(mod().comPortNumber, port);
            QVERIFY(!Forms::isLoaded<PortWindow>());
            QVERIFY(Forms::get<HubWindow>().isVisible());
            QVERIFY(!AppExit::requested());
        }
    }

    // The report names the device path that COM 3 stands for and the system's reason, so that the
    // technician can tell which device failed and why.
    void unavailablePortReportsAndDisablesNext_data() {
        QTest::addColumn<QString>("device"); // in the program folder; empty: the simulated line
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing device") << "no-such-device"
                                        << "No such file or directory";
        QTest::newRow("a folder") << "folder"
                                  << "Is a directory";
        QTest::newRow("held by another master") << QString() << "Device or resource busy";
    }

    void unavailablePortReportsAndDisablesNext() {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        const QString path = device.isEmpty() ? line.devicePath() : env->file(device);
        Settings::setPortPath(3, path);
        // The folder row needs a real directory at the path, so it is created before the port
        // window tries to open it.
        if (device == "folder")
            QVERIFY(QDir().mkpath(path));
        // In the busy row a second master opens COM 3 on the live line first, so the port window's
        // own open fails. Being a local, the holder keeps the port until the slot returns.
        ModbusMaster holder(300, 500);
        if (device.isEmpty()) {
            holder.setComPort(3);
            holder.open();
            QVERIFY(holder.isOpen());
        }
        PortWindow& w = portWindowWithEntry("3");
        QPushButton& next = test::control<QPushButton>(w, "cboConfigNext");
        next.click();
        settle();

        // The message joins the COM number, the device path and the system's reason, with \r\n
        // between its two lines.
        QCOMPARE(prompts->texts(), QStringList{"COM3 is not available.\r\n" + path + ": " + reason});
        QCOMPARE(prompts->requests().first().buttons, Prompts::Buttons::Ok);
        // Unlike a refused entry, a failed open hides the range label and leaves the number stored
        // as 3, while "Next" stays disabled until the next edit.
        QVERIFY(!next.isEnabled());
        QVERIFY(!test::control<QLabel>(w, "lblPortNumForMultiRange").isVisible());
        QVERIFY(!Forms::isLoaded<HubWindow>());
        QCOMPARE(mod().comPortNumber, 3);

        test::control<QLineEdit>(w, "txtPortNumForMulti").setText("34"); // any edit enables "Next" again
        QVERIFY(next.isEnabled());
        QVERIFY(test::control<QPushButton>(w, "cmdComSetting").isEnabled());
    }

    // Enter in the number box presses "Next" while "Next" is enabled.
    void enterInTheNumberBox() {
        // A path that does not exist fails at once, so the first Return gives exactly one message.
        Settings::setPortPath(3, env->file("no-such-device"));
        PortWindow& w = portWindowWithEntry("3");
        QLineEdit& entry = test::control<QLineEdit>(w, "txtPortNumForMulti");
        QTest::keyClick(&entry, Qt::Key_Return);
        settle();
        QCOMPARE(prompts->texts(), QStringList{test::missingPortText(3)});
        QVERIFY(!test::control<QPushButton>(w, "cboConfigNext").isEnabled());

        QTest::keyClick(&entry, Qt::Key_Return); // "Next" is disabled: nothing
        settle();
        QCOMPARE(prompts->count(), 1);

        // Once COM 1 leads to the line, setting the text counts as an edit and enables "Next"
        // again, so the keypad's Enter can press it.
        Settings::setPortPath(1, line.devicePath());
        entry.setText("1");
        QTest::keyClick(&entry, Qt::Key_Enter); // the keypad's Enter
        settle();
        QVERIFY(Forms::get<HubWindow>().isVisible());
        QVERIFY(!Forms::isLoaded<PortWindow>());
    }

    // In the access dialog Enter presses "Set" and Escape "Cancel".
    void keysOfTheAccessDialog() {
        PortWindow& port = portWindowWithEntry("1");
        test::control<QPushButton>(port, "cmdComSetting").click();
        LineSettingsAccessDialog& dialog = Forms::get<LineSettingsAccessDialog>();
        QLineEdit& code = test::control<QLineEdit>(dialog, "txtManufacturerPW");
        code.setText("wrong");
        // The refused code is reported at once, with no settle needed, and the dialog stays up.
        QTest::keyClick(&code, Qt::Key_Return);
        QCOMPARE(prompts->texts(), QStringList{"Please type in the corrent password"});
        QVERIFY(dialog.isVisible());

        // Escape cancels the access dialog without opening the line settings dialog and leaves the
        // port window shown.
        QTest::keyClick(&code, Qt::Key_Escape);
        settle();
        QVERIFY(!Forms::isLoaded<LineSettingsAccessDialog>());
        QVERIFY(!Forms::isLoaded<LineSettingsDialog>());
        QVERIFY(port.isVisible());
        QVERIFY(!AppExit::requested());
    }

    // A refused code stays in the box for correcting, but "Change COM Setting" pressed again offers
    // the same dialog with an empty box.
    void accessDialogOpenedAgainStartsEmpty() {
        PortWindow& port = portWindowWithEntry("1");
        QPushButton& change = test::control<QPushButton>(port, "cmdComSetting");
        change.click();
        LineSettingsAccessDialog& dialog = Forms::get<LineSettingsAccessDialog>();
        QLineEdit& code = test::control<QLineEdit>(dialog, "txtManufacturerPW");
        code.setText("wrong");
        test::control<QPushButton>(dialog, "btnPWset").click();
        QCOMPARE(prompts->count(), 1);
        QCOMPARE(code.text(), QString("wrong"));

        change.click();
        settle();
        // The second press reuses the same dialog object rather than loading a new one, and only
        // clears its box; it gives no new message.
        QCOMPARE(&Forms::get<LineSettingsAccessDialog>(), &dialog);
        QVERIFY(dialog.isVisible());
        QVERIFY(code.text().isEmpty());
        QCOMPARE(prompts->count(), 1);
    }

    void nextLeavesThePortFreeAndShowsTheHub() {
        Settings::setPortPath(1, line.devicePath());
        test::control<QPushButton>(portWindowWithEntry("1"), "cboConfigNext").click();
        settle();

        QVERIFY(Forms::get<HubWindow>().isVisible());
        // The hub does not hold the port either; only the port window's test opening touched it,
        // and that opening closed it again.
        QVERIFY(!Forms::get<HubWindow>().master.isOpen());
        // Another master takes the port at once: the test opening did not keep it.
        QVERIFY(test::portIsFree());
        QVERIFY(line.requests().isEmpty()); // the test opening sends nothing
    }

    void loadReadsTheLineSettingsAndDropsAFirmwareRequest() {
        // config.txt holding "2" is read as type 2, whose full settings "19200,n,8,2" match the
        // type table checked in tst_registermap.
        QVERIFY(mod().writeConfigText("2"));
        mod().fwComTypeRequested = true;
        // Getting the window loads it without showing it, and that load alone reads the file and
        // drops any firmware request left from before.
        PortWindow& w = Forms::get<PortWindow>();
        QCOMPARE(mod().comSettings, QString("19200,n,8,2"));
        QVERIFY(!mod().fwComTypeRequested);
        // Until something is typed, both "Next" and "Change COM Setting" stay disabled and only
        // the number box can be used.
        QVERIFY(!test::control<QPushButton>(w, "cboConfigNext").isEnabled());
        QVERIFY(!test::control<QPushButton>(w, "cmdComSetting").isEnabled());
        QVERIFY(test::control<QLineEdit>(w, "txtPortNumForMulti").isEnabled());
        QVERIFY(!test::control<QLabel>(w, "lblPortNumForMultiRange").isVisible());
    }

    void splashKeyPressShowsThePortWindowAtOnce() {
        SplashWindow& splash = Forms::get<SplashWindow>();
        splash.show();
        // While it waits, the splash shows a wait cursor at a fixed size.
        QCOMPARE(splash.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(splash.size(), QSize(693, 428));
        // Any key hands over at once, and the port window then starts with an empty number box.
        QTest::keyClick(&splash, Qt::Key_A);
        settle();
        QVERIFY(!AppExit::requested());
        QVERIFY(!Forms::isLoaded<SplashWindow>());
        QVERIFY(Forms::get<PortWindow>().isVisible());
        QVERIFY(test::control<QLineEdit>(Forms::get<PortWindow>(), "txtPortNumForMulti").text().isEmpty());
    }

    void splashHandsOverToPortWindow() {
        // Without a key press the splash hands over by itself after its delay, and
        // QTRY_VERIFY_WITH_TIMEOUT polls until the port window is loaded.
        Forms::get<SplashWindow>().show();
        // 5000 ms at the tests' scale.
        QTRY_VERIFY_WITH_TIMEOUT(Forms::isLoaded<PortWindow>(), 2000);
        settle();
        QVERIFY(Forms::get<PortWindow>().isVisible());
        QVERIFY(!Forms::isLoaded<SplashWindow>());
        QVERIFY(!AppExit::requested());
    }

    void exitAfterHubBackEndsEverything() {
        Settings::setPortPath(1, line.devicePath());
        test::control<QPushButton>(portWindowWithEntry("1"), "cboConfigNext").click();
        settle();
        test::control<QPushButton>(Forms::get<HubWindow>(), "cboConfigBack").click();
        settle();
        PortWindow& w = Forms::get<PortWindow>();
        QVERIFY(w.isVisible());
        QVERIFY(test::control<QLineEdit>(w, "txtPortNumForMulti").text().isEmpty()); // loaded afresh
        QCOMPARE(mod().comPortNumber, 1); // kept from the last "Next"

        // Exit asks the program to end and unloads the hidden hub along with the port window.
        test::control<QPushButton>(w, "cboExit").click();
        settle();
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<HubWindow>());
        QVERIFY(!Forms::isLoaded<PortWindow>());
    }

    void closeBoxWithHiddenHubEndsTheProgram() {
        Settings::setPortPath(1, line.devicePath());
        test::control<QPushButton>(portWindowWithEntry("1"), "cboConfigNext").click();
        settle();
        test::control<QPushButton>(Forms::get<HubWindow>(), "cboConfigBack").click();
        settle();
        // Closing the port window by its close box while the hub is only hidden must end the
        // program too, or it would run on with no window shown.
        Forms::get<PortWindow>().close();
        settle();
        QVERIFY(AppExit::requested());
        QVERIFY(!Forms::isLoaded<HubWindow>());
    }

    void lastShownWindowGoingEndsTheProgram() {
        Settings::setPortPath(1, line.devicePath());
        test::control<QPushButton>(portWindowWithEntry("1"), "cboConfigNext").click();
        settle();
        test::control<QPushButton>(Forms::get<HubWindow>(), "cboConfigBack").click();
        settle();
        // After Back the port window is a fresh one, so the entry is typed again before "Change
        // COM Setting" is pressed.
        PortWindow& port = portWindowWithEntry("1");
        test::control<QPushButton>(port, "cmdComSetting").click();
        // The dialog is still on the screen, so closing the port window ends nothing yet.
        port.close();
        settle();
        QVERIFY(!AppExit::requested());
        // Its Cancel leaves only the hidden hub: the program must not go on unseen.
        test::control<QPushButton>(Forms::get<LineSettingsAccessDialog>(), "btnPWCancel").click();
        settle();
        QVERIFY(AppExit::requested());
    }

    // The code is compared after blanks are dropped from both ends, but case counts and the whole
    // code must match, so a prefix or an empty box is refused.
    void accessCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "qvx48617" << true;
        QTest::newRow("blanks around") << "  qvx48617 " << true;
        QTest::newRow("other case") << "QVX48617" << false;
        QTest::newRow("prefix") << "qvx4861" << false;
        QTest::newRow("empty") << "" << false;
    }
    void accessCode() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        PortWindow& port = portWindowWithEntry("1");
        mod().fwComTypeRequested = true; // a firmware request made earlier in this visit
        test::control<QPushButton>(port, "cmdComSetting").click();
        LineSettingsAccessDialog& dialog = Forms::get<LineSettingsAccessDialog>();
        QLineEdit& code = test::control<QLineEdit>(dialog, "txtManufacturerPW");
        QVERIFY(dialog.isVisible());
        // The box echoes one star per typed character, so the code never shows on the screen.
        QCOMPARE(code.echoMode(), QLineEdit::Password);
        code.setText(typed);
        QCOMPARE(code.displayText(), QString(typed.size(), u'*'));
        test::control<QPushButton>(dialog, "btnPWset").click();
        settle();

        if (accepted) {
            QCOMPARE(prompts->count(), 0);
            QVERIFY(!Forms::isLoaded<LineSettingsAccessDialog>());
            QVERIFY(Forms::get<LineSettingsDialog>().isVisible());
            // An accepted code keeps the firmware request made earlier; only a refused code drops
            // it, which droppedRequestIsNeverWritten relies on.
            QVERIFY(mod().fwComTypeRequested);
        } else {
            QCOMPARE(prompts->texts(), QStringList{"Please type in the corrent password"});
            QCOMPARE(prompts->requests().first().title, QString("ZELK GUI"));
            QVERIFY(dialog.isVisible());
            QCOMPARE(code.text(), typed);
            QVERIFY(!mod().fwComTypeRequested);
            QVERIFY(!Forms::isLoaded<LineSettingsDialog>());
        }
        QVERIFY(port.isVisible());
    }

    void changedAccessCodeReplacesTheDefault() {
        // setAccessCode is given the key of the COM port settings code only, so the new text
        // replaces that one code's factory value.
        const AccessCode code = AccessCodes::comPortSettings();
        QVERIFY(Settings::setAccessCode(code.key, "new-code"));
        const QString stored = QString::fromLatin1(fileBytes(Settings::filePath()));
        QVERIFY(!stored.contains("new-code")); // only a salted hash is kept
        QVERIFY(code.accepts(" new-code "));
        QVERIFY(!code.accepts("qvx48617"));
        // The other codes keep their factory values.
        QVERIFY(AccessCodes::advanced().accepts("qvx48617"));
        // The factory diagnostics code gets the same trimming but no looser match: text after the
        // code, even behind a blank, refuses it.
        QVERIFY(AccessCodes::factoryDiagnostics().accepts("7368"));
        QVERIFY(!AccessCodes::factoryDiagnostics().accepts("7368 0"));
    }

    void settingsWindowShowsTheFileSetting() {
        QVERIFY(mod().writeConfigText("2"));
        portWindowWithEntry("1");
        // The dialog is loaded without being shown. Both boxes take the short text of the file's
        // type, here "19200,n" for type 2, and the program box offers the four known types.
        LineSettingsDialog& w = Forms::get<LineSettingsDialog>();
        QComboBox& program = test::control<QComboBox>(w, "cboConfigType");
        QComboBox& firmware = test::control<QComboBox>(w, "cmbComPortSettings");
        QCOMPARE(program.currentText(), QString("19200,n"));
        QCOMPARE(firmware.currentText(), QString("19200,n"));
        QCOMPARE(program.count(), 4);
        QVERIFY(!program.isEditable());
        // Neither box can be edited, so a choice can only be one of the listed settings.
        QVERIFY(!firmware.isEditable());
    }

    void firmwareSetRecordsTheRequestOnly() {
        QVERIFY(mod().writeConfigText("0"));
        portWindowWithEntry("1");
        LineSettingsDialog& w = Forms::get<LineSettingsDialog>();
        w.show();
        // "19200,e" is type 3 in the type table, the value then found in fwComType.
        test::control<QComboBox>(w, "cmbComPortSettings").setCurrentText("19200,e");
        test::control<QPushButton>(w, "btnPWset").click();
        settle();
        QCOMPARE(mod().fwComType, 3);
        QVERIFY(mod().fwComTypeRequested);
        // The firmware Set leaves config.txt as it is and sends nothing; it only records the type
        // and the request, then unloads the dialog.
        QCOMPARE(fileBytes(env->file("config.txt")), QByteArray("0"));
        QVERIFY(!Forms::isLoaded<LineSettingsDialog>());
        QVERIFY(!AppExit::requested());

        // Either Cancel drops the request again.
        test::control<QPushButton>(Forms::get<LineSettingsDialog>(), "btnGUIComTypeCancel").click();
        QVERIFY(!mod().fwComTypeRequested);
    }

    // A firmware request dropped by either "Cancel" or a wrong code takes its type along: the next
    // survey gives every controller its own type again and config.txt keeps its content.
    void droppedRequestIsNeverWritten_data() {
        QTest::addColumn<QString>("drop");
        QTest::newRow("firmware Cancel") << "firmware";
        QTest::newRow("GUI Cancel") << "gui";
        QTest::newRow("wrong access code") << "code";
    }
    void droppedRequestIsNeverWritten() {
        QFETCH(QString, drop);
        Settings::setPortPath(1, line.devicePath());
        // The file and device 1's register both start at type 1, and device 1 is seeded as a known
        // node so that the run from the hub reaches it.
        QVERIFY(mod().writeConfigText("1"));
        QVERIFY(line.setValue(1, REG_FW_COM_SETTINGS_TYPE, 1));
        QVERIFY(test::seedNodes({{1, "2112010001", ""}}));
        PortWindow& port = portWindowWithEntry("1");

        LineSettingsDialog& request = Forms::get<LineSettingsDialog>();
        request.show();
        test::control<QComboBox>(request, "cmbComPortSettings").setCurrentText("19200,e");
        test::control<QPushButton>(request, "btnPWset").click();
        settle();
        // The request is recorded as type 3 before it is dropped.
        QCOMPARE(mod().fwComType, 3);

        if (drop == "code") {
            test::control<QPushButton>(port, "cmdComSetting").click();
            LineSettingsAccessDialog& dialog = Forms::get<LineSettingsAccessDialog>();
            // The code row types a prefix of the factory code, which is refused, and then cancels
            // the access dialog.
            test::control<QLineEdit>(dialog, "txtManufacturerPW").setText("qvx4861");
            test::control<QPushButton>(dialog, "btnPWset").click();
            test::control<QPushButton>(dialog, "btnPWCancel").click();
        } else {
            // The other rows reload the line settings dialog and press one of its two Cancel
            // buttons.
            LineSettingsDialog& again = Forms::get<LineSettingsDialog>();
            again.show();
            (drop == "firmware" ? &test::control<QPushButton>(again, "btnPWCancel")
                                : &test::control<QPushButton>(again, "btnGUIComTypeCancel"))
                ->click();
        }
        settle();
        QVERIFY(!mod().fwComTypeRequested);
        // Dropping the request clears the flag and also puts fwComType back to the file's type 1.
        QCOMPARE(mod().fwComType, 1);

        test::control<QPushButton>(port, "cboConfigNext").click();
        settle();
        HubWindow& hub = Forms::get<HubWindow>();
        line.clearRequests();
        // Waiting for Timer1 to stop, for up to 10000 ms, lets the run that cmdTestDB starts
        // finish before the logged requests are read.
        test::control<QPushButton>(hub, "cmdTestDB").click();
        QTRY_VERIFY_WITH_TIMEOUT(!test::control<QTimer>(hub, "Timer1").isActive(), 10000);
        settle();

        // Function 6 is the Modbus write of a single register. Collecting every value written to
        // the firmware type register shows that exactly one write of 1 went out and none of 3.
        QList<qint16> typesWritten;
        for (const sim::SimRequest& r : line.requests())
            if (r.function == 6 && r.start == REG_FW_COM_SETTINGS_TYPE)
                typesWritten += r.values;
        QCOMPARE(typesWritten, QList<qint16>{1});
        QCOMPARE(line.value(1, REG_FW_COM_SETTINGS_TYPE), qint16(1));
        QCOMPARE(fileBytes(env->file("config.txt")), QByteArray("1"));
        // No message about the firmware type appears either.
        QVERIFY(!prompts->texts().join('\n').contains("Firmware Type"));
    }

    void guiSetWritesTheFileAndEnds() {
        portWindowWithEntry("1");
        LineSettingsDialog& w = Forms::get<LineSettingsDialog>();
        w.show();
        // "9600,e" is type 1, which the file then holds as the single character "1".
        test::control<QComboBox>(w, "cboConfigType").setCurrentText("9600,e");
        test::control<QPushButton>(w, "cmdUpdateConfigureFile").click();
        settle();
        QCOMPARE(fileBytes(env->file("config.txt")), QByteArray("1"));
        QCOMPARE(prompts->texts(), QStringList{"GUI Com Port Setting has been update to 9600,e"});
        QCOMPARE(mod().configComType, 1);
        QCOMPARE(mod().fwComType, 1);
        QVERIFY(mod().comSettings != "9600,e,8,2"); // takes effect at the next start
        // Setting the program's own line settings ends the program, with every form unloaded.
        QVERIFY(AppExit::requested());
        QCOMPARE(Forms::loadedCount(), 0);
    }

    void guiSetAfterHubBackEndsThroughTheHub() {
        Settings::setPortPath(1, line.devicePath());
        test::control<QPushButton>(portWindowWithEntry("1"), "cboConfigNext").click();
        settle();
        test::control<QPushButton>(Forms::get<HubWindow>(), "cboConfigBack").click();
        settle();
        LineSettingsDialog& w = Forms::get<LineSettingsDialog>();
        w.show();
        test::control<QComboBox>(w, "cboConfigType").setCurrentText("19200,n");
        test::control<QPushButton>(w, "cmdUpdateConfigureFile").click();
        settle();
        // After Back the hub is only hidden, yet the Set unloads it with the rest, so loadedCount
        // reaches 0.
        QCOMPARE(fileBytes(env->file("config.txt")), QByteArray("2"));
        QVERIFY(AppExit::requested());
        QCOMPARE(Forms::loadedCount(), 0);
    }

    void guiSetThatCannotWriteGoesOn() {
        QVERIFY(QDir(env->dir()).mkdir("config.txt")); // in the way of the file, even for root
        portWindowWithEntry("1");
        // The port window's load does not read a folder, and says so.
        QCOMPARE(prompts->texts(), QStringList{"The line settings file " + env->file("config.txt") +
                                               " is a folder, not a regular file; it is not read, and the "
                                               "line settings stay as they were."});
        LineSettingsDialog& w = Forms::get<LineSettingsDialog>();
        w.show();
        test::control<QComboBox>(w, "cboConfigType").setCurrentText("19200,e");
        test::control<QPushButton>(w, "cmdUpdateConfigureFile").click();
        settle();
        // The failed write adds one message naming config.txt and no success text. The program
        // goes on, with the dialog and the port window still shown.
        QCOMPARE(prompts->count(), 2);
        QVERIFY(prompts->lastText().contains("config.txt"));
        QVERIFY(!prompts->lastText().contains("has been update"));
        QVERIFY(!AppExit::requested());
        QVERIFY(w.isVisible());
        QVERIFY(Forms::get<PortWindow>().isVisible());
    }
};

// The windows need a full application object, which QTEST_MAIN provides.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
