#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

namespace zelk {

// Whether a key types a character; arrows, Tab and the like keep their usual work in a control
// that takes no typing.
bool typesCharacter(const QKeyEvent& key);

// Hands each typed character of a control to a handler of its window, which gets the character code
// and discards the key by setting the code to 0.
class TypedCharacterFilter : public QObject {
public:
    TypedCharacterFilter(std::function<void(int&)> handler, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int&)> m_handler;
};

} // namespace zelk
