/*
 * A batch window that writes the advanced control parameters to the nodes chosen in its list.
 * Form_Load resets the controls and the pass. "Set" reads every control once, validates and
 * encodes the values, and keeps them in m_passValues before the pass starts. Each tick of
 * timer_batchADV then lets m_pass write one node through WriteAdvancedToNode, and
 * CompleteAdvancedBatch runs at the end. The Diagnostics button's green back colour is the only
 * record that the extra items are unlocked. Whether the extras frame is shown decides if PWM
 * Toggle and Flood Control ROC are checked, encoded and written.
 */
#include "console/frmBatchAdv.h"

#include "console/BatchLayout.h"
#include "console/DisplayUnits.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "platform/Timing.h"
#include "service/frmManufacturerTest_adv.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zelk {

using namespace BatchLayout;

namespace {

// The tick of timer_batchADV; the false in the constructor leaves the timer off until a pass
// enables it.
constexpr int kTickMs = 1000;
// Between the first request of a node and the next.
constexpr int kBetweenWritesMs = 200;

// Matched against the device mode text held in the cache; any other text counts as not being a
// controller.
const QString kControlModeText = QStringLiteral("Superheat Control");
const QString kNotApplicable = QStringLiteral("N/A");
const QString kDoneText = QStringLiteral("Advanced parameters setup done");

// Indices into OptCleanCycle, and entries() and OptCleanCycle_Click rely on them: 0 is Micro Valve
// + Spool (placed on the right), 1 is Micro Valve, 2 is Off.
constexpr int kSpoolOption = 0;
constexpr int kMicroValveOption = 1;
constexpr int kOffOption = 2;

} // namespace

