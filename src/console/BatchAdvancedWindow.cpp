/*
 * Builds the batch advanced settings window and runs its pass, which writes one fixed set of
 * advanced parameters to each chosen node in turn. "Set" reads the controls once, has
 * BatchSettings validate and encode that snapshot, and keeps the registers with the typed gains in
 * m_passValues. Each timer tick then gives m_pass the per-node writer, writeAdvancedToNode, and
 * the completion step, completeAdvancedBatch; every node whose last request succeeds gets its
 * cache entry in the communication module updated. Whether the PWM toggle and flood rate of change
 * are written is fixed by m_extrasShown at "Set". m_extrasUnlocked, switched by "Diagnostics" and
 * unlockExtras, drives the button's colour and whether the scheme box is enabled.
 */
#include "console/BatchAdvancedWindow.h"

#include "console/BatchLayout.h"
#include "link/CommunicationModule.h"
#include "link/Navigation.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "platform/Timing.h"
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
// Between the first request of a node and the next.
constexpr int kBetweenWritesMs = 200;

// Handed to endPass when the pass completes.
const QString kDoneText = QStringLiteral("Advanced parameters setup done");

// Indices into activeCleanOptions in array order, not screen order: "Micro Valve" (1) sits left of
// "Micro Valve + Spool" (0).
constexpr int kSpoolOption = 0;
constexpr int kMicroValveOption = 1;
constexpr int kOffOption = 2;

} // namespace

