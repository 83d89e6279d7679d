#include "console/BatchLayout.h"

#include "platform/Look.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace zelk::BatchLayout {

namespace {

// A frame whose caption sits on its top border line, the border running on either side of it, so a
// frame placed just inside the top of another keeps its caption clear of the other's border. The
// usual look puts the caption above the border, which then runs through a nested frame's caption.
class CaptionOnBorderFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) / 2;
        const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * gap,
                            metrics.height());

        painter.save();
        if (!title().isEmpty())
            painter.setClipRegion(QRegion(rect()).subtracted(caption));
        painter.setPen(palette().color(QPalette::Window).darker(kBorderDarkness));
        painter.drawRect(rect().adjusted(0, metrics.height() / 2, -1, -1));
        painter.restore();
        style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                              QPalette::WindowText);
    }

private:
    static constexpr int kCaptionIndent = 6;
    // As dark as the border of the usual frames.
    static constexpr int kBorderDarkness = 140;
};

} // namespace

QFont plainFont(double points) {
    return Look::font(QStringLiteral("Arial"), points);
}

QFont boldFont(double points) {
    return Look::font(QStringLiteral("Arial"), points, true);
}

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
    QLabel* l = label(text, parent, where);
    Look::setForeColour(*l, colour);
    l->hide();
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

} // namespace zelk::BatchLayout