frmBatchAdv::frmBatchAdv() : timer_batchADV(kTickMs, false) {
    setObjectName(QStringLiteral("frmBatchAdv"));
    setWindowTitle(WindowCaption());
    setFont(plainFont());
    setClientTwips(12700, 7660);

    frmChooseNodes = frame(QStringLiteral("Select IDs and Unit"), this, Look::rect(120, 120, 2655, 7330));
    cboUnits = new QComboBox(frmChooseNodes);
    cboUnits->setFont(plainFont());
    cboUnits->addItems(Units::ItemTexts());
    cboUnits->setCurrentText(Units::kIMPText);
    cboUnits->setGeometry(Look::rect(480, 360, 1695, 375));
    // Routed through eventFilter so that typed letters never change the units.
    cboUnits->installEventFilter(this);
    cboNodesList = nodeList(frmChooseNodes, Look::rect(45, 960, 2565, 5240));
    cmdSelectNodesOK = button(QStringLiteral("Ok"), frmChooseNodes, Look::rect(840, 6480, 975, 435));

    Frame1 = frame(QStringLiteral("Advanced Settings"), this, Look::rect(2880, 120, 9735, 7330));

    fraMISC = frame(QStringLiteral("Control Configuration"), Frame1, Look::rect(720, 240, 8770, 2415));
    label(QStringLiteral("Control Scheme"), fraMISC, Look::rect(360, 600, 2650, 340));
    cboControlScheme = new QComboBox(fraMISC);
    cboControlScheme->setFont(plainFont());
    // A letter can be typed while the extra items are unlocked.
    cboControlScheme->setEditable(true);
    cboControlScheme->setInsertPolicy(QComboBox::NoInsert);
    cboControlScheme->setEditText(QStringLiteral("A"));
    cboControlScheme->setGeometry(Look::rect(360, 960, 2650, 340));
    label(QStringLiteral("Gain1"), fraMISC, Look::rect(4680, 360, 700, 375));
    txtGain1 = entry(QStringLiteral("0.5"), fraMISC, Look::rect(5400, 360, 975, 375));
    lblGain1Range =
        rangeHint(QStringLiteral("[0 - 10]"), fraMISC, Look::rect(6960, 360, 1500, 375), Look::Blue);
    label(QStringLiteral("Gain2"), fraMISC, Look::rect(4680, 840, 700, 375));
    txtGain2 = entry(QStringLiteral("0.01"), fraMISC, Look::rect(5400, 840, 975, 375));
    lblGain2Range =
        rangeHint(QStringLiteral("[0 - 10]"), fraMISC, Look::rect(6960, 840, 1500, 375), Look::Blue);
    label(QStringLiteral("Flood Control SH"), fraMISC, Look::rect(3600, 1320, 1780, 375));
    txtFloodCtrlSH = entry(QStringLiteral("0"), fraMISC, Look::rect(5400, 1320, 975, 375));
    // Element 4 is the only lblC_F caption built here; ApplyUnits rewrites it for the chosen
    // units.
    lblC_F[4] = label(QStringLiteral("\u00B0C"), fraMISC, Look::rect(6480, 1440, 450, 300));
    lblFloodCtrlRange =
        rangeHint(QStringLiteral("[-10 - 10]"), fraMISC, Look::rect(6960, 1320, 1500, 375), Look::Blue);
    label(QStringLiteral("Sensitivity"), fraMISC, Look::rect(4320, 1800, 1060, 375));
    txtSensitivity = entry(QStringLiteral("10"), fraMISC, Look::rect(5400, 1800, 975, 375));
    lblSensitivityRange =
        rangeHint(QStringLiteral("[1 - 100]"), fraMISC, Look::rect(6960, 1800, 1500, 375), Look::Blue);

    fraCleanCycle = frame(QStringLiteral("Clean Cycle"), Frame1, Look::rect(720, 2760, 8770, 1935));
    Frame3 = frame(QStringLiteral("Passive"), fraCleanCycle, Look::rect(480, 240, 1815, 1575));
    OptPassiveCC[0] = option(QStringLiteral("On"), Frame3, Look::rect(360, 360, 1200, 375));
    OptPassiveCC[1] = option(QStringLiteral("Off"), Frame3, Look::rect(360, 1080, 1200, 375));
    OptPassiveCC[0]->setChecked(true);
    Frame4 = frame(QStringLiteral("Active"), fraCleanCycle, Look::rect(2880, 240, 5530, 1575));
    OptCleanCycle[0] =
        option(QStringLiteral("Micro Valve + Spool"), Frame4, Look::rect(2280, 360, 3000, 375));
    OptCleanCycle[1] = option(QStringLiteral("Micro Valve"), Frame4, Look::rect(240, 360, 1900, 375));
    OptCleanCycle[2] = option(QStringLiteral("Off"), Frame4, Look::rect(240, 1080, 1900, 375));
    OptCleanCycle[kMicroValveOption]->setChecked(true);
    lblDuration_adv = label(QStringLiteral("Interval"), Frame4, Look::rect(960, 720, 840, 345));
    txtCCInterval = entry(QStringLiteral("30"), Frame4, Look::rect(1800, 720, 615, 345));
    lblCleanMins = label(QStringLiteral("min"), Frame4, Look::rect(2520, 720, 600, 345));
    lblCCIntervalRange =
        rangeHint(QStringLiteral("[1-120]"), Frame4, Look::rect(3240, 720, 1200, 345), Look::Blue);

    lblManufacturingTests =
        button(QStringLiteral("Diagnostics"), Frame1, Look::rect(720, 5280, 2055, 375), boldFont(8.5));

    frmMoreAdvancedItems =
        frame(QStringLiteral("Additional Control Parameters"), Frame1, Look::rect(3600, 4800, 5890, 1450));
    label(QStringLiteral("PWM Toggle"), frmMoreAdvancedItems, Look::rect(360, 480, 2200, 375));
    optPWMToggle[0] = option(QStringLiteral("On"), frmMoreAdvancedItems, Look::rect(2640, 480, 1200, 375));
    optPWMToggle[1] = option(QStringLiteral("Off"), frmMoreAdvancedItems, Look::rect(4440, 480, 1200, 375));
    optPWMToggle[1]->setChecked(true);
    label(QStringLiteral("Flood Control ROC"), frmMoreAdvancedItems, Look::rect(360, 960, 2100, 375));
    txtFloodRoC = entry(QStringLiteral("1"), frmMoreAdvancedItems, Look::rect(2520, 960, 975, 375));
    label(QStringLiteral("% /sec"), frmMoreAdvancedItems, Look::rect(3720, 960, 800, 375));
    lblFloodRoCRange = rangeHint(QStringLiteral("[0 - 10]"), frmMoreAdvancedItems,
                                 Look::rect(4560, 960, 1200, 375), Look::Blue);
    // The extras stay hidden until Diagnostics unlocks them, and they are then included in the
    // check and the writes.
    frmMoreAdvancedItems->hide();

    lblAdvSettingSet = button(QStringLiteral("Set"), Frame1, Look::rect(2400, 6600, 1700, 435));
    lblMISCExit = button(QStringLiteral("Exit"), Frame1, Look::rect(6000, 6600, 1700, 435));

    bind({&timer_batchADV,
          lblAdvSettingSet,
          txtFloodCtrlSH,
          {lblGain1Range, lblGain2Range, lblSensitivityRange, lblFloodCtrlRange, lblCCIntervalRange,
           lblFloodRoCRange}});
    connect(lblAdvSettingSet, &QPushButton::clicked, this, &frmBatchAdv::lblAdvSettingSet_Click);
    connect(lblManufacturingTests, &QPushButton::clicked, this, &frmBatchAdv::lblManufacturingTests_Click);
    // i is captured by value, so each option reports its own index.
    for (int i = 0; i < 3; ++i)
        connect(OptCleanCycle[i], &QRadioButton::clicked, this, [this, i] { OptCleanCycle_Click(i); });
    connect(lblMISCExit, &QPushButton::clicked, this, &frmBatchAdv::lblMISCExit_Click);
    connect(&timer_batchADV.timer(), &QTimer::timeout, this, &frmBatchAdv::timer_batchADV_Timer);
}

