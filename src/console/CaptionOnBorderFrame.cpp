/*
 * Paints the frame's border as a rectangle starting half a text line down, clipped away under the
 * caption's box, then draws the caption centred in that box, so the border line runs on either
 * side of it.
 */
#include "console/CaptionOnBorderFrame.h"

#include <QPainter>
#include <QStyle>

namespace zelk {

void CaptionOnBorderFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) / 2;
    // The caption box is the title's width plus half a space of margin on each side.
    const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * gap, metrics.height());

    painter.save();
    if (!title().isEmpty())
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
    painter.setPen(palette().color(QPalette::Window).darker(kBorderDarkness));
    painter.drawRect(rect().adjusted(0, metrics.height() / 2, -1, -1));
    painter.restore();
    style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

} // namespace zelk
