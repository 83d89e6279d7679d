/*
 * Passes each key press whose text is a single character to the handler as its UTF-16 code, which
 * the handler may change.
 */
#include "console/KeyAsciiFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <utility>

namespace zelk {

KeyAsciiFilter::KeyAsciiFilter(std::function<void(int&)> handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

bool KeyAsciiFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1) {
            int keyAscii = key->text().at(0).unicode();
            m_handler(keyAscii);
            // Only a code set to 0 consumes the key; any other value lets the event through as it
            // came.
            if (keyAscii == 0)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zelk
