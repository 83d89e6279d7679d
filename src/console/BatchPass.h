#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class QListWidget;

// What the two batch windows share besides their window: their node list, the pass over the chosen
// nodes that their timer drives one node per tick, and the report of a failure of the program itself.
namespace zelk {

// A failure of the program itself: a value that does not fit its register, found when "Set" fixes
// the values of a pass (no pass starts), or a chosen node that has left the node table, found at its
// tick (the node gets nothing and the pass goes on).
struct BatchFailure {
    int number = 0;
    QString description;

    static BatchFailure overflow();       // a value beyond a signed 16-bit register
    static BatchFailure notInNodeTable(); // a chosen device ID that is no node on the line
};
// "System10 Error ", the number, two spaces, the description.
QString batchFailureText(const BatchFailure& failure);

// Appends one item per record of the node database, in the database's order, to a batch window's
// node list. The list is not cleared first: it is filled once per load of the window. A database
// that cannot be read adds nothing and says nothing (the hub has reported it).
void loadBatchNodeList(QListWidget& list);

// The device IDs of the selected items of a node list, in list order; 0 for an item that names no
// device on the line.
QList<qint16> selectedDeviceIds(const QListWidget& list);

// The completion message of a pass: the window's own text and, when some nodes did not take every
// request of their write, a line naming their device IDs, so a skipped node is never taken for done.
QString batchCompletionText(const QString& doneText, const QList<qint16>& notFullyWritten);

// The pass over the chosen nodes: one node per tick in the order of the selection, then the
// completion on the tick after the last node.
class BatchPass {
public:
    // Writes one node; false when the node did not take every request of its write (or got none).
    using WriteNode = std::function<bool(qint16 deviceId)>;
    using Complete = std::function<void()>;

    // "Ok": the new selection; a pass under way goes on from its first entry.
    void choose(const QList<qint16>& deviceIds);
    // "Set": the pass starts again at the first chosen node, with no node yet found wanting.
    void restart() {
        m_batchIndex = 0;
        m_notFullyWritten.clear();
    }

    // One tick: writes the node at the current position, or completes the pass when every chosen
    // node has had its tick; the position then moves on. A tick that comes due while a tick is still
    // running (a message box inside it runs a nested event loop) does nothing, so no node is written
    // twice at once and no further box opens.
    void tick(const WriteNode& writeNode, const Complete& complete);

    int batchIndex() const { return m_batchIndex; }
    int chosenCount() const { return static_cast<int>(m_chosenIds.size()); }
    const QList<qint16>& chosenIds() const { return m_chosenIds; }
    // The device IDs of this pass whose last write did not fully succeed, in the order they failed.
    const QList<qint16>& notFullyWritten() const { return m_notFullyWritten; }

private:
    QList<qint16> m_chosenIds;
    QList<qint16> m_notFullyWritten;
    int m_batchIndex = 0;
    bool m_tickRunning = false;
};

} // namespace zelk
