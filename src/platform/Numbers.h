#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The number notation every screen, file and register conversion of the program uses. printf and
// QString::number round differently; nothing formats a number for the user or a file without this.
namespace zelk::Num {

// The leading number of a text: leading blanks skipped, then an optional sign, digits, an optional
// decimal point with digits and an optional exponent; 0 when the text does not begin with a number
// ("2abc" gives 2).
double val(const QString& text);

// The largest whole number not above x.
double floorToWhole(double x);

// x rounded to the nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double x);

// x rounded halves to even into a 16-bit signed number; empty when it does not fit.
std::optional<qint16> cInt(double x);

// The value formatted with one of the patterns "#0.00", "#0.0", "#0", "#00", "#000": at least the
// pattern's integer digits (zero-filled), exactly its decimals, rounded to the last shown digit
// half away from zero on the value's decimal text of at most 15 significant digits (26.65 gives
// "26.7"), a point as separator and a leading "-" for negatives.
QString format(double value, const QString& pattern);
// A text is formatted as its number when it is one; a text that holds no number comes back unchanged.
QString format(const QString& text, const QString& pattern);

// A number in its shortest decimal form of at most 15 significant digits ("12.3", "-0.5", "7").
QString plain(double value);

// True when the whole text (blanks around allowed) is a number, as Val would read it.
bool isNumeric(const QString& text);

// True when the text is a number (as isNumeric) within low..high, bounds included: the check of an
// entry box against its range hint.
bool isNumberWithin(const QString& text, double low, double high);

} // namespace zelk::Num
