/*
 * Builds and runs the trend window: a plot box with six curves for the node chosen in the list,
 * four axis frames with tick labels and colour keys, and a legend of check boxes, swatches and
 * read-outs. Activation or showing may reset the histories at the console's request, then starts a
 * 200 ms timer. Each RefreshPass picks the node, hands the waiting samples to TakeTrendSamples,
 * which calls RedrawTrend, and rewrites the clock captions. RedrawTrend draws the ticked curves
 * and decides which axis frames stay visible. It then packs them with ArrangeAxisFrames, which
 * also fixes the window width, and fills the read-outs. Double clicks on the frames open frmMaxMin
 * with the axis's top and bottom tick texts.
 */
#include "plots/frmgraph.h"

#include "console/DisplayUnits.h"
#include "console/frmMain.h"
#include "link/CommunicationModule.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/ScopedFlag.h"
#include "platform/Timing.h"
#include "plots/PlotBox.h"
#include "plots/PlotConsole.h"
#include "plots/frmMaxMin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>

namespace zelk {

namespace {

// A pass every 200 ms keeps the clock captions current and runs several times between two polls
// (at most one a second); between passes the thread sleeps in the event loop.
constexpr int kCycleMs = 200;

constexpr int kClientWidth = 17520;
constexpr int kClientHeight = 8580;
// The widths of the arrangement are of the whole window; the design's client area is this much
// narrower (17727.04 with four frames against 17520).
constexpr double kBorderTwips = 17727.04 - kClientWidth;

// Tick labels sit from frame y 240 (top) to 6195 (bottom).
constexpr int kTickTop = 240;
// Worked: the six tick labels are 5955 / 5 = 1191 twips apart, so step 1 sits at 1431 and step 5
// at 6195.
constexpr int kTickBottom = 6195;
// Frames start at y 120, so each reaches down to 6495.
constexpr int kFrameHeight = 6375;

// One curve of the plot and everything that goes with it, in drawing order (a curve drawn later lies
// over the earlier ones).
struct SeriesFace {
    TrendSeries series;
    // Index into check_plot of the legend box that turns this curve on.
    int check;
    // The same value as the curve's legend swatch and its colour key in the axis frame.
    quint32 colour;
    AxisFrame frame;
    int partner; // the other box whose tick keeps the frame; -1 for none
};

// Both superheat curves share one frame and both temperatures share Frame1, so each names the
// other as partner: with Calculated SH unticked and Target SH ticked, the first entry keeps the
// frame visible through its partner and the Target entry shows it again; only with both unticked
// does the frame hide.
constexpr std::array<SeriesFace, kTrendSeriesCount> kDrawingOrder{{
    {TrendSeries::CalculatedSH, 1, 0x0000FFFF, AxisFrame::Superheat, 0},
    {TrendSeries::PWM, 4, 0x000000FF, AxisFrame::Pwm, -1},
    {TrendSeries::TargetSH, 0, 0x0000FF00, AxisFrame::Superheat, 1},
    {TrendSeries::Pressure, 3, 0x00FF00FF, AxisFrame::Pressure, -1},
    {TrendSeries::EvapTemp, 2, 0x00C0C000, AxisFrame::Temperature, 5},
    {TrendSeries::ExtTemp, 5, 0x00C0C0FF, AxisFrame::Temperature, 2},
}};

QLabel* label(const QString& text, QWidget* parent, const QRect& where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QFrame* axisFrame(QWidget* parent, int left, int width) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    // Every axis frame is 6375 twips tall from y 120; only left and width differ.
    f->setGeometry(Look::rect(left, 120, width, kFrameHeight));
    return f;
}

// A colour key: a vertical line the height of the plot box.
QWidget* colourKey(QWidget* frame, int x, quint32 colour, int widthPx) {
    auto* line = new QWidget(frame);
    // x and the vertical span go through Look::px while widthPx is used as given; the span 360 to
    // 6315 is the one the tick lines also cover.
    line->setGeometry(Look::px(x), Look::px(360), widthPx, Look::px(6315 - 360));
    Look::setBackColour(*line, colour);
    return line;
}

// Tick labels of a frame, t0 .. t5 from the bottom up or from the top down, with a short tick line
// at about every tenth of the plot height.
template <std::size_t N>
void tickLabels(std::array<QLabel*, N>& labels, std::size_t first, QFrame* frame, int width, bool bottomUp) {
    // labels needs room for first + 6 items: lblC_F takes superheat ticks at 0 to 5 and
    // temperature ticks at 7 to 12.
    for (std::size_t i = 0; i < 6; ++i) {
        // Bottom-up puts index 0 lowest (step 5, y 6195, label top 6135); top-down puts index 0 at
        // y 240.
        const int step = static_cast<int>(bottomUp ? 5 - i : i);
        const int y = kTickTop + step * (kTickBottom - kTickTop) / 5;
        labels[first + i] = label(QString(), frame, Look::rect(240, y - 60, width - 240, 240));
    }
    // Eleven tick lines about a tenth apart after integer division: t = 1 gives 360 + 5955 / 10 =
    // 955, t = 10 gives 6315.
    for (int t = 0; t <= 10; ++t) {
        auto* tick = new QFrame(frame);
        tick->setFrameShape(QFrame::HLine);
        tick->setGeometry(Look::rect(150, 360 + t * (6315 - 360) / 10, 90, 15));
    }
}

} // namespace

frmgraph::frmgraph() {
    setObjectName(QStringLiteral("frmgraph"));
    setWindowTitle(WindowCaption());
    setClientTwips(kClientWidth, kClientHeight);

    buildPlotArea();
    buildAxisFrames();
    buildLegend();

    cmdMainScreenToFront = new QPushButton(QStringLiteral("Main Screen"), this);
    cmdMainScreenToFront->setGeometry(Look::rect(6720, 8040, 1810, 370));
    connect(cmdMainScreenToFront, &QPushButton::clicked, this, &frmgraph::cmdMainScreenToFront_Click);

    // The starting width and frame lefts match the lefts axisFrame is given below, so the first
    // arrangement starts from the designed layout.
    m_windowWidth = kClientWidth + kBorderTwips;
    m_frameLeft = {14640, 15360, 16080, 16790};

    // The timer is only connected here; Form_Activate starts it.
    connect(&m_cycle, &QTimer::timeout, this, &frmgraph::RefreshPass);
}

frmgraph::~frmgraph() = default;

void frmgraph::buildPlotArea() {
    // RefreshPass reads the list's current text to choose the node.
    lblSHCNodeId_plot = label(QStringLiteral("DeviceID"), this, Look::rect(240, 60, 1815, 375));
    lblSHCNodeId_plot->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
    cboNodes_plot = new QComboBox(this);
    cboNodes_plot->setGeometry(Look::rect(1320, 0, 1935, 300));

    Picture1 = new PlotBox(this);
    Picture1->setGeometry(Look::rect(240, 480, 14440, 6000));

    const std::array<int, 6> captionLeft{240, 3120, 6000, 8880, 11760, 14595};
    // Each caption label is stored under its item number from kTimeCaptionItems, which is how
    // writeTimeCaptions finds it.
    for (std::size_t i = 0; i < kTimeCaptionItems.size(); ++i)
        lblStart[kTimeCaptionItems[i]] = label(QString(), this, Look::rect(captionLeft[i], 6600, 960, 255));

    // Tick marks of the time axis: long ones under the captions, short ones half-way.
    const std::array<int, 11> tickX{240, 3147, 6024, 8911, 11784, 14640, 1713, 4590, 7470, 10350, 13229};
    // Items 0 to 5 lie under the captions and end at 6592 (119 twips long); items 6 to 10 end at
    // 6572 (99 long).
    for (std::size_t i = 0; i < tickX.size(); ++i) {
        auto* tick = new QFrame(this);
        tick->setFrameShape(QFrame::VLine);
        tick->setGeometry(Look::rect(tickX[i], 6473, 15, (i <= 5 ? 6592 : 6572) - 6473));
    }
}

void frmgraph::buildAxisFrames() {
    frmSH_Y = axisFrame(this, 14640, 735);
    // Label8 is the superheat unit caption that ShowUnits fills; this frame's tick labels take
    // lblC_F 0 to 5.
    Label8 = label(QString(), frmSH_Y, Look::rect(0, 0, 735, 240));
    tickLabels(lblC_F, 0, frmSH_Y, 735, true);
    Line1[5] = colourKey(frmSH_Y, 75, 0x0000FF00, 3);
    Line1[4] = colourKey(frmSH_Y, 120, 0x0000FFFF, 3);

    Frame1 = axisFrame(this, 15360, 615);
    // lblC_F[6], between the two tick sets, is the temperature unit caption; the temperature ticks
    // run top-down into 7 to 12.
    lblC_F[6] = label(QString(), Frame1, Look::rect(0, 0, 615, 240));
    tickLabels(lblC_F, 7, Frame1, 615, false);
    // This key's visibility follows the node's external input and its check box in RedrawTrend.
    lineExteranlTempAxis[0] = colourKey(Frame1, 75, 0x00C0C0FF, 3);
    Line1[1] = colourKey(Frame1, 120, 0x00C0C000, 3);

    frmPressure_Y = axisFrame(this, 16080, 615);
    Label6 = label(QString(), frmPressure_Y, Look::rect(0, 0, 615, 240));
    tickLabels(Label7, 0, frmPressure_Y, 615, true);
    Line1[2] = colourKey(frmPressure_Y, 75, 0x00FF00FF, 2);

    frmPWM_Y = axisFrame(this, 16790, 735);
    // The PWM unit caption is fixed; ShowUnits never changes it.
    Label12 = label(QStringLiteral("%"), frmPWM_Y, Look::rect(0, 0, 735, 240));
    tickLabels(Label11, 0, frmPWM_Y, 735, true);
    Line1[3] = colourKey(frmPWM_Y, 75, 0x000000FF, 2);

    // A double click on a frame or one of its labels opens the axis range dialog; the labels take
    // their own double clicks, so one on a unit caption never reaches the frame.
    for (QFrame* frame : {frmSH_Y, Frame1, frmPressure_Y, frmPWM_Y}) {
        frame->installEventFilter(this);
        for (QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            l->installEventFilter(this);
    }
}

void frmgraph::buildLegend() {
    // Reference members let the loop below assign the form's swatch, caption and read-out pointers
    // directly.
    struct Row {
        int check;
        QLabel*& swatch;
        quint32 colour;
        QLabel*& caption;
        const char* text;
        QLabel*& readout;
        int top;
        int column;
    };
    const std::array<Row, 6> rows{{
        {0, Label1, 0x0000FF00, Label5, "Target Superheat(SH)", lblTargetSHPlot, 6960, 0},
        {1, Label9, 0x0000FFFF, Label10, "Calculated Superheat(SH)", lblCalculatedSHPlot, 7320, 0},
        {2, Label15, 0x00C0C000, Label14, "Measured Evap. Temp.", lblEvapTempPlot, 6960, 1},
        {3, Label13, 0x00FF00FF, Label2, "Measured Gauge Pressure", lblPressurePlot, 6960, 2},
        {4, Label4, 0x000000FF, Label16, "PWM", lblValvePWMPlot, 7320, 2},
        {5, lblExternalTemp, 0x00C0C0FF, lblExternalTempTitle, "Measured External Temp.", lblExternalTempPlot,
         7320, 1},
    }};
    const std::array<int, 3> swatchLeft{240, 4920, 9600};
    const std::array<int, 3> checkLeft{2760, 7440, 12240};
    const std::array<int, 3> readoutLeft{3120, 7800, 12600};
    // Worked for column 0: the caption starts at 720 and is 2760 - 240 - 480 = 2040 twips wide,
    // ending where the check box begins.
    for (const Row& r : rows) {
        const auto c = static_cast<std::size_t>(r.column);
        r.swatch = label(QString(), this, Look::rect(swatchLeft[c], r.top, 375, 255));
        Look::setBackColour(*r.swatch, r.colour);
        r.caption = label(QString::fromLatin1(r.text), this,
                          Look::rect(swatchLeft[c] + 480, r.top, checkLeft[c] - swatchLeft[c] - 480, 255));
        r.caption->setFont(Look::font(QStringLiteral("Arial"), 8));
        auto* box = new QCheckBox(this);
        box->setGeometry(Look::rect(checkLeft[c], r.top, 300, 255));
        // Every series starts ticked; RedrawTrend later unticks and disables the target and
        // external boxes when the node lacks them.
        box->setChecked(true);
        // check_plot is indexed by r.check rather than row order, so the check values in
        // kDrawingOrder address the same boxes.
        check_plot[static_cast<std::size_t>(r.check)] = box;
        r.readout = label(QStringLiteral("XX.XX"), this, Look::rect(readoutLeft[c], r.top, 1500, 255));
    }
}

// ---- Load, activation, unload ----

void frmgraph::Form_Load() {
    // Histories are loaded from the module's node count plus one and the console's node number,
    // and the picture starts blank.
    m_histories.load(mod().nodeCount + 1, PlotConsole::nodeNumber());
    Picture1->Cls();
    // The console fills the list again when it shows the window.
    cboNodes_plot->clear();
}

void frmgraph::Form_Activate() {
    if (frmMain* console = Forms::ifLoaded<frmMain>()) {
        // A reset happens on the console's first trigger while first_plot is still set, or
        // whenever the console raises plot_refreshRate; both flags are then cleared and the count
        // moved to 2, so later activations keep the histories.
        if ((console->plot_trigger_count == 1 && first_plot) || console->plot_refreshRate) {
            m_histories.reset(PlotConsole::nodeNumber());
            first_plot = false;
            console->plot_refreshRate = false;
            console->plot_trigger_count = 2;
        }
    }
    // Only a visible window starts the cycle, and an active timer is not restarted, so repeated
    // activations keep one steady period.
    if (isVisible() && !m_cycle.isActive())
        m_cycle.start(Timing::interval(kCycleMs));
}

void frmgraph::Form_Unload(bool& cancel) {
    // The unload is never refused.
    Q_UNUSED(cancel);
    // No further pass fires after this; when the console is loaded its button text goes back to
    // "View Plot(s)".
    m_cycle.stop();
    if (frmMain* console = Forms::ifLoaded<frmMain>())
        console->ComViewPlot->setText(QStringLiteral("View Plot(s)"));
}

bool frmgraph::event(QEvent* event) {
    // Activation handling runs before the base class sees the event.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return Form::event(event);
}

void frmgraph::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    // A window manager may refuse to activate the window; shown, it refreshes all the same.
    Form_Activate();
}

void frmgraph::hideEvent(QHideEvent* event) {
    Form::hideEvent(event);
    // Minimised is still shown; only a real hide stops the cycle.
    if (!event->spontaneous())
        m_cycle.stop();
}

// ---- The refresh cycle ----

TrendScaling frmgraph::scaling() const {
    // Limits and the temperature unit flag are read fresh on each call, so a range stored by
    // frmMaxMin reaches the next pass.
    return {PlotConsole::axisLimits(), PlotConsole::C_to_F()};
}

void frmgraph::RefreshPass() {
    // A nested call, such as CatchUp reached during a pass, returns at once; ScopedFlag holds
    // m_passRunning for the rest of this pass.
    if (m_passRunning)
        return;
    const ScopedFlag running(m_passRunning);
    // A hidden window stops its own cycle, so the pass ends without taking samples.
    if (!isVisible()) {
        m_cycle.stop();
        return;
    }
    // The node choice is updated before samples are taken, so the redraw callback draws the node
    // now selected in the list.
    m_choice = ChooseTrendNode(mod(), cboNodes_plot->currentText(), m_choice);
    // TakeTrendSamples appends the waiting samples to the histories and calls RedrawTrend through
    // the lambda when it decides a redraw is due.
    TakeTrendSamples(mod(), m_histories, PlotConsole::nodeNumber(), scaling(), [this] { RedrawTrend(); });
    writeTimeCaptions();
}

void frmgraph::CatchUp() {
    // Outside a running cycle, with the window hidden or unloaded, the console's call does
    // nothing.
    if (m_cycle.isActive())
        RefreshPass();
}

void frmgraph::writeTimeCaptions() {
    const QTime now = QTime::currentTime();
    const std::array<QString, 6> captions = TrendTimeCaptions(
        now, QTime::currentTime(), mod().nodeCount, PlotConsole::nodeNumber(), PlotConsole::refreshText());
    // Captions go to the labels under kTimeCaptionItems, in the same order captionLeft placed
    // them.
    for (std::size_t i = 0; i < captions.size(); ++i)
        lblStart.at(kTimeCaptionItems[i])->setText(captions[i]);
}

// ---- Drawing ----

QFrame* frmgraph::frameOf(AxisFrame frame) const {
    switch (frame) {
    case AxisFrame::Superheat:
        return frmSH_Y;
    case AxisFrame::Temperature:
        return Frame1;
    case AxisFrame::Pressure:
        return frmPressure_Y;
    case AxisFrame::Pwm:
        return frmPWM_Y;
    }
    return nullptr;
}

void frmgraph::RedrawTrend() {
    const int n = m_choice.node;
    // Node numbers 1 to 249 are accepted; k is the zero-based index the module and the histories
    // use.
    if (n < 1 || n > 249)
        return;
    const int k = n - 1;
    // Only the chosen node's own fresh sample redraws: a sample taken because its values changed,
    // or another node's, leaves the picture as it is.
    if (!mod().plotIsCurrent(k))
        return;

    const bool extInput = mod().extTempPresent(k);
    // The external row stays on screen for every node, but its box can be ticked only when the
    // node has the input; unticking it here keeps that curve from being drawn.
    QCheckBox* extBox = check_plot[5];
    extBox->setEnabled(extInput);
    if (!extInput)
        extBox->setChecked(false);
    extBox->show();
    for (QLabel* l : {lblExternalTemp, lblExternalTempTitle, lblExternalTempPlot})
        l->show();
    lineExteranlTempAxis[0]->setVisible(extInput);

    // Target superheat applies only in superheat control mode, compared by the mode's text;
    // otherwise its box is disabled and unticked.
    const bool controller =
        mod().deviceMode(k) == DeviceModeText(static_cast<qint16>(DeviceMode::SuperheatControl));
    check_plot[0]->setEnabled(controller);
    if (!controller)
        check_plot[0]->setChecked(false);

    // The picture is cleared before the history check, so a node without a column shows an empty
    // plot.
    Picture1->Cls();
    if (!m_histories.hasColumn(k))
        return;

    constexpr double H = PlotBox::kHeight;
    for (const SeriesFace& face : kDrawingOrder) {
        QFrame* frame = frameOf(face.frame);
        if (check_plot[static_cast<std::size_t>(face.check)]->isChecked()) {
            QVector<QPointF> points;
            points.reserve(kTrendPlaces + 1);
            // Each curve begins at the bottom-left corner (0, H), adds one point per place up to
            // kNewestPlace - 1 at kSampleStep spacing, and ends at the right edge with the newest
            // value; y counts down from H, so larger scaled values lie higher.
            points.append(QPointF(0, H));
            for (int i = 0; i < kNewestPlace; ++i)
                points.append(
                    QPointF(PlotBox::kSampleStep * i, H - m_histories.scaled(face.series, i, k) * 60.0));
            points.append(QPointF(PlotBox::kRightEdge, H - m_histories.lastScaled(face.series, k) * 60.0));
            Picture1->addCurve(face.colour, std::move(points));
            // A ticked curve always shows and enables its frame.
            frame->show();
            frame->setEnabled(true);
            // With evaporator temperature drawn, the external key follows its own box, replacing
            // the input-based setting made above.
            if (face.series == TrendSeries::EvapTemp)
                lineExteranlTempAxis[0]->setVisible(check_plot[5]->isChecked());
        } else {
            // An unticked curve keeps its frame only when its partner is ticked; PWM and pressure
            // have none, so their frames hide with their curves.
            const bool partnerTicked =
                face.partner >= 0 && check_plot[static_cast<std::size_t>(face.partner)]->isChecked();
            frame->setVisible(partnerTicked);
            frame->setEnabled(partnerTicked);
        }
    }
    // Packing runs after every visibility change above, and the read-outs come last.
    ArrangeAxisFrames();
    UpdateTrendReadouts();
}

void frmgraph::ArrangeAxisFrames() {
    std::array<bool, kAxisFrameCount> visible{};
    for (int i = 0; i < kAxisFrameCount; ++i)
        visible[static_cast<std::size_t>(i)] = !frameOf(static_cast<AxisFrame>(i))->isHidden();
    // The current lefts are passed in along with the visibility of each frame.
    const AxisFrameLayout layout = zelk::ArrangeAxisFrames(visible, m_frameLeft);
    for (int i = 0; i < kAxisFrameCount; ++i) {
        QFrame* frame = frameOf(static_cast<AxisFrame>(i));
        const double left = layout.left[static_cast<std::size_t>(i)];
        // Only x changes; each frame keeps its y of 120.
        frame->move(Look::px(static_cast<int>(left)), frame->y());
    }
    m_frameLeft = layout.left;
    m_windowWidth = layout.windowWidth;
    // The stored width is the whole window's, so the border difference is removed before the fixed
    // width is set in pixels.
    setFixedWidth(Look::px(static_cast<int>(m_windowWidth - kBorderTwips)));
}

void frmgraph::UpdateTrendReadouts() {
    // Called only from RedrawTrend after its node range check, so k is a valid index here.
    const int k = m_choice.node - 1;
    const CommunicationModule& m = mod();
    TrendReadoutInput in;
    in.commFailed = m.commFailed(k);
    in.controller = m.deviceMode(k) == DeviceModeText(static_cast<qint16>(DeviceMode::SuperheatControl));
    in.extTempPresent = m.extTempPresent(k);
    in.targetSH = m.plotTargetSH(k);
    in.calcSH = m.plotCalcSH(k);
    in.evapTemp = m.plotEvapTemp(k);
    in.pressure = m.plotPressure(k);
    in.pwm = m.plotPWM(k);
    in.extTemp = m.plotExtTemp(k);
    in.C_to_F = PlotConsole::C_to_F();
    in.kPa_bar_psi = PlotConsole::kPa_bar_psi();
    // TrendReadouts turns the raw values, the mode and the unit flags into the six texts.
    const TrendReadoutTexts t = TrendReadouts(in);
    lblTargetSHPlot->setText(t.targetSH);
    lblCalculatedSHPlot->setText(t.calcSH);
    lblEvapTempPlot->setText(t.evapTemp);
    lblPressurePlot->setText(t.pressure);
    lblValvePWMPlot->setText(t.pwm);
    lblExternalTempPlot->setText(t.extTemp);
    if (t.showExtTemp)
        lblExternalTempPlot->show();
}

// ---- Units from the console ----

void frmgraph::ShowUnits(const UnitsView& units) {
    lblC_F[6]->setText(units.plotTemperatureUnit);
    Label8->setText(units.plotSuperheatUnit);
    Label6->setText(units.plotPressureUnit);
    // QList::value yields an empty string for a missing index, so a shorter tick list leaves the
    // remaining labels blank instead of failing.
    for (std::size_t i = 0; i < 6; ++i) {
        const auto t = static_cast<qsizetype>(i);
        // Superheat ticks fill 0 to 5 from the bottom, temperature ticks fill 7 to 12 from the
        // top, keeping item 6 for the unit caption.
        lblC_F[i]->setText(units.superheatTicks.value(t));
        lblC_F[7 + i]->setText(units.temperatureTicks.value(t));
        Label7[i]->setText(units.pressureTicks.value(t));
        Label11[i]->setText(units.pwmTicks.value(t));
    }
}

// ---- Buttons and the axis range dialog ----

void frmgraph::cmdMainScreenToFront_Click() {
    frmMain* console = Forms::ifLoaded<frmMain>();
    if (!console)
        return;
    // Clearing only the minimised bit keeps a maximised console maximised before it is shown,
    // raised and activated.
    console->setWindowState(console->windowState() & ~Qt::WindowMinimized);
    console->show();
    console->raise();
    console->activateWindow();
}

void frmgraph::openAxisDialog(const QString& caption, const QString& maxText, const QString& minText) {
    // The dialog is shown first, then titled and filled, so its built-in texts are always replaced
    // by the tick texts passed here.
    frmMaxMin& dialog = Forms::get<frmMaxMin>();
    dialog.Show();
    dialog.frameRange->setTitle(caption);
    dialog.txtPlotMax->setText(maxText);
    dialog.txtPlotMin->setText(minText);
}

void frmgraph::frmSH_Y_DblClick() {
    // Max comes from the top tick and Min from the bottom one; superheat labels run bottom-up, so
    // those are 5 and 0.
    openAxisDialog(QStringLiteral("Superheat Range"), lblC_F[5]->text(), lblC_F[0]->text());
}

void frmgraph::Frame1_DblClick() {
    // Temperature labels run top-down, so the top tick is 7 and the bottom one 12.
    openAxisDialog(QStringLiteral("Measured Temperature Range"), lblC_F[7]->text(), lblC_F[12]->text());
}

void frmgraph::frmPressure_Y_DblClick() {
    openAxisDialog(QStringLiteral("Measured Pressure Range"), Label7[5]->text(), Label7[0]->text());
}

void frmgraph::frmPWM_Y_DblClick() {
    openAxisDialog(QStringLiteral("PWM Range"), Label11[5]->text(), Label11[0]->text());
}

void frmgraph::lblC_F_DblClick(int index) {
    // Item 6 is the temperature unit caption, not a tick.
    if (index >= 0 && index <= 5)
        frmSH_Y_DblClick();
    else if (index >= 7 && index <= 12)
        Frame1_DblClick();
}

void frmgraph::Label7_DblClick(int index) {
    Q_UNUSED(index);
    // Every pressure label opens the pressure range, so the index is not needed.
    frmPressure_Y_DblClick();
}

void frmgraph::Label11_DblClick(int index) {
    Q_UNUSED(index);
    frmPWM_Y_DblClick();
}

bool frmgraph::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::MouseButtonDblClick)
        return Form::eventFilter(watched, event);
    // A frame and its labels are different objects, so at most one branch below fires for an
    // event.
    if (watched == frmSH_Y)
        frmSH_Y_DblClick();
    else if (watched == Frame1)
        Frame1_DblClick();
    else if (watched == frmPressure_Y)
        frmPressure_Y_DblClick();
    else if (watched == frmPWM_Y)
        frmPWM_Y_DblClick();
    for (std::size_t i = 0; i < lblC_F.size(); ++i)
        if (watched == lblC_F[i])
            lblC_F_DblClick(static_cast<int>(i));
    for (std::size_t i = 0; i < Label7.size(); ++i)
        if (watched == Label7[i])
            Label7_DblClick(static_cast<int>(i));
    for (std::size_t i = 0; i < Label11.size(); ++i)
        if (watched == Label11[i])
            Label11_DblClick(static_cast<int>(i));
    // Every double click on a watched object is consumed, including unit captions that match no
    // branch, so none reaches the frame beneath.
    return true;
}

} // namespace zelk
