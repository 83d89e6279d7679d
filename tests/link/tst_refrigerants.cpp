/*
 * Tests the refrigerant table and the padText helper. buildRefrigerantTable fills a process-wide
 * table read through refrigerants(), with numbers 1 to 18 in slots 0 to 17. refrigerantNumber and
 * refrigerantName look names and numbers up in it. Because QTest runs slots in declaration order
 * and the table is shared, lookupsBeforeBuild is declared first so it sees the table before any
 * build. The padText cases check alignment, fill, patterns and over-long text for numeric, string
 * and literal arguments.
 */
#include "link/PadText.h"
#include "link/Refrigerants.h"

#include <QTest>

using namespace zelk;

class TestRefrigerants : public QObject {
    Q_OBJECT

private slots:
    // Runs first: the table is empty until the first build.
    void lookupsBeforeBuild();
    void table();
    void numberOfName_data();
    void numberOfName();
    void nameOfNumber_data();
    void nameOfNumber();
    void rebuildReplacesEntries();
    void padNumber_data();
    void padNumber();
    void padText_data();
    void padText();
    void padWithLiterals();
};

// Before the first build every slot is empty, a name lookup gives 0 (even for the empty name) and
// a number lookup gives no value.
void TestRefrigerants::lookupsBeforeBuild() {
    for (const auto& entry : refrigerants())
        QVERIFY(!entry.has_value());
    QCOMPARE(int(refrigerantNumber(QStringLiteral("R22"))), 0);
    QCOMPARE(int(refrigerantNumber(QString())), 0);
    QVERIFY(!refrigerantName(6).has_value());
}

void TestRefrigerants::table() {
    buildRefrigerantTable();
    // Slot i holds number i + 1, so "R22" at slot 5 is number 6 and the empty name at slot 4 is
    // number 5.
    const QStringList names = {"R410A", "R404A", "R407A", "R134A", "",      "R22",
                               "R407C", "R407F", "R417A", "R422A", "R422D", "R427A",
                               "R438A", "R448A", "R449A", "R450A", "R507A", "R513A"};
    const RefrigerantTable& table = refrigerants();
    for (int i = 0; i < 18; ++i) {
        const auto& entry = table[static_cast<std::size_t>(i)];
        QVERIFY2(entry.has_value(), qPrintable(QString::number(i)));
        QCOMPARE(entry->number(), qint16(i + 1));
        QCOMPARE(entry->name(), names[i]);
    }
    // The table has at least one slot past the 18 entries, and it must stay empty.
    QVERIFY(!table[18].has_value());
}

void TestRefrigerants::numberOfName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("R22") << "R22" << 6;
    QTest::newRow("first") << "R410A" << 1;
    QTest::newRow("last") << "R513A" << 18;
    // Matching is exact: a case change or trailing blank finds nothing (0), and the empty name
    // finds the entry whose name is empty, number 5.
    QTest::newRow("lower case") << "r22" << 0;
    QTest::newRow("trailing blank") << "R22 " << 0;
    QTest::newRow("unknown") << "R600A" << 0;
    QTest::newRow("empty name is number 5") << "" << 5;
}

void TestRefrigerants::numberOfName() {
    buildRefrigerantTable();
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(int(refrigerantNumber(name)), number);
}

void TestRefrigerants::nameOfNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    QTest::newRow("6") << 6 << true << "R22";
    QTest::newRow("18") << 18 << true << "R513A";
    QTest::newRow("5 has an empty name") << 5 << true << "";
    // 0, 19 and -1 lie outside 1..18 and give no value. Number 5 does have an entry, whose name
    // happens to be empty.
    QTest::newRow("0 no entry") << 0 << false << "";
    QTest::newRow("19 no entry") << 19 << false << "";
    QTest::newRow("-1 no entry") << -1 << false << "";
}

void TestRefrigerants::nameOfNumber() {
    buildRefrigerantTable();
    QFETCH(int, number);
    QFETCH(bool, found);
    QFETCH(QString, name);
    const std::optional<QString> result = refrigerantName(number);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, name);
}

