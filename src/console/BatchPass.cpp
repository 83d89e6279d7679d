#include "console/BatchPass.h"

#include "console/NodeItemText.h"
#include "hub/NodeDatabase.h"
#include "platform/ScopedFlag.h"

#include <QListWidget>
#include <optional>

namespace zelk {

BatchFailure BatchFailure::overflow() {
    return {6, QStringLiteral("Overflow")};
}

BatchFailure BatchFailure::notInNodeTable() {
    return {9, QStringLiteral("Subscript out of range")};
}

QString BatchFailureText(const BatchFailure& failure) {
    return QStringLiteral("System10 Error ") + QString::number(failure.number) + QStringLiteral("  ") +
           failure.description;
}

void LoadBatchNodeList(QListWidget& list) {
    NodeDatabase db;
    if (!db.open())
        return;
    const std::optional<QList<NodeRecord>> records = db.records();
    db.close();
    if (!records)
        return;
    for (const NodeRecord& record : *records)
        list.addItem(NodeItemText(record.slaveId, record.remarks));
}

QList<qint16> SelectedDeviceIds(const QListWidget& list) {
    QList<qint16> ids;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        if (item->isSelected())
            ids.append(static_cast<qint16>(DeviceIdOfItemText(item->text())));
    }
    return ids;
}

void BatchPass::choose(const QList<qint16>& deviceIds) {
    m_chosenIds = deviceIds;
    m_batchIndex = 0;
}

void BatchPass::Tick(const WriteNode& writeNode, const Complete& complete) {
    if (m_tickRunning)
        return;
    const ScopedFlag running(m_tickRunning);
    if (m_batchIndex < chosenCount())
        writeNode(m_chosenIds.at(m_batchIndex));
    else
        complete();
    ++m_batchIndex;
}

} // namespace zelk
