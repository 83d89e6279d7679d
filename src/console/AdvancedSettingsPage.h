#pragma once

#include "console/AdvancedSettingsValues.h"

#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

class SettingsPageHost;
struct UnitsView;

// The console's Advanced Settings page: the control configuration and clean cycle of the selected
// node, and the extra items while they are unlocked; its read and its "Set". Its controls are its
// own; what it needs of the console goes through the host.
class AdvancedSettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit AdvancedSettingsPage(SettingsPageHost& host);

    // Reads the node's advanced settings into the page; nothing is asked for a device ID that is no
    // node of the table.
    void read(int deviceId);
    // The control scheme box as each load leaves it: the one item "A".
    void resetSchemeChoices();
    // A scheme letter can be typed only while the extra items are unlocked.
    void setSchemeEditable(bool editable);
    // The extra items shown (with the scheme box editable) or hidden (with it not).
    void setExtrasShown(bool shown);
    // The range hints hide as the page is entered.
    void hideRangeHints();
    // The flood superheat box in the units just chosen (unitsText), from those applied before.
    void convertEntry(const QString& unitsText, const QString& appliedUnitsText);
    // The unit caption and range hint of the units applied.
    void showUnits(const UnitsView& units);

    // Handlers, callable as the user's clicks and keys.
    void onSetClicked();
    void onExitClicked();
    void onActiveCleanClicked(int index);
    void onIntervalKeyPress(int& characterCode); // characterCode 0 discards the key

private:
    // The page's boxes as the validation and the encoding take them.
    AdvancedSettings::Entries entries() const;
    void writeAdvancedSettings();
    bool hasRangeError() const;
    // Whether the boxes hold what the last read of the selected node found; when not, the read's
    // failure is shown again in a message box and "Set" sends nothing.
    bool readOfSelectedNode();

    SettingsPageHost& m_host;

    QGroupBox* controlFrame;
    QLabel* controlSchemeCaption;
    QComboBox* controlSchemeBox; // enabled only while the extra items are unlocked
    QLabel* gain1Caption;
    QLineEdit* gain1Entry;
    QLabel* gain1RangeLabel;
    QLabel* gain2Caption;
    QLineEdit* gain2Entry;
    QLabel* gain2RangeLabel;
    QLabel* floodSuperheatCaption;
    QLineEdit* floodSuperheatEntry; // flood control superheat, degF difference in IMP, K otherwise
    QLabel* floodSuperheatUnitLabel;
    QLabel* floodSuperheatRangeLabel;
    QLabel* sensitivityCaption;
    QLineEdit* sensitivityEntry;
    QLabel* sensitivityRangeLabel;
    QGroupBox* cleanCycleFrame;
    QGroupBox* passiveCleanFrame;                     // "Passive"
    std::array<QRadioButton*, 2> passiveCleanOptions; // 0 "On", 1 "Off"
    QGroupBox* activeCleanFrame;                      // "Active"
    std::array<QRadioButton*, 3> activeCleanOptions;  // 0 "Micro Valve + Spool", 1 "Micro Valve", 2 "Off"
    QLabel* intervalCaption;
    QLineEdit* intervalEntry; // minutes, whole numbers only
    QLabel* intervalUnitLabel;
    QLabel* intervalRangeLabel;
    // The extra items, shown only while unlocked (the "Diagnostics" button is then green).
    QGroupBox* extrasFrame;
    QLabel* pwmToggleCaption;
    std::array<QRadioButton*, 2> pwmToggleOptions; // 0 "On", 1 "Off"
    QLabel* floodRateCaption;
    QLineEdit* floodRateEntry;
    QLabel* floodRateUnitLabel;
    QLabel* floodRateRangeLabel;
    QPushButton* advancedSetButton;  // "Set"
    QPushButton* advancedExitButton; // "Exit"

    // The device ID whose values the page shows from a read that succeeded; 0 after a read that
    // failed. "Set" writes only to that node.
    int m_readDeviceId = 0;
};

} // namespace zelk
