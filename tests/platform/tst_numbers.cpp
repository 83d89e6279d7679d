/*
 * Tests the number helpers in Num: reading a leading number from text, checking that a whole text
 * is one number, range checks, flooring, half-to-even rounding into a 16-bit integer, pattern
 * formatting, plain text output, and independence from the process locale. Each test slot pairs
 * with a namesake ending in _data, which declares columns and adds rows. QtTest runs the slot once
 * per row, and QFETCH reads that row's values. The locale test changes LC_NUMERIC for the whole
 * process and puts it back before it checks anything.
 */
#include "platform/Numbers.h"

#include <QTest>
#include <clocale>
#include <cmath>
#include <limits>

using namespace zelk;

// QtTest finds the private slots through moc, so each one must stay under "private slots" to be
// run.
class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void val_data();
    void val();
    void isNumeric_data();
    void isNumeric();
    void numberWithin_data();
    void numberWithin();
    void intFloors_data();
    void intFloors();
    void cint_data();
    void cint();
    void format_data();
    void format();
    void formatText_data();
    void formatText();
    void plain_data();
    void plain();
    void ignoresProcessLocale();
};

// The rows describe val as a prefix reader. It skips leading blanks and tabs, takes an optional
// sign, digits, one point and an exponent, and stops at the first character that cannot continue
// the number. When no digit is read, the result is 0. An exponent with no digits is dropped, so
// "2e" and "2e+x" both give 2.
void TestNumbers::val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("trailing letters") << "2abc" << 2.0;
    QTest::newRow("blanks around") << " 2 " << 2.0;
    QTest::newRow("tab before") << "\t7" << 7.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("plus sign") << "+4.5" << 4.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("negative point first") << "-.25" << -0.25;
    QTest::newRow("trailing point") << "12." << 12.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("negative exponent") << "25E-2" << 0.25;
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("exponent sign without digits") << "2e+x" << 2.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("blank after sign stops") << "- 5" << 0.0;
    QTest::newRow("comma stops") << "3,5" << 3.0;
    QTest::newRow("unit after number") << "26.65 K" << 26.65;
    // A decimal exponent past the double range gives infinity rather than an error. One far below
    // the range gives 0.
    QTest::newRow("overflow") << "1e400" << std::numeric_limits<double>::infinity();
    QTest::newRow("underflow") << "1e-400" << 0.0;
}

void TestNumbers::val() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows tiny relative differences, so 26.65 need not match bit for bit.
    QCOMPARE(Num::val(text), expected);
}

// Unlike val, isNumeric demands that the trimmed text be exactly one number. A valid prefix such
// as "2abc", a dangling "1e", or two numbers separated by a blank all give false.
void TestNumbers::isNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("whole number") << "42" << true;
    QTest::newRow("blanks around") << "  -1.5 " << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("leading number only") << "2abc" << false;
    QTest::newRow("dangling exponent") << "1e" << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("two numbers") << "1 2" << false;
}

void TestNumbers::isNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(Num::isNumeric(text), expected);
}

// The range check inherits the isNumeric rules, so "2abc" fails even though val would read 2,
// which lies inside the range.
void TestNumbers::numberWithin_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Checked against 0.5 .. 25, bounds included.
    QTest::newRow("inside") << "5" << true;
    QTest::newRow("lower bound") << "0.5" << true;
    QTest::newRow("upper bound") << "25" << true;
    QTest::newRow("just above") << "25.01" << false;
    QTest::newRow("just below") << "0.49" << false;
    QTest::newRow("blanks around") << " 3 " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("number then letters") << "2abc" << false;
    QTest::newRow("letters") << "abc" << false;
}

void TestNumbers::numberWithin() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(Num::isNumberWithin(text, 0.5, 25.0), expected);
}

// Flooring goes toward negative infinity, not toward zero. For example, -2.1 gives -3, while
// truncation would give -2.
void TestNumbers::intFloors_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("positive fraction") << 2.9 << 2.0;
    QTest::newRow("negative fraction") << -2.1 << -3.0;
    QTest::newRow("whole") << -4.0 << -4.0;
}

void TestNumbers::intFloors() {
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(Num::floorToWhole(x), expected);
}

