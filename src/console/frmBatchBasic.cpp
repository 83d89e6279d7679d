/*
 * Writes one set of basic settings to many controllers, one chosen node per timer tick. The
 * constructor lays out the node picker, the refrigerant and mode options, and the set point and
 * valve command entries, then wires the clicks and the timer. "Set" checks the entry of the chosen
 * mode, encodes every value once into `m_passValues`, and starts the pass. Each tick writes that
 * copy to the tick's node and stores it in the module's per-node cache. The last tick ends the
 * pass and closes the port.
 */
#include "console/frmBatchBasic.h"

#include "console/BatchLayout.h"
#include "console/BatchSettings.h"
#include "console/DisplayUnits.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zelk {

using namespace BatchLayout;

namespace {

// One tick per second, so a pass over N nodes takes about N seconds.
constexpr int kTickMs = 1000;
constexpr int kControlMode = static_cast<int>(DeviceMode::SuperheatControl);
constexpr int kSensorMode = static_cast<int>(DeviceMode::SuperheatSensor);

const QString kControlModeText = QStringLiteral("Superheat Control");
const QString kSensorModeText = QStringLiteral("Superheat Sensor");
const QString kDoneText = QStringLiteral("Basic parameters setup done");

// The refrigerant options in index order; the program matches them to the table by caption.
const std::array<const char*, 17> kRefrigerantCaptions = {
    "R410A", "R22",   "R134A", "R404A", "R407A", "R407C", "R407F", "R417A", "R422A",
    "R422D", "R427A", "R438A", "R448A", "R449A", "R450A", "R507A", "R513A"};
constexpr int kR404AOption = 3;

} // namespace

frmBatchBasic::frmBatchBasic() : timer_batchbasic(kTickMs, false) {
    setObjectName(QStringLiteral("frmBatchBasic"));
    setWindowTitle(WindowCaption());
    setFont(plainFont());
    setClientTwips(12670, 6850);

    frmChooseNodes =
        frame(QStringLiteral("Select IDs and Unit"), this, Look::rect(120, 120, 2655, 6495), boldFont());
    cboUnits = new QComboBox(frmChooseNodes);
    cboUnits->setFont(plainFont());
    cboUnits->setEditable(true);
    cboUnits->setInsertPolicy(QComboBox::NoInsert);
    cboUnits->addItems(Units::ItemTexts());
    // By index: on an editable box a text alone would leave the first item current, and the arrow
    // keys would move from there.
    cboUnits->setCurrentIndex(cboUnits->findText(Units::kIMPText));
    cboUnits->setGeometry(Look::rect(480, 480, 1695, 375));
    cboNodesList = nodeList(frmChooseNodes, Look::rect(45, 960, 2565, 4440));
    cmdSelectNodesOK = button(QStringLiteral("Ok"), frmChooseNodes, Look::rect(840, 5880, 975, 435));

    Frame1 =
        frame(QStringLiteral("System Configuration"), this, Look::rect(2880, 120, 9735, 6495), boldFont());

    frmRefrigerant =
        frame(QStringLiteral("Refrigerant"), Frame1, Look::rect(240, 600, 9370, 2410), boldFont());
    const std::array<int, 4> rowTops = {480, 960, 1440, 1920};
    const std::array<int, 5> columnLefts = {240, 2280, 4200, 6120, 7920};
    // Five options per row. Index i sits in column i % 5 and row i / 5. For example, option 7
    // ("R417A") gets left 4200 and top 960, and the last two options fill row 3.
    for (std::size_t i = 0; i < OptRefrigerant.size(); ++i)
        OptRefrigerant[i] = option(QString::fromLatin1(kRefrigerantCaptions[i]), frmRefrigerant,
                                   Look::rect(columnLefts[i % 5], rowTops[i / 5], 1800, 375));
    // Only the default at construction; each load picks R404A instead.
    OptRefrigerant[0]->setChecked(true);

    frmSHCMode =
        frame(QStringLiteral("Device Mode"), Frame1, Look::rect(240, 3240, 2655, 1692), boldFont(9.5));
    OptSHCMode[0] = option(kControlModeText, frmSHCMode, Look::rect(240, 480, 2300, 375));
    OptSHCMode[1] = option(kSensorModeText, frmSHCMode, Look::rect(240, 960, 2300, 375));
    OptSHCMode[0]->setChecked(true);

    fraSetMode =
        frame(QStringLiteral("Device Settings"), Frame1, Look::rect(3240, 3240, 6375, 1690), boldFont(9.5));
    label(QStringLiteral("Superheat Setpoint "), fraSetMode, Look::rect(240, 480, 2600, 405));
    txtCFSuperheat = entry(QStringLiteral("5"), fraSetMode, Look::rect(2880, 480, 1095, 405));
    lblC_F[3] = label(QStringLiteral("\u00B0C"), fraSetMode, Look::rect(4080, 480, 500, 405));
    lblSHRange =
        rangeHint(QStringLiteral("[ 0.5 - 25 ]"), fraSetMode, Look::rect(4680, 480, 1600, 405), Look::Blue);
    label(QStringLiteral("PWM"), fraSetMode, Look::rect(240, 1080, 2600, 375));
    txtValveCommand = entry(QStringLiteral("0"), fraSetMode, Look::rect(2880, 1080, 1095, 375));
    label(QStringLiteral("%"), fraSetMode, Look::rect(4080, 1080, 500, 375));
    lblValveCmdBValidate =
        rangeHint(QStringLiteral("[ 2 - 95 ]"), fraSetMode, Look::rect(4680, 1080, 1600, 375), 0x00C00000);
    // Kept for the frequency the set writes, but never shown.
    QLabel* frequency = label(QStringLiteral("Frequency"), fraSetMode, Look::rect(240, 1680, 2600, 375));
    txtModeFrequency = entry(QStringLiteral("24"), fraSetMode, Look::rect(2880, 1680, 1095, 375));
    QLabel* hertz = label(QStringLiteral("Hz"), fraSetMode, Look::rect(4080, 1680, 500, 375));
    lblModeFrqdisplay =
        rangeHint(QStringLiteral("[ 3 - 96 ]"), fraSetMode, Look::rect(4680, 1680, 1600, 375), Look::Blue);
    frequency->hide();
    txtModeFrequency->hide();
    hertz->hide();

    lblConfigSet = button(QStringLiteral("Set"), Frame1, Look::rect(2400, 5880, 1700, 435));
    lblConfgExit = button(QStringLiteral("Exit"), Frame1, Look::rect(5520, 5880, 1700, 435));

    bind({&timer_batchbasic,
          lblConfigSet,
          txtCFSuperheat,
          {lblSHRange, lblValveCmdBValidate, lblModeFrqdisplay}});
    // Each option passes its own index, so one handler serves both.
    for (int i = 0; i < 2; ++i)
        connect(OptSHCMode[i], &QRadioButton::clicked, this, [this, i] { OptSHCMode_Click(i); });
    connect(lblConfigSet, &QPushButton::clicked, this, &frmBatchBasic::lblConfigSet_Click);
    connect(lblConfgExit, &QPushButton::clicked, this, &frmBatchBasic::lblConfgExit_Click);
    connect(&timer_batchbasic.timer(), &QTimer::timeout, this, &frmBatchBasic::timer_batchbasic_Timer);
}

