/*
 * Pins the display text of each per-node value: mode, superheat, gain and sensitivity, control
 * scheme, power source and refrigerant. It also checks how raw 16-bit register words become those
 * values. Several slots compare the text of a value built from a word with the Num::format or
 * Num::val reading of the same word. For those words the value type must give the same text as
 * that direct formatting. The refrigerant slots also call buildRefrigerantTable and compare
 * against its lookups.
 */
#include "link/NodeValues.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"

#include <QTest>

using namespace zelk;

// Registers these value types with Qt's meta-type system so QTest::addColumn and QFETCH can carry
// them in data rows.
Q_DECLARE_METATYPE(Superheat)
Q_DECLARE_METATYPE(SettingNumber)
Q_DECLARE_METATYPE(SchemeSetting)

// Each per-node value and the one text it is shown and logged as.
class TestNodeValues : public QObject {
    Q_OBJECT

private slots:
    void modes_data() {
        QTest::addColumn<ModeSetting>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<bool>("controller");
        // Never read: no sensor, and no controller either. Callers that ask "sensor?" treat it as a
        // controller, callers that ask "controller?" as none.
        QTest::newRow("never read") << ModeSetting::Unread << QString() << false << false;
        QTest::newRow("control") << ModeSetting::Control << "Superheat Control" << false << true;
        QTest::newRow("sensor") << ModeSetting::Sensor << "Superheat Sensor" << true << false;
    }
    void modes() {
        QFETCH(ModeSetting, mode);
        QFETCH(QString, text);
        QFETCH(bool, sensor);
        QFETCH(bool, controller);
        QCOMPARE(deviceModeText(mode), text);
        QCOMPARE(isSensor(mode), sensor);
        QCOMPARE(isController(mode), controller);
    }

    // Only word 2 maps to Sensor; every other word tried (0, 1, 3 and a negative) maps to Control.
    void modeOfRegister_data() {
        QTest::addColumn<int>("reg");
        QTest::addColumn<ModeSetting>("mode");
        QTest::newRow("1") << 1 << ModeSetting::Control;
        QTest::newRow("2") << 2 << ModeSetting::Sensor;
        QTest::newRow("0") << 0 << ModeSetting::Control;
        QTest::newRow("3") << 3 << ModeSetting::Control;
        QTest::newRow("-2") << -2 << ModeSetting::Control;
    }
    void modeOfRegister() {
        QFETCH(int, reg);
        QFETCH(ModeSetting, mode);
        QCOMPARE(zelk::modeOfRegister(static_cast<qint16>(reg)), mode);
    }

    void superheatText_data() {
        QTest::addColumn<Superheat>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("never read") << Superheat() << QString();
        QTest::newRow("not applicable") << Superheat::notApplicable() << "N/A";
        QTest::newRow("whole") << Superheat::ofKelvin(5.0) << "5";
        // A superheat register holds hundredths of a kelvin, so word 555 becomes 5.55 K; trailing
        // zeros are dropped ("-2.5", "5").
        QTest::newRow("hundredths of a register") << Superheat::ofKelvin(555 / 100.0) << "5.55";
        QTest::newRow("negative") << Superheat::ofKelvin(-250 / 100.0) << "-2.5";
        QTest::newRow("zero is a number") << Superheat::ofKelvin(0.0) << "0";
        // A degF entry taken back to K keeps its 15 digits.
        QTest::newRow("from degF") << Superheat::ofKelvin(10 * 5.0 / 9.0) << "5.55555555555556";
    }
    void superheatText() {
        QFETCH(Superheat, value);
        QFETCH(QString, text);
        QCOMPARE(zelk::superheatText(value), text);
    }

    // One SettingNumber shows as two texts: the gain text scales a register word by 1/100 with two
    // decimals (7 → "0.07", -50 → "-0.50"), and the sensitivity text prints the word unchanged.
    void settingTexts_data() {
        QTest::addColumn<SettingNumber>("value");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("sensitivity");
        QTest::newRow("never read") << SettingNumber() << QString() << QString();
        QTest::newRow("not applicable") << SettingNumber::notApplicable() << "N/A"
                                        << "N/A";
        QTest::newRow("read 125") << SettingNumber::ofRegister(125) << "1.25"
                                  << "125";
        QTest::newRow("read 7") << SettingNumber::ofRegister(7) << "0.07"
                                << "7";
        QTest::newRow("read -50") << SettingNumber::ofRegister(-50) << "-0.50"
                                  << "-50";
        // The entry as typed, whatever the word written.
        QTest::newRow("typed 0.500") << SettingNumber::ofEntry("0.500", 50) << "0.500"
                                     << "0.500";
        // A typed entry keeps its own text for both columns even when the word stored with it
        // (234) would format differently.
        QTest::newRow("typed 2.345") << SettingNumber::ofEntry("2.345", 234) << "2.345"
                                     << "2.345";
    }
    void settingTexts() {
        QFETCH(SettingNumber, value);
        QFETCH(QString, gain);
        QFETCH(QString, sensitivity);
        QCOMPARE(gainText(value), gain);
        QCOMPARE(sensitivityText(value), sensitivity);
    }

