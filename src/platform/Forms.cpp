#include "platform/Forms.h"

#include "platform/AppExit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <map>

namespace zelk {

namespace {
std::map<std::type_index, QPointer<Form>>& registry() {
    static std::map<std::type_index, QPointer<Form>> forms;
    return forms;
}
} // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {}

void Form::Show() {
    if (m_unloaded)
        return;
    show();
    activateWindow();
}

void Form::Hide() {
    hide();
}

bool Form::Unload() {
    if (m_unloaded)
        return true;
    if (m_unloading)
        return false;
    m_unloading = true;
    bool cancel = false;
    Form_Unload(cancel);
    m_unloading = false;
    if (cancel)
        return false;
    m_unloaded = true;
    hide();
    Forms::remove(this);
    // Deleted later: the handler that unloaded the window may still be running in it.
    deleteLater();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &Forms::endWhenNothingIsShown,
                              Qt::QueuedConnection);
    return true;
}

void Forms::endWhenNothingIsShown() {
    // Judged once the handler that unloaded a window has run to its end (it may still show the
    // next window), and never while a message box of such a handler is open.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, QCoreApplication::instance(), &Forms::endWhenNothingIsShown);
        return;
    }
    // A program with no loaded window left has ended; one whose windows are all hidden would go on
    // running unseen, with the port perhaps still held, so it ends too.
    if (loadedCount() == 0 || !anyVisible())
        AppExit::end();
}

void Form::closeEvent(QCloseEvent* event) {
    event->ignore();
    Unload();
}

void Form::setClientTwips(int width, int height) {
    // 15 twips to a pixel at the 96 dpi the layouts were made for.
    setFixedSize(width / 15, height / 15);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width / 30, height / 30));
    }
}

void Forms::add(std::type_index type, Form* form) {
    registry()[type] = form;
}

Form* Forms::find(std::type_index type) {
    auto it = registry().find(type);
    if (it == registry().end())
        return nullptr;
    Form* form = it->second.data();
    if (!form || form->m_unloaded) {
        registry().erase(it);
        return nullptr;
    }
    return form;
}

void Forms::remove(Form* form) {
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        if (it->second.data() == form) {
            registry().erase(it);
            return;
        }
    }
}

int Forms::loadedCount() {
    int n = 0;
    for (const auto& [type, form] : registry())
        if (form && !form->m_unloaded)
            ++n;
    return n;
}

bool Forms::anyVisible() {
    for (const auto& [type, form] : registry())
        if (form && !form->m_unloaded && form->isVisible())
            return true;
    return false;
}

void Forms::unloadAll() {
    auto forms = registry();
    registry().clear();
    for (auto& [type, form] : forms) {
        if (form) {
            form->m_unloaded = true;
            form->hide();
            delete form.data();
        }
    }
}

} // namespace zelk
