// The Advanced Settings page of the console: its read, its "Set" and "Exit", the clean cycle choice
// and the interval box's keys.

#include "console/AdvancedSettingsPage.h"

#include "console/BatchPass.h"
#include "console/ConsoleWindow.h"
#include "console/SystemConfigPage.h"
#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <utility>

namespace zelk {

namespace AdvancedSettings {

namespace {

constexpr double kGainLow = 0.0;
constexpr double kGainHigh = 10.0;
constexpr double kSensitivityLow = 1.0;
constexpr double kSensitivityHigh = 100.0;
constexpr double kIntervalLow = 1.0;
constexpr double kIntervalHigh = 120.0;
constexpr double kFloodRoCLow = 0.0;
constexpr double kFloodRoCHigh = 10.0;
constexpr float kFloodSHLimitK = 10.0f;

bool notANumber(const QString& text) {
    return text.trimmed().isEmpty() || !Num::IsNumeric(text);
}

// Blank, not a number, or outside low..high (bounds included).
bool refused(const QString& text, double low, double high) {
    return !Num::IsNumberWithin(text, low, high);
}

QString hundredths(qint16 reg) {
    return Num::Format(reg / 100.0, QStringLiteral("#0.00"));
}

} // namespace

PageValues Decode(const Registers& regs, float cToF) {
    PageValues p;
    p.gain1 = hundredths(regs[REG_GAIN1]);
    p.gain2 = hundredths(regs[REG_GAIN2]);
    const qint16 flood = regs[REG_FLOOD_SH];
    p.floodSH = hundredths(flood);
    // The box in single precision, as the display factor is.
    const float floodBox = static_cast<float>(flood) * cToF / 100.0f;
    p.floodBox = Num::Format(static_cast<double>(floodBox), QStringLiteral("#0.0"));
    const qint16 cleanCycle = regs[REG_CLEAN_CYCLE];
    p.cleanCycle = CleanCycleModeOf(cleanCycle);
    p.interval = Num::Format(CleanCycleInterval(cleanCycle), QStringLiteral("#0"));
    p.passiveOn = IsOn(regs[REG_PASSIVE_CLEAN]);
    p.scheme = ControlSchemeLetter(regs[REG_CONTROL_SCHEME]);
    p.sensitivity = Num::Format(regs[REG_SENSITIVITY], QStringLiteral("#0"));
    p.pwmToggleOn = IsOn(regs[REG_PWM_TOGGLE]);
    p.floodRoC = hundredths(regs[REG_FLOOD_ROC]);
    return p;
}

RangeErrors Validate(const Entries& e, float cToF) {
    RangeErrors errors;
    errors.gain1 = refused(e.gain1, kGainLow, kGainHigh);
    errors.sensitivity = refused(e.sensitivity, kSensitivityLow, kSensitivityHigh);
    errors.gain2 = refused(e.gain2, kGainLow, kGainHigh);
    if (notANumber(e.floodSH)) {
        errors.floodSH = true;
    } else {
        const float v = static_cast<float>(Num::Val(e.floodSH));
        errors.floodSH = v < -kFloodSHLimitK * cToF || v > kFloodSHLimitK * cToF;
    }
    if (e.cleanCycle != CleanCycleMode::Off)
        errors.interval = refused(e.interval, kIntervalLow, kIntervalHigh);
    if (e.extrasShown)
        errors.floodRoC = refused(e.floodRoC, kFloodRoCLow, kFloodRoCHigh);
    return errors;
}

std::optional<Values> Encode(const Entries& e, float cToF) {
    const auto v = [](const QString& text) { return Num::Val(text); };
    std::optional<qint16> cleanCycle = qint16(0);
    if (e.cleanCycle == CleanCycleMode::MicroValveAndSpool)
        cleanCycle = Num::CInt(v(e.interval) + CleanCycleSpoolFlag);
    else if (e.cleanCycle == CleanCycleMode::MicroValve)
        cleanCycle = Num::CInt(v(e.interval));

    const std::array<std::optional<qint16>, 9> all{
        Num::CInt(v(e.gain1) * 100.0),
        Num::CInt(v(e.gain2) * 100.0),
        Num::CInt(v(e.floodSH) * 100.0 / static_cast<double>(cToF)),
        cleanCycle,
        ControlSchemeValue(e.scheme),
        Num::CInt(v(e.sensitivity)),
        qint16(e.passiveOn ? OnOff::On : OnOff::Off),
        qint16(e.pwmToggleOn ? OnOff::On : OnOff::Off),
        Num::CInt(v(e.floodRoC) * 100.0),
    };
    Values out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i])
            return std::nullopt;
        if (i < out.first.size())
            out.first[i] = *all[i];
        else
            out.second[i - out.first.size()] = *all[i];
    }
    return out;
}

