/*
 * Hands each single-character key press of a watched control to the window's handler, which may
 * swallow the key. typesCharacter tells keys that type text from Tab, Backtab and keys without
 * text.
 */
#include "console/TypedCharacterFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <utility>

namespace zelk {

bool typesCharacter(const QKeyEvent& key) {
    return !key.text().isEmpty() && key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab;
}

TypedCharacterFilter::TypedCharacterFilter(std::function<void(int&)> handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

bool TypedCharacterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1) {
            int characterCode = key->text().at(0).unicode();
            m_handler(characterCode);
            // Only a code of 0 swallows the key; any other code, even a changed one, lets the
            // original event through unchanged.
            if (characterCode == 0)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zelk
