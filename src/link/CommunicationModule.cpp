#include "link/CommunicationModule.h"

#include "link/RegisterMap.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"

#include <QDir>

namespace zelk {

CommunicationModule& mod() {
    static CommunicationModule instance;
    return instance;
}

const NodeEntry& CommunicationModule::node(NodeNumber number) const {
    static const NodeEntry blank;
    Q_ASSERT_X(number.isNone() || number.inTable(), "CommunicationModule::node",
               "node number beyond the table");
    if (!number.inTable())
        return blank;
    return m_nodes[static_cast<std::size_t>(number.value())];
}

NodeEntry& CommunicationModule::nodeForUpdate(NodeNumber number) {
    Q_ASSERT_X(number.isNone() || number.inTable(), "CommunicationModule::nodeForUpdate",
               "node number beyond the table");
    if (!number.inTable())
        return m_dropped = NodeEntry();
    return m_nodes[static_cast<std::size_t>(number.value())];
}

int CommunicationModule::deviceIdOfNode(int node) const {
    if (node < 1 || node > nodeCount || !NodeNumber(node).inTable())
        return 0;
    const int deviceId = this->node(NodeNumber(node)).deviceId;
    return isDeviceId(deviceId) ? deviceId : 0;
}

int CommunicationModule::rawDeviceIdOfNode(int node) const {
    return NodeNumber(node).inTable() ? this->node(NodeNumber(node)).deviceId : 0;
}

int CommunicationModule::nodeOfDeviceId(int deviceId) const {
    if (!isDeviceId(deviceId))
        return 0;
    // The table keeps entries of IDs that have left the list; only a node that still has this ID
    // counts, so a stale entry can never direct a request to another controller.
    const int node = nodeByDeviceId(deviceId);
    return deviceIdOfNode(node) == deviceId ? node : 0;
}

static void warnOf(const QString& text) {
    Prompts::message(text, QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

QString CommunicationModule::configPath() {
    return AppPaths::file(QStringLiteral("config.txt"));
}

void CommunicationModule::readConfigIndex() {
    const QString path = configPath();
    const FileRead<std::optional<QString>> read = TextFile::readFirstLine(path);
    if (!read) {
        // A missing file is the first start's case and goes unsaid. Something that is no file at all,
        // or a file the program may not read, is a mistake the user must hear of now, not when a
        // survey's end fails to write it.
        const FileFailure& failure = read.failure();
        if (failure.kind == FileFailure::Kind::NotRegularFile)
            warnOf(
                QStringLiteral("The line settings file %1 is %2, not a regular file; it is not read, and the "
                               "line settings stay as they were.")
                    .arg(QDir::toNativeSeparators(path), fileTypeText(failure.type)));
        else if (failure.kind != FileFailure::Kind::Missing)
            warnOf(
                QStringLiteral("The line settings file %1 could not be read: %2; the line settings stay as "
                               "they were.")
                    .arg(QDir::toNativeSeparators(path), failure.reason));
        return;
    }
    // A file of zero bytes holds no line.
    const std::optional<QString>& line = *read;
    if (!line)
        return;
    const std::optional<qint16> index = Num::cInt(Num::val(line->trimmed()));
    if (!index)
        return;
    // The file allows only 0..3; any other index would be pushed into the controllers' register 83
    // by the next survey, so it is read as the default type.
    const qint16 type = isComSettingsType(*index) ? *index : qint16(0);
    configComType = type;
    fwComType = configComType;
}

void CommunicationModule::loadComSettings() {
    readConfigIndex();
    comSettings = comSettingsString(configComType);
}

void CommunicationModule::setComSettingsByIndex(int index) {
    comSettings = comSettingsString(index);
}

static bool writeConfig(const QString& text) {
    const QString path = CommunicationModule::configPath();
    const FileStatus written = TextFile::write(path, text);
    if (written)
        return true;
    const FileFailure& failure = written.failure();
    if (failure.kind == FileFailure::Kind::NotRegularFile)
        warnOf(QStringLiteral("The line settings file %1 is %2, not a regular file; it is not written.")
                   .arg(QDir::toNativeSeparators(path), fileTypeText(failure.type)));
    else
        warnOf(QStringLiteral("Could not write the line settings file %1: %2")
                   .arg(QDir::toNativeSeparators(path), failure.reason));
    return false;
}

bool CommunicationModule::saveComSettingsIndex() {
    return writeConfig(QString::number(fwComType));
}

bool CommunicationModule::writeConfigText(const QString& text) {
    return writeConfig(text);
}

void CommunicationModule::reset() {
    *this = CommunicationModule();
}

} // namespace zelk