// cInt rounds halves to the even neighbour and returns an empty optional when the result falls
// outside -32768..32767, or when x is NaN or infinite. Only exact halves go to even. Anything
// above a half, such as 2.5000000001, rounds up.
void TestNumbers::cint_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5 to even 0") << 0.5 << true << 0;
    QTest::newRow("1.5 to even 2") << 1.5 << true << 2;
    QTest::newRow("2.5 to even 2") << 2.5 << true << 2;
    QTest::newRow("3.5 to even 4") << 3.5 << true << 4;
    QTest::newRow("-2.5 to even -2") << -2.5 << true << -2;
    QTest::newRow("-3.5 to even -4") << -3.5 << true << -4;
    QTest::newRow("just below a half") << 0.49999999999999994 << true << 0;
    QTest::newRow("just below a negative half") << -0.49999999999999994 << true << 0;
    QTest::newRow("above a half") << 2.5000000001 << true << 3;
    // 1.005 x 100 is 100.49999999999999 in binary: cInt sees the double, not the decimal text.
    QTest::newRow("binary product") << 1.005 * 100 << true << 100;
    // An expected 235 shows that this double product lies above 234.5, since an exact 234.5 would
    // go to the even 234.
    QTest::newRow("2.345 x 100") << 2.345 * 100 << true << 235;
    QTest::newRow("top") << 32767.0 << true << 32767;
    // The nearest even integer to 32767.5 is 32768, which is one past the top, so the value does
    // not fit. At the bottom, -32768.5 goes to the even -32768, which still fits. By contrast,
    // -32768.51 rounds to -32769, which is outside the range.
    QTest::newRow("top half rounds out") << 32767.5 << false << 0;
    QTest::newRow("top below half") << 32767.49 << true << 32767;
    QTest::newRow("bottom half rounds in") << -32768.5 << true << -32768;
    QTest::newRow("below bottom") << -32768.51 << false << 0;
    QTest::newRow("far out") << 1e10 << false << 0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
}

void TestNumbers::cint() {
    QFETCH(double, x);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    // The value is read only after has_value matches. Dereferencing an empty optional would be
    // undefined.
    const std::optional<qint16> result = Num::cInt(x);
    QCOMPARE(result.has_value(), fits);
    if (fits)
        QCOMPARE(int(*result), expected);
}

// In a pattern, the zeros after the point give the exact number of decimals. The zeros before the
// point give the minimum number of integer digits, padded with leading zeros ("#000" turns 7 into
// "007"). A wider integer part is never cut ("#00" on 123 gives "123").
void TestNumbers::format_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Halves judged on the 15-digit text, away from zero, although the binary value lies below.
    QTest::newRow("26.65 one decimal") << 26.65 << "#0.0"
                                       << "26.7";
    QTest::newRow("-26.65 one decimal") << -26.65 << "#0.0"
                                        << "-26.7";
    QTest::newRow("2.675 two decimals") << 2.675 << "#0.00"
                                        << "2.68";
    QTest::newRow("1.005 two decimals") << 1.005 << "#0.00"
                                        << "1.01";
    QTest::newRow("0.05 one decimal") << 0.05 << "#0.0"
                                      << "0.1";
    QTest::newRow("2.5 no decimals") << 2.5 << "#0"
                                     << "3";
    QTest::newRow("-2.5 no decimals") << -2.5 << "#0"
                                      << "-3";
    QTest::newRow("0.5 no decimals") << 0.5 << "#0"
                                     << "1";
    QTest::newRow("below half") << 2.449 << "#0.0"
                                << "2.4";
    // A computed value whose 15-digit text is 0.3 exactly, not 0.30000000000000004.
    QTest::newRow("sum text") << 0.1 + 0.2 << "#0.00"
                              << "0.30";
    QTest::newRow("carry into new digit") << 9.96 << "#0.0"
                                          << "10.0";
    QTest::newRow("carry whole") << 99.5 << "#0"
                                 << "100";
    QTest::newRow("carry past zeros") << 0.995 << "#0.00"
                                      << "1.00";
    QTest::newRow("zero") << 0.0 << "#0.00"
                          << "0.00";
    // A negative zero input prints without a sign. This differs from a negative value that rounds
    // to zero.
    QTest::newRow("negative zero") << -0.0 << "#0.0"
                                   << "0.0";
    QTest::newRow("tiny") << 1e-20 << "#0.00"
                          << "0.00";
    // A negative value keeps its sign when it rounds to zero: "-0.0", never "0.0".
    QTest::newRow("negative rounds to zero") << -0.04 << "#0.0"
                                             << "-0.0";
    QTest::newRow("negative rounds to one") << -0.05 << "#0.0"
                                            << "-0.1";
    QTest::newRow("fill three") << 7.0 << "#000"
                                << "007";
    QTest::newRow("fill two") << 7.0 << "#00"
                              << "07";
    QTest::newRow("fill two wider") << 123.0 << "#00"
                                    << "123";
    QTest::newRow("negative fill") << -5.0 << "#00"
                                   << "-05";
    // Rounding happens before padding. For example, 9.5 becomes 10 and then already fills "#00".
    QTest::newRow("fill rounds first") << 9.5 << "#00"
                                       << "10";
    QTest::newRow("whole gets decimals") << 3.0 << "#0.00"
                                         << "3.00";
    QTest::newRow("no leading zero dropped") << 0.25 << "#0.0"
                                             << "0.3";
    QTest::newRow("fifteen digits") << 123456789012.345 << "#0.00"
                                    << "123456789012.35";
    QTest::newRow("large") << 1e20 << "#0"
                           << "100000000000000000000";
    // Only 15 significant digits are kept. Here 123456789012345|67 rounds to 123456789012346, and
    // the last two places are filled with zeros.
    QTest::newRow("large beyond 15 digits") << 12345678901234567.0 << "#0"
                                            << "12345678901234600";
}

