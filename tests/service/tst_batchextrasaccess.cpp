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

namespace {

const QString kEnterCode = QStringLiteral("Please enter Authorization Code");
const QString kWrongCode = QStringLiteral("Please type in the corrent password");

bool unlocked(const BatchAdvancedWindow& w) {
    return Look::backColour(*w.diagnosticsButton) == Look::Green && !w.extrasFrame->isHidden() &&
           w.controlSchemeBox->isEnabled();
}

bool locked(const BatchAdvancedWindow& w) {
    return Look::backColour(*w.diagnosticsButton) == Look::SystemButtonFace && w.extrasFrame->isHidden() &&
           !w.controlSchemeBox->isEnabled();
}

} // namespace

class TestBatchExtrasAccess : public QObject, protected test::WindowTest {
    Q_OBJECT

    // The batch window shown, and its "Diagnostics" clicked while locked.
    std::pair<BatchAdvancedWindow*, BatchExtrasAccessDialog*> openDialog() {
        BatchAdvancedWindow& batch = Forms::get<BatchAdvancedWindow>();
        batch.Show();
        batch.diagnosticsButton->click();
        return {&batch, Forms::ifLoaded<BatchExtrasAccessDialog>()};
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
        QCOMPARE(test::control<QLabel>(*dialog, "lblPassword").text(), QString("Password"));
        QCOMPARE(test::control<QLineEdit>(*dialog, "txtManufacturerPW").echoMode(), QLineEdit::Password);
        QCOMPARE(test::control<QLineEdit>(*dialog, "txtManufacturerPW").text(), QString());

        // The opener empties the entry of a dialog that is still open.
        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText("typed before");
        batch->diagnosticsButton->click();
        QCOMPARE(Forms::ifLoaded<BatchExtrasAccessDialog>(), dialog);
        QCOMPARE(test::control<QLineEdit>(*dialog, "txtManufacturerPW").text(), QString());
    }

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
        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText(typed);
        test::control<QPushButton>(*dialog, "btnPWset").click();
        test::settle();

        if (message.isEmpty()) {
            QVERIFY(prompts->texts().isEmpty());
            QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
            QVERIFY(batch->isVisible());
            QVERIFY(unlocked(*batch));
            QVERIFY(!AppExit::requested());
            return;
        }
        QCOMPARE(prompts->texts(), QStringList({message}));
        QCOMPARE(prompts->requests().last().title, QString("ZELK GUI"));
        QCOMPARE(prompts->requests().last().icon, Prompts::Icon::Information);
        QCOMPARE(prompts->requests().last().buttons, Prompts::Buttons::Ok);
        QVERIFY(dialog->isVisible());
        QCOMPARE(test::control<QLineEdit>(*dialog, "txtManufacturerPW").text(), typed); // left for correcting
        QVERIFY(locked(*batch));
    }

    void codeComesFromTheSettings() {
        QVERIFY(Settings::setAccessCode(AccessCodes::advanced().key, "n3w-c0de"));
        auto [batch, dialog] = openDialog();
        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText("qvx48617");
        test::control<QPushButton>(*dialog, "btnPWset").click();
        QCOMPARE(prompts->texts(), QStringList({kWrongCode}));
        QVERIFY(locked(*batch));

        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText("n3w-c0de");
        test::control<QPushButton>(*dialog, "btnPWset").click();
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
        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText("qvx48617");
        if (escape)
            QTest::keyClick(&test::control<QLineEdit>(*dialog, "txtManufacturerPW"), Qt::Key_Escape);
        else
            test::control<QPushButton>(*dialog, "btnPWCancel").click();
        test::settle();
        QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
        QVERIFY(locked(*batch));
        QVERIFY(batch->isVisible());
        QVERIFY(prompts->texts().isEmpty());
        QVERIFY(!AppExit::requested());
    }

    void unlockShowsTheBatchWindowAgain() {
        auto [batch, dialog] = openDialog();
        batch->advancedExitButton->click(); // hidden while the dialog waits
        QVERIFY(!batch->isVisible());
        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText("qvx48617");
        test::control<QPushButton>(*dialog, "btnPWset").click();
        test::settle();
        QVERIFY(batch->isVisible());
        QVERIFY(unlocked(*batch));
        QVERIFY(!AppExit::requested());
    }

    void greenButtonLocksWithoutTheDialog() {
        auto [batch, dialog] = openDialog();
        test::control<QLineEdit>(*dialog, "txtManufacturerPW").setText("qvx48617");
        test::control<QPushButton>(*dialog, "btnPWset").click();
        test::settle();
        QVERIFY(unlocked(*batch));

        batch->diagnosticsButton->click();
        QVERIFY(locked(*batch));
        QVERIFY(!Forms::isLoaded<BatchExtrasAccessDialog>());
        QVERIFY(prompts->texts().isEmpty());
    }
};

QTEST_MAIN(TestBatchExtrasAccess)
#include "tst_batchextrasaccess.moc"
