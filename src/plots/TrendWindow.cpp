#include "plots/TrendWindow.h"

#include "link/CommunicationModule.h"
#include "link/Navigation.h"
#include "link/NodeItemText.h"
#include "link/RegisterMap.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/PlacedControls.h"
#include "platform/ScopedFlag.h"
#include "platform/Timing.h"
#include "plots/AxisRangeDialog.h"
#include "plots/PlotBox.h"
#include "plots/PlotConsole.h"
#include "units/DisplayUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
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
constexpr int kTickBottom = 6195;
constexpr int kFrameHeight = 6375;

// One curve of the plot and everything that goes with it, in drawing order (a curve drawn later lies
// over the earlier ones).
struct SeriesFace {
    TrendSeries series;
    int check;
    quint32 colour;
    AxisFrame frame;
    int partner; // the other box whose tick keeps the frame; -1 for none
};

constexpr std::array<SeriesFace, kTrendSeriesCount> kDrawingOrder{{
    {TrendSeries::CalculatedSH, 1, 0x0000FFFF, AxisFrame::Superheat, 0},
    {TrendSeries::PWM, 4, 0x000000FF, AxisFrame::Pwm, -1},
    {TrendSeries::TargetSH, 0, 0x0000FF00, AxisFrame::Superheat, 1},
    {TrendSeries::Pressure, 3, 0x00FF00FF, AxisFrame::Pressure, -1},
    {TrendSeries::EvapTemp, 2, 0x00C0C000, AxisFrame::Temperature, 5},
    {TrendSeries::ExtTemp, 5, 0x00C0C0FF, AxisFrame::Temperature, 2},
}};

using PlacedControls::label;

QFrame* axisFrame(QWidget* parent, int left, int width) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    f->setGeometry(Look::rect(left, 120, width, kFrameHeight));
    return f;
}

// A colour key: a vertical line the height of the plot box.
QWidget* colourKey(QWidget* frame, int x, quint32 colour, int widthPx) {
    auto* line = new QWidget(frame);
    line->setGeometry(Look::px(x), Look::px(360), widthPx, Look::px(6315 - 360));
    Look::setBackColour(*line, colour);
    return line;
}

// Tick labels of a frame, t0 .. t5 from the bottom up or from the top down, with a short tick line
// at about every tenth of the plot height.
template <std::size_t N>
void tickLabels(std::array<QLabel*, N>& labels, std::size_t first, QFrame* frame, int width, bool bottomUp) {
    for (std::size_t i = 0; i < 6; ++i) {
        const int step = static_cast<int>(bottomUp ? 5 - i : i);
        const int y = kTickTop + step * (kTickBottom - kTickTop) / 5;
        labels[first + i] = label(QString(), frame, Look::rect(240, y - 60, width - 240, 240));
    }
    for (int t = 0; t <= 10; ++t) {
        auto* tick = new QFrame(frame);
        tick->setFrameShape(QFrame::HLine);
        tick->setGeometry(Look::rect(150, 360 + t * (6315 - 360) / 10, 90, 15));
    }
}

} // namespace

