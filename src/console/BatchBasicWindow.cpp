/*
 * Builds the batch basic settings window and runs its pass, which writes one device mode,
 * refrigerant, superheat set point and valve command to each chosen node in turn. "Set" checks
 * only the entry of the chosen mode. takePassValues then has BatchSettings encode the registers
 * and fixes them, with the values for the cache, in m_passValues. Each tick gives a device id to
 * writeBasicToNode, which writes the basic block, adds the valve command for sensor mode and
 * updates the node's cache in the communication module. m_batchMode and m_batchRefrigerant persist
 * between passes, so with no option checked the last choice is written again.
 */
#include "console/BatchBasicWindow.h"

#include "console/BatchLayout.h"
#include "console/BatchSettings.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace zelk {

using namespace BatchLayout;

namespace {

// The pass timer's interval; each tick writes at most one node.
constexpr int kTickMs = 1000;
// The mode numbers takePassValues keeps in m_batchMode and compares against.
constexpr int kControlMode = static_cast<int>(DeviceMode::SuperheatControl);
constexpr int kSensorMode = static_cast<int>(DeviceMode::SuperheatSensor);

// Handed to endPass when the pass completes.
const QString kDoneText = QStringLiteral("Basic parameters setup done");

// The refrigerant options in index order. The number an option writes is looked up by its name here,
// at "Set", since the table is built at the hub's load.
const std::array<const char*, 17> kRefrigerantCaptions = {
    "R410A", "R22",   "R134A", "R404A", "R407A", "R407C", "R407F", "R417A", "R422A",
    "R422D", "R427A", "R438A", "R448A", "R449A", "R450A", "R507A", "R513A"};
// Index of "R404A" in kRefrigerantCaptions, the option onLoad checks.
constexpr int kR404AOption = 3;

} // namespace

