/*
 * Drives the batch advanced window's Diagnostics button and the access-code dialog it opens, and
 * checks that only the advanced code unlocks the extra items while every other path leaves the
 * window locked. openDialog shows the batch window through Forms and clicks Diagnostics while the
 * window is locked, which is what loads the dialog. Each test then types into the code box and
 * clicks Set or Cancel. Outcomes are read from the recorded prompts, Forms' loaded state, AppExit,
 * and the unlocked/locked helpers, which require the button colour, the extras group, the scheme
 * box and the window's own flag to agree.
 */
#include "console/BatchAdvancedWindow.h"
#include "link/AccessCodes.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Settings.h"
#include "service/BatchExtrasAccessDialog.h"
#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zelk;
using test::control;

namespace {

// Prompt texts are compared letter for letter against what the scripted prompts recorded, so any
// change to the program's wording must be made here too.
const QString kEnterCode = QStringLiteral("Please enter Authorization Code");
const QString kWrongCode = QStringLiteral("Please type in the corrent password");

// These helpers reach widgets by the object names the forms give them, so a rename in a form must
// be mirrored here.
QPushButton& diagnosticsButton(const BatchAdvancedWindow& w) {
    return control<QPushButton>(w, "lblManufacturingTests");
}

QLineEdit& codeBox(const BatchExtrasAccessDialog& d) {
    return control<QLineEdit>(d, "txtManufacturerPW");
}

QPushButton& setButton(const BatchExtrasAccessDialog& d) {
    return control<QPushButton>(d, "btnPWset");
}

// Unlocked as the technician sees it (a green "Diagnostics", the extra items, a scheme box that takes
// a letter) and as the window keeps it; locked likewise.
bool unlocked(const BatchAdvancedWindow& w) {
    return Look::backColour(diagnosticsButton(w)) == Look::Green &&
           !control<QGroupBox>(w, "frmMoreAdvancedItems").isHidden() &&
           control<QComboBox>(w, "cboControlScheme").isEnabled() && w.extrasUnlocked();
}

// The exact mirror of unlocked. A window caught halfway, for example with a green button but the
// extras hidden, satisfies neither helper and fails whichever one the test asks for.
bool locked(const BatchAdvancedWindow& w) {
    return Look::backColour(diagnosticsButton(w)) == Look::SystemButtonFace &&
           control<QGroupBox>(w, "frmMoreAdvancedItems").isHidden() &&
           !control<QComboBox>(w, "cboControlScheme").isEnabled() && !w.extrasUnlocked();
}

} // namespace

class TestBatchExtrasAccess : public QObject, protected test::WindowTest {
    Q_OBJECT

    // The batch window shown, and its "Diagnostics" clicked while locked.
    std::pair<BatchAdvancedWindow*, BatchExtrasAccessDialog*> openDialog() {
        // Forms::get loads the batch window if needed. ifLoaded hands back the dialog only if the
        // click loaded it, which is why callers check the pointer before using it.
        BatchAdvancedWindow& batch = Forms::get<BatchAdvancedWindow>();
        batch.show();
        diagnosticsButton(batch).click();
        return {&batch, Forms::ifLoaded<BatchExtrasAccessDialog>()};
    }

private slots:
    // Qt Test runs init before and cleanup after every test function and every data row, so
    // beginTest/endTest bracket each row separately.
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void dialogOpensEmptyAndModeless() {
        auto [batch, dialog] = openDialog();
        QVERIFY(dialog);
        QLineEdit& code = codeBox(*dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), windowCaption());
        QCOMPARE(control<QLabel>(*dialog, "lblPassword").text(), QString("Password"));
        QCOMPARE(code.echoMode(), QLineEdit::Password);
        QCOMPARE(code.text(), QString());

