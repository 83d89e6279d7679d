#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The texts and choices of the firmware hand-off window, apart from the window so they can be
// checked on their own.
namespace zelk {

// What the last mode switch of the node in hand did.
enum class NodeMode : qint16 {
    Normal = 0,
    Bootloader = 1,
    SwitchFailed = 2,
};

// The command line of the external bootloader tool, shown for the user to copy. The program never
// runs it: the file name is whatever the user picked and goes into the line as it is.
QString bootloaderCommandText(int portNumber, int bootloaderType, const QString& hexFileName);

// The filter of the HEX file dialog: plain images for a Plain9600 bootloader, encrypted ones for
// every other type.
QString hexFileFilter(int bootloaderType);

// The file name of a chosen path without its folder. Both separators count, so a path typed with
// backslashes and one from the native dialog give the same name.
QString hexFileNameOfPath(const QString& path);

// The bootloader type (register 81) a text of the type combo stands for; none for any other text.
std::optional<qint16> bootloaderTypeOfText(const QString& text);

// The type combo as the authorization sets it up for the node's cached type.
struct BootloaderTypeChoice {
    QStringList items; // the list; empty when the type cannot be chosen
    QString text;
    bool enabled = false;
};
BootloaderTypeChoice bootloaderTypeChoiceOf(int cachedType);

// "Bootloader" only after a successful switch to bootloader mode; "Normal" otherwise.
QString modeWord(NodeMode state);

// The summary of "Complete": a header line and one fixed-width row, each ending in CR LF.
QString bootloaderSummary(const QString& serialNumber, const QString& deviceIdText,
                          const QString& firmwareVersion, NodeMode state);

} // namespace zelk
