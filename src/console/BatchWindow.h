#pragma once

#include "console/BatchPass.h"
#include "console/ConsoleTimer.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zelk {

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
    // Binds the handlers to the window's parts and wires the node chooser and the units: every change
    // of the node selection, by mouse, keyboard or program, runs onNodeChooserClicked; the units are
    // chosen from their list only, and a key that types a character into the box is discarded.
    void bind(const Parts& parts);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Closing the window is the one way to end a pass early; it ends without the completion message.
    void onUnload(bool& cancel) override;

    // The captions and factors of the units; the superheat box has been converted.
    virtual void applyUnits(const QString& unitsText) = 0;

    // Fills the node list from the node database, every node chosen.
    void loadNodeList();

    void hideRangeHints();

    // "Set" could not fix its values: one does not fit its register. No pass starts, and a pass under
    // way goes on with the values it was started with.
    static void reportOverflow();
    // "Set" has fixed the values of a pass: the pass starts again at the first chosen node.
    void startPass();
    // The node of a chosen device ID at its tick; 0, reported, when it has left the node table since
    // the list was filled: its ID may now belong to no controller of the site, or to the broadcast
    // address, so the node gets nothing.
    static int nodeAtTick(qint16 deviceId);
    // The port for a write: a pass goes on after "Exit" and after the access dialog, which give the
    // port up, so each write takes it again.
    void takePort();
    // Stops the timer and reports the end of the pass.
    void endPass(const QString& doneText);
    // "Exit": the pass is not stopped; its next tick takes the port again.
    void exitWindow();
    void closePort();

    BatchPass m_pass;
    QString m_appliedUnitsText;

private:
    Parts m_parts;
};

} // namespace zelk
