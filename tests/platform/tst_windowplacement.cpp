#include "console/BatchAdvancedWindow.h"
#include "hub/HubWindow.h"
#include "link/PortWindow.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "plots/TrendWindow.h"
#include "support/Controls.h"
#include "support/WindowTest.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

using namespace zelk;

using LoadWindow = std::function<Form&()>;
Q_DECLARE_METATYPE(LoadWindow)

// The test screen is 800 x 600 pixels: smaller than the trend window and the batch windows, as a
// 1024 x 768 screen is smaller than the trend window.
class TestWindowPlacement : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    // Every window is centred on the screen for the size it is shown with; one that does not fit
    // keeps its size with its top-left corner on the screen.
    void placedOnTheScreen_data() {
        QTest::addColumn<LoadWindow>("show");
        QTest::newRow("port window") << LoadWindow([]() -> Form& { return Forms::get<PortWindow>(); });
        QTest::newRow("hub with its menu bar")
            << LoadWindow([]() -> Form& { return Forms::get<HubWindow>(); });
        QTest::newRow("batch advanced, wider than the screen")
            << LoadWindow([]() -> Form& { return Forms::get<BatchAdvancedWindow>(); });
    }

    void placedOnTheScreen() {
        QFETCH(LoadWindow, show);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        Form& window = show();
        const QSize size = window.size();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QRect frame = window.frameGeometry();
        QCOMPARE(window.size(), size);
        QVERIFY(area.contains(frame.topLeft()));
        if (frame.width() <= area.width())
            QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        else
            QCOMPARE(frame.left(), area.left());
        if (frame.height() <= area.height())
            QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
        else
            QCOMPARE(frame.top(), area.top());
    }

    // The trend window on a screen narrower than itself takes the screen's whole available area, and
    // its controls scroll at their places, so every axis and the close box can be reached.
    void trendWindowTakesASmallerScreensWholeArea() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        TrendWindow& window = Forms::get<TrendWindow>();
        const QSize design = window.size();
        QVERIFY(design.width() > area.width());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.frameGeometry(), area);
        QScrollArea* scroller = window.findChild<QScrollArea*>();
        QVERIFY(scroller);
        QWidget* face = scroller->widget();
        QCOMPARE(face->size(), design);
        QCOMPARE(scroller->geometry(), window.rect());
        QVERIFY(scroller->horizontalScrollBar()->isVisible());
        const QPushButton& mainScreen = test::control<QPushButton>(window, "cmdMainScreenToFront");
        QCOMPARE(mainScreen.parentWidget(), face);
        QCOMPARE(mainScreen.geometry(), Look::rect(6720, 8040, 1810, 370));
        QCOMPARE(window.findChildren<QFrame*>("frmPWM_Y").size(), 1);
        QFrame& pwmFrame = test::control<QFrame>(window, "frmPWM_Y");

        const QRect viewport = scroller->viewport()->rect();
        const auto shown = [&](QWidget* control) {
            return viewport.contains(QRect(control->mapTo(scroller->viewport(), QPoint()), control->size()));
        };
        QVERIFY(!shown(&pwmFrame));
        scroller->ensureWidgetVisible(&pwmFrame);
        QVERIFY(shown(&pwmFrame));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