TrendWindow::TrendWindow() {
    setObjectName(QStringLiteral("frmgraph"));
    setWindowTitle(windowCaption());
    setClientTwips(kClientWidth, kClientHeight);

    // The controls sit on a face of the design's size. The window shows it whole where the screen
    // has room for it, and scrolls it on a smaller screen (a 1024 x 768 screen is narrower than the
    // window), where the axes and the close box would otherwise be out of reach.
    contentScroller = new QScrollArea(this);
    contentScroller->setFrameShape(QFrame::NoFrame);
    m_face = new QWidget;
    m_face->setFixedSize(size());
    contentScroller->setWidget(m_face);
    contentScroller->setGeometry(rect());

    buildPlotArea();
    buildAxisFrames();
    buildLegend();

    mainScreenButton = new QPushButton(QStringLiteral("Main Screen"), m_face);
    mainScreenButton->setGeometry(Look::rect(6720, 8040, 1810, 370));
    connect(mainScreenButton, &QPushButton::clicked, this, &TrendWindow::onMainScreenClicked);

    m_windowWidth = kClientWidth + kBorderTwips;
    m_frameLeft = {14640, 15360, 16080, 16790};

    connect(&m_cycle, &QTimer::timeout, this, &TrendWindow::refreshPass);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(nodeSelectorLabel, "lblSHCNodeId_plot");
    nameControl(nodeSelector, "cboNodes_plot");
    nameControl(plotBox, "Picture1");
    nameControl(timeLabels, "lblStart");
    nameControl(superheatAxisFrame, "frmSH_Y");
    nameControl(temperatureAxisFrame, "Frame1");
    nameControl(pressureAxisFrame, "frmPressure_Y");
    nameControl(pwmAxisFrame, "frmPWM_Y");
    nameControl(superheatUnitLabel, "Label8");
    nameControl(pressureUnitLabel, "Label6");
    nameControl(pwmUnitLabel, "Label12");
    nameControl(superheatTempLabels, "lblC_F");
    nameControl(pressureTickLabels, "Label7");
    nameControl(pwmTickLabels, "Label11");
    nameControl(colourKeys, "Line1");
    nameControl(externalTempKey, "lineExteranlTempAxis");
    nameControl(seriesChecks, "check_plot");
    nameControl(targetSwatch, "Label1");
    nameControl(calculatedSwatch, "Label9");
    nameControl(evapTempSwatch, "Label15");
    nameControl(pressureSwatch, "Label13");
    nameControl(pwmSwatch, "Label4");
    nameControl(externalTempSwatch, "lblExternalTemp");
    nameControl(targetCaption, "Label5");
    nameControl(calculatedCaption, "Label10");
    nameControl(evapTempCaption, "Label14");
    nameControl(pressureCaption, "Label2");
    nameControl(pwmCaption, "Label16");
    nameControl(externalTempCaption, "lblExternalTempTitle");
    nameControl(targetReadout, "lblTargetSHPlot");
    nameControl(calculatedReadout, "lblCalculatedSHPlot");
    nameControl(evapTempReadout, "lblEvapTempPlot");
    nameControl(pressureReadout, "lblPressurePlot");
    nameControl(pwmReadout, "lblValvePWMPlot");
    nameControl(externalTempReadout, "lblExternalTempPlot");
    nameControl(mainScreenButton, "cmdMainScreenToFront");
}

TrendWindow::~TrendWindow() = default;

void TrendWindow::buildPlotArea() {
    nodeSelectorLabel = label(QStringLiteral("DeviceID"), m_face, Look::rect(240, 60, 1815, 375));
    nodeSelectorLabel->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
    nodeSelector = new QComboBox(m_face);
    nodeSelector->setGeometry(Look::rect(1320, 0, 1935, 300));

    plotBox = new PlotBox(m_face);
    plotBox->setGeometry(Look::rect(240, 480, 14440, 6000));

    const std::array<int, 6> captionLeft{240, 3120, 6000, 8880, 11760, 14595};
    for (std::size_t i = 0; i < kTimeCaptionItems.size(); ++i)
        timeLabels[kTimeCaptionItems[i]] =
            label(QString(), m_face, Look::rect(captionLeft[i], 6600, 960, 255));

    // Tick marks of the time axis: long ones under the captions, short ones half-way.
    const std::array<int, 11> tickX{240, 3147, 6024, 8911, 11784, 14640, 1713, 4590, 7470, 10350, 13229};
    for (std::size_t i = 0; i < tickX.size(); ++i) {
        auto* tick = new QFrame(m_face);
        tick->setFrameShape(QFrame::VLine);
        tick->setGeometry(Look::rect(tickX[i], 6473, 15, (i <= 5 ? 6592 : 6572) - 6473));
    }
}