// Lays out every control in twips, checks the first refrigerant and Control mode, hides the
// frequency row and wires the handlers.
BatchBasicWindow::BatchBasicWindow() : m_passTimer(kTickMs, false, this) {
    setObjectName(QStringLiteral("frmBatchBasic"));
    setWindowTitle(windowCaption());
    setFont(plainFont());
    setClientTwips(12670, 6850);

    chooseNodesFrame =
        frame(QStringLiteral("Select IDs and Unit"), this, Look::rect(120, 120, 2655, 6495), boldFont());
    unitsBox = unitsList(chooseNodesFrame, Look::rect(480, 480, 1695, 375));
    nodeChooser = nodeList(chooseNodesFrame, Look::rect(45, 960, 2565, 4440));
    okButton = button(QStringLiteral("Ok"), chooseNodesFrame, Look::rect(840, 5880, 975, 435));

    settingsPageFrame =
        frame(QStringLiteral("System Configuration"), this, Look::rect(2880, 120, 9735, 6495), boldFont());

    refrigerantFrame =
        frame(QStringLiteral("Refrigerant"), settingsPageFrame, Look::rect(240, 600, 9370, 2410), boldFont());
    const std::array<int, 4> rowTops = {480, 960, 1440, 1920};
    const std::array<int, 5> columnLefts = {240, 2280, 4200, 6120, 7920};
    // Option i goes to column i % 5 and row i / 5; e.g. i = 12 ("R448A") lands at left 4200, top
    // 1440. Each option reads the caption at its own index, so there can be no more options than
    // the 17 captions.
    for (std::size_t i = 0; i < refrigerantOptions.size(); ++i)
        refrigerantOptions[i] = option(QString::fromLatin1(kRefrigerantCaptions[i]), refrigerantFrame,
                                       Look::rect(columnLefts[i % 5], rowTops[i / 5], 1800, 375));
    refrigerantOptions[0]->setChecked(true);

    deviceModeFrame = frame(QStringLiteral("Device Mode"), settingsPageFrame,
                            Look::rect(240, 3240, 2655, 1692), boldFont(9.5));
    deviceModeOptions[0] =
        option(deviceModeText(ModeSetting::Control), deviceModeFrame, Look::rect(240, 480, 2300, 375));
    deviceModeOptions[1] =
        option(deviceModeText(ModeSetting::Sensor), deviceModeFrame, Look::rect(240, 960, 2300, 375));
    deviceModeOptions[0]->setChecked(true);

    settingsFrame = frame(QStringLiteral("Device Settings"), settingsPageFrame,
                          Look::rect(3240, 3240, 6375, 1690), boldFont(9.5));
    label(QStringLiteral("Superheat Setpoint "), settingsFrame, Look::rect(240, 480, 2600, 405));
    setPointEntry = entry(QStringLiteral("5"), settingsFrame, Look::rect(2880, 480, 1095, 405));
    // Only slot 3 of unitLabels is used; applyUnits changes its caption with the units.
    unitLabels[3] = label(QStringLiteral("\u00B0C"), settingsFrame, Look::rect(4080, 480, 500, 405));
    setPointRangeLabel = rangeHint(QStringLiteral("[ 0.5 - 25 ]"), settingsFrame,
                                   Look::rect(4680, 480, 1600, 405), Look::Blue);
    label(QStringLiteral("PWM"), settingsFrame, Look::rect(240, 1080, 2600, 375));
    valveCommandEntry = entry(QStringLiteral("0"), settingsFrame, Look::rect(2880, 1080, 1095, 375));
    label(QStringLiteral("%"), settingsFrame, Look::rect(4080, 1080, 500, 375));
    valveCommandRangeLabel =
        rangeHint(QStringLiteral("[ 2 - 95 ]"), settingsFrame, Look::rect(4680, 1080, 1600, 375), 0x00C00000);
    // Kept for the frequency the set writes, but never shown.
    QLabel* frequency = label(QStringLiteral("Frequency"), settingsFrame, Look::rect(240, 1680, 2600, 375));
    frequencyEntry = entry(QStringLiteral("24"), settingsFrame, Look::rect(2880, 1680, 1095, 375));
    QLabel* hertz = label(QStringLiteral("Hz"), settingsFrame, Look::rect(4080, 1680, 500, 375));
    frequencyRangeLabel =
        rangeHint(QStringLiteral("[ 3 - 96 ]"), settingsFrame, Look::rect(4680, 1680, 1600, 375), Look::Blue);
    frequency->hide();
    frequencyEntry->hide();
    hertz->hide();

    configSetButton = button(QStringLiteral("Set"), settingsPageFrame, Look::rect(2400, 5880, 1700, 435));
    configExitButton = button(QStringLiteral("Exit"), settingsPageFrame, Look::rect(5520, 5880, 1700, 435));

    // Gives the shared batch logic the pass timer, "Set", the set point entry and the three range
    // hints of this page.
    bind({&m_passTimer,
          configSetButton,
          setPointEntry,
          {setPointRangeLabel, valveCommandRangeLabel, frequencyRangeLabel}});
    // Each mode option passes its own index, 0 for Control, 1 for Sensor.
    for (int i = 0; i < 2; ++i)
        connect(deviceModeOptions[i], &QRadioButton::clicked, this, [this, i] { onDeviceModeClicked(i); });
    connect(configSetButton, &QPushButton::clicked, this, &BatchBasicWindow::onConfigSetClicked);
    connect(configExitButton, &QPushButton::clicked, this, &BatchBasicWindow::onConfigExitClicked);
    connect(&m_passTimer.timer(), &QTimer::timeout, this, &BatchBasicWindow::onPassTick);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(chooseNodesFrame, "frmChooseNodes");
    nameControl(unitsBox, "cboUnits");
    nameControl(nodeChooser, "cboNodesList");
    nameControl(okButton, "cmdSelectNodesOK");
    nameControl(settingsPageFrame, "Frame1");
    nameControl(refrigerantFrame, "frmRefrigerant");
    nameControl(refrigerantOptions, "OptRefrigerant");
    nameControl(deviceModeFrame, "frmSHCMode");
    nameControl(deviceModeOptions, "OptSHCMode");
    nameControl(settingsFrame, "fraSetMode");
    nameControl(setPointEntry, "txtCFSuperheat");
    nameControl(unitLabels, "lblC_F");
    nameControl(setPointRangeLabel, "lblSHRange");
    nameControl(valveCommandEntry, "txtValveCommand");
    nameControl(valveCommandRangeLabel, "lblValveCmdBValidate");
    nameControl(frequencyEntry, "txtModeFrequency");
    nameControl(frequencyRangeLabel, "lblModeFrqdisplay");
    nameControl(configSetButton, "lblConfigSet");
    nameControl(configExitButton, "lblConfgExit");
    nameControl(&m_passTimer.timer(), "timer_batchbasic");
}

