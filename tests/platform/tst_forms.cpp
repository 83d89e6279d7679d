#include "platform/Forms.h"
#include "support/WindowTest.h"

#include <QPointer>
#include <QTest>

using namespace zelk;

namespace {
class FirstWindow : public Form {};
class SecondWindow : public Form {};
} // namespace

// Showing a window is one call, QWidget's own, whether it is made on the window's class or on a
// plain QWidget: there is no second way that skips what a window does when it shows.
class TestForms : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // The navigation shows a window that may be shown already, behind another one: it comes back
    // as the active window.
    void showingAShownWindowMakesItActiveAgain() {
        QWidget& first = Forms::get<FirstWindow>();
        QWidget& second = Forms::get<SecondWindow>();
        first.show();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        second.show();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        QVERIFY(!first.isActiveWindow());

        first.show();
        QVERIFY(QTest::qWaitForWindowActive(&first));
    }

    // An unloaded window lingers until its deletion comes round; nothing shows it in the meantime.
    void unloadedWindowNeverShowsAgain() {
        FirstWindow& window = Forms::get<FirstWindow>();
        const QPointer<FirstWindow> lingering(&window);
        window.show();
        QVERIFY(window.unload());
        QVERIFY(!lingering->isVisible());

        static_cast<QWidget&>(*lingering).show();
        QVERIFY(!lingering->isVisible());
        lingering->setVisible(true);
        QVERIFY(!lingering->isVisible());
        test::settle();
        QVERIFY(lingering.isNull());
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
