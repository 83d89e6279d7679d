// The System Configuration page of the console: its controls, its read, its "Set" and "Exit", and the
// device mode and refrigerant choices.

#include "console/SystemConfigPage.h"

#include "console/CaptionOnBorderFrame.h"
#include "console/SettingsPageHost.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/ModbusMaster.h"
#include "platform/Numbers.h"
#include "platform/PlacedControls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "units/DisplayUnits.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <new>
#include <stdexcept>

namespace zelk {

namespace {

constexpr int kStatusPage = SettingsPageHost::kStatusPage;
constexpr int kAdvancedPage = SettingsPageHost::kAdvancedPage;
constexpr int kWriteWaitMs = 200;

using PlacedControls::button;
using PlacedControls::label;
using PlacedControls::rangeHint;

// A run-time failure of "Set", carrying the number its report shows before the description.
class SetError : public std::runtime_error {
public:
    SetError(int number, const char* description) : std::runtime_error(description), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

QString configWriteErrorText(const std::exception& error) {
    int number = 0;
    QString description = QString::fromLocal8Bit(error.what());
    if (const auto* own = dynamic_cast<const SetError*>(&error)) {
        number = own->number();
    } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
        number = 7;
        description = QStringLiteral("Out of memory");
    }
    return QStringLiteral("System10 Error ") + QString::number(number) + QStringLiteral("  ") + description;
}

qint16 fitted(const std::optional<qint16>& value) {
    if (!value)
        throw SetError(6, "Overflow");
    return *value;
}

} // namespace

using namespace SystemConfig;

SystemConfigPage::SystemConfigPage(SettingsPageHost& host) : m_host(host) {
    refrigerantFrame = new CaptionOnBorderFrame(QStringLiteral("Refrigerant"), this);
    refrigerantFrame->setGeometry(Look::rect(240, 240, 9240, 2410));
    {
        const QStringList& names = refrigerantOptionNames();
        constexpr std::array<int, 5> lefts{240, 2280, 4200, 6120, 7920};
        for (int i = 0; i < static_cast<int>(refrigerantOptions.size()); ++i) {
            auto* option = new QRadioButton(names.at(i), refrigerantFrame);
            option->setGeometry(
                Look::rect(lefts[static_cast<std::size_t>(i % 5)], 480 + (i / 5) * 480, 1200, 300));
            refrigerantOptions[static_cast<std::size_t>(i)] = option;
        }
        refrigerantOptions[0]->setChecked(true);
    }

    deviceModeFrame = new CaptionOnBorderFrame(QStringLiteral("Device Mode"), this);
    deviceModeFrame->setGeometry(Look::rect(240, 2880, 2655, 1692));
    deviceModeOptions[0] = new QRadioButton(deviceModeText(ModeSetting::Control), deviceModeFrame);
    deviceModeOptions[0]->setGeometry(Look::rect(240, 480, 2300, 300));
    deviceModeOptions[1] = new QRadioButton(deviceModeText(ModeSetting::Sensor), deviceModeFrame);
    deviceModeOptions[1]->setGeometry(Look::rect(240, 960, 2300, 300));
    deviceModeOptions[0]->setChecked(true);

    settingsFrame = new CaptionOnBorderFrame(QStringLiteral("Device Settings"), this);
    settingsFrame->setGeometry(Look::rect(3240, 2880, 6240, 1690));
    setPointCaption =
        label(QStringLiteral("Superheat Setpoint "), settingsFrame, Look::rect(240, 540, 2520, 300));
    setPointEntry = new QLineEdit(QStringLiteral("5"), settingsFrame);
    setPointEntry->setGeometry(Look::rect(2880, 480, 1095, 405));
    setPointUnitLabel = label(QString(), settingsFrame, Look::rect(4080, 540, 500, 300));
    setPointRangeLabel =
        rangeHint(QStringLiteral("[ 0.5 - 25 ]"), settingsFrame, Look::rect(4680, 540, 1440, 300));
    valveCommandCaption = label(QStringLiteral("PWM"), settingsFrame, Look::rect(240, 1140, 2520, 300));
    valveCommandEntry = new QLineEdit(QStringLiteral("5"), settingsFrame);
    valveCommandEntry->setGeometry(Look::rect(2880, 1080, 1095, 375));
    percentLabel = label(QStringLiteral("%"), settingsFrame, Look::rect(4080, 1140, 500, 300));
    valveCommandRangeLabel =
        rangeHint(QStringLiteral("[ 2 - 95 ]"), settingsFrame, Look::rect(4680, 1140, 1440, 300));
    // The frequency row is never shown; the box only keeps register 33 as read.
    frequencyEntry = new QLineEdit(m_readFrequencyText, settingsFrame);
    frequencyEntry->setGeometry(Look::rect(2880, 1560, 1095, 375));
    frequencyEntry->hide();

    configSetButton = button(QStringLiteral("Set"), this, Look::rect(2400, 5160, 1700, 435));
    configExitButton = button(QStringLiteral("Exit"), this, Look::rect(5520, 5160, 1700, 435));

    // A mode option runs its handler whenever it becomes selected, by the operator or by code; a
    // refrigerant option only when the operator clicks it.
    for (int i = 0; i < static_cast<int>(deviceModeOptions.size()); ++i) {
        connect(deviceModeOptions[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on)
                        onDeviceModeClicked(i);
                });
    }
    for (int i = 0; i < static_cast<int>(refrigerantOptions.size()); ++i)
        connect(refrigerantOptions[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { onRefrigerantClicked(i); });
    connect(configSetButton, &QPushButton::clicked, this, &SystemConfigPage::onSetClicked);
    connect(configExitButton, &QPushButton::clicked, this, &SystemConfigPage::onExitClicked);

    // The stable names tests and tools find the controls by. The unit caption and the "%" are items
    // of control arrays whose other items sit on the Status page or nowhere.
    nameControl(deviceModeFrame, "frmSHCMode");
    nameControl(deviceModeOptions, "OptSHCMode");
    nameControl(refrigerantFrame, "frmRefrigerant");
    nameControl(refrigerantOptions, "OptRefrigerant");
    nameControl(settingsFrame, "fraSetMode");
    nameControl(setPointCaption, "Label60");
    nameControl(setPointEntry, "txtCFSuperheat");
    nameControl(setPointUnitLabel, "lblC_F(3)");
    nameControl(setPointRangeLabel, "lblSHRange");
    nameControl(valveCommandCaption, "lblPWM");
    nameControl(valveCommandEntry, "txtValveCommand");
    nameControl(percentLabel, "ibiPercent(2)");
    nameControl(valveCommandRangeLabel, "lblValveCmdBValidate");
    nameControl(frequencyEntry, "txtModeFrequency");
    nameControl(configSetButton, "lblConfigSet");
    nameControl(configExitButton, "lblConfgExit");
}

bool SystemConfigPage::controlModeChosen() const {
    return deviceModeOptions[0]->isChecked();
}

void SystemConfigPage::hideRangeHints() {
    setPointRangeLabel->hide();
    valveCommandRangeLabel->hide();
}

void SystemConfigPage::convertEntry(const QString& unitsText, const QString& appliedUnitsText) {
    setPointEntry->setText(Units::convertSuperheatEntry(setPointEntry->text(), unitsText, appliedUnitsText));
}

void SystemConfigPage::showUnits(const UnitsView& units) {
    setPointUnitLabel->setText(units.degreeCaptions.value(3));
    setPointRangeLabel->setText(units.shRangeHint);
}

void SystemConfigPage::read(int deviceId) {
    const int node = mod().nodeOfDeviceId(deviceId);
    m_readDeviceId = 0;
    m_readFailure = ReadFailure::Read;
    // A device ID that is not a node of the table is no node selected: nothing is asked, no cache
    // entry is touched.
    if (node == 0)
        return;

    m_host.pauseForSettingsRead();
    m_host.setConsoleNode(node);
    m_host.showUnitsChoice();

    // Every configuration read starts on a freshly opened port.
    if (!m_host.reopenPort())
        return;

    // The units first, so the values below are shown in them.
    m_host.applyChosenUnits();

    ModbusMaster& master = m_host.settingsMaster();
    std::array<qint16, 4> regs{};
    if (master.readHoldingRegisters(deviceId, BasicSettingsBlock.start, BasicSettingsBlock.count, regs) !=
        ModbusMaster::NoError) {
        m_host.configurationReadFailed();
        return;
    }
    const qint16 mode = regs[0];
    const qint16 refrigerant = regs[1];
    const qint16 frequency = regs[2];
    const qint16 setPoint = regs[3];

    if (isSensorModeRegister(mode)) {
        // The cache first: the option's handler then finds a sensor and asks nothing.
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Sensor;
        m_host.setDiagnosticsEnabled(false);
        mod().nodeForUpdate(NodeNumber(node)).targetSH = Superheat::notApplicable();
        deviceModeOptions[1]->setChecked(true);
        m_host.setPageAvailable(kAdvancedPage, false);
        setPointEntry->setEnabled(false);
        std::array<qint16, 1> pwm{};
        if (master.readHoldingRegisters(deviceId, REG_VALVE_PWM, 1, pwm) != ModbusMaster::NoError) {
            m_host.valvePwmReadFailed();
            // The valve command box still holds what an earlier read put there.
            m_readFailure = ReadFailure::ValvePwm;
            return;
        }
        valveCommandEntry->setEnabled(true);
        valveCommandEntry->setText(valveCommandBoxText(pwm[0]));
    } else {
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Control;
        deviceModeOptions[0]->setChecked(true);
        m_host.setPageAvailable(kAdvancedPage, true);
        m_host.setDiagnosticsEnabled(true);
        mod().nodeForUpdate(NodeNumber(node)).targetSH = Superheat::ofKelvin(setPoint / 100.0);
        setPointEntry->setEnabled(true);
        setPointEntry->setText(setPointBoxText(setPoint, m_host.displayCToF()));
        valveCommandEntry->setEnabled(false);
    }

    showRefrigerant(node, refrigerant);
    m_host.recordFrequency(node, QString::number(frequency));
    m_readFrequencyText = QString::number(frequency);
    frequencyEntry->setText(m_readFrequencyText);
    m_readDeviceId = deviceId;
}

bool SystemConfigPage::readOfSelectedNode() {
    const int deviceId = m_host.selectedItemDeviceId();
    if (deviceId != 0 && deviceId == m_readDeviceId)
        return true;
    // In a box: while recording or while the trend window is shown, the pause notice takes the
    // status line back within a second.
    Prompts::message(m_readFailure == ReadFailure::ValvePwm ? kValvePwmReadFailedText : kReadFailedText);
    return false;
}

void SystemConfigPage::showRefrigerant(int node, qint16 number) {
    const std::optional<QString> name = refrigerantName(number);
    if (!name)
        return;
    mod().nodeForUpdate(NodeNumber(node)).refrigerant = number;
    // By name: the options are not in the order of the table. The nameless number 5 matches no
    // option, and the option selected before stays selected.
    const QStringList& names = refrigerantOptionNames();
    for (std::size_t i = 0; i < refrigerantOptions.size(); ++i) {
        if (names.at(static_cast<qsizetype>(i)) == *name) {
            refrigerantOptions[i]->setChecked(true);
            return;
        }
    }
}

std::optional<QString> SystemConfigPage::checkedRefrigerantOption() const {
    for (std::size_t i = 0; i < refrigerantOptions.size(); ++i) {
        if (refrigerantOptions[i]->isChecked())
            return refrigerantOptionNames().at(static_cast<qsizetype>(i));
    }
    return std::nullopt;
}

void SystemConfigPage::onSetClicked() {
    if (!readOfSelectedNode())
        return;
    try {
        const bool imperial = m_host.imperialUnits();
        const bool sensor = !deviceModeOptions[0]->isChecked();
        if (!sensor) {
            if (setPointRefused(setPointEntry->text(), imperial)) {
                setPointRangeLabel->show();
                return;
            }
            setPointRangeLabel->hide();
        } else {
            if (valveCommandRefused(valveCommandEntry->text())) {
                valveCommandRangeLabel->show();
                return;
            }
            valveCommandRangeLabel->hide();
        }

        // Nothing goes to a device ID that is not a node of the table (the broadcast ID above all).
        const int deviceId = m_host.selectedItemDeviceId();
        if (mod().nodeOfDeviceId(deviceId) == 0)
            return;

        qint16 refrigerant = 0;
        if (const std::optional<QString> name = checkedRefrigerantOption())
            refrigerant = refrigerantNumber(*name);

        m_host.openPortIfClosed();
        Timing::wait(kWriteWaitMs);
        ModbusMaster& master = m_host.settingsMaster();

        // A sensor keeps the fixed set point; what its set point box holds is not written.
        const qint16 setPoint =
            sensor ? qint16(SensorModeSetpoint) : fitted(setPointRegister(setPointEntry->text(), imperial));
        const qint16 valveCommand =
            sensor ? fitted(valveCommandRegister(valveCommandEntry->text())) : qint16(0);

        const std::array<qint16, 4> block{deviceModeRegister(sensor), refrigerant, qint16(FixedPwmFrequency),
                                          setPoint};
        if (master.writeMultipleRegisters(deviceId, BasicSettingsBlock.start, BasicSettingsBlock.count,
                                          block) != ModbusMaster::NoError) {
            m_host.settingsWriteFailed(master.lastErrorText());
            return;
        }

        bool succeeded = true;
        if (sensor) {
            succeeded = master.writeSingleRegister(deviceId, REG_VALVE_COMMAND, valveCommand) ==
                        ModbusMaster::NoError;
            Timing::wait(kWriteWaitMs);
        }
        if (succeeded) {
            m_host.settingsWritten();
            Prompts::message(kValueSetText, kValueSetTitle, Prompts::Buttons::Ok, Prompts::Icon::Information);
        }
        updateBasicCache();
        m_host.setCurrentPage(kStatusPage);
    } catch (const std::exception& error) {
        Prompts::message(configWriteErrorText(error));
    }
}

void SystemConfigPage::updateBasicCache() {
    const int node = m_host.consoleNode();
    // The Status page's handling runs here, before the caches change.
    m_host.setPageAvailable(kStatusPage, true);
    m_host.setCurrentPage(kStatusPage);

    if (const std::optional<QString> name = checkedRefrigerantOption())
        mod().nodeForUpdate(NodeNumber(node)).refrigerant = refrigerantNumberOfName(*name);
    // The frequency last read, not the fixed one just written.
    m_host.recordFrequency(node, m_readFrequencyText);

    const bool single = mod().nodeCount == 1;
    if (deviceModeOptions[0]->isChecked()) {
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Control;
        mod().nodeForUpdate(NodeNumber(node)).targetSH =
            Superheat::ofKelvin(Num::val(targetSHCacheText(setPointEntry->text(), m_host.displayCToF())));
        m_host.setTargetSuperheatText(superheatText(mod().node(NodeNumber(node)).targetSH));
        m_host.showRefreshRateChoice(single);
        m_host.setPageAvailable(kAdvancedPage, true);
        m_host.setDiagnosticsEnabled(true);
    } else {
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Sensor;
        mod().nodeForUpdate(NodeNumber(node)).targetSH = Superheat::notApplicable();
        m_host.setTargetSuperheatText(kNoSetPointText);
        m_host.showRefreshRateChoice(single);
        m_host.setPageAvailable(kAdvancedPage, false);
        // A sensor has no advanced settings: the extra items lock again.
        m_host.setDiagnosticsEnabled(false);
        m_host.lockExtras();
    }
}

void SystemConfigPage::onExitClicked() {
    m_host.setPageAvailable(kStatusPage, true);
    m_host.setCurrentPage(kStatusPage);
}

void SystemConfigPage::onDeviceModeClicked(int index) {
    if (index < 0 || index >= static_cast<int>(deviceModeOptions.size()))
        return;
    const int node = mod().nodeOfDeviceId(m_host.selectedItemDeviceId());
    if (isController(mod().node(NodeNumber(node)).mode) && index != 0) {
        const Prompts::Answer answer = Prompts::message(kModeSwitchQuestion, kModeSwitchTitle,
                                                        Prompts::Buttons::YesNo, Prompts::Icon::None);
        if (answer == Prompts::Answer::Yes) {
            deviceModeOptions[1]->setChecked(true);
            valveCommandEntry->setEnabled(true);
            valveCommandEntry->setText(QStringLiteral("5"));
            setPointEntry->setEnabled(false);
            // The operator leaves the page through "Set" or "Exit", or by choosing control again.
            m_host.setPageAvailable(kStatusPage, false);
            m_host.setPageAvailable(kAdvancedPage, false);
        } else {
            // Its own handler makes the page as it was.
            deviceModeOptions[0]->setChecked(true);
        }
        return;
    }
    m_host.setPageAvailable(kStatusPage, true);
    deviceModeOptions[static_cast<std::size_t>(index)]->setChecked(true);
    valveCommandEntry->setEnabled(index != 0);
    setPointEntry->setEnabled(index == 0);
}

void SystemConfigPage::onRefrigerantClicked(int index) {
    if (index >= 0 && index < static_cast<int>(refrigerantOptions.size()))
        refrigerantOptions[static_cast<std::size_t>(index)]->setChecked(true);
}

} // namespace zelk
