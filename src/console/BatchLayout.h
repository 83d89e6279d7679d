#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

// The controls of the batch windows as they are laid out: Arial 11.5, bold for frame captions and
// buttons. Every control gets its font of its own, so a bold frame does not make its contents bold.
namespace zelk::BatchLayout {

QFont plainFont(double points = 11.5);
QFont boldFont(double points = 11.5);

QGroupBox* frame(const QString& title, QWidget* parent, const QRect& where, const QFont& font = boldFont());
QLabel* label(const QString& text, QWidget* parent, const QRect& where);
// A range hint: hidden until a validation shows it.
QLabel* rangeHint(const QString& text, QWidget* parent, const QRect& where, quint32 colour);
QLineEdit* entry(const QString& text, QWidget* parent, const QRect& where);
QPushButton* button(const QString& text, QWidget* parent, const QRect& where, const QFont& font = boldFont());
QRadioButton* option(const QString& text, QWidget* parent, const QRect& where);
// The node list of a batch window: any number of nodes may be chosen. It takes the whole inner width
// of its frame, so an item text of three digits and a remark of 16 characters shows in full.
QListWidget* nodeList(QWidget* parent, const QRect& where);
// The units list of a batch window, on the imperial item.
QComboBox* unitsList(QWidget* parent, const QRect& where);

} // namespace zelk::BatchLayout