// ---- Load ----

void frmBatchAdv::Form_Load() {
    // Old pass values are dropped so that no tick can write values from an earlier Set;
    // WriteAdvancedToNode writes nothing while m_passValues is empty.
    m_pass.restart();
    m_passValues.reset();
    // The scheme list shrinks back to the single item A and stays disabled while the extras are
    // locked.
    cboControlScheme->clear();
    cboControlScheme->addItem(QStringLiteral("A"));
    cboControlScheme->setEditText(QStringLiteral("A"));
    cboControlScheme->setEnabled(false);
    // Both the units applied and the flood factor start as IMP before cboUnits_Click handles the
    // list's current choice.
    m_appliedUnitsText = Units::kIMPText;
    m_floodUnitFactor = BatchSettings::FloodUnitFactor(m_appliedUnitsText);
    cboUnits_Click();

    txtGain1->setText(Num::Format(0.5, QStringLiteral("#0.000")));
    txtGain2->setText(Num::Format(0.01, QStringLiteral("#0.000")));
    txtFloodCtrlSH->setText(QStringLiteral("0"));
    // Checks Micro Valve and shows the interval box, its caption and its min label.
    OptCleanCycle_Click(kMicroValveOption);
    cboControlScheme->setEditText(QStringLiteral("A"));
    OptPassiveCC[0]->setChecked(true);
    txtSensitivity->setEnabled(true);
    txtSensitivity->setText(QStringLiteral("10"));
    txtCCInterval->setText(QStringLiteral("30"));

    LoadNodeList();

    // Set and the pass timer both start off.
    lblAdvSettingSet->setEnabled(false);
    timer_batchADV.setEnabled(false);
    frmMoreAdvancedItems->hide();
    cboControlScheme->setEnabled(false);
}

bool frmBatchAdv::eventFilter(QObject* watched, QEvent* event) {
    // The units are only chosen from the list: a typed key would pick an item by its letter.
    if (watched == cboUnits && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // This is the same test as typesCharacter. Arrow keys carry no text, so they still move
        // through the items.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return true;
    }
    return BatchWindow::eventFilter(watched, event);
}

// ---- Units and the clean cycle ----

