#include "console/BatchWindow.h"

#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "platform/Prompts.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zelk {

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
    hide();
}

void BatchWindow::ClosePort() {
    if (master.isOpen())
        master.close();
}

} // namespace zelk