void TrendWindow::buildAxisFrames() {
    superheatAxisFrame = axisFrame(m_face, 14640, 735);
    superheatUnitLabel = label(QString(), superheatAxisFrame, Look::rect(0, 0, 735, 240));
    tickLabels(superheatTempLabels, 0, superheatAxisFrame, 735, true);
    colourKeys[5] = colourKey(superheatAxisFrame, 75, 0x0000FF00, 3);
    colourKeys[4] = colourKey(superheatAxisFrame, 120, 0x0000FFFF, 3);

    temperatureAxisFrame = axisFrame(m_face, 15360, 615);
    superheatTempLabels[6] = label(QString(), temperatureAxisFrame, Look::rect(0, 0, 615, 240));
    tickLabels(superheatTempLabels, 7, temperatureAxisFrame, 615, false);
    externalTempKey[0] = colourKey(temperatureAxisFrame, 75, 0x00C0C0FF, 3);
    colourKeys[1] = colourKey(temperatureAxisFrame, 120, 0x00C0C000, 3);

    pressureAxisFrame = axisFrame(m_face, 16080, 615);
    pressureUnitLabel = label(QString(), pressureAxisFrame, Look::rect(0, 0, 615, 240));
    tickLabels(pressureTickLabels, 0, pressureAxisFrame, 615, true);
    colourKeys[2] = colourKey(pressureAxisFrame, 75, 0x00FF00FF, 2);

    pwmAxisFrame = axisFrame(m_face, 16790, 735);
    pwmUnitLabel = label(QStringLiteral("%"), pwmAxisFrame, Look::rect(0, 0, 735, 240));
    tickLabels(pwmTickLabels, 0, pwmAxisFrame, 735, true);
    colourKeys[3] = colourKey(pwmAxisFrame, 75, 0x000000FF, 2);

    // A double click on a frame or one of its labels opens the axis range dialog; the labels take
    // their own double clicks, so one on a unit caption never reaches the frame.
    for (QFrame* frame : {superheatAxisFrame, temperatureAxisFrame, pressureAxisFrame, pwmAxisFrame}) {
        frame->installEventFilter(this);
        for (QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            l->installEventFilter(this);
    }
}

void TrendWindow::buildLegend() {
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
        {0, targetSwatch, 0x0000FF00, targetCaption, "Target Superheat(SH)", targetReadout, 6960, 0},
        {1, calculatedSwatch, 0x0000FFFF, calculatedCaption, "Calculated Superheat(SH)", calculatedReadout,
         7320, 0},
        {2, evapTempSwatch, 0x00C0C000, evapTempCaption, "Measured Evap. Temp.", evapTempReadout, 6960, 1},
        {3, pressureSwatch, 0x00FF00FF, pressureCaption, "Measured Gauge Pressure", pressureReadout, 6960, 2},
        {4, pwmSwatch, 0x000000FF, pwmCaption, "PWM", pwmReadout, 7320, 2},
        {5, externalTempSwatch, 0x00C0C0FF, externalTempCaption, "Measured External Temp.",
         externalTempReadout, 7320, 1},
    }};
    const std::array<int, 3> swatchLeft{240, 4920, 9600};
    const std::array<int, 3> checkLeft{2760, 7440, 12240};
    const std::array<int, 3> readoutLeft{3120, 7800, 12600};
    for (const Row& r : rows) {
        const auto c = static_cast<std::size_t>(r.column);
        r.swatch = label(QString(), m_face, Look::rect(swatchLeft[c], r.top, 375, 255));
        Look::setBackColour(*r.swatch, r.colour);
        r.caption = label(QString::fromLatin1(r.text), m_face,
                          Look::rect(swatchLeft[c] + 480, r.top, checkLeft[c] - swatchLeft[c] - 480, 255));
        r.caption->setFont(Look::font(QStringLiteral("Arial"), 8));
        auto* box = new QCheckBox(m_face);
        box->setGeometry(Look::rect(checkLeft[c], r.top, 300, 255));
        box->setChecked(true);
        seriesChecks[static_cast<std::size_t>(r.check)] = box;
        r.readout = label(QStringLiteral("XX.XX"), m_face, Look::rect(readoutLeft[c], r.top, 1500, 255));
    }
}

// ---- The node list ----

void TrendWindow::clearNodes() {
    nodeSelector->clear();
}

void TrendWindow::addNode(const NodeItem& item) {
    nodeSelector->addItem(item.text, nodeItemData(item));
}

void TrendWindow::fillNodes(const QList<NodeItem>& items) {
    for (const NodeItem& item : items)
        addNode(item);
}