QString FloodSHCacheText(const QString& floodSHText, float cToF) {
    return Num::Plain(Num::Val(floodSHText) / static_cast<double>(cToF));
}

QString FloodSHFText(const QString& floodSHCache) {
    return Num::Format(Num::Val(floodSHCache) * 9.0 / 5.0, QStringLiteral("#0.00"));
}

} // namespace AdvancedSettings

KeyAsciiFilter::KeyAsciiFilter(std::function<void(int&)> handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

bool KeyAsciiFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1) {
            int keyAscii = key->text().at(0).unicode();
            m_handler(keyAscii);
            if (keyAscii == 0)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

constexpr int kStatusPage = 0;
constexpr int kPortReopenWaitMs = 200;
constexpr int kAfterReadWaitMs = 500;
constexpr int kWriteWaitMs = 200;
constexpr int kPointKey = 46;

} // namespace

// The page's boxes as the validation and the encoding take them.
AdvancedSettings::Entries ConsoleWindow::EntriesOf(const ConsoleWindow& c) {
    AdvancedSettings::Entries e;
    e.gain1 = c.gain1Entry->text();
    e.gain2 = c.gain2Entry->text();
    e.floodSH = c.floodSuperheatEntry->text();
    e.sensitivity = c.sensitivityEntry->text();
    e.interval = c.intervalEntry->text();
    e.floodRoC = c.floodRateEntry->text();
    e.scheme = c.controlSchemeBox->currentText();
    if (c.activeCleanOptions[0]->isChecked())
        e.cleanCycle = CleanCycleMode::MicroValveAndSpool;
    else if (c.activeCleanOptions[1]->isChecked())
        e.cleanCycle = CleanCycleMode::MicroValve;
    else
        e.cleanCycle = CleanCycleMode::Off;
    e.passiveOn = c.passiveCleanOptions[0]->isChecked();
    // The toggle and the rate of change are written from their controls also while they are hidden.
    e.pwmToggleOn = c.pwmToggleOptions[0]->isChecked();
    e.extrasShown = !c.extrasFrame->isHidden();
    return e;
}

using namespace AdvancedSettings;

void ConsoleWindow::ReadAdvancedSettings(int deviceId) {
    const int node = mod().nodeOfDeviceId(deviceId);
    m_advancedReadDeviceId = 0;
    // A device ID that is not a node of the table is no node selected: nothing is asked.
    if (node == 0)
        return;

    setPollTimers(false, false);
    pausedMarkerTimer.setEnabled(true);
    onUnitsChosen();
    unitsLabel->show();
    unitsBox->show();

    // A fresh opening; whether it worked is for the request to find out.
    ClosePort();
    Timing::wait(kPortReopenWaitMs);
    OpenPort();

    currentNode = static_cast<qint16>(node);
    Registers regs;
    const int result = master.readHoldingRegisters(deviceId, AdvancedSettingsBlock.start,
                                                   AdvancedSettingsBlock.count, regs.words);
    Timing::wait(kAfterReadWaitMs);
    if (result != ModbusMaster::NoError) {
        setLineText(LineNotice::AdvancedReadFailed, kReadFailedText);
        return;
    }

    const PageValues p = Decode(regs, C_to_F());
    gain1Entry->setText(p.gain1);
    mod().nodeForUpdate(NodeNumber(node)).gain1 = SettingNumber::ofRegister(regs[REG_GAIN1]);
    gain2Entry->setText(p.gain2);
    mod().nodeForUpdate(NodeNumber(node)).gain2 = SettingNumber::ofRegister(regs[REG_GAIN2]);
    mod().nodeForUpdate(NodeNumber(node)).floodSH = Superheat::ofKelvin(regs[REG_FLOOD_SH] / 100.0);
    floodSuperheatEntry->setText(p.floodBox);

    // Selecting the option raises its Click before the interval box is set.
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
    passiveCleanOptions[p.passiveOn ? 0 : 1]->setChecked(true);
    controlSchemeBox->setEditText(p.scheme);
    mod().nodeForUpdate(NodeNumber(node)).controlScheme = SchemeOfRegister(regs[REG_CONTROL_SCHEME]);
    sensitivityEntry->setText(p.sensitivity);
    mod().nodeForUpdate(NodeNumber(node)).sensitivity = SettingNumber::ofRegister(regs[REG_SENSITIVITY]);
    pwmToggleOptions[p.pwmToggleOn ? 0 : 1]->setChecked(true);
    floodRateEntry->setText(p.floodRoC);

    // A scheme letter can be typed only while the extra items are unlocked.
    controlSchemeBox->setEnabled(m_extrasUnlocked);
    m_advancedReadDeviceId = deviceId;
}

