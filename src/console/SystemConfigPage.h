#pragma once

#include "console/SystemConfigValues.h"

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

class SettingsPageHost;
struct UnitsView;

// The console's System Configuration page: the device mode, the refrigerant and the set point or
// valve command of the selected node, its read and its "Set". Its controls are its own; what it
// needs of the console goes through the host.
class SystemConfigPage : public QWidget {
    Q_OBJECT

public:
    explicit SystemConfigPage(SettingsPageHost& host);

    // Reads the node's basic settings into the page; nothing is asked for a device ID that is no
    // node of the table.
    void read(int deviceId);
    // Whether the control mode option is selected.
    bool controlModeChosen() const;
    // The range hints hide as the page is entered.
    void hideRangeHints();
    // The set point box in the units just chosen (unitsText), from those applied before.
    void convertEntry(const QString& unitsText, const QString& appliedUnitsText);
    // The unit caption and range hint of the units applied.
    void showUnits(const UnitsView& units);

    // Handlers, callable as the user's clicks.
    void onSetClicked();
    void onExitClicked();
    void onDeviceModeClicked(int index);
    void onRefrigerantClicked(int index);

private:
    void showRefrigerant(int node, qint16 number);
    // The name of the refrigerant option checked; none when no option is.
    std::optional<QString> checkedRefrigerantOption() const;
    void updateBasicCache();
    // Whether the boxes hold what the last read of the selected node found; when not, the read's
    // failure is shown again in a message box and "Set" sends nothing.
    bool readOfSelectedNode();

    SettingsPageHost& m_host;

    QGroupBox* deviceModeFrame;
    std::array<QRadioButton*, 2> deviceModeOptions; // 0 the controller, 1 the sensor
    QGroupBox* refrigerantFrame;
    // Matched to the refrigerant table by caption, never by index: the orders differ.
    std::array<QRadioButton*, 17> refrigerantOptions;
    QGroupBox* settingsFrame;
    QLabel* setPointCaption;
    QLineEdit* setPointEntry; // set point, degF difference in IMP, K otherwise
    QLabel* setPointUnitLabel;
    // The range hints (blue) stay hidden until a validation shows them.
    QLabel* setPointRangeLabel;
    QLabel* valveCommandCaption;
    QLineEdit* valveCommandEntry; // valve command in %, sensor mode only
    QLabel* percentLabel;
    QLabel* valveCommandRangeLabel;
    QLineEdit* frequencyEntry;     // never shown: register 33 as last read
    QPushButton* configSetButton;  // "Set"
    QPushButton* configExitButton; // "Exit"

    // The device ID whose values the page shows from a read that succeeded; 0 after a read that
    // failed. "Set" writes only to that node: after a failed read the boxes still hold another
    // node's values.
    int m_readDeviceId = 0;
    // What the failed read put on the status line: the whole read or the valve command.
    enum class ReadFailure : quint8 { Read, ValvePwm };
    ReadFailure m_readFailure = ReadFailure::Read;
    // Register 33 as the last read found it (frequencyEntry shows it, hidden).
    QString m_readFrequencyText = QStringLiteral("24");
};

} // namespace zelk
