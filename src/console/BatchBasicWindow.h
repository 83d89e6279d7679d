#pragma once

#include "console/BatchSettings.h"
#include "console/BatchWindow.h"
#include "console/ConsoleTimer.h"
#include "link/NodeValues.h"

#include <QString>
#include <array>
#include <cstddef>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

// Writes one set of basic settings (device mode, refrigerant, set point, and for a sensor the valve
// command) to many controllers: the operator picks the nodes, confirms them with "Ok", fills in the
// settings and presses "Set"; the timer then writes one chosen node per tick and reports once, at
// the end. A node that fails is skipped without a word. "Exit" only hides the window: a pass goes
// on unseen and reopens the port at its next tick.
//
// "Set" fixes the values of its pass when they pass the check: every chosen node gets those, and
// what is typed during a pass waits for the next "Set" and its check. The pass runs on controllers
// of a working plant, so no value may reach one unchecked.
//
// The units are chosen from their list only. The timer's tick is a public method, so a test fires
// ticks directly instead of waiting for them.
class BatchBasicWindow : public BatchWindow {
    Q_OBJECT

public:
    BatchBasicWindow();

    // The hub's menu: "Set" waits for an "Ok" on the list, and the window comes into view.
    void showFromHub();

    // Whether a pass is under way, and its tick interval, as the timer holds them.
    const ConsoleTimer& passTimer() const { return m_passTimer; }

    // Handlers, callable as the user's clicks and as the timer's ticks; the node chooser's and the
    // units' are the batch window's.
    void onDeviceModeClicked(int index);
    void onConfigSetClicked();
    void onPassTick();
    void onConfigExitClicked();

protected:
    void onLoad() override;
    void applyUnits(const QString& unitsText) override;

private:
    // Settings.
    QGroupBox* settingsPageFrame;
    QGroupBox* refrigerantFrame;
    std::array<QRadioButton*, 17> refrigerantOptions;
    QGroupBox* deviceModeFrame;
    std::array<QRadioButton*, 2> deviceModeOptions; // 0 the controller, 1 the sensor
    QGroupBox* settingsFrame;
    QLineEdit* setPointEntry;
    std::array<QLabel*, 4> unitLabels{}; // only index 3, the unit of the set point
    QLabel* setPointRangeLabel;
    QLineEdit* valveCommandEntry;
    QLabel* valveCommandRangeLabel;
    // The frequency row, never shown: the frequency written is always the fixed one.
    QLineEdit* frequencyEntry;
    QLabel* frequencyRangeLabel;
    QPushButton* configSetButton;  // "Set"
    QPushButton* configExitButton; // "Exit"

    ConsoleTimer m_passTimer;

    // What a pass writes and stores, fixed at "Set".
    struct PassValues {
        BatchSettings::BasicRegisters registers;
        bool sensor = false; // the valve command is written after the block
        std::optional<qint16> refrigerant;
        ModeSetting mode = ModeSetting::Unread;
        std::optional<Superheat> targetSH; // controllers only
    };

    void startBasicBatch();
    // The values of the controls now; empty when one does not fit its register.
    std::optional<PassValues> takePassValues();
    // False when the node did not take the block or, for a sensor, its valve command.
    bool writeBasicToNode(qint16 deviceId);
    void storeBasicCache(int node, const PassValues& values);
    void completeBasicBatch();
    // The index of the first selected refrigerant option; none when no option is selected.
    std::optional<std::size_t> selectedRefrigerantOption() const;

    std::optional<PassValues> m_passValues; // none until a "Set" has started a pass
    qint16 m_batchMode = 0;
    qint16 m_batchRefrigerant = 0;
};

} // namespace zelk
