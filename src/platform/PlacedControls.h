#pragma once

#include "platform/Look.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

// The plainest controls of a window: a caption or a button at a given place on its parent, in the
// font the parent gives it.
namespace zelk::PlacedControls {

inline QLabel* label(const QString& text, QWidget* parent, const QRect& where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

// A range hint beside an entry box: hidden until a validation shows it.
inline QLabel* rangeHint(const QString& text, QWidget* parent, const QRect& where,
                         quint32 colour = Look::Blue) {
    QLabel* l = label(text, parent, where);
    Look::setForeColour(*l, colour);
    l->hide();
    return l;
}

inline QPushButton* button(const QString& text, QWidget* parent, const QRect& where) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(where);
    return b;
}

} // namespace zelk::PlacedControls
