/*
 * Pads a number or text to a fixed column width. When a pattern is given, the value is formatted
 * through the number helpers first.
 */
#include "link/PadText.h"

#include "platform/Numbers.h"

namespace zelk {

namespace {

QString pad(const QString& text, int width, bool padRight, const QString& fill) {
    // Width 8 on "12.5" gives a count of 4, making "    12.5" or "12.5    ". A zero or negative
    // count returns the text unchanged.
    const qsizetype count = width - text.size();
    if (count <= 0)
        return text;
    // Only the fill's first character is used.
    const QString padding(count, fill.isEmpty() ? QLatin1Char(' ') : fill.front());
    return padRight ? text + padding : padding + text;
}

} // namespace

QString padText(double value, int width, bool padRight, const QString& fill, const QString& pattern) {
    return pad(pattern.isEmpty() ? Num::plain(value) : Num::format(value, pattern), width, padRight, fill);
}

QString padText(const QString& value, int width, bool padRight, const QString& fill, const QString& pattern) {
    return pad(pattern.isEmpty() ? value : Num::format(value, pattern), width, padRight, fill);
}

} // namespace zelk
