/*
 * Keeps the node list and the pass state that the two batch windows share. Loading stores each
 * node's data on its item, selectedDeviceIds reads it back at "Ok", and choose takes those IDs.
 * Each timer tick then moves one position through them. Both windows build their failure and
 * completion texts here, so they word them alike.
 */
#include "console/BatchPass.h"

#include "link/NodeItemText.h"
#include "link/RegisterMap.h"
#include "platform/ScopedFlag.h"

#include <QListWidget>
#include <QStringList>

namespace zelk {

BatchFailure BatchFailure::overflow() {
    return {6, QStringLiteral("Overflow")};
}

BatchFailure BatchFailure::notInNodeTable() {
    return {9, QStringLiteral("Subscript out of range")};
}

QString batchFailureText(const BatchFailure& failure) {
    return QStringLiteral("System10 Error ") + QString::number(failure.number) + QStringLiteral("  ") +
           failure.description;
}

void loadBatchNodeList(QListWidget& list) {
    for (const NodeItem& node : nodeItemsOfDatabase()) {
        auto* item = new QListWidgetItem(node.text, &list);
        // The node's data rides on the item under Qt::UserRole, which is where selectedDeviceIds
        // reads it back.
        item->setData(Qt::UserRole, nodeItemData(node));
    }
}

QList<qint16> selectedDeviceIds(const QListWidget& list) {
    QList<qint16> ids;
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem* item = list.item(row);
        if (item->isSelected())
            ids.append(static_cast<qint16>(nodeItemOfData(item->data(Qt::UserRole)).deviceId));
    }
    return ids;
}

QString batchCompletionText(const QString& doneText, const QList<qint16>& notFullyWritten) {
    if (notFullyWritten.isEmpty())
        return doneText;
    QStringList ids;
    for (const qint16 deviceId : notFullyWritten)
        ids.append(deviceIdText(deviceId));
    return doneText + QStringLiteral("\nNot fully written: DeviceID ") + ids.join(QStringLiteral(", "));
}

void BatchPass::choose(const QList<qint16>& deviceIds) {
    m_chosenIds = deviceIds;
    m_batchIndex = 0;
}

// With two chosen nodes, the ticks at positions 0 and 1 write them and the tick at position 2
// completes. The position still moves on to 3, so the caller's complete must stop the timer, or
// every later tick completes again.
void BatchPass::tick(const WriteNode& writeNode, const Complete& complete) {
    if (m_tickRunning)
        return;
    const ScopedFlag running(m_tickRunning);
    if (m_batchIndex < chosenCount()) {
        const qint16 deviceId = m_chosenIds.at(m_batchIndex);
        // A node written again in the same pass (after "Ok") counts by its latest write.
        m_notFullyWritten.removeAll(deviceId);
        // Removing the ID before appending it keeps each device ID in the list at most once.
        if (!writeNode(deviceId))
            m_notFullyWritten.append(deviceId);
    } else
        complete();
    ++m_batchIndex;
}

} // namespace zelk
