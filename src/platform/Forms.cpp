#include "platform/Forms.h"

#include "platform/AppExit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <map>

namespace zelk {

namespace {
std::map<std::type_index, QPointer<Form>>& registry() {
    static std::map<std::type_index, QPointer<Form>> forms;
    return forms;
}

// A closed combo box takes the mouse wheel only while it has the focus. Turning the wheel over a
// window would otherwise step whatever box lies under the pointer (the node chooser, running the
// reads of every node it passes), and by default the wheel also gives the box the focus.
class ComboWheelGuard : public QObject {
public:
    using QObject::QObject;

    static void installOnce() {
        static QPointer<ComboWheelGuard> guard;
        if (guard || !QCoreApplication::instance())
            return;
        guard = new ComboWheelGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(guard);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        auto* box = qobject_cast<QComboBox*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::Polish) {
            if (box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == box || box->isAncestorOf(focus)))
            return false;
        event->ignore();
        return true;
    }
};
} // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    ComboWheelGuard::installOnce();
}

void Form::setVisible(bool visible) {
    if (visible && m_unloaded)
        return;
    QWidget::setVisible(visible);
    if (visible)
        activateWindow();
}

bool Form::unload() {
    if (m_unloaded)
        return true;
    if (m_unloading)
        return false;
    m_unloading = true;
    bool cancel = false;
    onUnload(cancel);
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
    unload();
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_escapeAction) {
        event->accept();
        m_escapeAction();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    // Placed at the first show, not at construction: some windows change their size after the
    // layout (the hub adds its menu bar), and the centre must be that of the final size.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        placeOnScreen();
    }
    QWidget::showEvent(event);
}

void Form::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    QPoint topLeft = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    topLeft.setX(std::max(topLeft.x(), area.left()));
    topLeft.setY(std::max(topLeft.y(), area.top()));
    move(topLeft);
}

void Form::setClientTwips(int width, int height) {
    // 15 twips to a pixel at the 96 dpi the layouts were made for.
    setFixedSize(width / 15, height / 15);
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
