#include "hub/Survey.h"

#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "link/RegisterMap.h"
#include "platform/AppPaths.h"
#include "platform/ModbusMaster.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/ScopedFlag.h"
#include "platform/TextFile.h"
#include "platform/Timing.h"

#include <QDir>
#include <array>

namespace zelk {

namespace {

constexpr int kBeforeLineSettingsMs = 200;
constexpr int kBeforeStatusReadMs = 500;

QString retrievingText(int deviceId) {
    return QStringLiteral("Retrieving Firmware Information of ZELK (DeviceID=") + deviceIdText(deviceId) +
           QLatin1Char(')');
}

QString hundredths(qint16 reg) {
    return Num::format(reg / 100.0, QStringLiteral("#0.00"));
}

// The entry a survey step writes. A database may list more nodes than the per-node state holds;
// what the survey learns about those goes to the scratch entry and is dropped.
NodeEntry& surveyedNode(int node) {
    const NodeNumber number(node);
    return mod().nodeForUpdate(number.inTable() ? number : NodeNumber());
}

} // namespace

Survey::Survey(ModbusMaster& master, Hooks hooks, Clock clock)
    : m_master(master), m_hooks(std::move(hooks)), m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

void Survey::start() {
    if (m_hooks.setBusy)
        m_hooks.setBusy(true);
    resetSurveyValues();
    allSerialsMatch = true;
    surveyNode = 1;
    logFileName = AppPaths::file(SurveyLogFile::fileName(m_clock()));
    // Only this survey's writes decide whether the line settings are saved at its end.
    mod().fwComTypeWritten = false;
    m_refused.clear();
    m_logErrorReported = false;
    if (m_hooks.showStatus)
        m_hooks.showStatus(retrievingText(mod().rawDeviceIdOfNode(1)));
    // Two starts within one second give the same name; the log then starts afresh, header only,
    // rather than going on under the first start's name.
    if (const FileStatus written = TextFile::writeLines(logFileName, {SurveyLogFile::header()}); !written)
        reportLogError(logFileName, written.failure());
    m_running = true;
    if (m_hooks.setTimer)
        m_hooks.setTimer(true);
}

bool Survey::tick() {
    // A message box of a node step runs a nested event loop in which the timer fires again.
    if (!m_running || m_inTick)
        return m_running;
    ScopedFlag inTick(m_inTick);

    if (surveyNode > mod().nodeCount) {
        endSurvey();
        return false;
    }
    const int node = surveyNode;
    if (m_hooks.showStatus)
        m_hooks.showStatus(retrievingText(mod().rawDeviceIdOfNode(node)));
    applyCommTypeToNode(node);
    if (!readNodeIdentity(node))
        return false;
    Timing::wait(kBeforeStatusReadMs);
    readSurveyData(node);
    appendSurveyLog(logFileName);
    ++surveyNode;
    resetSurveyValues();
    mod().setComSettingsByIndex(mod().configComType);
    return true;
}

void Survey::stop() {
    if (m_running)
        stopTicking();
}

void Survey::stopTicking() {
    m_running = false;
    if (m_hooks.setBusy)
        m_hooks.setBusy(false);
    if (m_hooks.showStatus)
        m_hooks.showStatus(QString());
    if (m_hooks.setTimer)
        m_hooks.setTimer(false);
}

void Survey::resetSurveyValues() {
    record.reset();
}

bool Survey::portReady() {
    if (m_master.isOpen())
        return true;
    return m_hooks.openPort && m_hooks.openPort();
}

void Survey::closePort() {
    if (m_master.isOpen())
        m_master.close();
}

void Survey::applyCommTypeToNode(int node) {
    Timing::wait(kBeforeLineSettingsMs);
    const int id = mod().rawDeviceIdOfNode(node);
    // The port may still be open at the settings of the last node's identity read; each write goes
    // out at the settings in force, or every second controller would miss it after a change.
    closePort();
    bool accepted = false;
    if (portReady()) {
        const qint16 type = mod().fwComType;
        // Register 83 takes only the four known types; any other value is never sent.
        if (isComSettingsType(type)) {
            if (m_master.writeSingleRegister(id, REG_FW_COM_SETTINGS_TYPE, type) == ModbusMaster::NoError) {
                mod().setComSettingsByIndex(type);
                // The read-back goes out at the old settings and may well fail; the written type
                // then stands.
                std::array<qint16, 1> readBack{type};
                m_master.readHoldingRegisters(id, REG_FW_COM_SETTINGS_TYPE, 1, readBack);
                surveyedNode(node).comType = static_cast<ComSettingsType>(readBack[0]);
                mod().fwComTypeWritten = true;
                accepted = true;
            } else {
                Prompts::message(QStringLiteral(
                    "Com Setting Configuration does not match with ZELK Firmware Type or Device ID "
                    "Setup is incorrect or ZELK is Power Off."));
                mod().fwComTypeWritten = false;
            }
        } else {
            mod().fwComTypeWritten = false;
        }
    }
    if (!accepted)
        m_refused.append(id);
    // The next request reopens the port with the settings now in force.
    closePort();
}

bool Survey::readNodeIdentity(int node) {
    if (!portReady())
        return true;
    const int id = mod().rawDeviceIdOfNode(node);
    std::array<qint16, IdentityBlock.count> regs{};
    if (m_master.readHoldingRegisters(id, IdentityBlock.start, IdentityBlock.count, regs) !=
        ModbusMaster::NoError) {
        resetSurveyValues();
        return true;
    }
    const auto at = [&regs](int reg) { return regs[static_cast<std::size_t>(reg - IdentityBlock.start)]; };
    NodeEntry& entry = surveyedNode(node);
    entry.extTempPresent = hasExternalTemp(at(REG_SENSOR_CONFIG));
    const QString serial =
        formatSerialNumber(at(REG_SERIAL_NUMBER_1), at(REG_SERIAL_NUMBER_2), at(REG_SERIAL_NUMBER_3));
    entry.serialNumber = serial;
    record.reportedSerial = serial;
    entry.bootloaderType = static_cast<BootloaderType>(at(REG_BOOTLOADER_TYPE));
    if (!fixBootloaderType(node, at(REG_BOOTLOADER_TYPE)))
        return false;
    surveyedNode(node).comType = static_cast<ComSettingsType>(at(REG_FW_COM_SETTINGS_TYPE));
    const QString firmware =
        formatFirmwareVersion(at(REG_FW_VERSION_1), at(REG_FW_VERSION_2), at(REG_FW_VERSION_3));
    surveyedNode(node).firmwareVersion = firmware;
    record.firmwareVersion = firmware;
    return true;
}

bool Survey::fixBootloaderType(int node, qint16 bootloaderType) {
    const auto plain = static_cast<qint16>(BootloaderType::Plain9600);
    const auto encrypted = static_cast<qint16>(BootloaderType::Encrypted9600);
    const auto encryptedFast = static_cast<qint16>(BootloaderType::Encrypted38400);
    qint16 corrected = 0;
    if (bootloaderType == encryptedFast)
        corrected = encrypted;
    else if (bootloaderType != plain && bootloaderType != encrypted)
        corrected = plain;
    if (corrected == 0)
        return true;
    if (m_master.writeSingleRegister(mod().rawDeviceIdOfNode(node), REG_BOOTLOADER_TYPE, corrected) ==
        ModbusMaster::NoError) {
        surveyedNode(node).bootloaderType = static_cast<BootloaderType>(corrected);
        return true;
    }
    Prompts::message(QStringLiteral("Wrong GUI for this ZELK, Use v1.07 instead."));
    m_running = false;
    if (m_hooks.setTimer)
        m_hooks.setTimer(false);
    if (m_hooks.unloadHub)
        m_hooks.unloadHub();
    return false;
}

void Survey::readSurveyData(int node) {
    // This read is sent whatever the opening reported; a closed port makes it fail.
    portReady();
    const int id = mod().rawDeviceIdOfNode(node);
    NodeEntry& entry = surveyedNode(node);

    std::array<qint16, SurveyStatusBlock.count> status{};
    if (m_master.readHoldingRegisters(id, SurveyStatusBlock.start, SurveyStatusBlock.count, status) !=
        ModbusMaster::NoError) {
        resetSurveyValues();
        return;
    }
    record.pressure = Num::format(status[0] / 10.0 - AtmosphericOffsetKpa, QStringLiteral("#0.00"));
    record.evapTemp = hundredths(status[1]);
    record.superheat = hundredths(status[2]);
    entry.powerSourceWord = status[4];

    std::array<qint16, BasicSettingsBlock.count> basic{};
    const bool basicRead =
        m_master.readHoldingRegisters(id, BasicSettingsBlock.start, BasicSettingsBlock.count, basic) ==
        ModbusMaster::NoError;
    if (basicRead) {
        const qint16 mode = basic[REG_DEVICE_MODE - BasicSettingsBlock.start];
        const double target = basic[REG_SH_SETPOINT - BasicSettingsBlock.start] / 100.0;
        record.modeWord = deviceModeLogText(mode);
        entry.mode = modeOfRegister(mode);
        record.targetSH = mode == static_cast<qint16>(DeviceMode::SuperheatSensor) ? QStringLiteral("N/A")
                                                                                   : Num::plain(target);
        // A sensor's set point word is kept too, as the controller gave it.
        entry.targetSH = Superheat::ofKelvin(target);
    }

    std::array<qint16, SurveyAdvancedBlock.count> advanced{};
    if (m_master.readHoldingRegisters(id, SurveyAdvancedBlock.start, SurveyAdvancedBlock.count, advanced) ==
        ModbusMaster::NoError) {
        const auto at = [&advanced](int reg) {
            return advanced[static_cast<std::size_t>(reg - SurveyAdvancedBlock.start)];
        };
        entry.gain1 = SettingNumber::ofRegister(at(REG_GAIN1));
        entry.gain2 = SettingNumber::ofRegister(at(REG_GAIN2));
        entry.floodSH = Superheat::ofKelvin(at(REG_FLOOD_SH) / 100.0);
        entry.controlScheme = schemeOfRegister(at(REG_CONTROL_SCHEME));
        entry.sensitivity = SettingNumber::ofRegister(at(REG_SENSITIVITY));
    }

    if (basicRead)
        lookupRefrigerantName(node, basic[REG_REFRIGERANT - BasicSettingsBlock.start]);
}

void Survey::lookupRefrigerantName(int node, int number) {
    // A number outside the table leaves the log's text and the node's refrigerant as they were.
    if (const std::optional<QString> name = refrigerantName(number)) {
        record.refrigerant = *name;
        surveyedNode(node).refrigerant = static_cast<qint16>(number);
    }
}

void Survey::appendSurveyLog(const QString& fileName) {
    QStringList lines;
    // The start's header may not have been written (or the file was removed since); the header then
    // comes first, and the node's line still follows it.
    if (!TextFile::exists(fileName))
        lines.append(SurveyLogFile::header());
    const QString databaseSerial = surveyedNode(surveyNode).databaseSerial;
    lines.append(SurveyLogFile::line(mod().rawDeviceIdOfNode(surveyNode), databaseSerial, record));
    if (!SurveyLogFile::serialsMatch(record.reportedSerial, databaseSerial))
        allSerialsMatch = false;
    if (const FileStatus appended = TextFile::appendLines(fileName, lines); !appended)
        reportLogError(fileName, appended.failure());
}

void Survey::reportLogError(const QString& fileName, const FileFailure& failure) {
    if (m_logErrorReported)
        return;
    // Reported once; the survey itself goes on, the controllers are still worth reading.
    m_logErrorReported = true;
    Prompts::message(QStringLiteral("Could not write the survey log %1: %2")
                         .arg(QDir::toNativeSeparators(fileName), failure.reason),
                     QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

void Survey::endSurvey() {
    stopTicking();

    saveLineSettings();

    const qint16 count = mod().nodeCount;
    Prompts::message(QStringLiteral(" Retrieving information from ") + QString::number(count) +
                     QStringLiteral(" ZELK completed"));
    if (count < 1) {
        Prompts::message(QStringLiteral("This is no deviceId in the database."));
        return;
    }
    if (m_hooks.showViewer)
        m_hooks.showViewer(logFileName, allSerialsMatch);
}

void Survey::saveLineSettings() {
    CommunicationModule& m = mod();
    // Saved only when every controller of the list took the type: a line half switched over must
    // not be made the program's setting.
    if (m.fwComTypeWritten && m_refused.isEmpty()) {
        m.setComSettingsByIndex(m.fwComType);
        // A file that cannot be written has been reported by name.
        if (!m.saveComSettingsIndex())
            return;
        m.configComType = m.fwComType;
        if (m.fwComTypeRequested)
            Prompts::message(QStringLiteral("Firmware Type has been changed to =") + m.comSettings);
        return;
    }
    if (!m.fwComTypeRequested || m_refused.isEmpty())
        return;
    QStringList ids;
    for (const int id : m_refused)
        ids.append(deviceIdText(id));
    Prompts::message(
        QStringLiteral("Firmware Type has not been changed to %1: the ZELK with DeviceID %2 did not "
                       "accept it. The line settings file config.txt is left as it was.")
            .arg(comSettingsString(m.fwComType), ids.join(QStringLiteral(", "))),
        QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

} // namespace zelk
