#pragma once

#include "platform/Forms.h"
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
class frmgraph : public Form {
    Q_OBJECT

public:
    frmgraph();
    ~frmgraph() override;

    QLabel* lblSHCNodeId_plot;
    QComboBox* cboNodes_plot;
    PlotBox* Picture1;
    // Clock captions of the time axis: items 0, 10, 20, 30, 40 and 60.
    std::map<int, QLabel*> lblStart;

    // Axis frames. lblC_F: 0-5 superheat ticks (0 at the bottom), 6 the temperature unit caption,
    // 7-12 temperature ticks (7 at the top). Label7 pressure and Label11 PWM ticks, 0 at the bottom.
    QFrame* frmSH_Y;
    QFrame* Frame1;
    QFrame* frmPressure_Y;
    QFrame* frmPWM_Y;
    QLabel* Label8;  // superheat unit caption
    QLabel* Label6;  // pressure unit caption
    QLabel* Label12; // "%"
    std::array<QLabel*, 13> lblC_F;
    std::array<QLabel*, 6> Label7;
    std::array<QLabel*, 6> Label11;
    // Colour keys: Line1 items 1 to 5, and the external temperature's key.
    std::map<int, QWidget*> Line1;
    std::array<QWidget*, 1> lineExteranlTempAxis;

    // Legend rows: 0 target superheat, 1 calculated superheat, 2 evaporator temperature, 3 pressure,
    // 4 valve PWM, 5 external temperature.
    std::array<QCheckBox*, 6> check_plot;
    QLabel* Label1; // swatches
    QLabel* Label9;
    QLabel* Label15;
    QLabel* Label13;
    QLabel* Label4;
    QLabel* lblExternalTemp;
    QLabel* Label5; // captions
    QLabel* Label10;
    QLabel* Label14;
    QLabel* Label2;
    QLabel* Label16;
    QLabel* lblExternalTempTitle;
    QLabel* lblTargetSHPlot; // read-outs
    QLabel* lblCalculatedSHPlot;
    QLabel* lblEvapTempPlot;
    QLabel* lblPressurePlot;
    QLabel* lblValvePWMPlot;
    QLabel* lblExternalTempPlot;

    QPushButton* cmdMainScreenToFront;

    // Set by the console's first "View Plot(s)": clear the histories at the next activation.
    bool first_plot = false;

    // The window became the active one (also when it is shown): the reset test, then the refresh
    // cycle, unless it runs already.
    void Form_Activate();
    // One pass of the refresh cycle: node choice, waiting samples, clock captions.
    void RefreshPass();
    // Runs a pass now when the cycle is running; the console calls it before it publishes a sample.
    void CatchUp();
    bool cycleRunning() const { return m_cycle.isActive(); }

    // The console's units: axis unit captions and tick texts.
    void ShowUnits(const UnitsView& units);

    void cmdMainScreenToFront_Click();
    // Openers of the axis range dialog.
    void frmSH_Y_DblClick();
    void Frame1_DblClick();
    void frmPressure_Y_DblClick();
    void frmPWM_Y_DblClick();
    void lblC_F_DblClick(int index);
    void Label7_DblClick(int index);
    void Label11_DblClick(int index);

    int selectedDeviceId() const { return m_choice.deviceId; }
    int selectedNode() const { return m_choice.node; }
    const TrendHistories& histories() const { return m_histories; }
    // Outer window width and frame positions in twips, as the last arrangement set them.
    double windowWidthTwips() const { return m_windowWidth; }
    double frameLeftTwips(AxisFrame frame) const { return m_frameLeft[static_cast<std::size_t>(frame)]; }

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPlotArea();
    void buildAxisFrames();
    void buildLegend();

    void RedrawTrend();
    void ArrangeAxisFrames();
    void UpdateTrendReadouts();
    void writeTimeCaptions();
    TrendScaling scaling() const;
    QFrame* frameOf(AxisFrame frame) const;
    void openAxisDialog(const QString& caption, const QString& maxText, const QString& minText);

    TrendHistories m_histories;
    TrendNodeChoice m_choice;
    QTimer m_cycle;
    bool m_passRunning = false;
    double m_windowWidth = 0.0;
    std::array<double, kAxisFrameCount> m_frameLeft{};
};

} // namespace zelk