    void schemes_data() {
        QTest::addColumn<SchemeSetting>("scheme");
        QTest::addColumn<QString>("text");
        QTest::newRow("never read") << SchemeSetting::Unread << QString();
        QTest::newRow("not applicable") << SchemeSetting::NotApplicable << "N/A";
        // Builds one row per word from -1 to 5. Words 2 to 4 name letters through 'A' + reg - 1 (3
        // → 'C'), and every other word, in range or not, shows "A".
        for (int reg = -1; reg <= 5; ++reg) {
            const QString letter = reg >= 2 && reg <= 4 ? QString(QChar('A' + reg - 1)) : QStringLiteral("A");
            QTest::addRow("register %d", reg) << schemeOfRegister(static_cast<qint16>(reg)) << letter;
        }
    }
    void schemes() {
        QFETCH(SchemeSetting, scheme);
        QFETCH(QString, text);
        QCOMPARE(controlSchemeText(scheme), text);
    }

    // A survey, a settings read and a batch pass each made these texts in their own way before; the
    // value gives the same text for every word.
    void readTextsAreThoseOfTheReads() {
        // The list covers both ends of the qint16 range and small, negative and hundred-boundary
        // words, where rounding or sign handling could differ.
        for (const int reg : {-32768, -101, -1, 0, 1, 5, 7, 99, 100, 555, 32767}) {
            const auto word = static_cast<qint16>(reg);
            // Sensitivity text must equal both the plain integer print and Num::format with "#0".
            QCOMPARE(sensitivityText(SettingNumber::ofRegister(word)), QString::number(word));
            QCOMPARE(sensitivityText(SettingNumber::ofRegister(word)),
                     Num::format(word, QStringLiteral("#0")));
            QCOMPARE(gainText(SettingNumber::ofRegister(word)),
                     Num::format(word / 100.0, QStringLiteral("#0.00")));
            QCOMPARE(controlSchemeText(schemeOfRegister(word)), controlSchemeLetter(word));
            // Letter → value → scheme → text must return the same letter, so the text and the
            // letter lookup agree in both directions.
            QCOMPARE(controlSchemeText(schemeOfRegister(controlSchemeValue(controlSchemeLetter(word)))),
                     controlSchemeLetter(word));
            // A set point read as "#0.00" and the survey's plain number are one value.
            QCOMPARE(Superheat::ofKelvin(word / 100.0),
                     Superheat::ofKelvin(Num::val(Num::format(word / 100.0, QStringLiteral("#0.00")))));
            // A superheat built from word/100 must equal one rebuilt by parsing its plain text
            // back with Num::val.
            QCOMPARE(Superheat::ofKelvin(word / 100.0),
                     Superheat::ofKelvin(Num::val(Num::plain(word / 100.0))));
        }
    }

    // An empty optional gives empty text; words 0, 1 and 2 name a supply and 3 gives "Unknown".
    void powerSource() {
        QCOMPARE(powerSourceText(std::optional<qint16>()), QString());
        QCOMPARE(powerSourceText(std::optional<qint16>(0)), QStringLiteral("24VDC"));
        QCOMPARE(powerSourceText(std::optional<qint16>(1)), QStringLiteral("24VAC"));
        QCOMPARE(powerSourceText(std::optional<qint16>(2)), QStringLiteral("12VDC"));
        QCOMPARE(powerSourceText(std::optional<qint16>(3)), QStringLiteral("Unknown"));
    }

    // The refrigerant text does not wait for the table, and says what the table says once built.
    void refrigerantTextIsTheTablesName() {
        // No earlier slot in this process has built the table, so this text cannot come from it.
        QCOMPARE(refrigerantText(6), QStringLiteral("R22"));
        buildRefrigerantTable();
        // Sweeps -1..20 so that numbers with no table entry are covered; each must give empty
        // text, the same as value_or(QString()) of the name lookup.
        for (int number = -1; number <= 20; ++number) {
            const std::optional<QString> name = refrigerantName(number);
            QCOMPARE(refrigerantText(static_cast<qint16>(number)), name.value_or(QString()));
        }
        // 0 has no entry; 5 has an entry whose name is empty, so both show as empty text.
        QCOMPARE(refrigerantText(0), QString());
        QCOMPARE(refrigerantText(5), QString());
    }

    // Every option of the settings pages stores its number and shows its own caption again.
    void optionCaptionsRoundTrip() {
        buildRefrigerantTable();
        // Listed in the order the settings pages show them, which differs from the table's number
        // order.
        const QStringList captions = {"R410A", "R22",   "R134A", "R404A", "R407A", "R407C",
                                      "R407F", "R417A", "R422A", "R422D", "R427A", "R438A",
                                      "R448A", "R449A", "R450A", "R507A", "R513A"};
        for (const QString& caption : captions) {
            const qint16 number = refrigerantNumberOfName(caption);
            QCOMPARE(number, refrigerantNumber(caption));
            QCOMPARE(refrigerantText(number), caption);
        }
        // Name lookup is case-sensitive. An empty caption gives 0 here, while
        // refrigerantNumber("") finds entry 5 in the refrigerant tests, so the two lookups differ
        // on empty input.
        QCOMPARE(refrigerantNumberOfName(QStringLiteral("r22")), qint16(0));
        QCOMPARE(refrigerantNumberOfName(QString()), qint16(0));
    }
};

QTEST_GUILESS_MAIN(TestNodeValues)
#include "tst_nodevalues.moc"
