// Stands in for the user at a program's message boxes when no one can press a button (the offscreen
// platform). Qt loads this library into any of its programs when QT_LOAD_TESTABILITY=1 is set and
// the library's folder is on LD_LIBRARY_PATH; the program carries nothing for it. Each message box
// shown is written on stderr, its title and text after a line "[message box]", and answered with
// its default button (else its first), so a test sees what the program said and the program goes on.
//
// With ZELK_BOXANSWERER_COVER=1 it first opens a window over the whole screen, as another program
// opening a window after the box would, and writes "[above other windows]" once the box is what the
// screen shows at its centre, or "[under another window]" when it is still covered after a bound.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

constexpr int kCoveredBoundMs = 10000;

void answer(QMessageBox* box) {
    QAbstractButton* button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    if (!button)
        return;
    std::fprintf(stderr, "[message box]\n%s\n%s\n", box->windowTitle().toLocal8Bit().constData(),
                 box->text().toLocal8Bit().constData());
    std::fflush(stderr);
    button->click();
}

// Covers the screen with a window of its own, then looks every 20 ms whether the box shows at its
// centre again, and answers it either way.
void coverThenAnswer(QMessageBox* box) {
    auto* cover = new QWidget;
    cover->setAttribute(Qt::WA_DeleteOnClose);
    cover->setWindowTitle(QStringLiteral("a later window"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        cover->setGeometry(screen->geometry());
    cover->show();
    auto* look = new QTimer(cover);
    look->setInterval(20);
    const QDeadlineTimer bound(kCoveredBoundMs);
    QObject::connect(look, &QTimer::timeout, cover, [box, cover, look, bound] {
        // The cover must be mapped first, or the box would be seen above a window not yet there.
        const bool coverShown = cover->windowHandle() && cover->windowHandle()->isExposed();
        const QPoint centre = box->frameGeometry().center();
        const bool boxShown = coverShown && QGuiApplication::topLevelAt(centre) == box->windowHandle();
        if (!boxShown && !bound.hasExpired())
            return;
        look->stop();
        std::fputs(boxShown ? "[above other windows]\n" : "[under another window]\n", stderr);
        cover->close();
        answer(box);
    });
    look->start();
}

} // namespace

extern "C" Q_DECL_EXPORT void qt_testability_init() {
    const bool cover = qEnvironmentVariableIntValue("ZELK_BOXANSWERER_COVER") == 1;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, cover] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!cover) {
            answer(box);
            return;
        }
        // One box at a time: the look at the box goes on while its box is open.
        timer->stop();
        coverThenAnswer(box);
        QObject::connect(box, &QDialog::finished, timer, qOverload<>(&QTimer::start));
    });
    timer->start();
}