bool ConsoleWindow::advancedReadOfSelectedNode() {
    const int deviceId = selectedItem().deviceId;
    if (deviceId != 0 && deviceId == m_advancedReadDeviceId)
        return true;
    // In a box: while recording or while the trend window is shown, the pause notice takes the
    // status line back within a second.
    Prompts::message(kReadFailedText);
    return false;
}

void ConsoleWindow::onAdvancedSetClicked() {
    if (!advancedReadOfSelectedNode())
        return;
    HideRangeLabels();
    const RangeErrors errors = Validate(EntriesOf(*this), C_to_F());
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
    if (HasRangeError())
        return;
    HideRangeLabels();
    WriteAdvancedSettings();
}

void ConsoleWindow::WriteAdvancedSettings() {
    currentDeviceId = static_cast<qint16>(selectedItem().deviceId);
    currentNode = static_cast<qint16>(mod().nodeOfDeviceId(currentDeviceId));
    const int node = currentNode;
    // Nothing goes to a device ID that is not a node of the table (the broadcast ID above all).
    if (node == 0)
        return;

    const std::optional<Values> values = Encode(EntriesOf(*this), C_to_F());
    if (!values) {
        // Only the rate of change can get here: typed while unlocked, then locked before "Set". Reported
        // as every settings write reports a value too large for its register.
        Prompts::message(BatchFailureText(BatchFailure::overflow()));
        return;
    }

    if (!master.isOpen())
        OpenPort();
    Timing::wait(kWriteWaitMs);
    const bool firstDone =
        master.writeMultipleRegisters(currentDeviceId, REG_GAIN1, 6, values->first) == ModbusMaster::NoError;
    const QString firstError = master.lastErrorText();
    Timing::wait(kWriteWaitMs);
    const bool secondDone = master.writeMultipleRegisters(currentDeviceId, REG_PASSIVE_CLEAN, 3,
                                                          values->second) == ModbusMaster::NoError;
    Timing::wait(kWriteWaitMs);

    // Both writes must have gone through: a refused first block is no success, whatever the second.
    if (firstDone && secondDone) {
        setLineShown(false);
        diagnosticsButton->setEnabled(true);
        Prompts::message(SystemConfig::kValueSetText, SystemConfig::kValueSetTitle, Prompts::Buttons::Ok,
                         Prompts::Icon::Information);
        if (isController(mod().node(NodeNumber(node)).mode)) {
            NodeEntry& entry = mod().nodeForUpdate(NodeNumber(node));
            entry.gain1 = SettingNumber::ofEntry(gain1Entry->text(), values->first[0]);
            entry.gain2 = SettingNumber::ofEntry(gain2Entry->text(), values->first[1]);
            const QString floodSH = FloodSHCacheText(floodSuperheatEntry->text(), C_to_F());
            entry.floodSH = Superheat::ofKelvin(Num::Val(floodSH));
            m_status.floodSHFText = FloodSHFText(floodSH);
            entry.sensitivity = SettingNumber::ofEntry(sensitivityEntry->text(), values->first[5]);
            entry.controlScheme = SchemeOfRegister(values->first[4]);
        }
        pages->setCurrentIndex(kStatusPage);
    } else {
        setLineShown(true);
        setLineText(LineNotice::LineError, secondDone ? firstError : master.lastErrorText());
    }
    diagnosticsButton->setEnabled(true);
}

bool ConsoleWindow::HasRangeError() const {
    for (const QLabel* hint : {gain1RangeLabel, gain2RangeLabel, sensitivityRangeLabel,
                               floodSuperheatRangeLabel, intervalRangeLabel, floodRateRangeLabel}) {
        if (!hint->isHidden())
            return true;
    }
    return false;
}

void ConsoleWindow::HideRangeLabels() {
    for (QLabel* hint : {gain1RangeLabel, gain2RangeLabel, sensitivityRangeLabel, floodSuperheatRangeLabel,
                         intervalRangeLabel, floodRateRangeLabel})
        hint->hide();
}

void ConsoleWindow::onAdvancedExitClicked() {
    pages->setCurrentIndex(kStatusPage);
}

void ConsoleWindow::onActiveCleanClicked(int index) {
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

void ConsoleWindow::onIntervalKeyPress(int& keyAscii) {
    // The interval is whole minutes.
    if (keyAscii == kPointKey)
        keyAscii = 0;
}

} // namespace zelk