        // The opener empties the entry of a dialog that is still open.
        code.setText("typed before");
        diagnosticsButton(*batch).click();
        // Same pointer: the second click reuses the open dialog instead of loading another one.
        QCOMPARE(Forms::ifLoaded<BatchExtrasAccessDialog>(), dialog);
        QCOMPARE(code.text(), QString());
    }

    void code_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        // Empty and all-blank entries both get the enter-code prompt, so blanks are trimmed before
        // the emptiness check. The same trimming lets "  qvx48617 " through, while a change of
        // letter case, a prefix and the other service code are all refused.
        QTest::newRow("empty") << "" << kEnterCode;
        QTest::newRow("blanks only") << "   " << kEnterCode;
        QTest::newRow("advanced password") << "qvx48617"
                                           << "";
        QTest::newRow("blanks around") << "  qvx48617 "
                                       << "";
        QTest::newRow("other letter case") << "QVX48617" << kWrongCode;
        QTest::newRow("factory diagnostics code") << "7368" << kWrongCode;
        QTest::newRow("prefix") << "qvx4861" << kWrongCode;
    }

    void code() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto [batch, dialog] = openDialog();
        codeBox(*dialog).setText(typed);
        setButton(*dialog).click();
        // settle runs before the checks so that anything the click leaves to the event loop, such
        // as the dialog going away, has taken effect.
        test::settle();

        // An empty expected message marks an accepted code: no prompt, dialog unloaded, batch
        // window visible and unlocked, and no exit requested.
        if (message.isEmpty()) {
            QVERIFY(prompts->texts().isEmpty());
            QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
            QVERIFY(batch->isVisible());
            QVERIFY(unlocked(*batch));
            QVERIFY(!AppExit::requested());
            return;
        }
        // A refused code gives exactly one information prompt with only an OK button, titled ZELK
        // GUI.
        QCOMPARE(prompts->texts(), QStringList({message}));
        QCOMPARE(prompts->requests().last().title, QString("ZELK GUI"));
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Information);
        QCOMPARE(prompts->requests().last().buttons, Prompts::Buttons::Ok);
        QVERIFY(dialog->isVisible());
        QCOMPARE(codeBox(*dialog).text(), typed); // left for correcting
        QVERIFY(locked(*batch));
    }

    void codeComesFromTheSettings() {
        // setAccessCode reports whether the code was stored. Once it is stored, the code read from
        // the settings replaces qvx48617, which is then refused with the wrong-code prompt.
        QVERIFY(Settings::setAccessCode(AccessCodes::advanced().key, "n3w-c0de"));
        auto [batch, dialog] = openDialog();
        codeBox(*dialog).setText("qvx48617");
        setButton(*dialog).click();
        QCOMPARE(prompts->texts(), QStringList({kWrongCode}));
        QVERIFY(locked(*batch));

        codeBox(*dialog).setText("n3w-c0de");
        setButton(*dialog).click();
        QVERIFY(unlocked(*batch));
    }

    void cancelLeavesTheBatchWindowAsItWas_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape in the code box") << true;
    }

    void cancelLeavesTheBatchWindowAsItWas() {
        QFETCH(bool, escape);
        auto [batch, dialog] = openDialog();
        codeBox(*dialog).setText("qvx48617");
        // Escape is sent to the focused code box itself. Both paths must unload the dialog without
        // a prompt and without touching the batch window's lock.
        if (escape)
            QTest::keyClick(&codeBox(*dialog), Qt::Key_Escape);
        else
            control<QPushButton>(*dialog, "btnPWCancel").click();
        test::settle();
        QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
        QVERIFY(locked(*batch));
        QVERIFY(batch->isVisible());
        QVERIFY(prompts->texts().isEmpty());
        QVERIFY(!AppExit::requested());
    }

    void unlockShowsTheBatchWindowAgain() {
        auto [batch, dialog] = openDialog();
        control<QPushButton>(*batch, "lblMISCExit").click(); // hidden while the dialog waits
        QVERIFY(!batch->isVisible());
        codeBox(*dialog).setText("qvx48617");
        setButton(*dialog).click();
        test::settle();
        QVERIFY(batch->isVisible());
        QVERIFY(unlocked(*batch));
        QVERIFY(!AppExit::requested());
    }

    void greenButtonLocksWithoutTheDialog() {
        auto [batch, dialog] = openDialog();
        codeBox(*dialog).setText("qvx48617");
        setButton(*dialog).click();
        test::settle();
        QVERIFY(unlocked(*batch));

        // With the window already unlocked, the green button locks it at once: no dialog is loaded
        // and no prompt is shown.
        diagnosticsButton(*batch).click();
        QVERIFY(locked(*batch));
        QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
        QVERIFY(prompts->texts().isEmpty());
    }
};

QTEST_MAIN(TestBatchExtrasAccess)
#include "tst_batchextrasaccess.moc"
