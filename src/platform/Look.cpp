/*
 * Maps colour numbers to palette colours and stores each number set on a widget as a dynamic
 * property, so backColour and foreColour read it back without decoding the palette. Rectangles
 * given in twips become pixel rectangles. oneWidthFont measures candidate fonts with
 * drawsInOneWidth and returns the first that passes.
 */
#include "platform/Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace zelk::Look {

namespace {
// The set functions store the raw colour number under these names; a widget that never had one set
// has no such property and reads as the system default.
constexpr auto kBackProperty = "zelkBackColour";
constexpr auto kForeProperty = "zelkForeColour";

// Measured rather than read from the font's fixed-pitch flag: fontconfig lists fonts of one width
// without it (Noto Sans Mono), and the flag says nothing of the fallback font that may draw.
bool drawsInOneWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
    // A space that takes no width means the metrics cannot be trusted, so the font is not counted
    // as one width.
    if (width <= 0)
        return false;
    // Every printable character from '!' to '~' must match the space's width; qFuzzyCompare lets
    // tiny rounding differences pass.
    for (char c = '!'; c <= '~'; ++c) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(c)), width))
            return false;
    }
    return true;
}
} // namespace

QColor colour(quint32 bbggrr) {
    // With the high bit set, the low byte picks a palette role, for example 0x8000000F gives
    // Button, and any unlisted index falls back to Window.
    if (bbggrr & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (bbggrr & 0xFF) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x08:
            return palette.color(QPalette::Text);
        case 0x0D:
            return palette.color(QPalette::Highlight);
        case 0x0F:
            return palette.color(QPalette::Button);
        case 0x12:
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // For example, Blue 0x00FF0000 gives red 0, green 0 and blue 255.
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

quint32 backColour(const QWidget& widget) {
    const QVariant v = widget.property(kBackProperty);
    return v.isValid() ? v.toUInt() : SystemButtonFace;
}

quint32 foreColour(const QWidget& widget) {
    const QVariant v = widget.property(kForeProperty);
    return v.isValid() ? v.toUInt() : SystemWindowText;
}

void setBackColour(QWidget& widget, quint32 bbggrr) {
    widget.setProperty(kBackProperty, bbggrr);
    QPalette palette = widget.palette();
    const QColor c = colour(bbggrr);
    // Button, Window and Base all change, so buttons, the area and entry boxes share the colour,
    // unlike setAreaColour, which changes Window only.
    palette.setColor(QPalette::Button, c);
    palette.setColor(QPalette::Window, c);
    palette.setColor(QPalette::Base, c);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void setAreaColour(QWidget& widget, quint32 bbggrr) {
    widget.setProperty(kBackProperty, bbggrr);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour(bbggrr));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void setForeColour(QWidget& widget, quint32 bbggrr) {
    widget.setProperty(kForeProperty, bbggrr);
    QPalette palette = widget.palette();
    const QColor c = colour(bbggrr);
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::ButtonText, c);
    palette.setColor(QPalette::Text, c);
    widget.setPalette(palette);
}

QRect rect(int left, int top, int width, int height) {
    // Each value is truncated on its own, so rect(0, 0, 1000, 500) gives 0, 0, 66 and 33 pixels.
    return QRect(px(left), px(top), px(width), px(height));
}

QFont font(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont oneWidthFont() {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (drawsInOneWidth(system))
        return system;
    // The usual families of one width first, so the common case measures a few fonts, not all.
    QStringList families = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                            QStringLiteral("Noto Sans Mono"), QStringLiteral("Courier New")};
    families += QFontDatabase::families();
    for (const QString& family : std::as_const(families)) {
        QFont candidate(family);
        // A font sized in pixels has no point size (pointSizeF is not positive), so its pixel size
        // is copied instead.
        if (system.pointSizeF() > 0)
            candidate.setPointSizeF(system.pointSizeF());
        else
            candidate.setPixelSize(system.pixelSize());
        if (drawsInOneWidth(candidate))
            return candidate;
    }
    return system;
}

} // namespace zelk::Look
