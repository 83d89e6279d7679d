/*
 * Builds the texts and choices of the firmware hand-off window from plain values: the bootloader
 * tool's command line, the HEX file filter and file name, the type combo's list and its mapping
 * back to a register value, and the fixed-width summary. The functions share only the combo texts
 * and column widths declared here. bootloaderTypeOfText undoes bootloaderTypeChoiceOf for the two
 * encrypted texts only.
 */
#include "service/BootloaderText.h"

#include "link/PadText.h"
#include "link/RegisterMap.h"
#include "platform/CrLf.h"

#include <algorithm>

namespace zelk {

namespace {
const QString kBlank = QStringLiteral(" ");
const QString kEncrypted9600 = QStringLiteral("9600, Encryption");
const QString kEncrypted38400 = QStringLiteral("38400, Encryption");
// Shown but never listed, so bootloaderTypeOfText gives none for it.
const QString kNoEncryption = QStringLiteral("9600, No Encryption");

// Column widths of the summary row; padText fills each field with blanks up to its width.
constexpr int kSerialWidth = 20;
constexpr int kDeviceIdWidth = 25;
constexpr int kFirmwareWidth = 20;
constexpr int kModeWidth = 15;

// Callers pass the type as a plain int read from the node, so it is compared with the enum's
// value.
bool isType(int type, BootloaderType known) {
    return type == static_cast<int>(known);
}
} // namespace

QString bootloaderCommandText(int portNumber, int bootloaderType, const QString& hexFileName) {
    // Only Encrypted38400 gets 38400; every other type, including a value the enum does not name,
    // gets 9600.
    const QString baud = isType(bootloaderType, BootloaderType::Encrypted38400) ? QStringLiteral("38400")
                                                                                : QStringLiteral("9600");
    return QStringLiteral("ccsbootloader") + QStringLiteral(" PORT=COM") + QString::number(portNumber) +
           QStringLiteral(" BAUD=") + baud + kBlank + hexFileName;
}

QString hexFileFilter(int bootloaderType) {
    return isType(bootloaderType, BootloaderType::Plain9600) ? QStringLiteral("HEX Files (*bootload.HEX)")
                                                             : QStringLiteral("HEX Files (*bootload_kv.HEX)");
}

QString hexFileNameOfPath(const QString& path) {
    // With no separator both searches give -1, so the cut is 0 and the whole path is returned. For
    // "C:\a/b.hex" the later separator is at 4, giving "b.hex".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

std::optional<qint16> bootloaderTypeOfText(const QString& text) {
    if (text == kEncrypted9600)
        return static_cast<qint16>(BootloaderType::Encrypted9600);
    if (text == kEncrypted38400)
        return static_cast<qint16>(BootloaderType::Encrypted38400);
    return std::nullopt;
}

BootloaderTypeChoice bootloaderTypeChoiceOf(int cachedType) {
    if (isType(cachedType, BootloaderType::Encrypted9600))
        return {{kEncrypted9600, kEncrypted38400}, kEncrypted9600, true};
    if (isType(cachedType, BootloaderType::Encrypted38400))
        return {{kEncrypted9600, kEncrypted38400}, kEncrypted38400, true};
    // A plain or unknown cached type gives an empty list and a disabled combo.
    return {{}, kNoEncryption, false};
}

QString modeWord(NodeMode state) {
    return state == NodeMode::Bootloader ? QStringLiteral("Bootloader") : QStringLiteral("Normal");
}

QString bootloaderSummary(const QString& serialNumber, const QString& deviceIdText,
                          const QString& firmwareVersion, NodeMode state) {
    const QString header = QStringLiteral("SerialNumber     ") + QStringLiteral("  DeviceID") +
                           QStringLiteral("    ") + QStringLiteral("             S/W ") +
                           QStringLiteral("                  ") + QStringLiteral("F/W") + kCrLf;
    const QString row = padText(serialNumber, kSerialWidth, true, kBlank) +
                        padText(deviceIdText, kDeviceIdWidth, true, kBlank) +
                        padText(firmwareVersion, kFirmwareWidth, true, kBlank) +
                        padText(modeWord(state), kModeWidth, true, kBlank) + kCrLf;
    return header + row;
}

} // namespace zelk