void frmBatchAdv::ApplyUnits(const QString& unitsText) {
    // entries() copies this factor, so both the check and the encoding of the flood SH use the
    // units applied.
    m_floodUnitFactor = BatchSettings::FloodUnitFactor(unitsText);
    lblC_F[4]->setText(BatchSettings::FloodUnitCaption(unitsText));
    lblFloodCtrlRange->setText(BatchSettings::FloodRangeHint(unitsText));
}

void frmBatchAdv::OptCleanCycle_Click(int index) {
    // An index outside 0..2 is ignored.
    if (index < 0 || index > kOffOption)
        return;
    OptCleanCycle[index]->setChecked(true);
    // Off hides the interval box with its caption and unit but leaves it enabled; any other option
    // shows the box again and enables it.
    const bool active = index != kOffOption;
    txtCCInterval->setVisible(active);
    if (active)
        txtCCInterval->setEnabled(true);
    lblCleanMins->setVisible(active);
    lblDuration_adv->setVisible(active);
}

// ---- The pass ----

bool frmBatchAdv::extrasShown() const {
    // Decides whether the PWM toggle and flood RoC are validated, encoded and written in this
    // pass.
    return !frmMoreAdvancedItems->isHidden();
}

bool frmBatchAdv::extrasUnlocked() const {
    // The button colour is the lock state: green means unlocked.
    return Look::backColour(*lblManufacturingTests) == Look::Green;
}

BatchSettings::AdvancedEntries frmBatchAdv::entries() const {
    BatchSettings::AdvancedEntries e;
    e.gain1 = txtGain1->text();
    e.gain2 = txtGain2->text();
    e.floodSH = txtFloodCtrlSH->text();
    e.floodUnitFactor = m_floodUnitFactor;
    e.sensitivity = txtSensitivity->text();
    // The first checked option wins, in the order spool, micro valve; when neither is checked the
    // mode is Off.
    e.cleanCycle = OptCleanCycle[kSpoolOption]->isChecked()        ? CleanCycleMode::MicroValveAndSpool
                   : OptCleanCycle[kMicroValveOption]->isChecked() ? CleanCycleMode::MicroValve
                                                                   : CleanCycleMode::Off;
    e.cleanInterval = txtCCInterval->text();
    // The scheme combo is editable, so this is the edit text, which may be a typed letter.
    e.controlScheme = cboControlScheme->currentText();
    e.passiveCleanOn = OptPassiveCC[0]->isChecked();
    e.pwmToggleOn = optPWMToggle[0]->isChecked();
    e.floodRoC = txtFloodRoC->text();
    return e;
}

void frmBatchAdv::lblAdvSettingSet_Click() {
    // Hints left over from an earlier click are cleared, so only this check's failures show.
    HideRangeHints();
    // The check and the values of the pass come from one reading of the controls.
    const BatchSettings::AdvancedEntries now = entries();
    const bool withExtras = extrasShown();
    // Every failing box is marked at once.
    const BatchSettings::AdvancedRangeErrors errors = BatchSettings::ValidateAdvanced(now, withExtras);
    lblGain1Range->setVisible(errors.gain1);
    lblGain2Range->setVisible(errors.gain2);
    lblFloodCtrlRange->setVisible(errors.floodSH);
    lblSensitivityRange->setVisible(errors.sensitivity);
    lblCCIntervalRange->setVisible(errors.cleanInterval);
    lblFloodRoCRange->setVisible(errors.floodRoC);
    if (HasRangeError())
        return;
    HideRangeHints();
    const std::optional<BatchSettings::AdvancedRegisters> registers =
        BatchSettings::EncodeAdvanced(now, withExtras);
    // Empty when a value does not fit its register; nothing is stored and no pass starts.
    if (!registers) {
        ReportOverflow();
        return;
    }
    // This snapshot is what every node receives; editing the boxes during the pass changes
    // nothing.
    m_passValues = PassValues{*registers, withExtras, now.gain1, now.gain2,
                              BatchSettings::ControlSchemeCacheLetter(now.controlScheme)};
    StartPass();
}