// Building twice must still leave exactly 18 filled slots and the same numbers.
void TestRefrigerants::rebuildReplacesEntries() {
    buildRefrigerantTable();
    buildRefrigerantTable();
    int filled = 0;
    for (const auto& entry : refrigerants())
        filled += entry.has_value() ? 1 : 0;
    QCOMPARE(filled, 18);
    QCOMPARE(int(refrigerantNumber(QStringLiteral("R22"))), 6);
}

// padRight true puts the fill after the text. Example: "#000" turns 7 into "007", then 13 blanks
// reach width 16. Without a pattern the shortest plain form is used (12.5 → "12.5"). Text longer
// than the width is returned whole, never cut.
void TestRefrigerants::padNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("padRight");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pattern, left-aligned") << 7.0 << 16 << true << " "
                                           << "#000"
                                           << "007" + QString(13, ' ');
    QTest::newRow("pattern, right-aligned") << 7.0 << 6 << false << " "
                                            << "#000"
                                            << "   007";
    // The expectation rounds 2.675 up to "2.68" under "#0.00" before padding to 8.
    QTest::newRow("two decimals") << 2.675 << 8 << false << " "
                                  << "#0.00"
                                  << "    2.68";
    QTest::newRow("plain without pattern") << 12.5 << 6 << true << " "
                                           << ""
                                           << "12.5  ";
    QTest::newRow("plain whole") << 3.0 << 3 << false << " "
                                 << ""
                                 << "  3";
    QTest::newRow("wider than width") << 123456.0 << 3 << true << " "
                                      << ""
                                      << "123456";
}

void TestRefrigerants::padNumber() {
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(bool, padRight);
    QFETCH(QString, fill);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(zelk::padText(value, width, padRight, fill, pattern), expected);
}

// Text inputs: a negative width pads nothing, only the first fill character is used, an empty fill
// counts as a blank, and empty text is all fill.
void TestRefrigerants::padText_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("padRight");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left-aligned") << "R22" << 6 << true << " "
                                  << ""
                                  << "R22   ";
    QTest::newRow("right-aligned") << "R22" << 6 << false << " "
                                   << ""
                                   << "   R22";
    QTest::newRow("exact width") << "abcdef" << 6 << true << " "
                                 << ""
                                 << "abcdef";
    QTest::newRow("longer returned whole") << "1810111213-extra-long-serial" << 24 << true << " "
                                           << ""
                                           << "1810111213-extra-long-serial";
    QTest::newRow("negative width") << "abc" << -4 << false << " "
                                    << ""
                                    << "abc";
    QTest::newRow("first fill character only") << "ab" << 5 << false << "*-"
                                               << ""
                                               << "***ab";
    QTest::newRow("empty fill is a blank") << "ab" << 4 << true << ""
                                           << ""
                                           << "ab  ";
    QTest::newRow("empty text") << "" << 3 << true << "."
                                << ""
                                << "...";
    // With a pattern, text that parses as a number is reformatted ("7" → "007"), while other text
    // such as "N/A" is padded unchanged.
    QTest::newRow("number text with pattern") << "7" << 5 << true << " "
                                              << "#000"
                                              << "007  ";
    QTest::newRow("other text with pattern") << "N/A" << 5 << false << " "
                                             << "#0.00"
                                             << "  N/A";
    // Without a pattern numeric text is kept as typed, so "7.50" does not shrink to "7.5".
    QTest::newRow("numeric text kept without pattern") << "7.50" << 5 << false << " "
                                                       << ""
                                                       << " 7.50";
}

void TestRefrigerants::padText() {
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(bool, padRight);
    QFETCH(QString, fill);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(zelk::padText(value, width, padRight, fill, pattern), expected);
}

// The callers write the value and the texts as literals; a whole number must pick the number form.
void TestRefrigerants::padWithLiterals() {
    // The int literal 7 must reach the number form so the "#000" pattern applies.
    QCOMPARE(zelk::padText(7, 16, true, " ", "#000"), QStringLiteral("007             "));
    QCOMPARE(zelk::padText(7, 4, false, " "), QStringLiteral("   7"));
    // The string literal "7" takes the text form; with no pattern it pads the same as the number
    // 7.
    QCOMPARE(zelk::padText("7", 4, false, " "), QStringLiteral("   7"));
}

QTEST_GUILESS_MAIN(TestRefrigerants)
#include "tst_refrigerants.moc"
