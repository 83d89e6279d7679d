// The Advanced Settings page of the console: its controls, its read, its "Set" and "Exit", the clean
// cycle choice and the interval box's keys.

#include "console/AdvancedSettingsPage.h"

#include "console/BatchPass.h"
#include "console/CaptionOnBorderFrame.h"
#include "console/SettingsPageHost.h"
#include "console/SystemConfigValues.h"
#include "console/TypedCharacterFilter.h"
#include "link/CommunicationModule.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/ModbusMaster.h"
#include "platform/Numbers.h"
#include "platform/PlacedControls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zelk {

namespace {

// The page that "Exit" and a successful write both return to.
constexpr int kStatusPage = SettingsPageHost::kStatusPage;
// Pause after the read request. It is taken whether the read worked or not, before the page acts
// on the result.
constexpr int kAfterReadWaitMs = 500;
// Pause before, between and after the two block writes.
constexpr int kWriteWaitMs = 200;
// Character code that onIntervalKeyPress turns into 0, so the interval box never takes a decimal
// point.
constexpr int kPointKey = 46;

using PlacedControls::label;
using PlacedControls::rangeHint;

} // namespace

// Takes the texts straight from the boxes, unchecked. The clean cycle is the first of options 0
// and 1 that is checked, otherwise Off; with Off the interval text is still carried, but validate
// and encode ignore it.
AdvancedSettings::Entries AdvancedSettingsPage::entries() const {
    AdvancedSettings::Entries e;
    e.gain1 = gain1Entry->text();
    e.gain2 = gain2Entry->text();
    e.floodSH = floodSuperheatEntry->text();
    e.sensitivity = sensitivityEntry->text();
    e.interval = intervalEntry->text();
    e.floodRoC = floodRateEntry->text();
    e.scheme = controlSchemeBox->currentText();
    if (activeCleanOptions[0]->isChecked())
        e.cleanCycle = CleanCycleMode::MicroValveAndSpool;
    else if (activeCleanOptions[1]->isChecked())
        e.cleanCycle = CleanCycleMode::MicroValve;
    else
        e.cleanCycle = CleanCycleMode::Off;
    // True only with option 0 ("On") checked.
    e.passiveOn = passiveCleanOptions[0]->isChecked();
    // The toggle and the rate of change are written from their controls also while they are hidden.
    e.pwmToggleOn = pwmToggleOptions[0]->isChecked();
    // isHidden reads the frame's own hidden flag, not whether it is on screen. It therefore gives
    // whatever setExtrasShown last set, hidden from construction, even while another page is
    // shown.
    e.extrasShown = !extrasFrame->isHidden();
    return e;
}

using namespace AdvancedSettings;

