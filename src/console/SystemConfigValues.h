#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The console's System Configuration page without the window: what the basic settings registers
// 31..34 (and 6 and 41 of a sensor) mean on the page, the checks of its two entry boxes and the values
// its "Set" writes, shared with the batch windows. The requests themselves and the controls belong to
// SystemConfigPage.
namespace zelk::SystemConfig {

inline const QString kReadFailedText = QStringLiteral("Can't get system configuration information!");
inline const QString kValvePwmReadFailedText = QStringLiteral("Retrieve ValvePWM wrong!");
// The settings pages' success message, blanks included, and its title.
inline const QString kValueSetText = QStringLiteral("         Value Set Successfully        ");
inline const QString kValueSetTitle = QStringLiteral("ZELK GUI");
// Asked when the operator turns a node cached as a controller into a sensor; the title has its blank.
inline const QString kModeSwitchQuestion = QStringLiteral(
    "Please be careful when switching from Control mode to Sensor mode, do you want to continue?");
inline const QString kModeSwitchTitle = QStringLiteral("ZELK GUI ");

inline const QString kNoSetPointText = QStringLiteral("N/A");

// The refrigerant options of the page in their order on the page (not the table's): the options'
// captions and the names the page matches to the refrigerant table.
const QStringList& refrigerantOptionNames();

// Register 31 as read: 2 is a sensor, every other value a controller.
bool isSensorModeRegister(qint16 reg31);
// The register 31 value written for the selected mode option.
qint16 deviceModeRegister(bool sensor);

// The set point of a control-mode node as a K text: register 34 / 100, "#0.00".
QString targetSHOfRegister(qint16 reg34);
// The set point box after a read of a control-mode node. With the imperial factor (C_to_F 1.8 in
// single precision) the degF difference is computed from the register, otherwise the K text is
// formatted again.
QString setPointBoxText(qint16 reg34, float cToF);
// The valve command box of a sensor-mode node: register 6 / 100, "#0.0".
QString valveCommandBoxText(qint16 reg6);

// The checks of "Set": true when the box is refused and its range hint is to be shown. The set point
// takes 0.9..45 degF in imperial units, 0.5..25 K otherwise; the valve command 2..95 %.
bool setPointRefused(const QString& text, bool imperial);
bool valveCommandRefused(const QString& text);

// Register 34 of a control-mode write, 0.01 K, cut down to the whole hundredth (a set point is never
// rounded up). An entry whose hundredths are whole in decimal counts as whole, although its product
// with 100 may fall a hair below in binary (2.3 K is 230, not 229). Empty when it does not fit 16 bits.
std::optional<qint16> setPointRegister(const QString& text, bool imperial);
// Register 41 of a sensor-mode write, 0.01 %, rounded halves to even. Empty when it does not fit.
std::optional<qint16> valveCommandRegister(const QString& text);

// The set point cache after a successful control-mode write: the entry in K as a plain number
// (a degF difference is taken back with 5 / 9 unless C_to_F is 1).
QString targetSHCacheText(const QString& setPointText, float cToF);

} // namespace zelk::SystemConfig
