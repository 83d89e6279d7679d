#pragma once

#include "console/BatchPass.h"
#include "console/BatchSettings.h"
#include "console/ConsoleTimer.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

#include <QString>
#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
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
// The timer's tick is a public method, so a test fires ticks directly instead of waiting for them.
class frmBatchBasic : public Form {
    Q_OBJECT

public:
    frmBatchBasic();
    ~frmBatchBasic() override;

    // Node selection.
    QGroupBox* frmChooseNodes;
    QComboBox* cboUnits; // typing allowed; only a choice from the list applies the units
    QListWidget* cboNodesList;
    QPushButton* cmdSelectNodesOK;

    // Settings.
    QGroupBox* Frame1;
    QGroupBox* frmRefrigerant;
    std::array<QRadioButton*, 17> OptRefrigerant;
    QGroupBox* frmSHCMode;
    std::array<QRadioButton*, 2> OptSHCMode; // 0 "Superheat Control", 1 "Superheat Sensor"
    QGroupBox* fraSetMode;
    QLineEdit* txtCFSuperheat;
    std::array<QLabel*, 4> lblC_F{}; // only index 3, the unit of the set point
    QLabel* lblSHRange;
    QLineEdit* txtValveCommand;
    QLabel* lblValveCmdBValidate;
    // The frequency row, never shown: the frequency written is always the fixed one.
    QLineEdit* txtModeFrequency;
    QLabel* lblModeFrqdisplay;
    QPushButton* lblConfigSet; // "Set"
    QPushButton* lblConfgExit; // "Exit"

    ModbusMaster SMRX1;
    ConsoleTimer timer_batchbasic;

    // Handlers, callable as the user's clicks and as the timer's ticks.
    void cboNodesList_Click();
    void cmdSelectNodesOK_Click();
    void cboUnits_Click();
    void OptSHCMode_Click(int index);
    void lblConfigSet_Click();
    void timer_batchbasic_Timer();
    void lblConfgExit_Click();

    // The pass, for tests.
    int batchIndex() const { return m_pass.batchIndex(); }
    int chosenCount() const { return m_pass.chosenCount(); }
    const QList<qint16>& chosenIds() const { return m_pass.chosenIds(); }
    QString appliedUnitsText() const { return m_appliedUnitsText; }

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void ApplyBatchUnits(const QString& unitsText);
    void HideRangeLabels(bool visible);
    bool HasRangeError() const;
    // What a pass writes and stores, fixed at "Set".
    struct PassValues {
        BatchSettings::BasicRegisters registers;
        bool sensor = false; // the valve command is written after the block
        std::optional<QString> refrigerantName;
        QString deviceModeText;
        std::optional<QString> targetSH; // controllers only
    };

    void StartBasicBatch();
    // The values of the controls now; empty when one does not fit its register.
    std::optional<PassValues> TakePassValues();
    void WriteBasicToNode(qint16 deviceId);
    void StoreBasicCache(int node, const PassValues& values);
    void CompleteBasicBatch();
    void OpenPort();
    void ClosePort();
    // The caption of the first selected refrigerant option; none when no option is selected.
    std::optional<QString> selectedRefrigerant() const;

    BatchPass m_pass;
    std::optional<PassValues> m_passValues; // none until a "Set" has started a pass
    QString m_appliedUnitsText;
    qint16 m_batchMode = 0;
    qint16 m_batchRefrigerant = 0;
};

} // namespace zelk