AdvancedSettingsPage::AdvancedSettingsPage(SettingsPageHost& host) : m_host(host) {
    controlFrame = new CaptionOnBorderFrame(QStringLiteral("Control Configuration"), this);
    controlFrame->setGeometry(Look::rect(720, 240, 8770, 2415));
    controlSchemeCaption =
        label(QStringLiteral("Control Scheme"), controlFrame, Look::rect(360, 600, 2650, 300));
    controlSchemeBox = new QComboBox(controlFrame);
    controlSchemeBox->setEditable(true);
    controlSchemeBox->setEditText(QStringLiteral("A"));
    controlSchemeBox->setGeometry(Look::rect(360, 960, 2650, 340));
    gain1Caption = label(QStringLiteral("Gain1"), controlFrame, Look::rect(4680, 420, 700, 300));
    gain1Entry = new QLineEdit(QStringLiteral("1.00"), controlFrame);
    gain1Entry->setGeometry(Look::rect(5400, 360, 975, 375));
    gain1RangeLabel = rangeHint(QStringLiteral("[0 - 10]"), controlFrame, Look::rect(6960, 420, 1500, 300));
    gain2Caption = label(QStringLiteral("Gain2"), controlFrame, Look::rect(4680, 900, 700, 300));
    gain2Entry = new QLineEdit(QStringLiteral("0.05"), controlFrame);
    gain2Entry->setGeometry(Look::rect(5400, 840, 975, 375));
    gain2RangeLabel = rangeHint(QStringLiteral("[0 - 10]"), controlFrame, Look::rect(6960, 900, 1500, 300));
    floodSuperheatCaption =
        label(QStringLiteral("Flood Control SH"), controlFrame, Look::rect(3600, 1380, 1750, 300));
    floodSuperheatEntry = new QLineEdit(QStringLiteral("3"), controlFrame);
    floodSuperheatEntry->setGeometry(Look::rect(5400, 1320, 975, 375));
    floodSuperheatUnitLabel = label(QString(), controlFrame, Look::rect(6480, 1380, 400, 300));
    floodSuperheatRangeLabel =
        rangeHint(QStringLiteral("[-10 - 10]"), controlFrame, Look::rect(6960, 1380, 1500, 300));
    sensitivityCaption =
        label(QStringLiteral("Sensitivity"), controlFrame, Look::rect(4320, 1860, 1050, 300));
    sensitivityEntry = new QLineEdit(QStringLiteral("1"), controlFrame);
    sensitivityEntry->setGeometry(Look::rect(5400, 1800, 975, 375));
    sensitivityRangeLabel =
        rangeHint(QStringLiteral("[1 - 100]"), controlFrame, Look::rect(6960, 1860, 1500, 300));

    cleanCycleFrame = new CaptionOnBorderFrame(QStringLiteral("Clean Cycle"), this);
    cleanCycleFrame->setGeometry(Look::rect(720, 2760, 8770, 1935));
    passiveCleanFrame = new CaptionOnBorderFrame(QStringLiteral("Passive"), cleanCycleFrame);
    passiveCleanFrame->setGeometry(Look::rect(480, 240, 1815, 1575));
    passiveCleanOptions[0] = new QRadioButton(QStringLiteral("On"), passiveCleanFrame);
    passiveCleanOptions[0]->setGeometry(Look::rect(360, 360, 1200, 300));
    passiveCleanOptions[1] = new QRadioButton(QStringLiteral("Off"), passiveCleanFrame);
    passiveCleanOptions[1]->setGeometry(Look::rect(360, 1080, 1200, 300));
    passiveCleanOptions[0]->setChecked(true);
    activeCleanFrame = new CaptionOnBorderFrame(QStringLiteral("Active"), cleanCycleFrame);
    activeCleanFrame->setGeometry(Look::rect(2880, 240, 5530, 1575));
    activeCleanOptions[0] = new QRadioButton(QStringLiteral("Micro Valve + Spool"), activeCleanFrame);
    activeCleanOptions[0]->setGeometry(Look::rect(2280, 360, 3000, 300));
    activeCleanOptions[1] = new QRadioButton(QStringLiteral("Micro Valve"), activeCleanFrame);
    activeCleanOptions[1]->setGeometry(Look::rect(240, 360, 1900, 300));
    activeCleanOptions[2] = new QRadioButton(QStringLiteral("Off"), activeCleanFrame);
    activeCleanOptions[2]->setGeometry(Look::rect(240, 1080, 1500, 300));
    // Checked before the toggled connection below exists, so the handler does not run for this
    // default and the interval box starts shown.
    activeCleanOptions[1]->setChecked(true);
    intervalCaption = label(QStringLiteral("Interval"), activeCleanFrame, Look::rect(960, 750, 800, 300));
    intervalEntry = new QLineEdit(QStringLiteral("30"), activeCleanFrame);
    intervalEntry->setGeometry(Look::rect(1800, 720, 615, 345));
    intervalUnitLabel = label(QStringLiteral("min"), activeCleanFrame, Look::rect(2520, 750, 600, 300));
    intervalRangeLabel =
        rangeHint(QStringLiteral("[1-120]"), activeCleanFrame, Look::rect(3240, 750, 1200, 300));

    extrasFrame = new CaptionOnBorderFrame(QStringLiteral("Additional Control Parameters"), this);
    extrasFrame->setGeometry(Look::rect(3600, 4800, 5890, 1450));
    pwmToggleCaption = label(QStringLiteral("PWM Toggle"), extrasFrame, Look::rect(360, 480, 2000, 300));
    pwmToggleOptions[0] = new QRadioButton(QStringLiteral("On"), extrasFrame);
    pwmToggleOptions[0]->setGeometry(Look::rect(2640, 480, 1200, 300));
    pwmToggleOptions[1] = new QRadioButton(QStringLiteral("Off"), extrasFrame);
    pwmToggleOptions[1]->setGeometry(Look::rect(4440, 480, 1200, 300));
    pwmToggleOptions[0]->setChecked(true);
    floodRateCaption =
        label(QStringLiteral("Flood Control ROC"), extrasFrame, Look::rect(360, 1000, 2100, 300));
    floodRateEntry = new QLineEdit(QStringLiteral("1"), extrasFrame);
    floodRateEntry->setGeometry(Look::rect(2520, 960, 975, 375));
    floodRateUnitLabel = label(QStringLiteral("% /sec"), extrasFrame, Look::rect(3720, 1000, 800, 300));
    floodRateRangeLabel =
        rangeHint(QStringLiteral("[0 - 10]"), extrasFrame, Look::rect(4560, 1000, 1200, 300));
    // Hidden until setExtrasShown(true); while hidden, validate skips the rate of change.
    extrasFrame->hide();

    advancedSetButton = PlacedControls::button(QStringLiteral("Set"), this, Look::rect(720, 4920, 2400, 435));
    advancedExitButton =
        PlacedControls::button(QStringLiteral("Exit"), this, Look::rect(720, 5520, 2400, 435));

    // A clean cycle option runs its handler whenever it becomes selected, by the operator or by the
    // read.
    for (int i = 0; i < static_cast<int>(activeCleanOptions.size()); ++i) {
        // i is captured by value, so each option calls the handler with its own index from 0 to 2.
        connect(activeCleanOptions[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    // toggled fires for the option losing the check as well as for the one gaining
                    // it; only the gaining one runs the handler.
                    if (on)
                        onActiveCleanClicked(i);
                });
    }
    // The filter has the interval box as parent and goes with it. It hands each typed character
    // code to onIntervalKeyPress, which may set the code to 0 to drop it.
    intervalEntry->installEventFilter(new TypedCharacterFilter(
        [this](int& characterCode) { onIntervalKeyPress(characterCode); }, intervalEntry));
    connect(advancedSetButton, &QPushButton::clicked, this, &AdvancedSettingsPage::onSetClicked);
    connect(advancedExitButton, &QPushButton::clicked, this, &AdvancedSettingsPage::onExitClicked);

    // The stable names tests and tools find the controls by. The unit caption is an item of a
    // control array whose other items sit on the other pages.
    nameControl(controlFrame, "fraMISC");
    nameControl(controlSchemeCaption, "Label17");
    nameControl(controlSchemeBox, "cboControlScheme");
    nameControl(gain1Caption, "lblDuration");
    nameControl(gain1Entry, "txtGain1");
    nameControl(gain1RangeLabel, "lblGain1Range");
    nameControl(gain2Caption, "lblMISCGain");
    nameControl(gain2Entry, "txtGain2");
    nameControl(gain2RangeLabel, "lblGain2Range");
    nameControl(floodSuperheatCaption, "Label24");
    nameControl(floodSuperheatEntry, "txtFloodCtrlSH");
    nameControl(floodSuperheatUnitLabel, "lblC_F(4)");
    nameControl(floodSuperheatRangeLabel, "lblFloodCtrlRange");
    nameControl(sensitivityCaption, "lblMaxCommMin");
    nameControl(sensitivityEntry, "txtSensitivity");
    nameControl(sensitivityRangeLabel, "lblSensitivityRange");
    nameControl(cleanCycleFrame, "fraCleanCycle");
    nameControl(passiveCleanFrame, "Frame2");
    nameControl(passiveCleanOptions, "OptPassiveCC");
    nameControl(activeCleanFrame, "Frame3");
    nameControl(activeCleanOptions, "OptCleanCycle");
    nameControl(intervalCaption, "lblDuration_adv");
    nameControl(intervalEntry, "txtCCInterval");
    nameControl(intervalUnitLabel, "lblCleanMins");
    nameControl(intervalRangeLabel, "lblCCIntervalRange");
    nameControl(extrasFrame, "frmMoreAdvancedItems");
    nameControl(pwmToggleCaption, "Label3");
    nameControl(pwmToggleOptions, "optPWMToggle");
    nameControl(floodRateCaption, "Label19");
    nameControl(floodRateEntry, "txtFloodRoC");
    nameControl(floodRateUnitLabel, "Label21");
    nameControl(floodRateRangeLabel, "lblFloodRoCRange");
    nameControl(advancedSetButton, "lblAdvSettingSet");
    nameControl(advancedExitButton, "lblMISCExit");
}