// Lays out every control in twips and checks the defaults: passive On, active Micro Valve, PWM
// Off. The extra items stay hidden until unlockExtras shows them.
BatchAdvancedWindow::BatchAdvancedWindow() : m_passTimer(kTickMs, false, this) {
    setObjectName(QStringLiteral("frmBatchAdv"));
    setWindowTitle(windowCaption());
    setFont(plainFont());
    setClientTwips(12700, 7660);

    chooseNodesFrame = frame(QStringLiteral("Select IDs and Unit"), this, Look::rect(120, 120, 2655, 7330));
    unitsBox = unitsList(chooseNodesFrame, Look::rect(480, 360, 1695, 375));
    nodeChooser = nodeList(chooseNodesFrame, Look::rect(45, 960, 2565, 5240));
    okButton = button(QStringLiteral("Ok"), chooseNodesFrame, Look::rect(840, 6480, 975, 435));

    settingsPageFrame = frame(QStringLiteral("Advanced Settings"), this, Look::rect(2880, 120, 9735, 7330));

    controlFrame =
        frame(QStringLiteral("Control Configuration"), settingsPageFrame, Look::rect(720, 240, 8770, 2415));
    label(QStringLiteral("Control Scheme"), controlFrame, Look::rect(360, 600, 2650, 340));
    controlSchemeBox = new QComboBox(controlFrame);
    controlSchemeBox->setFont(plainFont());
    // A letter can be typed while the extra items are unlocked.
    controlSchemeBox->setEditable(true);
    // NoInsert keeps a typed letter out of the list; only the edit text changes.
    controlSchemeBox->setInsertPolicy(QComboBox::NoInsert);
    controlSchemeBox->setEditText(QStringLiteral("A"));
    controlSchemeBox->setGeometry(Look::rect(360, 960, 2650, 340));
    label(QStringLiteral("Gain1"), controlFrame, Look::rect(4680, 360, 700, 375));
    gain1Entry = entry(QStringLiteral("0.5"), controlFrame, Look::rect(5400, 360, 975, 375));
    gain1RangeLabel =
        rangeHint(QStringLiteral("[0 - 10]"), controlFrame, Look::rect(6960, 360, 1500, 375), Look::Blue);
    label(QStringLiteral("Gain2"), controlFrame, Look::rect(4680, 840, 700, 375));
    gain2Entry = entry(QStringLiteral("0.01"), controlFrame, Look::rect(5400, 840, 975, 375));
    gain2RangeLabel =
        rangeHint(QStringLiteral("[0 - 10]"), controlFrame, Look::rect(6960, 840, 1500, 375), Look::Blue);
    label(QStringLiteral("Flood Control SH"), controlFrame, Look::rect(3600, 1320, 1780, 375));
    floodSuperheatEntry = entry(QStringLiteral("0"), controlFrame, Look::rect(5400, 1320, 975, 375));
    // Only slot 4 of unitLabels is used; applyUnits changes its caption with the units.
    unitLabels[4] = label(QStringLiteral("\u00B0C"), controlFrame, Look::rect(6480, 1440, 450, 300));
    floodSuperheatRangeLabel =
        rangeHint(QStringLiteral("[-10 - 10]"), controlFrame, Look::rect(6960, 1320, 1500, 375), Look::Blue);
    label(QStringLiteral("Sensitivity"), controlFrame, Look::rect(4320, 1800, 1060, 375));
    sensitivityEntry = entry(QStringLiteral("10"), controlFrame, Look::rect(5400, 1800, 975, 375));
    sensitivityRangeLabel =
        rangeHint(QStringLiteral("[1 - 100]"), controlFrame, Look::rect(6960, 1800, 1500, 375), Look::Blue);

    cleanCycleFrame =
        frame(QStringLiteral("Clean Cycle"), settingsPageFrame, Look::rect(720, 2760, 8770, 1935));
    passiveCleanFrame = frame(QStringLiteral("Passive"), cleanCycleFrame, Look::rect(480, 240, 1815, 1575));
    passiveCleanOptions[0] = option(QStringLiteral("On"), passiveCleanFrame, Look::rect(360, 360, 1200, 375));
    passiveCleanOptions[1] =
        option(QStringLiteral("Off"), passiveCleanFrame, Look::rect(360, 1080, 1200, 375));
    passiveCleanOptions[0]->setChecked(true);
    activeCleanFrame = frame(QStringLiteral("Active"), cleanCycleFrame, Look::rect(2880, 240, 5530, 1575));
    activeCleanOptions[0] =
        option(QStringLiteral("Micro Valve + Spool"), activeCleanFrame, Look::rect(2280, 360, 3000, 375));
    activeCleanOptions[1] =
        option(QStringLiteral("Micro Valve"), activeCleanFrame, Look::rect(240, 360, 1900, 375));
    activeCleanOptions[2] = option(QStringLiteral("Off"), activeCleanFrame, Look::rect(240, 1080, 1900, 375));
    // Micro Valve is the default active choice; onLoad selects it again through
    // onActiveCleanClicked so the interval controls show.
    activeCleanOptions[kMicroValveOption]->setChecked(true);
    intervalCaption = label(QStringLiteral("Interval"), activeCleanFrame, Look::rect(960, 720, 840, 345));
    intervalEntry = entry(QStringLiteral("30"), activeCleanFrame, Look::rect(1800, 720, 615, 345));
    intervalUnitLabel = label(QStringLiteral("min"), activeCleanFrame, Look::rect(2520, 720, 600, 345));
    intervalRangeLabel =
        rangeHint(QStringLiteral("[1-120]"), activeCleanFrame, Look::rect(3240, 720, 1200, 345), Look::Blue);

    diagnosticsButton = button(QStringLiteral("Diagnostics"), settingsPageFrame,
                               Look::rect(720, 5280, 2055, 375), boldFont(8.5));

    extrasFrame = frame(QStringLiteral("Additional Control Parameters"), settingsPageFrame,
                        Look::rect(3600, 4800, 5890, 1450));
    label(QStringLiteral("PWM Toggle"), extrasFrame, Look::rect(360, 480, 2200, 375));
    pwmToggleOptions[0] = option(QStringLiteral("On"), extrasFrame, Look::rect(2640, 480, 1200, 375));
    pwmToggleOptions[1] = option(QStringLiteral("Off"), extrasFrame, Look::rect(4440, 480, 1200, 375));
    pwmToggleOptions[1]->setChecked(true);
    label(QStringLiteral("Flood Control ROC"), extrasFrame, Look::rect(360, 960, 2100, 375));
    floodRateEntry = entry(QStringLiteral("1"), extrasFrame, Look::rect(2520, 960, 975, 375));
    label(QStringLiteral("% /sec"), extrasFrame, Look::rect(3720, 960, 800, 375));
    floodRateRangeLabel =
        rangeHint(QStringLiteral("[0 - 10]"), extrasFrame, Look::rect(4560, 960, 1200, 375), Look::Blue);
    // Hidden from the start to match m_extrasShown being false; only showExtras(true), called from
    // unlockExtras, brings the frame up.
    extrasFrame->hide();

    advancedSetButton = button(QStringLiteral("Set"), settingsPageFrame, Look::rect(2400, 6600, 1700, 435));
    advancedExitButton = button(QStringLiteral("Exit"), settingsPageFrame, Look::rect(6000, 6600, 1700, 435));

    // Gives the shared batch logic the pass timer, "Set", the flood superheat entry and the six
    // range hints this page can show.
    bind({&m_passTimer,
          advancedSetButton,
          floodSuperheatEntry,
          {gain1RangeLabel, gain2RangeLabel, sensitivityRangeLabel, floodSuperheatRangeLabel,
           intervalRangeLabel, floodRateRangeLabel}});
    connect(advancedSetButton, &QPushButton::clicked, this, &BatchAdvancedWindow::onAdvancedSetClicked);
    connect(diagnosticsButton, &QPushButton::clicked, this, &BatchAdvancedWindow::onDiagnosticsClicked);
    // Each option passes its own index, so the handler sees kSpoolOption, kMicroValveOption or
    // kOffOption.
    for (int i = 0; i < 3; ++i)
        connect(activeCleanOptions[i], &QRadioButton::clicked, this, [this, i] { onActiveCleanClicked(i); });
    connect(advancedExitButton, &QPushButton::clicked, this, &BatchAdvancedWindow::onAdvancedExitClicked);
    connect(&m_passTimer.timer(), &QTimer::timeout, this, &BatchAdvancedWindow::onPassTick);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(chooseNodesFrame, "frmChooseNodes");
    nameControl(unitsBox, "cboUnits");
    nameControl(nodeChooser, "cboNodesList");
    nameControl(okButton, "cmdSelectNodesOK");
    nameControl(settingsPageFrame, "Frame1");
    nameControl(controlFrame, "fraMISC");
    nameControl(controlSchemeBox, "cboControlScheme");
    nameControl(gain1Entry, "txtGain1");
    nameControl(gain1RangeLabel, "lblGain1Range");
    nameControl(gain2Entry, "txtGain2");
    nameControl(gain2RangeLabel, "lblGain2Range");
    nameControl(floodSuperheatEntry, "txtFloodCtrlSH");
    nameControl(unitLabels, "lblC_F");
    nameControl(floodSuperheatRangeLabel, "lblFloodCtrlRange");
    nameControl(sensitivityEntry, "txtSensitivity");
    nameControl(sensitivityRangeLabel, "lblSensitivityRange");
    nameControl(cleanCycleFrame, "fraCleanCycle");
    nameControl(passiveCleanFrame, "Frame3");
    nameControl(passiveCleanOptions, "OptPassiveCC");
    nameControl(activeCleanFrame, "Frame4");
    nameControl(activeCleanOptions, "OptCleanCycle");
    nameControl(intervalCaption, "lblDuration_adv");
    nameControl(intervalEntry, "txtCCInterval");
    nameControl(intervalUnitLabel, "lblCleanMins");
    nameControl(intervalRangeLabel, "lblCCIntervalRange");
    nameControl(diagnosticsButton, "lblManufacturingTests");
    nameControl(extrasFrame, "frmMoreAdvancedItems");
    nameControl(pwmToggleOptions, "optPWMToggle");
    nameControl(floodRateEntry, "txtFloodRoC");
    nameControl(floodRateRangeLabel, "lblFloodRoCRange");
    nameControl(advancedSetButton, "lblAdvSettingSet");
    nameControl(advancedExitButton, "lblMISCExit");
    nameControl(&m_passTimer.timer(), "timer_batchADV");
}

