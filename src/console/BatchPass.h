#pragma once

#include "console/ConsoleTimer.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the two batch windows share: their node list, the pass over the chosen nodes that their timer
// drives one node per tick, the report of a failure of the program itself, and the part of the window
// that works alike in both.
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
QString BatchFailureText(const BatchFailure& failure);

// Appends one item per record of the node database, in the database's order, to a batch window's
// node list. The list is not cleared first: it is filled once per load of the window. A database
// that cannot be read adds nothing and says nothing (the hub has reported it).
void LoadBatchNodeList(QListWidget& list);

// The device IDs of the selected items of a node list, in list order; 0 for an item that names no
// device on the line.
QList<qint16> SelectedDeviceIds(const QListWidget& list);

// The completion message of a pass: the window's own text and, when some nodes did not take every
// request of their write, a line naming their device IDs, so a skipped node is never taken for done.
QString BatchCompletionText(const QString& doneText, const QList<qint16>& notFullyWritten);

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
    void Tick(const WriteNode& writeNode, const Complete& complete);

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

// The part of a batch window that works alike in both: the node chooser, the window's master, the
// units choice that converts the superheat box, the range hints, and the start, the ticks' port and
// the end of a pass. Each window builds its controls under its own names, then binds these handlers to
// its timer, its "Set" button, its superheat box and its hints.
class BatchWindow : public Form {
    Q_OBJECT

public:
    ~BatchWindow() override;

    ModbusMaster master;

    // Handlers, callable as the user's clicks.
    void onNodeChooserClicked();
    void onOkClicked();
    void onUnitsChosen();

    // The pass and the units, for tests.
    int batchIndex() const { return m_pass.batchIndex(); }
    int chosenCount() const { return m_pass.chosenCount(); }
    const QList<qint16>& chosenIds() const { return m_pass.chosenIds(); }
    QString appliedUnitsText() const { return m_appliedUnitsText; }

protected:
    // Node selection; the windows build these controls.
    QGroupBox* chooseNodesFrame = nullptr;
    QComboBox* unitsBox = nullptr;
    QListWidget* nodeChooser = nullptr;
    QPushButton* okButton = nullptr;

    // What the shared handlers work on, named by the window once its controls exist.
    struct Parts {
        ConsoleTimer* timer = nullptr;       // the pass's timer
        QPushButton* setButton = nullptr;    // "Set"
        QLineEdit* superheatEntry = nullptr; // the box a units choice converts
        QList<QLabel*> rangeHints;           // every range hint of the window
    };

    BatchWindow();
    // Binds the handlers to the window's parts and wires the node chooser: every change of the
    // selection is a Click of the list, by mouse, keyboard or program, and only a choice from the units
    // list applies units (typed text raises nothing).
    void bind(const Parts& parts);

    // Closing the window is the one way to end a pass early; it ends without the completion message.
    void onUnload(bool& cancel) override;

    // The captions and factors of the units; the superheat box has been converted.
    virtual void ApplyUnits(const QString& unitsText) = 0;

    // Fills the node list from the node database, every node chosen.
    void LoadNodeList();

    void HideRangeHints();

    // "Set" could not fix its values: one does not fit its register. No pass starts, and a pass under
    // way goes on with the values it was started with.
    static void ReportOverflow();
    // "Set" has fixed the values of a pass: the pass starts again at the first chosen node.
    void StartPass();
    // The node of a chosen device ID at its tick; 0, reported, when it has left the node table since
    // the list was filled: its ID may now belong to no controller of the site, or to the broadcast
    // address, so the node gets nothing.
    static int NodeAtTick(qint16 deviceId);
    // The port for a write: a pass goes on after "Exit" and after the access dialog, which give the
    // port up, so each write takes it again.
    void TakePort();
    // Stops the timer and reports the end of the pass.
    void EndPass(const QString& doneText);
    // "Exit": the pass is not stopped; its next tick takes the port again.
    void ExitWindow();
    void ClosePort();

    BatchPass m_pass;
    QString m_appliedUnitsText;

private:
    Parts m_parts;
};

} // namespace zelk
