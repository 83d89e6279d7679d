#pragma once

#include "platform/Forms.h"
#include "plots/AxisRange.h"
#include "plots/TrendFace.h"
#include "plots/TrendHistory.h"

#include <QTimer>
#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zelk {

class PlotBox;
struct UnitsView;

// The trend window: six quantities of one chosen controller over the last 600 samples, with a
// history kept for every node of the network. The console leaves each new sample in the link of
// the module state and raises the node's plotIsCurrent; while the window is shown a refresh cycle
// takes those samples, appends them to the histories and redraws when the chosen node has a fresh
// one.
//
// The cycle is a short timer, so the thread waits for events between passes; a pass also runs just
// before the console publishes its next sample (the console applies its units first), so no sample
// is overwritten before it has been taken.
class TrendWindow : public Form {
    Q_OBJECT

public:
    TrendWindow();
    ~TrendWindow() override;

    // The node list, filled by the console.
    void clearNodes();
    void addNode(const NodeItem& item);
    void fillNodes(const QList<NodeItem>& items);
    // The list's first item of the same text; without one the list has no selection.
    void selectNode(const NodeItem& item);
    // The console's first "View Plot(s)": the histories start afresh at the next activation.
    void clearHistoriesOnNextActivation();
    bool historiesClearPending() const { return m_clearOnActivate; }

    // The window became the active one (also when it is shown): the reset test, then the refresh
    // cycle, unless it runs already.
    void onActivate();
    // One pass of the refresh cycle: node choice, waiting samples, clock captions.
    void refreshPass();
    // Runs a pass now when the cycle is running; the console calls it before it publishes a sample.
    void catchUp();
    bool cycleRunning() const { return m_cycle.isActive(); }

    // The console's units: axis unit captions and tick texts.
    void showUnits(const UnitsView& units);

    void onMainScreenClicked();
    // Openers of the axis range dialog.
    void onSuperheatAxisDoubleClicked();
    void onTemperatureAxisDoubleClicked();
    void onPressureAxisDoubleClicked();
    void onPwmAxisDoubleClicked();
    void onSuperheatTempLabelDoubleClicked(int index);
    void onPressureTickDoubleClicked(int index);
    void onPwmTickDoubleClicked(int index);

    int selectedDeviceId() const { return m_choice.deviceId; }
    int selectedNode() const { return m_choice.node; }
    const TrendHistories& histories() const { return m_histories; }
    // Outer window width and frame positions in twips, as the last arrangement set them.
    double windowWidthTwips() const { return m_windowWidth; }
    double frameLeftTwips(AxisFrame frame) const { return m_frameLeft[static_cast<std::size_t>(frame)]; }

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPlotArea();
    void buildAxisFrames();
    void buildLegend();

    void redrawTrend();
    void arrangeAxisFrames();
    // The window at the size of its controls, or, on a screen too small for that, the screen's whole
    // available area with the controls scrolling.
    void fitToScreen();
    void updateTrendReadouts();
    void writeTimeCaptions();
    TrendScaling scaling() const;
    QFrame* frameOf(AxisFrame frame) const;
    void openAxisDialog(PlotAxis axis, const QString& maxText, const QString& minText);

    QLabel* nodeSelectorLabel;
    QComboBox* nodeSelector;
    PlotBox* plotBox;
    // Clock captions of the time axis: items 0, 10, 20, 30, 40 and 60.
    std::map<int, QLabel*> timeLabels;

    // Axis frames. superheatTempLabels: 0-5 superheat ticks (0 at the bottom), 6 the temperature unit
    // caption, 7-12 temperature ticks (7 at the top). pressureTickLabels pressure and pwmTickLabels PWM
    // ticks, 0 at the bottom.
    QFrame* superheatAxisFrame;
    QFrame* temperatureAxisFrame;
    QFrame* pressureAxisFrame;
    QFrame* pwmAxisFrame;
    QLabel* superheatUnitLabel; // superheat unit caption
    QLabel* pressureUnitLabel;  // pressure unit caption
    QLabel* pwmUnitLabel;       // "%"
    std::array<QLabel*, 13> superheatTempLabels;
    std::array<QLabel*, 6> pressureTickLabels;
    std::array<QLabel*, 6> pwmTickLabels;
    // Colour keys: colourKeys items 1 to 5, and the external temperature's key.
    std::map<int, QWidget*> colourKeys;
    std::array<QWidget*, 1> externalTempKey;

    // Legend rows: 0 target superheat, 1 calculated superheat, 2 evaporator temperature, 3 pressure,
    // 4 valve PWM, 5 external temperature.
    std::array<QCheckBox*, 6> seriesChecks;
    QLabel* targetSwatch; // swatches
    QLabel* calculatedSwatch;
    QLabel* evapTempSwatch;
    QLabel* pressureSwatch;
    QLabel* pwmSwatch;
    QLabel* externalTempSwatch;
    QLabel* targetCaption; // captions
    QLabel* calculatedCaption;
    QLabel* evapTempCaption;
    QLabel* pressureCaption;
    QLabel* pwmCaption;
    QLabel* externalTempCaption;
    QLabel* targetReadout; // read-outs
    QLabel* calculatedReadout;
    QLabel* evapTempReadout;
    QLabel* pressureReadout;
    QLabel* pwmReadout;
    QLabel* externalTempReadout;

    QPushButton* mainScreenButton;
    // Holds every control above at its place; it scrolls them only on a screen smaller than the
    // window.
    QScrollArea* contentScroller;

    // Set by the console's first "View Plot(s)": clear the histories at the next activation.
    bool m_clearOnActivate = false;
    // The tick texts the axis range dialog opens with, in the order of their labels (temperature
    // from the top, the others from the bottom). Empty, as the labels are, until the console's units
    // arrive: the dialog can be opened before that.
    std::array<QString, 6> m_superheatTicks;
    std::array<QString, 6> m_temperatureTicks;
    std::array<QString, 6> m_pressureTicks;
    std::array<QString, 6> m_pwmTicks;

    TrendHistories m_histories;
    TrendNodeChoice m_choice;
    QWidget* m_face = nullptr;
    QTimer m_cycle;
    bool m_passRunning = false;
    double m_windowWidth = 0.0;
    std::array<double, kAxisFrameCount> m_frameLeft{};
};

} // namespace zelk