// ---- Load ----

void BatchAdvancedWindow::onLoad() {
    // With m_passValues empty, writeAdvancedToNode refuses every node until the next "Set" fixes
    // new values.
    m_pass.restart();
    m_passValues.reset();
    // The list holds only "A"; any other letter must be typed, which needs the box enabled by
    // unlockExtras.
    controlSchemeBox->clear();
    controlSchemeBox->addItem(QStringLiteral("A"));
    controlSchemeBox->setEditText(QStringLiteral("A"));
    controlSchemeBox->setEnabled(false);
    // The applied units start as the imperial text, and the flood factor is derived from them
    // before onUnitsChosen runs.
    m_appliedUnitsText = Units::kIMPText;
    m_floodUnitFactor = BatchSettings::floodUnitFactor(m_appliedUnitsText);
    onUnitsChosen();

    // The gains are shown with three decimal places.
    gain1Entry->setText(Num::format(0.5, QStringLiteral("#0.000")));
    gain2Entry->setText(Num::format(0.01, QStringLiteral("#0.000")));
    floodSuperheatEntry->setText(QStringLiteral("0"));
    // Going through the handler rather than setChecked also shows the interval caption, entry and
    // unit again if "Off" was last chosen.
    onActiveCleanClicked(kMicroValveOption);
    controlSchemeBox->setEditText(QStringLiteral("A"));
    passiveCleanOptions[0]->setChecked(true);
    sensitivityEntry->setEnabled(true);
    sensitivityEntry->setText(QStringLiteral("10"));
    intervalEntry->setText(QStringLiteral("30"));

    loadNodeList();

    // After a load, "Set" waits for the node list's "Ok", the timer is off, the extra items are
    // hidden and the scheme box is locked.
    advancedSetButton->setEnabled(false);
    m_passTimer.setEnabled(false);
    showExtras(false);
    controlSchemeBox->setEnabled(false);
}