// ---- Load ----

void frmBatchBasic::Form_Load() {
    // Restarting the pass and dropping the old values means no tick writes anything until a new
    // "Set".
    m_pass.restart();
    m_passValues.reset();
    // The units as designed; the set point text it may convert is replaced below.
    cboUnits_Click();
    txtValveCommand->setEnabled(false);
    txtCFSuperheat->setEnabled(true);
    // Index 3 of the caption table is "R404A".
    OptRefrigerant[kR404AOption]->setChecked(true);
    OptSHCMode[0]->setChecked(true);
    txtCFSuperheat->setEnabled(true);

    // The default set point depends on the units: 9 for imperial, 5 otherwise.
    txtCFSuperheat->setText(BatchSettings::isImperial(cboUnits->currentText()) ? QStringLiteral("9")
                                                                               : QStringLiteral("5"));
    txtModeFrequency->setText(QStringLiteral("24"));
    txtValveCommand->setEnabled(false);
    txtValveCommand->setText(QStringLiteral("5"));

    // "Set" stays disabled until nodes are chosen.
    lblConfigSet->setEnabled(false);
    cboUnits_Click();
    timer_batchbasic.setEnabled(false);
    // Records imperial as the applied units; this is the baseline later unit changes start from.
    m_appliedUnitsText = Units::kIMPText;

    LoadNodeList();
    lblConfigSet->setEnabled(false);
}

// ---- Units and mode ----

void frmBatchBasic::ApplyUnits(const QString& unitsText) {
    // The set point's unit caption and its range hint follow the chosen units together.
    lblC_F[3]->setText(BatchSettings::SetpointUnitCaption(unitsText));
    lblSHRange->setText(BatchSettings::SetpointRangeHint(unitsText));
}

// An index outside 0–1 changes no option and only re-applies the current mode to the two entries.
void frmBatchBasic::OptSHCMode_Click(int index) {
    if (index >= 0 && index < 2)
        OptSHCMode[index]->setChecked(true);
    // Control mode edits the set point, and sensor mode edits the valve command. For example,
    // index 1 enables the valve command and disables the set point.
    const bool control = OptSHCMode[0]->isChecked();
    txtValveCommand->setEnabled(!control);
    txtCFSuperheat->setEnabled(control);
}

// ---- The pass ----

void frmBatchBasic::lblConfigSet_Click() {
    StartBasicBatch();
}

