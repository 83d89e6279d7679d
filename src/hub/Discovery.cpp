#include "hub/Discovery.h"

#include "link/RegisterMap.h"
#include "platform/AppPaths.h"
#include "platform/CrLf.h"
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

constexpr int kStartWaitMs = 1000;

} // namespace

Discovery::Discovery(ModbusMaster& master, Hooks hooks) : m_master(master), m_hooks(std::move(hooks)) {}

QString Discovery::listPath() {
    return AppPaths::file(QStringLiteral("nodeid.txt"));
}

QString Discovery::listHeader() {
    // The header of the node list files, so that their import reads this file too.
    return QStringLiteral("DeviceID") + QString(14, QLatin1Char(' ')) + QStringLiteral("Serial Number") +
           QString(6 + 20, QLatin1Char(' ')) + QStringLiteral("Remark");
}

QString Discovery::listLine(int deviceId, const QString& serial) {
    return deviceIdText(deviceId) + QString(20, QLatin1Char(' ')) + serial + QString(23, QLatin1Char(' '));
}

void Discovery::start(Mode mode) {
    if (const FileStatus created = createNodeFile(); !created) {
        // The operator asked for a new pass: the one in progress ends, before the report, whose box
        // would otherwise let it go on ticking.
        stop();
        reportListError(listPath(), created.failure());
        return;
    }
    m_mode = mode;
    currentTestUnitId = kFirstDeviceId;
    retry = 1;
    total_retry = static_cast<qint16>(mode);
    found.clear();
    m_portFailed = false;
    m_running = true;
    if (m_hooks.setMenus)
        m_hooks.setMenus(true);
    Timing::wait(kStartWaitMs);
    if (m_hooks.setTimer)
        m_hooks.setTimer(true);
}

void Discovery::stop() {
    if (m_running)
        end(false);
}

bool Discovery::tick() {
    // A message box of a tick runs a nested event loop in which the timer fires again.
    if (!m_running || m_inTick)
        return m_running;
    ScopedFlag inTick(m_inTick);

    if (currentTestUnitId > kLastDeviceId) {
        end(true);
        return false;
    }
    if (m_hooks.setBusy)
        m_hooks.setBusy(true);
    if (m_hooks.showStatus)
        m_hooks.showStatus(QStringLiteral("Testing Possible ZELK (DeviceID=") +
                           deviceIdText(currentTestUnitId) + QLatin1Char(')'));

    const int id = currentTestUnitId;
    const bool isFound = probeDevice(id);
    if (isFound) {
        const QString serial = readSerialNumber(id);
        if (!appendNodeFile(listLine(id, serial))) {
            end(false);
            return false;
        }
        found.append(id);
        ++currentTestUnitId;
        retry = 1;
    } else {
        ++retry;
        if (retry > total_retry) {
            retry = 1;
            ++currentTestUnitId;
        }
    }
    // A port that cannot be opened fails the same way on every later tick: one report is enough.
    if (m_portFailed) {
        end(false);
        return false;
    }
    if (m_hooks.showStatus)
        m_hooks.showStatus(QStringLiteral("Device Discovery in Progress (DeviceID=") +
                           deviceIdText(currentTestUnitId) + QStringLiteral(", #Try=") +
                           QString::number(retry) + QLatin1Char(')'));
    return true;
}

bool Discovery::portReady() {
    if (m_master.isOpen())
        return true;
    const bool ok = m_hooks.openPort && m_hooks.openPort();
    if (!ok)
        m_portFailed = true;
    return ok;
}

bool Discovery::probeDevice(int deviceId) {
    if (!portReady())
        return false;
    // Either kind code alone identifies a controller; both reads are always sent.
    std::array<qint16, 1> code{};
    const bool codeMatches =
        m_master.readHoldingRegisters(deviceId, REG_PRODUCT_CODE, 1, code) == ModbusMaster::NoError &&
        code[0] == ProductCode;
    std::array<qint16, 1> signature{};
    const bool signatureMatches = m_master.readHoldingRegisters(deviceId, REG_PRODUCT_SIGNATURE, 1,
                                                                signature) == ModbusMaster::NoError &&
                                  signature[0] == ProductSignature;
    return codeMatches || signatureMatches;
}

QString Discovery::readSerialNumber(int deviceId) {
    if (!portReady())
        return QString();
    std::array<qint16, 3> words{};
    if (m_master.readHoldingRegisters(deviceId, SerialNumberBlock.start, SerialNumberBlock.count, words) !=
        ModbusMaster::NoError)
        return QString();
    return formatSerialNumber(words[0], words[1], words[2]);
}

FileStatus Discovery::createNodeFile() {
    return TextFile::writeLines(listPath(), {listHeader()});
}

bool Discovery::appendNodeFile(const QString& line) {
    const FileStatus appended = TextFile::appendLines(listPath(), {line});
    if (!appended)
        reportListError(listPath(), appended.failure());
    return appended.ok();
}

void Discovery::reportListError(const QString& path, const FileFailure& failure) {
    Prompts::message(QStringLiteral("Could not write the discovery list %1: %2")
                         .arg(QDir::toNativeSeparators(path), failure.reason),
                     QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

void Discovery::end(bool completed) {
    m_running = false;
    if (m_hooks.setBusy)
        m_hooks.setBusy(false);
    if (m_hooks.showStatus)
        m_hooks.showStatus(QString());
    if (m_hooks.setMenus)
        m_hooks.setMenus(false);
    if (m_hooks.setTimer)
        m_hooks.setTimer(false);
    if (completed)
        finishDiscovery();
}

void Discovery::finishDiscovery() {
    const FileRead<QString> list = TextFile::readAll(listPath());
    if (!list) {
        // Loading a list that cannot be read would only empty the database.
        Prompts::message(QStringLiteral("Could not read the discovery list %1: %2")
                             .arg(QDir::toNativeSeparators(listPath()), list.failure().reason),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
        return;
    }
    const QString text = QStringLiteral("Device Discovery Completed") + kCrLf + *list + kCrLf +
                         QStringLiteral("Do you want to load the list into database?");
    // Up to 247 controllers: the box scrolls. A list without a controller (a dead line, a wrong
    // port) would replace the site's list with nothing: Enter must not load it.
    const Prompts::Answer byDefault = found.isEmpty() ? Prompts::Answer::No : Prompts::Answer::Yes;
    const Prompts::Answer answer = Prompts::longMessage(text, QStringLiteral("Quit"), Prompts::Buttons::YesNo,
                                                        Prompts::Icon::Question, byDefault);
    if (answer == Prompts::Answer::Yes && m_hooks.loadList)
        m_hooks.loadList(listPath());
}

} // namespace zelk