// Disabled on every showing from the hub, so a pass always needs a fresh "Ok" on the node list.
void BatchAdvancedWindow::showFromHub() {
    advancedSetButton->setEnabled(false);
    show();
}

// ---- Units and the clean cycle ----

void BatchAdvancedWindow::applyUnits(const QString& unitsText) {
    m_floodUnitFactor = BatchSettings::floodUnitFactor(unitsText);
    unitLabels[4]->setText(BatchSettings::floodUnitCaption(unitsText));
    floodSuperheatRangeLabel->setText(BatchSettings::floodRangeHint(unitsText));
}

void BatchAdvancedWindow::onActiveCleanClicked(int index) {
    // An index outside 0..2 is ignored, leaving the checked option and the interval controls as
    // they were.
    if (index < 0 || index > kOffOption)
        return;
    activeCleanOptions[index]->setChecked(true);
    const bool active = index != kOffOption;
    intervalEntry->setVisible(active);
    // The entry is enabled when it shows but is not disabled when it hides.
    if (active)
        intervalEntry->setEnabled(true);
    intervalUnitLabel->setVisible(active);
    intervalCaption->setVisible(active);
}

// ---- The pass ----

void BatchAdvancedWindow::showExtras(bool shown) {
    // "Set" reads m_extrasShown, not the frame's visibility, so both change together here.
    extrasFrame->setVisible(shown);
    m_extrasShown = shown;
}

// Takes the texts unchecked; the flood entry stays in display units and carries m_floodUnitFactor
// so BatchSettings can convert it.
BatchSettings::AdvancedEntries BatchAdvancedWindow::entries() const {
    BatchSettings::AdvancedEntries e;
    e.gain1 = gain1Entry->text();
    e.gain2 = gain2Entry->text();
    e.floodSH = floodSuperheatEntry->text();
    e.floodUnitFactor = m_floodUnitFactor;
    e.sensitivity = sensitivityEntry->text();
    // Tested in order 0, then 1; anything else counts as Off, including no option checked.
    e.cleanCycle = activeCleanOptions[kSpoolOption]->isChecked()        ? CleanCycleMode::MicroValveAndSpool
                   : activeCleanOptions[kMicroValveOption]->isChecked() ? CleanCycleMode::MicroValve
                                                                        : CleanCycleMode::Off;
    e.cleanInterval = intervalEntry->text();
    e.controlScheme = controlSchemeBox->currentText();
    e.passiveCleanOn = passiveCleanOptions[0]->isChecked();
    e.pwmToggleOn = pwmToggleOptions[0]->isChecked();
    e.floodRoC = floodRateEntry->text();
    return e;
}

void BatchAdvancedWindow::onAdvancedSetClicked() {
    // Clears the hints of an earlier refused "Set" before the new check.
    hideRangeHints();
    // The check and the values of the pass come from one reading of the controls.
    const BatchSettings::AdvancedEntries now = entries();
    // The choice of the extra items is fixed here for the whole pass; showing or hiding them later
    // affects only the next "Set".
    const bool withExtras = m_extrasShown;
    // Every failing box is marked at once.
    const BatchSettings::AdvancedRangeErrors errors = BatchSettings::validateAdvanced(now, withExtras);
    // Each hint follows its own error, so a box corrected since the last "Set" loses its hint
    // while others stay marked.
    gain1RangeLabel->setVisible(errors.gain1);
    gain2RangeLabel->setVisible(errors.gain2);
    floodSuperheatRangeLabel->setVisible(errors.floodSH);
    sensitivityRangeLabel->setVisible(errors.sensitivity);
    intervalRangeLabel->setVisible(errors.cleanInterval);
    floodRateRangeLabel->setVisible(errors.floodRoC);
    if (errors.any())
        return;
    hideRangeHints();
    // Encoding works from the same snapshot as the check; with no result, reportOverflow runs, no
    // pass starts and m_passValues keeps its old value.
    const std::optional<BatchSettings::AdvancedRegisters> registers =
        BatchSettings::encodeAdvanced(now, withExtras);
    if (!registers) {
        reportOverflow();
        return;
    }
    // The gain texts travel with the registers so the cache can keep them as typed.
    m_passValues = PassValues{*registers, withExtras, now.gain1, now.gain2};
    startPass();
}

