/*
 * Tests the password dialog that the batch window's manufacturing-tests label opens while the
 * window is locked. Each test gets a fresh TestEnv and ScriptedPrompts from init, and cleanup
 * unloads every form. openDialog shows the batch window and clicks the label, and the test then
 * types into the code box and presses set, cancel or Escape. settle lets a deferred unload finish
 * before the test checks the batch window through locked and unlocked and reads the message boxes
 * the scripted prompts recorded. A refused code keeps the dialog open with the typed text; an
 * accepted one unloads it and unlocks the batch window.
 */
#include "console/frmBatchAdv.h"
#include "link/AccessCodes.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "platform/Settings.h"
#include "service/frmManufacturerTest_adv.h"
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

namespace {

// Compared exactly with the recorded message box texts, so any change to the program's wording
// fails these tests.
const QString kEnterCode = QStringLiteral("Please enter Authorization Code");
const QString kWrongCode = QStringLiteral("Please type in the corrent password");

// All three signs must hold at once (green label, advanced frame shown, control scheme enabled),
// so a half-done unlock does not count.
bool unlocked(const frmBatchAdv& w) {
    return Look::backColour(*w.lblManufacturingTests) == Look::Green && !w.frmMoreAdvancedItems->isHidden() &&
           w.cboControlScheme->isEnabled();
}

// Not simply the negation of unlocked: every sign must be back at its locked value, so a mixed
// state fails both checks.
bool locked(const frmBatchAdv& w) {
    return Look::backColour(*w.lblManufacturingTests) == Look::SystemButtonFace &&
           w.frmMoreAdvancedItems->isHidden() && !w.cboControlScheme->isEnabled();
}

} // namespace

// WindowTest supplies env and prompts, made in beginTest and released in endTest.
class TestManufacturerTestAdv : public QObject, protected test::WindowTest {
    Q_OBJECT

    // The batch window shown, and its "Diagnostics" clicked while locked.
    std::pair<frmBatchAdv*, frmManufacturerTest_adv*> openDialog() {
        frmBatchAdv& batch = Forms::get<frmBatchAdv>();
        batch.Show();
        batch.lblManufacturingTests->click();
        // ifLoaded gives null when the click loaded no dialog; the first test checks that before
        // anything uses it.
        return {&batch, Forms::ifLoaded<frmManufacturerTest_adv>()};
    }

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void dialogOpensEmptyAndModeless() {
        auto [batch, dialog] = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), WindowCaption());
        QCOMPARE(dialog->lblPassword->text(), QString("Password"));
        QCOMPARE(dialog->txtManufacturerPW->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog->txtManufacturerPW->text(), QString());

        // The opener empties the entry of a dialog that is still open.
        dialog->txtManufacturerPW->setText("typed before");
        // A second click while the dialog is open reuses the same instance rather than loading
        // another, and only empties its entry.
        batch->lblManufacturingTests->click();
        QCOMPARE(Forms::ifLoaded<frmManufacturerTest_adv>(), dialog);
        QCOMPARE(dialog->txtManufacturerPW->text(), QString());
    }

    // Blanks around the code are trimmed, so blanks alone count as no entry. The comparison is
    // case sensitive, and a shorter prefix of the code is refused.
    void code_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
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
        dialog->txtManufacturerPW->setText(typed);
        dialog->btnPWset->click();
        // The accepted case unloads the dialog through a deferred delete, which isLoaded below
        // would miss without this.
        test::settle();

        if (message.isEmpty()) {
            QVERIFY(prompts->texts().isEmpty());
            QVERIFY(!Forms::isLoaded<frmManufacturerTest_adv>());
            QVERIFY(batch->isVisible());
            QVERIFY(unlocked(*batch));
            QVERIFY(!AppExit::requested());
            return;
        }
        // Exactly one box, and only one with an OK button and the information icon, under the
        // program's own title.
        QCOMPARE(prompts->texts(), QStringList({message}));
        QCOMPARE(prompts->requests().last().title, QString("ZELK GUI"));
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Information);
        QCOMPARE(prompts->requests().last().buttons, Prompts::Buttons::Ok);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->txtManufacturerPW->text(), typed); // left for correcting
        QVERIFY(locked(*batch));
    }

    void codeComesFromTheSettings() {
        // The code stored in the settings replaces the built-in one, which is then refused.
        QVERIFY(Settings::setAccessCode(AccessCodes::advanced().key, "n3w-c0de"));
        auto [batch, dialog] = openDialog();
        dialog->txtManufacturerPW->setText("qvx48617");
        dialog->btnPWset->click();
        // No settle is needed here, because a refused code leaves the dialog loaded.
        QCOMPARE(prompts->texts(), QStringList({kWrongCode}));
        QVERIFY(locked(*batch));

        dialog->txtManufacturerPW->setText("n3w-c0de");
        dialog->btnPWset->click();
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
        dialog->txtManufacturerPW->setText("qvx48617");
        // Escape pressed in the code box must act as the cancel button does.
        if (escape)
            QTest::keyClick(dialog->txtManufacturerPW, Qt::Key_Escape);
        else
            dialog->btnPWCancel->click();
        test::settle();
        QVERIFY(!Forms::isLoaded<frmManufacturerTest_adv>());
        QVERIFY(locked(*batch));
        QVERIFY(batch->isVisible());
        QVERIFY(prompts->texts().isEmpty());
        QVERIFY(!AppExit::requested());
    }

    void unlockShowsTheBatchWindowAgain() {
        auto [batch, dialog] = openDialog();
        // The unlock must show the batch window again, and must not be taken for the end of a
        // program that has no window visible.
        batch->lblMISCExit->click(); // hidden while the dialog waits
        QVERIFY(!batch->isVisible());
        dialog->txtManufacturerPW->setText("qvx48617");
        dialog->btnPWset->click();
        test::settle();
        QVERIFY(batch->isVisible());
        QVERIFY(unlocked(*batch));
        QVERIFY(!AppExit::requested());
    }

    void greenButtonLocksWithoutTheDialog() {
        auto [batch, dialog] = openDialog();
        dialog->txtManufacturerPW->setText("qvx48617");
        dialog->btnPWset->click();
        test::settle();
        QVERIFY(unlocked(*batch));

        // Once unlocked, the same label locks straight away, with no dialog and no message box.
        batch->lblManufacturingTests->click();
        QVERIFY(locked(*batch));
        QVERIFY(!Forms::isLoaded<frmManufacturerTest_adv>());
        QVERIFY(prompts->texts().isEmpty());
    }
};

QTEST_MAIN(TestManufacturerTestAdv)
#include "tst_manufacturertest_adv.moc"