// Leaves exactly one item, whatever items were added before.
void AdvancedSettingsPage::resetSchemeChoices() {
    controlSchemeBox->clear();
    controlSchemeBox->addItem(QStringLiteral("A"));
}

void AdvancedSettingsPage::setSchemeEditable(bool editable) {
    controlSchemeBox->setEnabled(editable);
}

// Ties the scheme box to the extras: enabled when they are shown, disabled when hidden. read later
// sets the same box from the host's extrasUnlocked.
void AdvancedSettingsPage::setExtrasShown(bool shown) {
    extrasFrame->setVisible(shown);
    controlSchemeBox->setEnabled(shown);
}

// Rewrites the flood superheat text in place, so the same superheat now shows in the newly chosen
// units.
void AdvancedSettingsPage::convertEntry(const QString& unitsText, const QString& appliedUnitsText) {
    floodSuperheatEntry->setText(
        Units::convertSuperheatEntry(floodSuperheatEntry->text(), unitsText, appliedUnitsText));
}

void AdvancedSettingsPage::showUnits(const UnitsView& units) {
    // QStringList::value gives an empty string when the list has fewer than five items, so the
    // caption then goes blank.
    floodSuperheatUnitLabel->setText(units.degreeCaptions.value(4));
    floodSuperheatRangeLabel->setText(units.floodRangeHint);
}

