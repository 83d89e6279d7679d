/*
 * Checks that on a 1920 × 1200 screen the trend window opens at its design size, centred, with no
 * visible scroll bars and its controls where the design put them. main points the offscreen
 * platform at a screen configuration it writes into a temporary folder before the application
 * exists. beginTest and endTest bracket the slot.
 */
#include "platform/Forms.h"
#include "platform/Look.h"
#include "plots/PlotBox.h"
#include "plots/TrendWindow.h"
#include "support/Controls.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

namespace {
constexpr QSize kScreen(1920, 1200);
} // namespace

// On a screen with room for it, the trend window is what it always was: its own size, centred, the
// controls at their places in the window and nothing to scroll.
class TestTrendLargeScreen : public QObject, protected test::WindowTest {
    Q_OBJECT

private slots:
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void windowKeepsItsSizeAndPlaces() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Guards the setup: had the platform ignored the configuration, the checks below would
        // measure the default screen.
        QCOMPARE(area.size(), kScreen);
        TrendWindow& window = Forms::get<TrendWindow>();
        const QSize design = window.size();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.size(), design);
        // Centring may be one pixel off, since halving an odd difference rounds.
        QVERIFY(qAbs(window.frameGeometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - area.center().y()) <= 1);
        const QScrollArea* scroller = window.findChild<QScrollArea*>();
        QVERIFY(scroller);
        QVERIFY(!scroller->horizontalScrollBar()->isVisible());
        QVERIFY(!scroller->verticalScrollBar()->isVisible());
        // Mapped position and own geometry agree only when no scrolled or offset parent lies
        // between control and window.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 &test::control<QComboBox>(window, "cboNodes_plot"),
                 &test::control<PlotBox>(window, "Picture1"), &test::control<QFrame>(window, "frmPWM_Y"),
                 &test::control<QPushButton>(window, "cmdMainScreenToFront")})
            QCOMPARE(QRect(control->mapTo(&window, QPoint()), control->size()), control->geometry());
        QCOMPARE(test::control<QPushButton>(window, "cmdMainScreenToFront").geometry(),
                 Look::rect(6720, 8040, 1810, 370));
    }
};

// The offscreen platform's screen is 800 x 600 unless a configuration file gives another.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    file.close();
    // Must be set before the QApplication is constructed, since the platform plugin is chosen
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestTrendLargeScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trendlargescreen.moc"
