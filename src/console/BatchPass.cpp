#include "console/BatchPass.h"

#include "link/CommunicationModule.h"
#include "link/NodeItemText.h"
#include "link/OpenPort.h"
#include "link/RegisterMap.h"
#include "platform/Prompts.h"
#include "platform/ScopedFlag.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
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
    for (const NodeItem& node : NodeItemsOfDatabase()) {
        auto* item = new QListWidgetItem(node.text, &list);
        item->setData(Qt::UserRole, NodeItemData(node));
    }
}

QList<qint16> SelectedDeviceIds(const QListWidget& list) {
    QList<qint16> ids;
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem* item = list.item(row);
        if (item->isSelected())
            ids.append(static_cast<qint16>(NodeItemOfData(item->data(Qt::UserRole)).deviceId));
    }
    return ids;
}

QString BatchCompletionText(const QString& doneText, const QList<qint16>& notFullyWritten) {
    if (notFullyWritten.isEmpty())
        return doneText;
    QStringList ids;
    for (const qint16 deviceId : notFullyWritten)
        ids.append(DeviceIdText(deviceId));
    return doneText + QStringLiteral("\nNot fully written: DeviceID ") + ids.join(QStringLiteral(", "));
}

void BatchPass::choose(const QList<qint16>& deviceIds) {
    m_chosenIds = deviceIds;
    m_batchIndex = 0;
}

void BatchPass::Tick(const WriteNode& writeNode, const Complete& complete) {
    if (m_tickRunning)
        return;
    const ScopedFlag running(m_tickRunning);
    if (m_batchIndex < chosenCount()) {
        const qint16 deviceId = m_chosenIds.at(m_batchIndex);
        // A node written again in the same pass (after "Ok") counts by its latest write.
        m_notFullyWritten.removeAll(deviceId);
        if (!writeNode(deviceId))
            m_notFullyWritten.append(deviceId);
    } else
        complete();
    ++m_batchIndex;
}

// ---- The batch window ----

BatchWindow::BatchWindow() : master(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {}

BatchWindow::~BatchWindow() {
    ClosePort();
}

void BatchWindow::bind(const Parts& parts) {
    m_parts = parts;
    connect(nodeChooser, &QListWidget::itemSelectionChanged, this, &BatchWindow::onNodeChooserClicked);
    connect(okButton, &QPushButton::clicked, this, &BatchWindow::onOkClicked);
    connect(unitsBox, &QComboBox::activated, this, &BatchWindow::onUnitsChosen);
}

void BatchWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    m_parts.timer->setEnabled(false);
    ClosePort();
}

void BatchWindow::LoadNodeList() {
    LoadBatchNodeList(*nodeChooser);
    nodeChooser->selectAll();
}

void BatchWindow::onNodeChooserClicked() {
    m_parts.setButton->setEnabled(false);
}

void BatchWindow::onOkClicked() {
    m_parts.setButton->setEnabled(true);
    m_pass.choose(SelectedDeviceIds(*nodeChooser));
}

void BatchWindow::onUnitsChosen() {
    const QString units = unitsBox->currentText();
    QLineEdit* entry = m_parts.superheatEntry;
    if (units != m_appliedUnitsText)
        entry->setText(Units::ConvertSuperheatEntry(entry->text(), units, m_appliedUnitsText));
    ApplyUnits(units);
    m_appliedUnitsText = units;
}

void BatchWindow::HideRangeHints() {
    for (QLabel* hint : m_parts.rangeHints)
        hint->hide();
}

void BatchWindow::ReportOverflow() {
    Prompts::message(BatchFailureText(BatchFailure::overflow()));
}

void BatchWindow::StartPass() {
    m_pass.restart();
    m_parts.timer->setEnabled(true);
    setCursor(Qt::WaitCursor);
}

int BatchWindow::NodeAtTick(qint16 deviceId) {
    const int node = mod().nodeOfDeviceId(deviceId);
    if (node == 0)
        Prompts::message(BatchFailureText(BatchFailure::notInNodeTable()));
    return node;
}

void BatchWindow::TakePort() {
    if (!master.isOpen())
        zelk::OpenPort(master);
}

void BatchWindow::EndPass(const QString& doneText) {
    m_parts.timer->setEnabled(false);
    unsetCursor();
    Prompts::message(BatchCompletionText(doneText, m_pass.notFullyWritten()));
}

void BatchWindow::ExitWindow() {
    ClosePort();
    Hide();
}

void BatchWindow::ClosePort() {
    if (master.isOpen())
        master.setOpen(false);
}

} // namespace zelk