// m_readDeviceId is cleared first and set only as the last step. Any early return, for no node or
// a failed read, leaves "Set" refusing until a later read of the selected node succeeds.
void AdvancedSettingsPage::read(int deviceId) {
    const int node = mod().nodeOfDeviceId(deviceId);
    m_readDeviceId = 0;
    // A device ID that is not a node of the table is no node selected: nothing is asked.
    if (node == 0)
        return;

    // The host steps all run before the request is sent.
    m_host.pauseForSettingsRead();
    m_host.applyChosenUnits();
    m_host.showUnitsChoice();

    // A fresh opening; whether it worked is for the request to find out.
    m_host.reopenPort();

    m_host.setConsoleNode(node);
    Registers regs;
    // One request reads the whole block into regs.words; the fields are then picked out of it by
    // their REG_ index.
    const ModbusMaster::Result result = m_host.settingsMaster().readHoldingRegisters(
        deviceId, AdvancedSettingsBlock.start, AdvancedSettingsBlock.count, regs.words);
    Timing::wait(kAfterReadWaitMs);
    // On failure no box and no cache entry is changed; the page keeps its earlier texts.
    if (result != ModbusMaster::NoError) {
        m_host.advancedReadFailed();
        return;
    }

    // The boxes take decode's texts, while the node cache takes the raw registers. E.g. a flood
    // register of 350 caches 3.5 K whatever units the box shows.
    const PageValues p = decode(regs, m_host.displayCToF());
    gain1Entry->setText(p.gain1);
    mod().nodeForUpdate(NodeNumber(node)).gain1 = SettingNumber::ofRegister(regs[REG_GAIN1]);
    gain2Entry->setText(p.gain2);
    mod().nodeForUpdate(NodeNumber(node)).gain2 = SettingNumber::ofRegister(regs[REG_GAIN2]);
    mod().nodeForUpdate(NodeNumber(node)).floodSH = Superheat::ofKelvin(regs[REG_FLOOD_SH] / 100.0);
    floodSuperheatEntry->setText(p.floodBox);

    // Selecting the option runs its handler before the interval box is set.
    switch (p.cleanCycle) {
    case CleanCycleMode::Off:
        activeCleanOptions[2]->setChecked(true);
        intervalEntry->setEnabled(false);
        break;
    case CleanCycleMode::MicroValveAndSpool:
        activeCleanOptions[0]->setChecked(true);
        intervalEntry->setEnabled(true);
        intervalEntry->setText(p.interval);
        break;
    case CleanCycleMode::MicroValve:
        activeCleanOptions[1]->setChecked(true);
        intervalEntry->setEnabled(true);
        intervalEntry->setText(p.interval);
        break;
    }
    // true selects option 0 ("On"), false selects option 1 ("Off"); the same holds for the PWM
    // toggle below.
    passiveCleanOptions[p.passiveOn ? 0 : 1]->setChecked(true);
    controlSchemeBox->setEditText(p.scheme);
    // The cache keeps the scheme from the register, not from the box text.
    mod().nodeForUpdate(NodeNumber(node)).controlScheme = schemeOfRegister(regs[REG_CONTROL_SCHEME]);
    sensitivityEntry->setText(p.sensitivity);
    mod().nodeForUpdate(NodeNumber(node)).sensitivity = SettingNumber::ofRegister(regs[REG_SENSITIVITY]);
    pwmToggleOptions[p.pwmToggleOn ? 0 : 1]->setChecked(true);
    floodRateEntry->setText(p.floodRoC);

    // A scheme letter can be typed only while the extra items are unlocked.
    controlSchemeBox->setEnabled(m_host.extrasUnlocked());
    // Reached only after a successful read: from here "Set" may write to this device ID.
    m_readDeviceId = deviceId;
}

