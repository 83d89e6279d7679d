// The System Configuration page of the console: its read, its "Set" and "Exit", and the device mode
// and refrigerant choices.

#include "console/SystemConfigPage.h"

#include "console/ConsoleWindow.h"
#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/Look.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <cmath>
#include <new>
#include <stdexcept>

namespace zelk {

namespace SystemConfig {

namespace {

constexpr double kImperialSetPointLow = 0.9;
constexpr double kImperialSetPointHigh = 45.0;
constexpr double kMetricSetPointLow = 0.5;
constexpr double kMetricSetPointHigh = 25.0;
constexpr double kValveCommandLow = 2.0;
constexpr double kValveCommandHigh = 95.0;
constexpr float kImperialFactor = 9.0f / 5.0f;

// Blank, not a number, or outside low..high (bounds included).
bool refused(const QString& text, double low, double high) {
    return !Num::IsNumberWithin(text, low, high);
}

// Int of x judged on its decimal text of 15 significant digits: the binary product of an entry with
// 100 may fall a hair below a whole number (229.99999999999997 for 2.3) and is that number, while an
// entry that is truly below it (2.2999999999) still loses the unit.
double wholeHundredths(double x) {
    if (!std::isfinite(x))
        return x; // no 16-bit value: the caller reports the overflow
    return Num::Int(Num::Val(Num::Plain(x)));
}

} // namespace

bool IsSensorModeRegister(qint16 reg31) {
    return reg31 == static_cast<qint16>(DeviceMode::SuperheatSensor);
}

qint16 DeviceModeRegister(bool sensor) {
    return static_cast<qint16>(sensor ? DeviceMode::SuperheatSensor : DeviceMode::SuperheatControl);
}

QString TargetSHOfRegister(qint16 reg34) {
    return Num::Format(reg34 / 100.0, QStringLiteral("#0.00"));
}

QString SetPointBoxText(qint16 reg34, float cToF) {
    if (cToF == kImperialFactor)
        return Num::Format(reg34 * 1.8 / 100.0, QStringLiteral("#0.0"));
    return Num::Format(TargetSHOfRegister(reg34), QStringLiteral("#0.0"));
}

QString ValveCommandBoxText(qint16 reg6) {
    return Num::Format(reg6 / 100.0, QStringLiteral("#0.0"));
}

bool SetPointRefused(const QString& text, bool imperial) {
    return imperial ? refused(text, kImperialSetPointLow, kImperialSetPointHigh)
                    : refused(text, kMetricSetPointLow, kMetricSetPointHigh);
}

bool ValveCommandRefused(const QString& text) {
    return refused(text, kValveCommandLow, kValveCommandHigh);
}

std::optional<qint16> SetPointRegister(const QString& text, bool imperial) {
    const double v = Num::Val(text);
    // The 5 / 9 first, the product in double precision.
    const double hundredths = imperial ? (5.0 / 9.0 * v) * 100.0 : v * 100.0;
    return Num::CInt(wholeHundredths(hundredths));
}

std::optional<qint16> ValveCommandRegister(const QString& text) {
    return Num::CInt(Num::Val(text) * 100.0);
}

const QStringList& RefrigerantOptionNames() {
    static const QStringList names = {"R410A", "R22",   "R134A", "R404A", "R407A", "R407C",
                                      "R407F", "R417A", "R422A", "R422D", "R427A", "R438A",
                                      "R448A", "R449A", "R450A", "R507A", "R513A"};
    return names;
}

QString TargetSHCacheText(const QString& setPointText, float cToF) {
    const double v = Num::Val(setPointText);
    return Num::Plain(cToF == 1.0f ? v : v * 5.0 / 9.0);
}

} // namespace SystemConfig

namespace {

constexpr int kStatusPage = 0;
constexpr int kAdvancedPage = 2;
constexpr int kPortReopenWaitMs = 200;
constexpr int kWriteWaitMs = 200;

// A run-time failure of "Set", carrying the number its report shows before the description.
class SetError : public std::runtime_error {
public:
    SetError(int number, const char* description) : std::runtime_error(description), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

QString System10ErrorText(const std::exception& error) {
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

void ConsoleWindow::ReadSystemConfiguration(int deviceId) {
    const int node = mod().nodeOfDeviceId(deviceId);
    m_configReadDeviceId = 0;
    m_configReadFailure = ConfigReadFailure::Read;
    // A device ID that is not a node of the table is no node selected: nothing is asked, no cache
    // entry is touched.
    if (node == 0)
        return;

    setPollTimers(false, false);
    pausedMarkerTimer.setEnabled(true);
    currentNode = static_cast<qint16>(node);
    unitsLabel->show();
    unitsBox->show();

    // Every configuration read starts on a freshly opened port.
    ClosePort();
    Timing::wait(kPortReopenWaitMs);
    OpenPort();
    if (!m_portOK)
        return;

    // The units first, so the values below are shown in them.
    onUnitsChosen();

    std::array<qint16, 4> regs{};
    if (master.readHoldingRegisters(deviceId, BasicSettingsBlock.start, BasicSettingsBlock.count, regs) !=
        ModbusMaster::NoError) {
        setLineText(LineNotice::ConfigReadFailed, kReadFailedText);
        setLineColour(Look::Red);
        return;
    }
    const qint16 mode = regs[0];
    const qint16 refrigerant = regs[1];
    const qint16 frequency = regs[2];
    const qint16 setPoint = regs[3];

    if (IsSensorModeRegister(mode)) {
        // The cache first: the option's Click then finds a sensor and asks nothing.
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Sensor;
        diagnosticsButton->setEnabled(false);
        mod().nodeForUpdate(NodeNumber(node)).targetSH = Superheat::notApplicable();
        deviceModeOptions[1]->setChecked(true);
        setPageAvailable(kAdvancedPage, false);
        setPointEntry->setEnabled(false);
        std::array<qint16, 1> pwm{};
        if (master.readHoldingRegisters(deviceId, REG_VALVE_PWM, 1, pwm) != ModbusMaster::NoError) {
            setLineShown(true);
            setLineText(LineNotice::ValvePwmReadFailed, kValvePwmReadFailedText);
            // The valve command box still holds what an earlier read put there.
            m_configReadFailure = ConfigReadFailure::ValvePwm;
            return;
        }
        valveCommandEntry->setEnabled(true);
        valveCommandEntry->setText(ValveCommandBoxText(pwm[0]));
    } else {
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Control;
        deviceModeOptions[0]->setChecked(true);
        setPageAvailable(kAdvancedPage, true);
        diagnosticsButton->setEnabled(true);
        mod().nodeForUpdate(NodeNumber(node)).targetSH = Superheat::ofKelvin(setPoint / 100.0);
        setPointEntry->setEnabled(true);
        setPointEntry->setText(SetPointBoxText(setPoint, C_to_F()));
        valveCommandEntry->setEnabled(false);
    }

    ShowRefrigerant(refrigerant);
    // The table may have grown since the console's records were made.
    if (node <= nodeStateCount())
        nodeState(NodeNumber(node))->frequencyText = QString::number(frequency);
    m_readFrequencyText = QString::number(frequency);
    frequencyEntry->setText(m_readFrequencyText);
    m_configReadDeviceId = deviceId;
}

bool ConsoleWindow::configurationReadOfSelectedNode() {
    const int deviceId = selectedItem().deviceId;
    if (deviceId != 0 && deviceId == m_configReadDeviceId)
        return true;
    // In a box: while recording or while the trend window is shown, the pause notice takes the
    // status line back within a second.
    Prompts::message(m_configReadFailure == ConfigReadFailure::ValvePwm ? kValvePwmReadFailedText
                                                                        : kReadFailedText);
    return false;
}

void ConsoleWindow::ShowRefrigerant(qint16 number) {
    const std::optional<QString> name = RefrigerantName(number);
    if (!name)
        return;
    mod().nodeForUpdate(NodeNumber(currentNode)).refrigerant = number;
    // By name: the options are not in the order of the table. The nameless number 5 matches no
    // option, and the option selected before stays selected.
    const QStringList& names = RefrigerantOptionNames();
    for (std::size_t i = 0; i < refrigerantOptions.size(); ++i) {
        if (names.at(static_cast<qsizetype>(i)) == *name) {
            refrigerantOptions[i]->setChecked(true);
            return;
        }
    }
}

std::optional<QString> ConsoleWindow::checkedRefrigerantOption() const {
    for (std::size_t i = 0; i < refrigerantOptions.size(); ++i) {
        if (refrigerantOptions[i]->isChecked())
            return RefrigerantOptionNames().at(static_cast<qsizetype>(i));
    }
    return std::nullopt;
}

void ConsoleWindow::onConfigSetClicked() {
    if (!configurationReadOfSelectedNode())
        return;
    try {
        const bool imperial = chosenUnits() == UnitSystem::IMP;
        const bool sensor = !deviceModeOptions[0]->isChecked();
        if (!sensor) {
            if (SetPointRefused(setPointEntry->text(), imperial)) {
                setPointRangeLabel->show();
                return;
            }
            setPointRangeLabel->hide();
        } else {
            if (ValveCommandRefused(valveCommandEntry->text())) {
                valveCommandRangeLabel->show();
                return;
            }
            valveCommandRangeLabel->hide();
        }

        // Nothing goes to a device ID that is not a node of the table (the broadcast ID above all).
        const int deviceId = selectedItem().deviceId;
        if (mod().nodeOfDeviceId(deviceId) == 0)
            return;

        qint16 refrigerant = 0;
        if (const std::optional<QString> name = checkedRefrigerantOption())
            refrigerant = RefrigerantNumber(*name);

        if (!master.isOpen())
            OpenPort();
        Timing::wait(kWriteWaitMs);

        // A sensor keeps the fixed set point; what its set point box holds is not written.
        const qint16 setPoint =
            sensor ? qint16(SensorModeSetpoint) : fitted(SetPointRegister(setPointEntry->text(), imperial));
        const qint16 valveCommand =
            sensor ? fitted(ValveCommandRegister(valveCommandEntry->text())) : qint16(0);

        const std::array<qint16, 4> block{DeviceModeRegister(sensor), refrigerant, qint16(FixedPwmFrequency),
                                          setPoint};
        if (master.writeMultipleRegisters(deviceId, BasicSettingsBlock.start, BasicSettingsBlock.count,
                                          block) != ModbusMaster::NoError) {
            setLineShown(true);
            setLineText(LineNotice::LineError, master.lastErrorText());
            return;
        }

        bool succeeded = true;
        if (sensor) {
            succeeded = master.writeSingleRegister(deviceId, REG_VALVE_COMMAND, valveCommand) ==
                        ModbusMaster::NoError;
            Timing::wait(kWriteWaitMs);
        }
        if (succeeded) {
            setLineShown(false);
            Prompts::message(kValueSetText, kValueSetTitle, Prompts::Buttons::Ok, Prompts::Icon::Information);
        }
        UpdateBasicCache();
        pages->setCurrentIndex(kStatusPage);
    } catch (const std::exception& error) {
        Prompts::message(System10ErrorText(error));
    }
}

void ConsoleWindow::UpdateBasicCache() {
    const int node = currentNode;
    // The Status page's handling runs here, before the caches change.
    setPageAvailable(kStatusPage, true);
    pages->setCurrentIndex(kStatusPage);

    if (const std::optional<QString> name = checkedRefrigerantOption())
        mod().nodeForUpdate(NodeNumber(node)).refrigerant = RefrigerantNumberOfName(*name);
    // The frequency last read, not the fixed one just written.
    if (node >= 1 && node <= nodeStateCount())
        nodeState(NodeNumber(node))->frequencyText = m_readFrequencyText;

    const bool single = mod().nodeCount == 1;
    if (deviceModeOptions[0]->isChecked()) {
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Control;
        mod().nodeForUpdate(NodeNumber(node)).targetSH =
            Superheat::ofKelvin(Num::Val(TargetSHCacheText(setPointEntry->text(), C_to_F())));
        m_status.targetSHText = SuperheatText(mod().node(NodeNumber(node)).targetSH);
        refreshRateLabel->setVisible(single);
        refreshRateBox->setVisible(single);
        setPageAvailable(kAdvancedPage, true);
        diagnosticsButton->setEnabled(true);
    } else {
        mod().nodeForUpdate(NodeNumber(node)).mode = ModeSetting::Sensor;
        mod().nodeForUpdate(NodeNumber(node)).targetSH = Superheat::notApplicable();
        m_status.targetSHText = kNoSetPointText;
        refreshRateLabel->setVisible(single);
        refreshRateBox->setVisible(single);
        setPageAvailable(kAdvancedPage, false);
        // A sensor has no advanced settings: the extra items lock again.
        diagnosticsButton->setEnabled(false);
        setExtrasUnlocked(false);
        extrasFrame->hide();
        controlSchemeBox->setEnabled(false);
    }
}

void ConsoleWindow::onConfigExitClicked() {
    setPageAvailable(kStatusPage, true);
    pages->setCurrentIndex(kStatusPage);
}

void ConsoleWindow::onDeviceModeClicked(int index) {
    if (index < 0 || index >= static_cast<int>(deviceModeOptions.size()))
        return;
    const int node = mod().nodeOfDeviceId(selectedItem().deviceId);
    if (isController(mod().node(NodeNumber(node)).mode) && index != 0) {
        const Prompts::Answer answer = Prompts::message(kModeSwitchQuestion, kModeSwitchTitle,
                                                        Prompts::Buttons::YesNo, Prompts::Icon::None);
        if (answer == Prompts::Answer::Yes) {
            deviceModeOptions[1]->setChecked(true);
            valveCommandEntry->setEnabled(true);
            valveCommandEntry->setText(QStringLiteral("5"));
            setPointEntry->setEnabled(false);
            // The operator leaves the page through "Set" or "Exit", or by choosing control again.
            setPageAvailable(kStatusPage, false);
            setPageAvailable(kAdvancedPage, false);
        } else {
            // Its own Click makes the page as it was.
            deviceModeOptions[0]->setChecked(true);
        }
        return;
    }
    setPageAvailable(kStatusPage, true);
    deviceModeOptions[static_cast<std::size_t>(index)]->setChecked(true);
    valveCommandEntry->setEnabled(index != 0);
    setPointEntry->setEnabled(index == 0);
}

void ConsoleWindow::onRefrigerantClicked(int index) {
    if (index >= 0 && index < static_cast<int>(refrigerantOptions.size()))
        refrigerantOptions[static_cast<std::size_t>(index)]->setChecked(true);
}

} // namespace zelk