void TrendWindow::selectNode(const NodeItem& item) {
    // The first item of the same text; none leaves no selection.
    int row = -1;
    for (int candidate = 0; candidate < nodeSelector->count() && row < 0; ++candidate) {
        if (nodeItemOfData(nodeSelector->itemData(candidate)).text == item.text)
            row = candidate;
    }
    nodeSelector->setCurrentIndex(row);
}

void TrendWindow::clearHistoriesOnNextActivation() {
    m_clearOnActivate = true;
}

// ---- Load, activation, unload ----

void TrendWindow::onLoad() {
    m_histories.load(mod().nodeCount + 1, PlotConsole::nodeCountAtLoad());
    plotBox->clearCurves();
    // The console fills the list again when it shows the window.
    nodeSelector->clear();
}

void TrendWindow::onActivate() {
    if (navigation().takeConsolePlotHistoryReset(m_clearOnActivate)) {
        m_histories.reset(PlotConsole::nodeCountAtLoad());
        m_clearOnActivate = false;
    }
    if (isVisible() && !m_cycle.isActive())
        m_cycle.start(Timing::interval(kCycleMs));
}

void TrendWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    m_cycle.stop();
    navigation().consolePlotWindowClosed();
}

bool TrendWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        onActivate();
    // A window manager puts its frame around the window only once it is shown, and the window
    // moves into the frame then: only now is the frame's share of the screen known.
    if (event->type() == QEvent::Move && isVisible())
        fitToScreen();
    return Form::event(event);
}

void TrendWindow::showEvent(QShowEvent* event) {
    // Before the placement, which centres the window for the size it has.
    fitToScreen();
    Form::showEvent(event);
    // A window manager may refuse to activate the window; shown, it refreshes all the same.
    onActivate();
}

void TrendWindow::hideEvent(QHideEvent* event) {
    Form::hideEvent(event);
    // Minimised is still shown; only a real hide stops the cycle.
    if (!event->spontaneous())
        m_cycle.stop();
}

// ---- The refresh cycle ----

TrendScaling TrendWindow::scaling() const {
    return {PlotConsole::axisLimits(), PlotConsole::C_to_F()};
}

void TrendWindow::refreshPass() {
    if (m_passRunning)
        return;
    const ScopedFlag running(m_passRunning);
    if (!isVisible()) {
        m_cycle.stop();
        return;
    }
    m_choice = chooseTrendNode(mod(), nodeItemOfData(nodeSelector->currentData()), m_choice);
    takeTrendSamples(mod(), m_histories, PlotConsole::nodeCountAtLoad(), scaling(),
                     [this] { redrawTrend(); });
    writeTimeCaptions();
}

void TrendWindow::catchUp() {
    if (m_cycle.isActive())
        refreshPass();
}

void TrendWindow::writeTimeCaptions() {
    const QTime now = QTime::currentTime();
    const std::array<QString, 6> captions =
        trendTimeCaptions(now, QTime::currentTime(), mod().nodeCount, PlotConsole::nodeCountAtLoad(),
                          PlotConsole::refreshText());
    for (std::size_t i = 0; i < captions.size(); ++i)
        timeLabels.at(kTimeCaptionItems[i])->setText(captions[i]);
}

// ---- Drawing ----

QFrame* TrendWindow::frameOf(AxisFrame frame) const {
    switch (frame) {
    case AxisFrame::Superheat:
        return superheatAxisFrame;
    case AxisFrame::Temperature:
        return temperatureAxisFrame;
    case AxisFrame::Pressure:
        return pressureAxisFrame;
    case AxisFrame::Pwm:
        return pwmAxisFrame;
    }
    return nullptr;
}