// E.g. after a successful read of device 5, selecting device 7, or a later failed read of 5, makes
// this show kReadFailedText and return false. A selected ID of 0 always fails.
bool AdvancedSettingsPage::readOfSelectedNode() {
    const int deviceId = m_host.selectedItemDeviceId();
    if (deviceId != 0 && deviceId == m_readDeviceId)
        return true;
    // In a box: while recording or while the trend window is shown, the pause notice takes the
    // status line back within a second.
    Prompts::message(kReadFailedText);
    return false;
}

// Hides every hint, then shows the hint of each field validate refused, and writes only if none is
// left shown. The hints themselves are the page's only record of range errors.
void AdvancedSettingsPage::onSetClicked() {
    if (!readOfSelectedNode())
        return;
    hideRangeHints();
    const RangeErrors errors = validate(entries(), m_host.displayCToF());
    if (errors.gain1)
        gain1RangeLabel->show();
    if (errors.sensitivity)
        sensitivityRangeLabel->show();
    if (errors.gain2)
        gain2RangeLabel->show();
    if (errors.floodSH)
        floodSuperheatRangeLabel->show();
    if (errors.interval)
        intervalRangeLabel->show();
    if (errors.floodRoC)
        floodRateRangeLabel->show();
    // Tests the hints' own hidden flags rather than visibility on screen, so a hint shown inside a
    // frame that is not visible still counts.
    if (hasRangeError())
        return;
    hideRangeHints();
    writeAdvancedSettings();
}

