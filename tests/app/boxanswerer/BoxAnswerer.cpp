// Stands in for the user at a program's message boxes when no one can press a button (the offscreen
// platform). Qt loads this library into any of its programs when QT_LOAD_TESTABILITY=1 is set and
// the library's folder is on LD_LIBRARY_PATH; the program carries nothing for it. Each message box
// shown is written on stderr, its title and text after a line "[message box]", and answered with
// its default button (else its first), so a test sees what the program said and the program goes on.
//
// With ZELK_BOXANSWERER_HOLD=1 a box is left open until a line comes on the program's stdin, or
// stdin ends, so the test can look at the box on the screen meanwhile. While it holds a box the
// library does nothing with the window system: a request of its own would send the program's
// pending requests with it, and hide whether the program sends them itself.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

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

// Answers the box once stdin has a line or ends.
void answerWhenTold(QMessageBox* box) {
    auto* told = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, box);
    QObject::connect(told, &QSocketNotifier::activated, box, [box, told] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) < 0)
            return;
        told->setEnabled(false);
        answer(box);
    });
}

} // namespace

extern "C" Q_DECL_EXPORT void qt_testability_init() {
    const bool hold = qEnvironmentVariableIntValue("ZELK_BOXANSWERER_HOLD") == 1;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, hold] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!hold) {
            answer(box);
            return;
        }
        // One box at a time: the look for the next box goes on when this one closes.
        timer->stop();
        answerWhenTold(box);
        QObject::connect(box, &QDialog::finished, timer, qOverload<>(&QTimer::start));
    });
    timer->start();
}
