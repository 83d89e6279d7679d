#include "platform/Timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QRect>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <utility>

namespace zelk {

namespace {
double g_scale = 1.0;
Timing::WaitObserver g_waitObserver;
// Areas left by closed windows, repainted during waits until the event loop runs again.
QList<QRect> g_leftAreas;

// Every visible widget under the area repaints its part of it: a window's repaint alone leaves the
// old picture in the viewport of a scroll area (a text box's text), which draws only for an update
// of its own.
void repaintUnder(QWidget& window, const QRect& area) {
    bool marked = false;
    const auto mark = [&](QWidget& widget) {
        const QRect mine = QRect(widget.mapFromGlobal(area.topLeft()), area.size()) & widget.rect();
        if (mine.isEmpty())
            return;
        widget.update(mine);
        marked = true;
    };
    mark(window);
    for (QWidget* child : window.findChildren<QWidget*>())
        if (!child->isWindow() && child->isVisible())
            mark(*child);
    if (marked)
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

void repaintLeftAreas() {
    if (g_leftAreas.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (const QRect& area : std::as_const(g_leftAreas))
            repaintUnder(*window, area);
    }
}
} // namespace

void Timing::repaintDuringWaits(const QRect& area) {
    if (area.isEmpty() || !QCoreApplication::instance())
        return;
    if (g_leftAreas.isEmpty()) {
        // Once the event loop runs again it repaints whatever the window system reports exposed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { g_leftAreas.clear(); }, Qt::QueuedConnection);
    }
    g_leftAreas.append(area);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            repaintUnder(*window, area);
}

void Timing::setScale(double scale) {
    g_scale = scale > 0 ? scale : 1.0;
}

double Timing::scale() {
    return g_scale;
}

int Timing::interval(int nominalMs) {
    if (nominalMs <= 0)
        return 0;
    return std::max(1, static_cast<int>(std::lround(nominalMs * g_scale)));
}

void Timing::setInterval(QTimer& timer, int nominalMs) {
    const int ms = interval(nominalMs);
    if (ms == 0) {
        timer.stop();
        return;
    }
    if (timer.interval() != ms)
        timer.setInterval(ms);
}

void Timing::setWaitObserver(WaitObserver observer) {
    g_waitObserver = std::move(observer);
}

void Timing::wait(int nominalMs) {
    if (g_waitObserver)
        g_waitObserver(nominalMs);
    const int ms = interval(nominalMs);
    if (ms == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        repaintLeftAreas();
        const qint64 left = ms - clock.elapsed();
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(left, 0, 20)));
    }
}

} // namespace zelk
