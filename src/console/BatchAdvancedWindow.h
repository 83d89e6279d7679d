#pragma once

#include "console/BatchSettings.h"
#include "console/BatchWindow.h"
#include "console/ConsoleTimer.h"

#include <QString>
#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

// Writes one set of advanced control parameters to many controllers, one chosen node per tick, as
// the basic batch window does for the basic settings. The PWM toggle and the flood rate of change
// are shown and written only while the extra items are unlocked; "Diagnostics" unlocks them through
// the access dialog and, while green, locks them again. The end of a pass hides the extra items but
// leaves them unlocked, so the window keeps the two apart.
//
// As in the basic window, "Set" fixes the values of its pass, the choice of the extra items among
// them: every chosen node gets those, and what is changed during a pass waits for the next "Set".
//
// The units box takes no typing: the units are only chosen from the list. The timer's tick is a
// public method, so a test fires ticks directly instead of waiting for them.
class BatchAdvancedWindow : public BatchWindow {
    Q_OBJECT

public:
    BatchAdvancedWindow();

    // The hub's menu: "Set" waits for an "Ok" on the list, and the window comes into view.
    void showFromHub();
    // The access dialog took the advanced password: the extra items show and are written, the control
    // scheme can be typed, and "Diagnostics" turns green until it locks them again.
    void unlockExtras();

    // Whether a pass is under way, and its tick interval, as the timer holds them.
    const ConsoleTimer& passTimer() const { return m_passTimer; }

    // Handlers, callable as the user's clicks and as the timer's ticks; the node chooser's and the
    // units' are the batch window's.
    void onAdvancedSetClicked();
    void onPassTick();
    void onDiagnosticsClicked();
    void onActiveCleanClicked(int index);
    void onAdvancedExitClicked();

    // The units, for tests.
    double floodUnitFactor() const { return m_floodUnitFactor; }
    // Whether the extra items are unlocked: "Diagnostics" is green.
    bool extrasUnlocked() const { return m_extrasUnlocked; }

protected:
    void onLoad() override;
    void applyUnits(const QString& unitsText) override;

private:
    // Settings.
    QGroupBox* settingsPageFrame;
    QGroupBox* controlFrame;
    QComboBox* controlSchemeBox;
    QLineEdit* gain1Entry;
    QLabel* gain1RangeLabel;
    QLineEdit* gain2Entry;
    QLabel* gain2RangeLabel;
    QLineEdit* floodSuperheatEntry;
    std::array<QLabel*, 5> unitLabels{}; // only index 4, the unit of the flood superheat
    QLabel* floodSuperheatRangeLabel;
    QLineEdit* sensitivityEntry;
    QLabel* sensitivityRangeLabel;
    QGroupBox* cleanCycleFrame;
    QGroupBox* passiveCleanFrame;
    std::array<QRadioButton*, 2> passiveCleanOptions; // 0 "On", 1 "Off"
    QGroupBox* activeCleanFrame;
    std::array<QRadioButton*, 3> activeCleanOptions; // 0 "Micro Valve + Spool", 1 "Micro Valve", 2 "Off"
    QLabel* intervalCaption;
    QLineEdit* intervalEntry;
    QLabel* intervalUnitLabel;
    QLabel* intervalRangeLabel;
    QPushButton* diagnosticsButton; // "Diagnostics"
    QGroupBox* extrasFrame;
    std::array<QRadioButton*, 2> pwmToggleOptions; // 0 "On", 1 "Off"
    QLineEdit* floodRateEntry;
    QLabel* floodRateRangeLabel;
    QPushButton* advancedSetButton;  // "Set"
    QPushButton* advancedExitButton; // "Exit"

    ConsoleTimer m_passTimer;

    // What a pass writes and stores, fixed at "Set".
    struct PassValues {
        BatchSettings::AdvancedRegisters registers;
        bool withExtras = false; // registers 43 and 44 too
        QString gain1;           // as typed, for the cache
        QString gain2;
    };
    // False when any request of the node failed, though its last one alone decides the cache.
    bool writeAdvancedToNode(qint16 deviceId);
    void storeAdvancedCache(int node, const PassValues& values);
    void completeAdvancedBatch();
    // The entries as the controls hold them now.
    BatchSettings::AdvancedEntries entries() const;
    // Shows or hides the extra items; a pass started now writes them only while they show.
    void showExtras(bool shown);

    std::optional<PassValues> m_passValues; // none until a "Set" has started a pass
    double m_floodUnitFactor = 1.8;
    bool m_extrasShown = false;
    bool m_extrasUnlocked = false;
};

} // namespace zelk