void TestNumbers::format() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Num::format(value, pattern), expected);
}

// The text overload formats only when the trimmed text is one number, which it then reads as val
// does. Any other text, including an empty one or a number followed by letters, comes back
// unchanged.
void TestNumbers::formatText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number text") << "26.65"
                                 << "#0.0"
                                 << "26.7";
    QTest::newRow("blanks around") << " 5 "
                                   << "#000"
                                   << "005";
    QTest::newRow("no number") << "N/A"
                               << "#0.00"
                               << "N/A";
    QTest::newRow("leading number only") << "2abc"
                                         << "#0.00"
                                         << "2abc";
    QTest::newRow("empty") << ""
                           << "#0"
                           << "";
}

void TestNumbers::formatText() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Num::format(text, pattern), expected);
}

// Plain keeps up to 15 significant digits, drops trailing zeros, and omits the point for whole
// values. Below 0.0001, or when the integer part needs more than 15 digits, it switches to a
// mantissa with "E", a sign and at least two exponent digits. For example, 123456789012345 stays
// fixed, but 1234567890123456 becomes 1.23456789012346E+15.
void TestNumbers::plain_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal") << 12.3 << "12.3";
    QTest::newRow("negative fraction") << -0.5 << "-0.5";
    QTest::newRow("whole") << 7.0 << "7";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints as "0", with no sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
    QTest::newRow("kelvin from degF") << 9.0 * 5 / 9 << "5";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("fifteen integer digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("trailing zeros of whole") << 1200.0 << "1200";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    QTest::newRow("small") << 0.00001 << "1E-05";
    QTest::newRow("small with digits") << -0.0000125 << "-1.25E-05";
    QTest::newRow("large") << 1e16 << "1E+16";
    QTest::newRow("sixteen digits") << 1234567890123456.0 << "1.23456789012346E+15";
    QTest::newRow("huge") << 1e300 << "1E+300";
}

void TestNumbers::plain() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Num::plain(value), expected);
}

// A user whose locale writes a decimal comma must still get points, and "1.5" must still read 1.5.
// scripts/install-deps.sh generates de_DE.UTF-8 for this; without such a locale the test would
// prove nothing, so it fails.
void TestNumbers::ignoresProcessLocale() {
    // The string returned by setlocale may be overwritten by the next setlocale call, so it is
    // copied before the locale is switched. If the query returns null, the test restores "C".
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // Either locale is accepted because both write a decimal comma. If neither is installed, the
    // test fails rather than passing without having tested anything.
    QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"),
             "no locale with a decimal comma (de_DE.UTF-8 or fr_FR.UTF-8) is installed: run "
             "scripts/install-deps.sh");
    // The separator is read while the comma locale is active, to prove that the switch really took
    // effect.
    const QByteArray point(std::localeconv()->decimal_point);
    const double val = Num::val(QStringLiteral("1.5"));
    const QString formatted = Num::format(1.25, QStringLiteral("#0.00"));
    const QString plain = Num::plain(2.5);
    // The locale is restored before any QCOMPARE. A failing comparison returns from the slot,
    // which would otherwise leave the comma locale set for the tests that run after it.
    std::setlocale(LC_NUMERIC, saved.constData());
    QCOMPARE(point, QByteArray(","));
    QCOMPARE(val, 1.5);
    QCOMPARE(formatted, QStringLiteral("1.25"));
    QCOMPARE(plain, QStringLiteral("2.5"));
}

// The GUI-less main creates only a QCoreApplication, because nothing here needs widgets. Including
// the moc file is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