// ---- Load ----

void BatchBasicWindow::onLoad() {
    // With m_passValues empty, writeBasicToNode refuses every node until the next "Set" fixes new
    // values.
    m_pass.restart();
    m_passValues.reset();
    // The units as designed; the set point text it may convert is replaced below.
    onUnitsChosen();
    // The valve command is disabled and the set point enabled, matching Control being checked
    // below.
    valveCommandEntry->setEnabled(false);
    setPointEntry->setEnabled(true);
    refrigerantOptions[kR404AOption]->setChecked(true);
    deviceModeOptions[0]->setChecked(true);
    setPointEntry->setEnabled(true);

    // A 5 K set point, or its imperial span of 9 (5 × 9 / 5) when the units box shows imperial.
    setPointEntry->setText(BatchSettings::isImperial(unitsBox->currentText()) ? QStringLiteral("9")
                                                                              : QStringLiteral("5"));
    frequencyEntry->setText(QStringLiteral("24"));
    valveCommandEntry->setEnabled(false);
    // The sensor-mode default; the box stays disabled until Sensor is chosen.
    valveCommandEntry->setText(QStringLiteral("5"));

    configSetButton->setEnabled(false);
    onUnitsChosen();
    m_passTimer.setEnabled(false);
    m_appliedUnitsText = Units::kIMPText;

    loadNodeList();
    // "Set" stays off until the node list's "Ok".
    configSetButton->setEnabled(false);
}

void BatchBasicWindow::showFromHub() {
    // Disabled on every showing from the hub, so a pass always needs a fresh "Ok" on the node
    // list.
    configSetButton->setEnabled(false);
    show();
}

// ---- Units and mode ----

void BatchBasicWindow::applyUnits(const QString& unitsText) {
    // Only the caption and the range hint change; the set point text is not converted here.
    unitLabels[3]->setText(BatchSettings::setpointUnitCaption(unitsText));
    setPointRangeLabel->setText(BatchSettings::setpointRangeHint(unitsText));
}

void BatchBasicWindow::onDeviceModeClicked(int index) {
    // An index outside 0..1 changes no check, but the boxes are still enabled to match the mode
    // that is checked.
    if (index >= 0 && index < 2)
        deviceModeOptions[index]->setChecked(true);
    const bool control = deviceModeOptions[0]->isChecked();
    // Control enables only the set point and Sensor only the valve command, so just the box "Set"
    // checks can be edited.
    valveCommandEntry->setEnabled(!control);
    setPointEntry->setEnabled(control);
}

// ---- The pass ----

void BatchBasicWindow::onConfigSetClicked() {
    startBasicBatch();
}

void BatchBasicWindow::startBasicBatch() {
    hideRangeHints();
    // Only the box of the chosen mode is checked.
    QLabel* refusal = nullptr;
    // At most one hint shows. With neither mode checked no box is checked, and the encoding alone
    // decides.
    if (deviceModeOptions[0]->isChecked()) {
        if (BatchSettings::setpointOutOfRange(setPointEntry->text(), unitsBox->currentText()))
            refusal = setPointRangeLabel;
    } else if (deviceModeOptions[1]->isChecked()) {
        if (BatchSettings::valveCommandOutOfRange(valveCommandEntry->text()))
            refusal = valveCommandRangeLabel;
    }
    if (refusal) {
        refusal->show();
        return;
    }
    hideRangeHints();
    // With no result, reportOverflow runs, no pass starts and m_passValues keeps the previous
    // pass's values.
    std::optional<PassValues> values = takePassValues();
    if (!values) {
        reportOverflow();
        return;
    }
    m_passValues = std::move(values);
    startPass();
}

void BatchBasicWindow::onPassTick() {
    // Each tick hands m_pass the per-node writer and the completion step; m_pass chooses which one
    // runs.
    m_pass.tick([this](qint16 deviceId) { return writeBasicToNode(deviceId); },
                [this] { completeBasicBatch(); });
}

