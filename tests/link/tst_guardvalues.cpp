/*
 * Checks the value that GuardValues::enterBootloader() reports for the bootloader command. It
 * comes from the Register84Bootloader key of a [Registers] settings section, or from
 * ModeCommand::EnterBootloader when no such key is present. Each data row optionally writes that
 * section to Settings::filePath() and reads the value back. An unusable entry must give an empty
 * optional rather than fall back to the constant.
 */
#include "link/GuardValues.h"
#include "link/RegisterMap.h"
#include "platform/Settings.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

using namespace zelk;

namespace {
// Lies outside the range of any 16-bit word, so it can never collide with a real expected value in
// the data table.
constexpr int kNotUsable = 1 << 20;
}

class TestGuardValues : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;

private slots:
    // Runs before every data row and cleanup() runs after it, so each row gets its own TestEnv.
    void init() { env = std::make_unique<test::TestEnv>(); }
    void cleanup() { env.reset(); }

    void valueInForce_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("expected"); // kNotUsable when the entry cannot be used

        QTest::newRow("no file: the firmware's constant")
            << QByteArray() << int(ModeCommand::EnterBootloader);
        QTest::newRow("another key only")
            << QByteArray("Register84Normal=1") << int(ModeCommand::EnterBootloader);
        QTest::newRow("hexadecimal") << QByteArray("Register84Bootloader=0x1234") << 0x1234;
        // 0xBEEF is 48879, above the qint16 maximum, so the expected word is its signed reading:
        // 48879 - 65536 = -16657.
        QTest::newRow("hexadecimal, upper case")
            << QByteArray("Register84Bootloader=0XBEEF") << int(static_cast<qint16>(0xBEEF));
        QTest::newRow("decimal") << QByteArray("Register84Bootloader=4660") << 4660;
        QTest::newRow("decimal with blanks") << QByteArray("Register84Bootloader=  17  ") << 17;
        QTest::newRow("leading zero is not octal") << QByteArray("Register84Bootloader=010") << 10;
        // 65535 is 0xFFFF, the largest 16-bit word; read as qint16 it is -1, so the full unsigned
        // word range is accepted.
        QTest::newRow("largest word") << QByteArray("Register84Bootloader=65535") << -1;
        QTest::newRow("zero") << QByteArray("Register84Bootloader=0") << 0;
        QTest::newRow("beyond a word") << QByteArray("Register84Bootloader=65536") << kNotUsable;
        QTest::newRow("beyond a word, hexadecimal")
            << QByteArray("Register84Bootloader=0x10000") << kNotUsable;
        QTest::newRow("negative") << QByteArray("Register84Bootloader=-1") << kNotUsable;
        QTest::newRow("empty") << QByteArray("Register84Bootloader=") << kNotUsable;
        QTest::newRow("prefix alone") << QByteArray("Register84Bootloader=0x") << kNotUsable;
        QTest::newRow("text") << QByteArray("Register84Bootloader=LB") << kNotUsable;
        QTest::newRow("a list") << QByteArray("Register84Bootloader=1,2") << kNotUsable;
    }
    void valueInForce() {
        QFETCH(QByteArray, file);
        QFETCH(int, expected);
        // An empty column writes no file at all. The "no file" row therefore sees only the
        // constant.
        if (!file.isEmpty())
            QVERIFY(test::writeBytes(Settings::filePath(), "[Registers]\r\n" + file + "\r\n"));

        const std::optional<qint16> value = GuardValues::enterBootloader().value();

        // The sentinel row asks for no value at all; any other row must match exactly after
        // narrowing to qint16.
        if (expected == kNotUsable)
            QVERIFY(!value);
        else
            QCOMPARE(value, std::optional<qint16>(static_cast<qint16>(expected)));
    }
};

QTEST_MAIN(TestGuardValues)
#include "tst_guardvalues.moc"