void TrendWindow::redrawTrend() {
    const int node = m_choice.node;
    if (node < 1 || node > 249)
        return;
    const NodeEntry& chosen = mod().node(NodeNumber(node));
    const int column = node - 1;
    // Only the chosen node's own fresh sample redraws: a sample taken because its values changed,
    // or another node's, leaves the picture as it is.
    if (!chosen.plotIsCurrent)
        return;

    const bool extInput = chosen.extTempPresent;
    QCheckBox* extBox = seriesChecks[5];
    extBox->setEnabled(extInput);
    if (!extInput)
        extBox->setChecked(false);
    extBox->show();
    for (QLabel* l : {externalTempSwatch, externalTempCaption, externalTempReadout})
        l->show();
    externalTempKey[0]->setVisible(extInput);

    const bool controller = isController(chosen.mode);
    seriesChecks[0]->setEnabled(controller);
    if (!controller)
        seriesChecks[0]->setChecked(false);

    plotBox->clearCurves();
    if (!m_histories.hasColumn(column))
        return;

    constexpr double H = PlotBox::kHeight;
    for (const SeriesFace& face : kDrawingOrder) {
        QFrame* frame = frameOf(face.frame);
        if (seriesChecks[static_cast<std::size_t>(face.check)]->isChecked()) {
            QVector<QPointF> points;
            points.reserve(kTrendPlaces + 1);
            points.append(QPointF(0, H));
            for (int i = 0; i < kNewestPlace; ++i)
                points.append(
                    QPointF(PlotBox::kSampleStep * i, H - m_histories.scaled(face.series, i, column) * 60.0));
            points.append(
                QPointF(PlotBox::kRightEdge, H - m_histories.lastScaled(face.series, column) * 60.0));
            plotBox->addCurve(face.colour, std::move(points));
            frame->show();
            frame->setEnabled(true);
            if (face.series == TrendSeries::EvapTemp)
                externalTempKey[0]->setVisible(seriesChecks[5]->isChecked());
        } else {
            const bool partnerTicked =
                face.partner >= 0 && seriesChecks[static_cast<std::size_t>(face.partner)]->isChecked();
            frame->setVisible(partnerTicked);
            frame->setEnabled(partnerTicked);
        }
    }
    arrangeAxisFrames();
    updateTrendReadouts();
}

void TrendWindow::arrangeAxisFrames() {
    std::array<bool, kAxisFrameCount> visible{};
    for (int i = 0; i < kAxisFrameCount; ++i)
        visible[static_cast<std::size_t>(i)] = !frameOf(static_cast<AxisFrame>(i))->isHidden();
    const AxisFrameLayout layout = zelk::arrangeAxisFrames(visible, m_frameLeft);
    for (int i = 0; i < kAxisFrameCount; ++i) {
        QFrame* frame = frameOf(static_cast<AxisFrame>(i));
        const double left = layout.left[static_cast<std::size_t>(i)];
        frame->move(Look::px(static_cast<int>(left)), frame->y());
    }
    m_frameLeft = layout.left;
    m_windowWidth = layout.windowWidth;
    m_face->setFixedWidth(Look::px(static_cast<int>(m_windowWidth - kBorderTwips)));
    fitToScreen();
}

void TrendWindow::fitToScreen() {
    QSize fitted = m_face->size();
    const QScreen* shownOn = screen();
    if (shownOn) {
        const QRect area = shownOn->availableGeometry();
        // The frame the window system puts around the window takes its share of the area.
        const QSize room = area.size() - (frameGeometry().size() - size());
        if (fitted.width() > room.width() || fitted.height() > room.height()) {
            fitted = room;
            // Only when the size changes: the user may still move the window about.
            if (isVisible() && fitted != size())
                move(area.topLeft());
        }
    }
    setFixedSize(fitted);
    contentScroller->setGeometry(rect());
}

void TrendWindow::updateTrendReadouts() {
    const NodeEntry& chosen = mod().node(NodeNumber(m_choice.node));
    TrendReadoutInput in;
    in.commFailed = chosen.commFailed;
    in.controller = isController(chosen.mode);
    in.extTempPresent = chosen.extTempPresent;
    in.targetSH = chosen.plot.targetSH;
    in.calcSH = chosen.plot.calcSH;
    in.evapTemp = chosen.plot.evapTemp;
    in.pressure = chosen.plot.pressure;
    in.pwm = chosen.plot.pwm;
    in.extTemp = chosen.plot.extTemp;
    in.C_to_F = PlotConsole::C_to_F();
    in.kPa_bar_psi = PlotConsole::kPa_bar_psi();
    const TrendReadoutTexts t = trendReadouts(in);
    targetReadout->setText(t.targetSH);
    calculatedReadout->setText(t.calcSH);
    evapTempReadout->setText(t.evapTemp);
    pressureReadout->setText(t.pressure);
    pwmReadout->setText(t.pwm);
    externalTempReadout->setText(t.extTemp);
    if (t.showExtTemp)
        externalTempReadout->show();
}

