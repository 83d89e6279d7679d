#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// All conversions between numbers and text go through std::from_chars / std::to_chars: they ignore
// the process locale (Qt sets it from the environment, which would turn the point into a comma for
// printf and strtod) and they give the exact shortest or exact rounded digits.
namespace zelk::Num {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The longest number at the start of text[pos..]: sign, digits, point, digits, exponent. Returns the
// position after it, or -1 when no digit of a mantissa is there. `ascii` receives the number without
// its sign in a form from_chars reads, `negative` its sign.
qsizetype scanNumber(const QString& text, qsizetype pos, std::string& ascii, bool& negative) {
    const qsizetype n = text.size();
    negative = false;
    if (pos < n && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
        negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    std::string intDigits;
    std::string fracDigits;
    while (pos < n && isDigit(text[pos]))
        intDigits += static_cast<char>(text[pos++].unicode());
    if (pos < n && text[pos] == QLatin1Char('.')) {
        ++pos;
        while (pos < n && isDigit(text[pos]))
            fracDigits += static_cast<char>(text[pos++].unicode());
    }
    if (intDigits.empty() && fracDigits.empty())
        return -1;
    ascii = (intDigits.empty() ? std::string("0") : intDigits) + '.' +
            (fracDigits.empty() ? std::string("0") : fracDigits);
    // An exponent counts only with at least one digit: "2e" is the number 2 followed by a letter.
    if (pos < n && (text[pos] == QLatin1Char('e') || text[pos] == QLatin1Char('E'))) {
        qsizetype p = pos + 1;
        std::string exponent = "e";
        if (p < n && (text[p] == QLatin1Char('+') || text[p] == QLatin1Char('-'))) {
            exponent += static_cast<char>(text[p].unicode());
            ++p;
        }
        if (p < n && isDigit(text[p])) {
            while (p < n && isDigit(text[p]))
                exponent += static_cast<char>(text[p++].unicode());
            ascii += exponent;
            pos = p;
        }
    }
    return pos;
}

double toDouble(const std::string& ascii, bool negative) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: an exponent with a minus sign can only underflow.
        const bool tiny = ascii.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

qsizetype skipBlanks(const QString& text, qsizetype pos) {
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t') ||
                                 text[pos] == QLatin1Char('\n')))
        ++pos;
    return pos;
}

// The magnitude of a finite value as its 15 significant digits and the decimal exponent of the first
// of them: |value| = d0.d1d2...d14 x 10^exponent. Zero gives fifteen zeros and exponent 0.
struct Decimal15 {
    std::string digits;
    int exponent = 0;
};

Decimal15 decimal15(double value) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    (void)ec; // 64 characters hold any double with 14 decimals
    const std::string text(buf, end);
    Decimal15 d;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
}

} // namespace

double val(const QString& text) {
    std::string ascii;
    bool negative = false;
    if (scanNumber(text, skipBlanks(text, 0), ascii, negative) < 0)
        return 0.0;
    return toDouble(ascii, negative);
}

bool isNumeric(const QString& text) {
    const QString t = text.trimmed();
    std::string ascii;
    bool negative = false;
    return !t.isEmpty() && scanNumber(t, 0, ascii, negative) == t.size();
}

double floorToWhole(double x) {
    return std::floor(x);
}

double roundHalfEven(double x) {
    if (!std::isfinite(x))
        return x;
    double whole = 0.0;
    const double frac = std::fabs(std::modf(x, &whole)); // modf is exact, unlike x - floor(x)
    const double away = whole + (x < 0 ? -1.0 : 1.0);
    if (frac < 0.5)
        return whole;
    if (frac > 0.5)
        return away;
    return std::fmod(whole, 2.0) == 0.0 ? whole : away;
}

std::optional<qint16> cInt(double x) {
    if (!std::isfinite(x))
        return std::nullopt;
    const double r = roundHalfEven(x);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(r);
}

QString format(double value, const QString& pattern) {
    if (!std::isfinite(value))
        return nonFinite(value);

    // Zeros before the point are digits always shown; after the point a zero is a decimal always
    // shown and a '#' one shown only when it is not a trailing zero.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const int minInt = static_cast<int>(intPattern.count(QLatin1Char('0')));
    const int decimals =
        static_cast<int>(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    const int requiredDecimals = static_cast<int>(fracPattern.count(QLatin1Char('0')));

    // Round the value's 15-digit decimal text, never the binary double: 26.65 is stored as
    // 26.64999..., but its text 26.6500000000000 rounds to 26.7. `scaled` holds the value times
    // 10^decimals as a whole number.
    const Decimal15 d = decimal15(value);
    const int kept = d.exponent + decimals + 1; // digits of d.digits at or above the last shown place
    std::string scaled;
    if (kept >= static_cast<int>(d.digits.size())) {
        scaled = d.digits + std::string(static_cast<std::size_t>(kept) - d.digits.size(), '0');
    } else if (kept <= 0) {
        scaled = (kept == 0 && d.digits[0] >= '5') ? "1" : "0";
    } else {
        scaled = d.digits.substr(0, static_cast<std::size_t>(kept));
        if (d.digits[static_cast<std::size_t>(kept)] >= '5')
            increment(scaled);
    }
    if (scaled.size() < static_cast<std::size_t>(decimals))
        scaled.insert(0, static_cast<std::size_t>(decimals) - scaled.size(), '0');

    std::string intPart = scaled.substr(0, scaled.size() - static_cast<std::size_t>(decimals));
    std::string fracPart = scaled.substr(scaled.size() - static_cast<std::size_t>(decimals));
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
    if (intPart.size() < static_cast<std::size_t>(minInt))
        intPart.insert(0, static_cast<std::size_t>(minInt) - intPart.size(), '0');
    while (fracPart.size() > static_cast<std::size_t>(requiredDecimals) && fracPart.back() == '0')
        fracPart.pop_back();

    // A negative value keeps its sign even when it rounds to zero: -0.04 with "#0.0" is "-0.0".
    QString out = value < 0 ? QStringLiteral("-") : QString();
    out += QString::fromLatin1(intPart.data(), static_cast<qsizetype>(intPart.size()));
    if (point >= 0)
        out += QLatin1Char('.');
    out += QString::fromLatin1(fracPart.data(), static_cast<qsizetype>(fracPart.size()));
    return out;
}

QString format(const QString& text, const QString& pattern) {
    if (!isNumeric(text))
        return text;
    return format(val(text), pattern);
}

QString plain(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const Decimal15 d = decimal15(value);
    std::string sig = d.digits;
    while (sig.size() > 1 && sig.back() == '0')
        sig.pop_back();
    if (sig == "0")
        return QStringLiteral("0");

    std::string out = value < 0 ? "-" : "";
    const int e = d.exponent;
    if (e >= 15 || e < -4) {
        // Beyond 15 integer digits or below 0.0001 the number is shown as "1.5E+16", "1E-05".
        out += sig[0];
        if (sig.size() > 1)
            out += '.' + sig.substr(1);
        const int absE = e < 0 ? -e : e;
        out += e < 0 ? "E-" : "E+";
        if (absE < 10)
            out += '0';
        out += std::to_string(absE);
    } else if (e >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(e) + 1;
        if (sig.size() <= intDigits) {
            out += sig + std::string(intDigits - sig.size(), '0');
        } else {
            out += sig.substr(0, intDigits) + '.' + sig.substr(intDigits);
        }
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + sig;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

bool isNumberWithin(const QString& text, double low, double high) {
    if (text.trimmed().isEmpty() || !isNumeric(text))
        return false;
    const double v = val(text);
    return v >= low && v <= high;
}

} // namespace zelk::Num
