#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QtGlobal>

class QWidget;

namespace zelk::Look {

// Colour numbers as 0xBBGGRR (low byte red); from 0x80000000 on they name a system colour by the
// index in the low byte and follow the user's colour scheme.
QColor colour(quint32 bbggrr);
// The colour numbers last given to a control, so a test reads what the control shows (the green
// of an unlocked "Diagnostics" button, say); a control never coloured reads as the system's default.
quint32 backColour(const QWidget& widget);
quint32 foreColour(const QWidget& widget);
void setBackColour(QWidget& widget, quint32 bbggrr);
// The back colour of an area that holds controls (a frame, a page): the area alone takes it, while
// entry boxes, buttons and option indicators on it keep the colours of their own kind.
void setAreaColour(QWidget& widget, quint32 bbggrr);
void setForeColour(QWidget& widget, quint32 bbggrr);

constexpr quint32 SystemWindowBackground = 0x80000005;
constexpr quint32 SystemWindowText = 0x80000008;
constexpr quint32 SystemButtonFace = 0x8000000F;
constexpr quint32 Red = 0x000000FF;
constexpr quint32 Green = 0x0000FF00;
constexpr quint32 Blue = 0x00FF0000;
constexpr quint32 Black = 0x00000000;

// Twips (1/1440 inch) to pixels at 96 dpi.
constexpr int px(int twips) {
    return twips / 15;
}
QRect rect(int left, int top, int width, int height);

QFont font(const QString& family, double points, bool bold = false);

// A font in which every printable ASCII character takes the same width, for text whose columns
// must line up: the system's fixed font when it draws so, else the first installed family that
// does, at the system fixed font's size.
QFont oneWidthFont();

} // namespace zelk::Look