void AdvancedSettingsPage::writeAdvancedSettings() {
    // The host supplies the device ID to write to, and consoleNode the node whose cache is updated
    // after a success.
    const int deviceId = m_host.takeSelectedNodeForWrite();
    const int node = m_host.consoleNode();
    // Nothing goes to a device ID that is not a node of the table (the broadcast ID above all).
    if (node == 0)
        return;

    const std::optional<Values> values = encode(entries(), m_host.displayCToF());
    if (!values) {
        // Only the rate of change can get here: typed while unlocked, then locked before "Set". Reported
        // as every settings write reports a value too large for its register.
        Prompts::message(batchFailureText(BatchFailure::overflow()));
        return;
    }

    m_host.openPortIfClosed();
    Timing::wait(kWriteWaitMs);
    ModbusMaster& master = m_host.settingsMaster();
    // First block: six registers from REG_GAIN1. Its error text is saved here, before the second
    // write, whose own text lastErrorText gives afterwards.
    const bool firstDone =
        master.writeMultipleRegisters(deviceId, REG_GAIN1, 6, values->first) == ModbusMaster::NoError;
    const QString firstError = master.lastErrorText();
    Timing::wait(kWriteWaitMs);
    // Second block: three registers from REG_PASSIVE_CLEAN. It is sent even when the first write
    // failed.
    const bool secondDone = master.writeMultipleRegisters(deviceId, REG_PASSIVE_CLEAN, 3, values->second) ==
                            ModbusMaster::NoError;
    Timing::wait(kWriteWaitMs);

    // Both writes must have gone through: a refused first block is no success, whatever the second.
    if (firstDone && secondDone) {
        m_host.settingsWritten();
        m_host.setDiagnosticsEnabled(true);
        Prompts::message(SystemConfig::kValueSetText, SystemConfig::kValueSetTitle, Prompts::Buttons::Ok,
                         Prompts::Icon::Information);
        // Only a node in a controller mode gets its cache updated. E.g. a flood box of 18 with
        // cToF 1.8 caches 10 K and passes 18.00 as the F text.
        if (isController(mod().node(NodeNumber(node)).mode)) {
            NodeEntry& entry = mod().nodeForUpdate(NodeNumber(node));
            entry.gain1 = SettingNumber::ofEntry(gain1Entry->text(), values->first[0]);
            entry.gain2 = SettingNumber::ofEntry(gain2Entry->text(), values->first[1]);
            const QString floodSH = floodSHCacheText(floodSuperheatEntry->text(), m_host.displayCToF());
            entry.floodSH = Superheat::ofKelvin(Num::val(floodSH));
            m_host.setFloodSuperheatFText(floodSHFText(floodSH));
            entry.sensitivity = SettingNumber::ofEntry(sensitivityEntry->text(), values->first[5]);
            entry.controlScheme = schemeOfRegister(values->first[4]);
        }
        m_host.setCurrentPage(kStatusPage);
    } else {
        // Reports the first block's error when only that block failed; otherwise the second's,
        // including when both failed.
        m_host.settingsWriteFailed(secondDone ? firstError : master.lastErrorText());
    }
    // Runs on both paths, so diagnostics are enabled after every write that reached the port, not
    // only after a success.
    m_host.setDiagnosticsEnabled(true);
}

bool AdvancedSettingsPage::hasRangeError() const {
    for (const QLabel* hint : {gain1RangeLabel, gain2RangeLabel, sensitivityRangeLabel,
                               floodSuperheatRangeLabel, intervalRangeLabel, floodRateRangeLabel}) {
        if (!hint->isHidden())
            return true;
    }
    return false;
}

void AdvancedSettingsPage::hideRangeHints() {
    for (QLabel* hint : {gain1RangeLabel, gain2RangeLabel, sensitivityRangeLabel, floodSuperheatRangeLabel,
                         intervalRangeLabel, floodRateRangeLabel})
        hint->hide();
}

void AdvancedSettingsPage::onExitClicked() {
    m_host.setCurrentPage(kStatusPage);
}

// An index outside 0 to 2 is ignored. Option 2 ("Off") hides the interval box, its unit and its
// caption. The other options show them and enable the box, which read may have disabled; the
// interval range hint is left as it was.
void AdvancedSettingsPage::onActiveCleanClicked(int index) {
    if (index < 0 || index >= static_cast<int>(activeCleanOptions.size()))
        return;
    activeCleanOptions[static_cast<std::size_t>(index)]->setChecked(true);
    const bool active = index != 2;
    intervalEntry->setVisible(active);
    if (active)
        intervalEntry->setEnabled(true);
    intervalUnitLabel->setVisible(active);
    intervalCaption->setVisible(active);
}

// The code arrives by reference from the filter; every key other than the point key passes
// unchanged.
void AdvancedSettingsPage::onIntervalKeyPress(int& characterCode) {
    // The interval is whole minutes.
    if (characterCode == kPointKey)
        characterCode = 0;
}

} // namespace zelk
