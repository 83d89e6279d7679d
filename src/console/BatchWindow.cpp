/*
 * Does what both batch windows share around a pass: the serial master, the node chooser, the units
 * list and the timer-driven BatchPass. The subclass hands over its controls with bind. Changing
 * the selection disables "Set" until "Ok" confirms the nodes into the pass. startPass restarts the
 * pass and starts the timer, and the subclass's tick uses nodeAtTick, takePort and endPass. The
 * port opens at a tick and closes on unload, exit and destruction.
 */
#include "console/BatchWindow.h"

#include "console/TypedCharacterFilter.h"
#include "link/CommunicationModule.h"
#include "link/OpenPort.h"
#include "platform/Prompts.h"
#include "units/DisplayUnits.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zelk {

BatchWindow::BatchWindow() : master(ConfigWindowTimeouts::receiveMs(), ConfigWindowTimeouts::transmitMs()) {}

BatchWindow::~BatchWindow() {
    closePort();
}

void BatchWindow::bind(const Parts& parts) {
    m_parts = parts;
    connect(nodeChooser, &QListWidget::itemSelectionChanged, this, &BatchWindow::onNodeChooserClicked);
    connect(okButton, &QPushButton::clicked, this, &BatchWindow::onOkClicked);
    connect(unitsBox, &QComboBox::activated, this, &BatchWindow::onUnitsChosen);
    unitsBox->installEventFilter(this);
}

bool BatchWindow::eventFilter(QObject* watched, QEvent* event) {
    // The units are only chosen from the list: a typed key would pick an item by its letter.
    if (watched == unitsBox && event->type() == QEvent::KeyPress &&
        typesCharacter(*static_cast<QKeyEvent*>(event)))
        return true;
    return Form::eventFilter(watched, event);
}

void BatchWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    // The timer stops before the port closes, so no tick reopens the port after the window
    // unloads.
    m_parts.timer->setEnabled(false);
    closePort();
}

void BatchWindow::loadNodeList() {
    loadBatchNodeList(*nodeChooser);
    nodeChooser->selectAll();
}

void BatchWindow::onNodeChooserClicked() {
    m_parts.setButton->setEnabled(false);
}

void BatchWindow::onOkClicked() {
    m_parts.setButton->setEnabled(true);
    m_pass.choose(selectedDeviceIds(*nodeChooser));
}

void BatchWindow::onUnitsChosen() {
    const QString units = unitsBox->currentText();
    QLineEdit* entry = m_parts.superheatEntry;
    // The conversion reads the previous units from m_appliedUnitsText, so it must run before that
    // field is updated. Choosing the same item again leaves the text alone.
    if (units != m_appliedUnitsText)
        entry->setText(Units::convertSuperheatEntry(entry->text(), units, m_appliedUnitsText));
    applyUnits(units);
    m_appliedUnitsText = units;
}

void BatchWindow::hideRangeHints() {
    for (QLabel* hint : m_parts.rangeHints)
        hint->hide();
}

void BatchWindow::reportOverflow() {
    Prompts::message(batchFailureText(BatchFailure::overflow()));
}

void BatchWindow::startPass() {
    m_pass.restart();
    m_parts.timer->setEnabled(true);
    setCursor(Qt::WaitCursor);
}

int BatchWindow::nodeAtTick(qint16 deviceId) {
    const int node = mod().nodeOfDeviceId(deviceId);
    // Zero means the device ID has no node. The caller receives 0 and gives that node nothing.
    if (node == 0)
        Prompts::message(batchFailureText(BatchFailure::notInNodeTable()));
    return node;
}

void BatchWindow::takePort() {
    if (!master.isOpen())
        zelk::openPort(master);
}

void BatchWindow::endPass(const QString& doneText) {
    // The timer stops before the message box opens, because the box's nested event loop would
    // otherwise let further ticks complete the pass again.
    m_parts.timer->setEnabled(false);
    unsetCursor();
    Prompts::message(batchCompletionText(doneText, m_pass.notFullyWritten()));
}

void BatchWindow::exitWindow() {
    // Only the port is closed and the window hidden. The timer keeps running, so a pass continues
    // and takePort reopens the port.
    closePort();
    hide();
}

void BatchWindow::closePort() {
    if (master.isOpen())
        master.close();
}

} // namespace zelk