void BatchAdvancedWindow::onPassTick() {
    // Each tick hands m_pass the per-node writer and the completion step; m_pass chooses which one
    // runs.
    m_pass.tick([this](qint16 deviceId) { return writeAdvancedToNode(deviceId); },
                [this] { completeAdvancedBatch(); });
}

void BatchAdvancedWindow::completeAdvancedBatch() {
    endPass(kDoneText);
    // The button stays green: its next click locks, the one after that asks for the password.
    showExtras(false);
    closePort();
}

bool BatchAdvancedWindow::writeAdvancedToNode(qint16 deviceId) {
    // A node number of 0, or no values from a "Set", means nothing is sent and the node counts as
    // failed.
    const int node = nodeAtTick(deviceId);
    if (node == 0 || !m_passValues)
        return false;
    // Copied whole: whatever runs while a message box of this tick is open cannot give one node two
    // sets of values.
    const PassValues values = *m_passValues;
    const BatchSettings::AdvancedRegisters& r = values.registers;

    // Up to three requests: the control block from REG_GAIN1, the passive clean register alone,
    // then the extras block from REG_PWM_TOGGLE when the pass includes them.
    takePort();
    // The cache follows the last request alone; the completion message names the node when any
    // request failed.
    bool allTaken =
        master.writeMultipleRegisters(deviceId, REG_GAIN1, static_cast<int>(r.controlBlock.size()),
                                      r.controlBlock) == ModbusMaster::NoError;
    // Only the first and second requests are separated by this wait.
    Timing::wait(kBetweenWritesMs);
    const std::array<qint16, 1> passive = {r.passiveClean};
    ModbusMaster::Result result = master.writeMultipleRegisters(deviceId, REG_PASSIVE_CLEAN, 1, passive);
    // allTaken turns false at the first failure and stays false, while result holds only the
    // latest request's outcome.
    allTaken = allTaken && result == ModbusMaster::NoError;
    if (values.withExtras) {
        result = master.writeMultipleRegisters(deviceId, REG_PWM_TOGGLE, static_cast<int>(r.extras.size()),
                                               r.extras);
        allTaken = allTaken && result == ModbusMaster::NoError;
    }
    // Example: the control block fails, the passive write succeeds and extras are off; result is
    // NoError, so the cache takes the gains and scheme, yet the node reports false.
    if (result == ModbusMaster::NoError)
        storeAdvancedCache(node, values);
    return allTaken;
}

void BatchAdvancedWindow::storeAdvancedCache(int node, const PassValues& values) {
    // The mode the cache holds, not one this window wrote: gains and scheme mean nothing to a sensor.
    CommunicationModule& m = mod();
    // Read before nodeForUpdate, so the check uses the mode the cache already held.
    const bool controller = isController(m.node(NodeNumber(node)).mode);
    NodeEntry& entry = m.nodeForUpdate(NodeNumber(node));
    // A node not cached as a controller gets its gains and scheme marked not applicable, whatever
    // was written to it.
    if (!controller) {
        entry.gain1 = SettingNumber::notApplicable();
        entry.gain2 = SettingNumber::notApplicable();
        entry.controlScheme = SchemeSetting::NotApplicable;
        return;
    }
    const std::array<qint16, 6>& block = values.registers.controlBlock;
    // Each gain keeps its typed text along with its register word; the scheme is decoded from the
    // fifth word of the control block.
    entry.gain1 = SettingNumber::ofEntry(values.gain1, block[0]);
    entry.gain2 = SettingNumber::ofEntry(values.gain2, block[1]);
    entry.controlScheme = schemeOfRegister(block[4]);
}

// ---- Diagnostics and Exit ----

void BatchAdvancedWindow::onDiagnosticsClicked() {
    // A green button locks: colour back to the system face, extras hidden, scheme box disabled.
    // Otherwise the port is released and the access dialog is shown.
    if (m_extrasUnlocked) {
        Look::setBackColour(*diagnosticsButton, Look::SystemButtonFace);
        m_extrasUnlocked = false;
        showExtras(false);
        controlSchemeBox->setEnabled(false);
        return;
    }
    closePort();
    navigation().showBatchExtrasAccess();
}

void BatchAdvancedWindow::unlockExtras() {
    // Shows the items and enables the scheme box; m_extrasUnlocked keeps "Diagnostics" green even
    // after a pass hides the items.
    showExtras(true);
    controlSchemeBox->setEnabled(true);
    Look::setBackColour(*diagnosticsButton, Look::Green);
    m_extrasUnlocked = true;
}

void BatchAdvancedWindow::onAdvancedExitClicked() {
    // Leaves through the shared batch window's exit.
    exitWindow();
}

} // namespace zelk
