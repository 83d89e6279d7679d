/*
 * Builds each control of the batch windows in one call. Every helper creates the widget under the
 * given parent, which as its Qt parent owns and deletes it, gives it a font of its own and places
 * it at the given rectangle. All fonts come from Look::font, so size and weight pass through one
 * place.
 */
#include "console/BatchLayout.h"

#include "console/CaptionOnBorderFrame.h"
#include "platform/Look.h"
#include "platform/PlacedControls.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace zelk::BatchLayout {

QFont plainFont(double points) {
    return Look::font(QStringLiteral("Arial"), points);
}

QFont boldFont(double points) {
    return Look::font(QStringLiteral("Arial"), points, true);
}

// The caption frame is returned as a plain QGroupBox, so callers need nothing beyond the group box
// interface.
QGroupBox* frame(const QString& title, QWidget* parent, const QRect& where, const QFont& font) {
    auto* box = new CaptionOnBorderFrame(title, parent);
    box->setFont(font);
    box->setGeometry(where);
    return box;
}

QLabel* label(const QString& text, QWidget* parent, const QRect& where) {
    auto* l = new QLabel(text, parent);
    l->setFont(plainFont());
    l->setGeometry(where);
    return l;
}

QLabel* rangeHint(const QString& text, QWidget* parent, const QRect& where, quint32 colour) {
    QLabel* l = PlacedControls::rangeHint(text, parent, where, colour);
    // The hint from PlacedControls gets the plain font here, so it matches the other labels
    // whatever font it came with.
    l->setFont(plainFont());
    return l;
}

QLineEdit* entry(const QString& text, QWidget* parent, const QRect& where) {
    auto* box = new QLineEdit(text, parent);
    box->setFont(plainFont());
    box->setGeometry(where);
    return box;
}

QPushButton* button(const QString& text, QWidget* parent, const QRect& where, const QFont& font) {
    auto* b = new QPushButton(text, parent);
    b->setFont(font);
    b->setGeometry(where);
    return b;
}

QRadioButton* option(const QString& text, QWidget* parent, const QRect& where) {
    auto* o = new QRadioButton(text, parent);
    o->setFont(plainFont());
    o->setGeometry(where);
    return o;
}

QListWidget* nodeList(QWidget* parent, const QRect& where) {
    auto* list = new QListWidget(parent);
    list->setFont(plainFont());
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setGeometry(where);
    return list;
}

QComboBox* unitsList(QWidget* parent, const QRect& where) {
    auto* box = new QComboBox(parent);
    box->setFont(plainFont());
    // The items come from the units module and the imperial item is selected at once, so a new
    // window starts in imperial units.
    box->addItems(Units::itemTexts());
    box->setCurrentText(Units::kIMPText);
    box->setGeometry(where);
    return box;
}

} // namespace zelk::BatchLayout