// ---- Units from the console ----

void TrendWindow::showUnits(const UnitsView& units) {
    superheatTempLabels[6]->setText(units.plotTemperatureUnit);
    superheatUnitLabel->setText(units.plotSuperheatUnit);
    pressureUnitLabel->setText(units.plotPressureUnit);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto t = static_cast<qsizetype>(i);
        m_superheatTicks[i] = units.superheatTicks.value(t);
        m_temperatureTicks[i] = units.temperatureTicks.value(t);
        m_pressureTicks[i] = units.pressureTicks.value(t);
        m_pwmTicks[i] = units.pwmTicks.value(t);
        superheatTempLabels[i]->setText(m_superheatTicks[i]);
        superheatTempLabels[7 + i]->setText(m_temperatureTicks[i]);
        pressureTickLabels[i]->setText(m_pressureTicks[i]);
        pwmTickLabels[i]->setText(m_pwmTicks[i]);
    }
}

// ---- Buttons and the axis range dialog ----

void TrendWindow::onMainScreenClicked() {
    navigation().bringConsoleToFront();
}

void TrendWindow::openAxisDialog(PlotAxis axis, const QString& maxText, const QString& minText) {
    Forms::get<AxisRangeDialog>().open(axis, maxText, minText);
}

void TrendWindow::onSuperheatAxisDoubleClicked() {
    openAxisDialog(PlotAxis::Superheat, m_superheatTicks[5], m_superheatTicks[0]);
}

void TrendWindow::onTemperatureAxisDoubleClicked() {
    openAxisDialog(PlotAxis::Temperature, m_temperatureTicks[0], m_temperatureTicks[5]);
}

void TrendWindow::onPressureAxisDoubleClicked() {
    openAxisDialog(PlotAxis::Pressure, m_pressureTicks[5], m_pressureTicks[0]);
}

void TrendWindow::onPwmAxisDoubleClicked() {
    openAxisDialog(PlotAxis::Pwm, m_pwmTicks[5], m_pwmTicks[0]);
}

void TrendWindow::onSuperheatTempLabelDoubleClicked(int index) {
    // Item 6 is the temperature unit caption, not a tick.
    if (index >= 0 && index <= 5)
        onSuperheatAxisDoubleClicked();
    else if (index >= 7 && index <= 12)
        onTemperatureAxisDoubleClicked();
}

void TrendWindow::onPressureTickDoubleClicked(int index) {
    Q_UNUSED(index);
    onPressureAxisDoubleClicked();
}

void TrendWindow::onPwmTickDoubleClicked(int index) {
    Q_UNUSED(index);
    onPwmAxisDoubleClicked();
}

bool TrendWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonDblClick)
        return Form::eventFilter(watched, event);
    if (watched == superheatAxisFrame)
        onSuperheatAxisDoubleClicked();
    else if (watched == temperatureAxisFrame)
        onTemperatureAxisDoubleClicked();
    else if (watched == pressureAxisFrame)
        onPressureAxisDoubleClicked();
    else if (watched == pwmAxisFrame)
        onPwmAxisDoubleClicked();
    for (std::size_t i = 0; i < superheatTempLabels.size(); ++i)
        if (watched == superheatTempLabels[i])
            onSuperheatTempLabelDoubleClicked(static_cast<int>(i));
    for (std::size_t i = 0; i < pressureTickLabels.size(); ++i)
        if (watched == pressureTickLabels[i])
            onPressureTickDoubleClicked(static_cast<int>(i));
    for (std::size_t i = 0; i < pwmTickLabels.size(); ++i)
        if (watched == pwmTickLabels[i])
            onPwmTickDoubleClicked(static_cast<int>(i));
    return true;
}

} // namespace zelk
