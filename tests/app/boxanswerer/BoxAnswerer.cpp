// Stands in for the user at a program's message boxes when no one can press a button (the offscreen
// platform). Qt loads this library into any of its programs when QT_LOAD_TESTABILITY=1 is set and
// the library's folder is on LD_LIBRARY_PATH; the program carries nothing for it. Each message box
// shown is written on stderr, its title and text after a line "[message box]", and answered with
// its default button (else its first), so a test sees what the program said and the program goes on.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

extern "C" Q_DECL_EXPORT void qt_testability_init() {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (!button)
            return;
        std::fprintf(stderr, "[message box]\n%s\n%s\n", box->windowTitle().toLocal8Bit().constData(),
                     box->text().toLocal8Bit().constData());
        std::fflush(stderr);
        button->click();
    });
    timer->start();
}