void BatchBasicWindow::completeBasicBatch() {
    endPass(kDoneText);
    closePort();
}

std::optional<std::size_t> BatchBasicWindow::selectedRefrigerantOption() const {
    // The first checked option's index, or none when no refrigerant is checked.
    for (std::size_t i = 0; i < refrigerantOptions.size(); ++i)
        if (refrigerantOptions[i]->isChecked())
            return i;
    return std::nullopt;
}

std::optional<BatchBasicWindow::PassValues> BatchBasicWindow::takePassValues() {
    // With no option selected, the mode and the refrigerant of the last pass are written again.
    if (deviceModeOptions[0]->isChecked())
        m_batchMode = kControlMode;
    else if (deviceModeOptions[1]->isChecked())
        m_batchMode = kSensorMode;
    // Stays empty with no refrigerant checked; m_batchRefrigerant then keeps the last pass's
    // number.
    std::optional<QString> name;
    if (const std::optional<std::size_t> option = selectedRefrigerantOption()) {
        name = QString::fromLatin1(kRefrigerantCaptions[*option]);
        // refrigerantNumber gives the number for the registers, while refrigerantNumberOfName
        // below gives the cache's value from the same name.
        m_batchRefrigerant = refrigerantNumber(*name);
    }

    const QString units = unitsBox->currentText();
    // Both entry texts are passed whatever the mode; an empty result means no pass values are
    // made.
    const std::optional<BatchSettings::BasicRegisters> registers = BatchSettings::encodeBasic(
        m_batchMode, m_batchRefrigerant, setPointEntry->text(), valveCommandEntry->text(), units);
    if (!registers)
        return std::nullopt;

    PassValues values;
    values.registers = *registers;
    // Follows m_batchMode, which may come from an earlier pass when no mode option is checked.
    values.sensor = m_batchMode == kSensorMode;
    if (name)
        values.refrigerant = refrigerantNumberOfName(*name);
    // The cache mode is Control only when Control is checked now; otherwise it is Sensor and no
    // target superheat is stored. The set point is turned into Kelvin text, then parsed.
    if (deviceModeOptions[0]->isChecked()) {
        values.mode = ModeSetting::Control;
        values.targetSH =
            Superheat::ofKelvin(Num::val(BatchSettings::setpointCacheText(setPointEntry->text(), units)));
    } else {
        values.mode = ModeSetting::Sensor;
    }
    return values;
}

bool BatchBasicWindow::writeBasicToNode(qint16 deviceId) {
    const int node = nodeAtTick(deviceId);
    // A node number of 0, or no values from a "Set", means nothing is sent and the node counts as
    // failed.
    if (node == 0 || !m_passValues)
        return false;
    // Copied whole: whatever runs while a message box of this tick is open cannot give one node two
    // sets of values.
    const PassValues values = *m_passValues;

    takePort();
    // If the block fails, the node gets no valve command and no cache update.
    if (master.writeMultipleRegisters(deviceId, BasicSettingsBlock.start, BasicSettingsBlock.count,
                                      values.registers.block) != ModbusMaster::NoError)
        return false;
    bool valveCommandTaken = true;
    // Only a sensor pass writes the valve command, as a single register.
    if (values.sensor)
        valveCommandTaken =
            master.writeSingleRegister(deviceId, REG_VALVE_COMMAND, values.registers.valveCommand) ==
            ModbusMaster::NoError;
    // The cache follows the block, whatever became of the valve command.
    storeBasicCache(node, values);
    // False when the valve command failed, although the cache was already updated.
    return valveCommandTaken;
}

void BatchBasicWindow::storeBasicCache(int node, const PassValues& values) {
    // Refrigerant and target superheat change only when the pass carries them; the mode is always
    // replaced.
    NodeEntry& entry = mod().nodeForUpdate(NodeNumber(node));
    if (values.refrigerant)
        entry.refrigerant = *values.refrigerant;
    entry.mode = values.mode;
    if (values.targetSH)
        entry.targetSH = *values.targetSH;
}

// ---- Exit ----

void BatchBasicWindow::onConfigExitClicked() {
    // Leaves through the shared batch window's exit.
    exitWindow();
}

} // namespace zelk
