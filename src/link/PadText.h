#pragma once

#include <QString>

// Fixed-width columns of the survey log and the bootloader summary.
namespace zelk {

// The value's text padded with the first character of `fill` (a blank when `fill` is empty) to
// `width` characters: after the text when `padRight`, before it otherwise. Without a pattern a
// number is written in its plain form; with one it is formatted by it. A text longer than the width
// comes back whole.
QString padText(double value, int width, bool padRight, const QString& fill, const QString& pattern = {});
QString padText(const QString& value, int width, bool padRight, const QString& fill,
                const QString& pattern = {});

} // namespace zelk