void frmBatchAdv::timer_batchADV_Timer() {
    // Each tick hands the writer a device ID; the completion callback runs once the pass is over.
    m_pass.Tick([this](qint16 deviceId) { return WriteAdvancedToNode(deviceId); },
                [this] { CompleteAdvancedBatch(); });
}

void frmBatchAdv::CompleteAdvancedBatch() {
    // The extras frame hides while the button stays green, so the extras are left out of the next
    // Set until Diagnostics is clicked twice.
    EndPass(kDoneText);
    // The button stays green: its next click locks, the one after that asks for the password.
    frmMoreAdvancedItems->hide();
    ClosePort();
}

bool frmBatchAdv::WriteAdvancedToNode(qint16 deviceId) {
    const int node = NodeAtTick(deviceId);
    // A device ID that maps to no node (0), or a pass with no values, writes nothing and counts as
    // failed.
    if (node == 0 || !m_passValues)
        return false;
    // Copied whole: whatever runs while a message box of this tick is open cannot give one node two
    // sets of values.
    const PassValues values = *m_passValues;
    const BatchSettings::AdvancedRegisters& r = values.registers;

    TakePort();
    // The cache follows the last request alone; the completion message names the node when any
    // request failed.
    bool allTaken = SMRX1.MbPresetMultipleRegs(deviceId, REG_GAIN1, static_cast<int>(r.controlBlock.size()),
                                               r.controlBlock) == 0;
    // The only pause in a node's writes comes after its first request.
    Timing::wait(kBetweenWritesMs);
    const std::array<qint16, 1> passive = {r.passiveClean};
    int result = SMRX1.MbPresetMultipleRegs(deviceId, REG_PASSIVE_CLEAN, 1, passive);
    allTaken = allTaken && result == 0;
    // The extras block starts at REG_PWM_TOGGLE and is sent only when the frame was shown at Set.
    if (values.withExtras) {
        result =
            SMRX1.MbPresetMultipleRegs(deviceId, REG_PWM_TOGGLE, static_cast<int>(r.extras.size()), r.extras);
        allTaken = allTaken && result == 0;
    }
    // result holds the last request alone. For example, with no extras a failed control block
    // followed by a passive write that succeeds still updates the cache, yet the node is returned
    // as failed.
    if (result == 0)
        StoreAdvancedCache(node, values);
    return allTaken;
}

void frmBatchAdv::StoreAdvancedCache(int node, const PassValues& values) {
    // The mode the cache holds, not one this window wrote: gains and scheme mean nothing to a sensor.
    CommunicationModule& m = mod();
    // Cache arrays are 0-based while node numbers start at 1, hence node - 1.
    if (m.deviceMode(node - 1) != kControlModeText) {
        m.gain1.set(node - 1, kNotApplicable);
        m.gain2.set(node - 1, kNotApplicable);
        m.controlScheme.set(node - 1, kNotApplicable);
        return;
    }
    m.gain1.set(node - 1, values.gain1);
    m.gain2.set(node - 1, values.gain2);
    m.controlScheme.set(node - 1, values.schemeLetter);
}

// ---- Diagnostics and Exit ----

void frmBatchAdv::lblManufacturingTests_Click() {
    // Clicking while unlocked locks again: the colour resets, the extras hide and the scheme combo
    // is disabled.
    if (extrasUnlocked()) {
        Look::setBackColour(*lblManufacturingTests, Look::SystemButtonFace);
        frmMoreAdvancedItems->hide();
        cboControlScheme->setEnabled(false);
        return;
    }
    // The port is closed before the dialog opens, and the password box is cleared each time it is
    // shown.
    ClosePort();
    frmManufacturerTest_adv& dialog = Forms::get<frmManufacturerTest_adv>();
    dialog.txtManufacturerPW->clear();
    dialog.Show();
}

void frmBatchAdv::lblMISCExit_Click() {
    // Leaving the window is handled by the base window's ExitWindow.
    ExitWindow();
}

} // namespace zelk
