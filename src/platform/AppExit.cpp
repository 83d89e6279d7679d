#include "platform/AppExit.h"

#include <QApplication>
#include <QWidget>

namespace zelk {

namespace {
std::function<void()> g_handler;
int g_count = 0;
} // namespace

void AppExit::end() {
    ++g_count;
    if (g_handler) {
        g_handler();
        return;
    }
    // Windows are closed without their close handlers asking anything more: the decision is made.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
    }
    QCoreApplication::exit(0);
}

bool AppExit::requested() {
    return g_count > 0;
}

int AppExit::count() {
    return g_count;
}

void AppExit::setHandler(std::function<void()> handler) {
    g_handler = std::move(handler);
}

void AppExit::reset() {
    g_count = 0;
}

} // namespace zelk
