#pragma once

// Helpers the console tests share: the network as the hub leaves it (node database and node table),
// a console that has run its load and its start-up step, and the driving of the batch windows.

#include "console/BatchWindow.h"
#include "console/ConsoleTimer.h"
#include "console/ConsoleWindow.h"
#include "hub/NodeDatabase.h"
#include "link/CommunicationModule.h"
#include "link/Refrigerants.h"
#include "platform/Forms.h"

#include "SimLine.h"

#include "support/Controls.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <functional>

namespace zelk::test {

// A controller of the network: device ID and remark.
struct NetNode {
    int id;
    QString remark;
};

// Writes the nodes to the node database as nodes 1..n and fills the module's node table as the
// hub's load of the list does. A node of ID 0 stands for a database row no request may address.
inline bool seedNetwork(const QList<NetNode>& nodes) {
    QList<NodeRecord> records;
    CommunicationModule& m = mod();
    for (const NetNode& n : nodes) {
        NodeRecord r;
        r.nodeId = static_cast<int>(records.size()) + 1;
        r.deviceId = n.id;
        r.serial = QStringLiteral("SN%1").arg(n.id);
        r.remarks = n.remark;
        records.append(r);
        NodeEntry& entry = m.nodeForUpdate(NodeNumber(r.nodeId));
        entry.deviceId = static_cast<qint16>(n.id);
        if (NodeArray<qint16>::inRange(n.id)) // as the hub's load, which drops an ID beyond the table
            m.nodeByDeviceId.set(n.id, static_cast<qint16>(r.nodeId));
        entry.databaseSerial = r.serial;
        // What the survey leaves in the cache of a controller in control mode.
        entry.mode = ModeSetting::Control;
        entry.targetSH = Superheat::ofKelvin(5.0);
        entry.floodSH = Superheat::ofKelvin(2.0);
        entry.refrigerant = refrigerantNumberOfName(QStringLiteral("R404A"));
        entry.firmwareVersion = QStringLiteral("21.15.03.00.07");
        entry.serialNumber = r.serial;
        entry.controlScheme = SchemeSetting::A;
        entry.bootloaderType = BootloaderType::Plain9600;
        entry.comType = ComSettingsType::Baud9600None;
    }
    m.nodeCount = static_cast<qint16>(nodes.size());
    NodeDatabase db;
    return db.open() && db.replaceNodes(records);
}

// The console after its load and its start-up step, on the System Configuration page.
inline ConsoleWindow& loadedConsole() {
    ConsoleWindow& console = Forms::get<ConsoleWindow>();
    console.onStartupTick();
    return console;
}

// The console for a network of the nodes given, on the page given after its load and start-up step,
// with what getting there asked of the line and showed forgotten: a test sees only what its own steps
// cause.
inline ConsoleWindow& consoleOnPage(const QList<NetNode>& nodes, int page, sim::SimLine& line,
                                    ScriptedPrompts& prompts) {
    if (!seedNetwork(nodes))
        qFatal("no node database");
    ConsoleWindow& console = loadedConsole();
    QTabWidget& pages = control<QTabWidget>(console, "SSTab1");
    if (pages.currentIndex() != page)
        pages.setCurrentIndex(page);
    line.clearRequests();
    prompts.clear();
    return console;
}

// The operator opens the Status page, which starts polling.
inline ConsoleWindow& pollingConsole() {
    ConsoleWindow& console = loadedConsole();
    test::control<QTabWidget>(console, "SSTab1").setCurrentIndex(0);
    return console;
}

inline QStringList itemTexts(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// The eighteen value fields of the Status page, in the order the page is cleared.
inline QStringList statusFields(const ConsoleWindow& c) {
    return {test::control<QLabel>(c, "lblTargetPrss").text(),
            test::control<QLabel>(c, "lblMeasurePrus").text(),
            test::control<QLabel>(c, "lblMsgTemp").text(),
            test::control<QLabel>(c, "lblCalSH").text(),
            test::control<QLabel>(c, "lblValvecommand").text(),
            test::control<QLabel>(c, "lblSystemState").text(),
            test::control<QLabel>(c, "lblAlarm").text(),
            test::control<QLabel>(c, "lblRefrigerant").text(),
            test::control<QLabel>(c, "lblSupplyPower").text(),
            test::control<QLineEdit>(c, "txtSerialNum").text(),
            test::control<QLineEdit>(c, "txtSoftware").text(),
            test::control<QLabel>(c, "lblDeviceMode").text(),
            test::control<QLineEdit>(c, "txtHardware").text(),
            test::control<QLabel>(c, "lblTargetSh").text(),
            test::control<QLabel>(c, "lblMsgSecondTemp").text(),
            test::control<QLabel>(c, "lblBootloaderType").text(),
            test::control<QLabel>(c, "lblComPortSettings").text(),
            test::control<QLabel>(c, "lblControlScheme").text()};
}

inline QStringList dashes() {
    return QStringList(18, QStringLiteral("-"));
}

// The device IDs the line was asked, in order.
inline QList<int> requestedIds(const sim::SimLine& line) {
    QList<int> out;
    for (const sim::SimRequest& r : line.requests())
        out << r.deviceId;
    return out;
}

// The requests the line received, one text each: "id:fc16@31=1,2,24,500".
inline QStringList trace(const sim::SimLine& line) {
    QStringList out;
    for (const sim::SimRequest& r : line.requests()) {
        QStringList values;
        for (const qint16 v : r.values)
            values << QString::number(v);
        out << QStringLiteral("%1:fc%2@%3=%4")
                   .arg(r.deviceId)
                   .arg(r.function)
                   .arg(r.start)
                   .arg(values.join(','));
    }
    return out;
}

// The trace of a pass over the nodes given: the requests of one node, "%1" standing for its device
// ID, for each node in turn.
inline QStringList requestsOf(const QStringList& perNode, const QStringList& nodes) {
    QStringList out;
    for (const QString& id : nodes)
        for (const QString& r : perNode)
            out << r.arg(id);
    return out;
}

// ---- The batch windows ----

// Selects the list rows given and confirms with "Ok".
inline void choose(BatchWindow& w, const QList<int>& rows) {
    QListWidget& list = control<QListWidget>(w, "cboNodesList");
    list.clearSelection();
    for (const int row : rows)
        list.item(row)->setSelected(true);
    control<QPushButton>(w, "cmdSelectNodesOK").click();
}

// The operator picks a units item from the list.
inline void pickUnits(BatchWindow& w, const QString& units) {
    QComboBox& box = control<QComboBox>(w, "cboUnits");
    box.setCurrentIndex(box.findText(units));
    w.onUnitsChosen();
}

// Fires a batch window's timer by hand until the pass has completed; the number of ticks it took.
inline int runPass(const ConsoleTimer& timer, const std::function<void()>& tick) {
    int ticks = 0;
    while (timer.enabled() && ticks < 50) {
        tick();
        ++ticks;
    }
    return ticks;
}

} // namespace zelk::test

Q_DECLARE_METATYPE(zelk::test::NetNode)
