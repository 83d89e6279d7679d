#pragma once

#include <QObject>
#include <functional>

namespace zelk {

// Hands each typed character of a control to a KeyPress handler of its window, which gets the
// character code and discards the key by setting the code to 0.
class TypedCharacterFilter : public QObject {
public:
    TypedCharacterFilter(std::function<void(int&)> handler, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int&)> m_handler;
};

} // namespace zelk