void frmBatchBasic::StartBasicBatch() {
    // Clears the hints of an earlier press, so only what this check finds is shown.
    HideRangeHints();
    // Only the box of the chosen mode is checked.
    if (OptSHCMode[0]->isChecked()) {
        if (BatchSettings::SetpointOutOfRange(txtCFSuperheat->text(), cboUnits->currentText()))
            lblSHRange->show();
    } else if (OptSHCMode[1]->isChecked()) {
        if (BatchSettings::ValveCommandOutOfRange(txtValveCommand->text()))
            lblValveCmdBValidate->show();
    }
    if (HasRangeError())
        return;
    HideRangeHints();
    std::optional<PassValues> values = TakePassValues();
    // Nothing is written and no pass starts when the values cannot be encoded.
    if (!values) {
        ReportOverflow();
        return;
    }
    // Fixed here: ticks write this copy, so edits made during the pass wait for the next "Set".
    m_passValues = std::move(values);
    StartPass();
}

void frmBatchBasic::timer_batchbasic_Timer() {
    // The writer is called with the tick's device ID; the second lambda runs when the pass
    // completes.
    m_pass.Tick([this](qint16 deviceId) { return WriteBasicToNode(deviceId); },
                [this] { CompleteBasicBatch(); });
}

void frmBatchBasic::CompleteBasicBatch() {
    // The done text is reported before the port is released.
    EndPass(kDoneText);
    ClosePort();
}

std::optional<QString> frmBatchBasic::selectedRefrigerant() const {
    for (const QRadioButton* o : OptRefrigerant)
        if (o->isChecked())
            return o->text();
    return std::nullopt;
}

std::optional<frmBatchBasic::PassValues> frmBatchBasic::TakePassValues() {
    // With no option selected, the mode and the refrigerant of the last pass are written again.
    if (OptSHCMode[0]->isChecked())
        m_batchMode = kControlMode;
    else if (OptSHCMode[1]->isChecked())
        m_batchMode = kSensorMode;
    // The refrigerant number is refreshed only when an option is selected; otherwise the last
    // pass's number stays.
    const std::optional<QString> name = selectedRefrigerant();
    if (name)
        m_batchRefrigerant = RefrigerantNumber(*name);

    const QString units = cboUnits->currentText();
    const std::optional<BatchSettings::BasicRegisters> registers = BatchSettings::EncodeBasic(
        m_batchMode, m_batchRefrigerant, txtCFSuperheat->text(), txtValveCommand->text(), units);
    if (!registers)
        return std::nullopt;

    PassValues values;
    values.registers = *registers;
    // Taken from `m_batchMode`, so it follows the mode actually encoded, even a kept one.
    values.sensor = m_batchMode == kSensorMode;
    values.refrigerantName = name;
    if (OptSHCMode[0]->isChecked()) {
        values.deviceModeText = kControlModeText;
        // Only control mode caches a target superheat, converted for the chosen units.
        values.targetSH = BatchSettings::SetpointCacheText(txtCFSuperheat->text(), units);
    } else {
        values.deviceModeText = kSensorModeText;
    }
    return values;
}

bool frmBatchBasic::WriteBasicToNode(qint16 deviceId) {
    // A device ID that maps to node 0, or a tick before any "Set", writes nothing and reports
    // failure.
    const int node = NodeAtTick(deviceId);
    if (node == 0 || !m_passValues)
        return false;
    // Copied whole: whatever runs while a message box of this tick is open cannot give one node two
    // sets of values.
    const PassValues values = *m_passValues;

    TakePort();
    // A nonzero result is a failed write. The node is then left out of the cache entirely.
    if (SMRX1.MbPresetMultipleRegs(deviceId, BasicSettingsBlock.start, BasicSettingsBlock.count,
                                   values.registers.block) != 0)
        return false;
    // Controllers have no valve command to write, so for them only the block has to succeed.
    bool valveCommandTaken = true;
    if (values.sensor)
        valveCommandTaken =
            SMRX1.MbPresetSingleReg(deviceId, REG_VALVE_COMMAND, values.registers.valveCommand) == 0;
    // The cache follows the block, whatever became of the valve command.
    StoreBasicCache(node, values);
    return valveCommandTaken;
}

void frmBatchBasic::StoreBasicCache(int node, const PassValues& values) {
    // Cache entries are indexed node − 1. The refrigerant name is stored only when one was chosen
    // at "Set", and the target superheat only for control mode.
    CommunicationModule& m = mod();
    if (values.refrigerantName)
        m.refrigerantName.set(node - 1, *values.refrigerantName);
    m.deviceMode.set(node - 1, values.deviceModeText);
    if (values.targetSH)
        m.targetSH.set(node - 1, *values.targetSH);
}

// ---- Exit ----

void frmBatchBasic::lblConfgExit_Click() {
    ExitWindow();
}

} // namespace zelk
