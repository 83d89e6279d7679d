#include "Benchmarks.h"
#include "link/NodeItemText.h"

#include "link/CommunicationModule.h"
#include "platform/Forms.h"
#include "platform/Look.h"
#include "plots/PlotBox.h"
#include "plots/TrendHistory.h"
#include "plots/TrendWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>

namespace zelk::bench {

namespace {

constexpr int kFramesPerRun = 40;
constexpr double kFrameMs = 1000.0 / 60.0;
// The box's drawing: twips to pixels, and the curves' pen.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kCurveWidthPx = 2;
// The box keeps its grid and its picture apart, which costs it copies that a plain paint does not
// make: a redraw 1.2 times the plain widget's, a repaint 1.05 times. A box that stroked its curves
// again on a repaint, or stroked each as one polyline, would cost several times as much.
constexpr double kBoxAtMost = 1.5;

// Counts the plot box's paints, so a pass that never reached the screen is not taken for a fast one.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A sample of node index k at time t: slow waves over most of each axis with a little noise, so the
// curves cross the grid and one another as measured values do.
void publish(int k, int t) {
    CommunicationModule& m = mod();
    const double noise = ((t * 7919 + k * 104729) % 1000) / 1000.0 - 0.5;
    NodeEntry& entry = m.nodeForUpdate(NodeNumber(k + 1));
    entry.plot.calcSH = static_cast<float>(10 + 8 * std::sin(t / 17.0 + k) + noise);
    entry.plot.evapTemp = static_cast<float>(-5 + 25 * std::sin(t / 23.0 + k) + noise);
    entry.plot.targetSH = static_cast<float>(6 + noise / 10);
    entry.plot.pressure = static_cast<float>(250 + 180 * std::sin(t / 31.0 + k) + 5 * noise);
    entry.plot.pwm = static_cast<float>(50 + 45 * std::sin(t / 11.0 + k) + noise);
    entry.plot.extTemp = static_cast<float>(20 + 15 * std::sin(t / 29.0 + k) + noise);
    entry.plotIsCurrent = true;
    entry.commFailed = false;
}

struct TrendRuns {
    Runs repaint;          // the box uncovered, curves as they were
    Runs repaintReference; // a plain widget that copies a kept picture
    Runs redraw;           // six new curves, then the paint
    Runs redrawReference;  // a plain widget that paints the curves straight
    Runs pass;             // a new sample of the chosen node to the repainted window
    int passPaints = 0;
};

// The least any box showing these curves must do: its background, then each curve as the separate
// lines from point to point in a two-pixel pen, in one drawLines call (the way that keeps a two-pixel
// pen off Qt's general path stroker).
void paintCurvesPlainly(QPainter& p, const QRect& area, const QVector<PlotBox::Curve>& curves) {
    p.fillRect(area, Look::colour(Look::SystemWindowText));
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    for (const PlotBox::Curve& curve : curves) {
        QPen pen(Look::colour(curve.colour));
        pen.setWidth(kCurveWidthPx);
        pen.setCosmetic(true);
        p.setPen(pen);
        QVector<QLineF> lines;
        lines.reserve(curve.points.size());
        for (qsizetype i = 1; i < curve.points.size(); ++i)
            lines.append(QLineF(curve.points[i - 1], curve.points[i]));
        p.drawLines(lines);
    }
}

// The references' widget: rendered as the box is, so that both sides pay the same for the render
// call and its paint event, and differ only in what the paint event does.
class PlainBox : public QWidget {
public:
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent* event) override {
        Q_UNUSED(event);
        QPainter p(this);
        paint(p);
    }
};

// The trend window shown (offscreen) for a network of `nodes` nodes, node 1 chosen, every history
// full of samples; then the measures.
TrendRuns measure(int nodes, int repeats) {
    test::TestEnv env;
    test::ScriptedPrompts prompts;
    CommunicationModule& m = mod();
    m.nodeCount = static_cast<qint16>(nodes);
    for (int node = 1; node <= nodes; ++node) {
        // Node numbers go to 249; device IDs only to 247, and only node 1 is ever looked up by ID.
        const int id = std::min(node, 247);
        NodeEntry& entry = m.nodeForUpdate(NodeNumber(node));
        entry.deviceId = static_cast<qint16>(id);
        if (node <= 247)
            m.nodeByDeviceId.set(id, static_cast<qint16>(node));
        entry.mode = ModeSetting::Control;
        entry.extTempPresent = true;
    }
    TrendWindow& g = Forms::get<TrendWindow>();
    const NodeItem first = nodeItemOfText(QStringLiteral("001"));
    g.addNode(first);
    g.selectNode(first);
    PlotBox& box = *g.findChild<PlotBox*>(QStringLiteral("Picture1"));
    g.show();
    // The window system shows a window in its own time; a window not yet exposed is not painted.
    if (!QTest::qWaitForWindowExposed(&g))
        return {};

    int t = 0;
    for (; t < kTrendPlaces; ++t) {
        for (int k = 0; k < nodes; ++k)
            publish(k, t);
        g.refreshPass();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);

    TrendRuns out;
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    PlainBox plain;
    plain.resize(box.size());
    PaintCounter counter;
    box.installEventFilter(&counter);
    const QVector<PlotBox::Curve> curves = box.curves();
    {
        QPainter p(&picture);
        paintCurvesPlainly(p, picture.rect(), curves);
    }
    // Each run against the reference's run beside it; the process CPU takes in the threads Qt may
    // spread a large fill or copy over.
    sideBySide(
        repeats,
        [&] {
            return timeRun(kFramesPerRun, [&] {
                for (int i = 0; i < kFramesPerRun; ++i)
                    box.render(&image);
            });
        },
        [&] {
            plain.paint = [&](QPainter& p) { p.drawImage(0, 0, picture); };
            return timeRun(kFramesPerRun, [&] {
                for (int i = 0; i < kFramesPerRun; ++i)
                    plain.render(&image);
            });
        },
        out.repaint, out.repaintReference);
    sideBySide(
        repeats,
        [&] {
            return timeRun(kFramesPerRun, [&] {
                for (int i = 0; i < kFramesPerRun; ++i) {
                    box.clearCurves();
                    for (const PlotBox::Curve& c : curves)
                        box.addCurve(c.colour, c.points);
                    box.render(&image);
                }
            });
        },
        [&] {
            plain.paint = [&](QPainter& p) { paintCurvesPlainly(p, plain.rect(), curves); };
            return timeRun(kFramesPerRun, [&] {
                for (int i = 0; i < kFramesPerRun; ++i)
                    plain.render(&image);
            });
        },
        out.redraw, out.redrawReference);
    for (int r = 0; r < repeats; ++r) {
        counter.paints = 0;
        // As the console leaves it: one node's new sample per poll, the chosen node's here.
        out.pass.costs.append(timeRun(kFramesPerRun, [&] {
            for (int i = 0; i < kFramesPerRun; ++i) {
                publish(0, t++);
                g.refreshPass();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            }
        }));
        out.passPaints += counter.paints;
    }
    box.removeEventFilter(&counter);
    Forms::unloadAll();
    test::settle();
    return out;
}

// The box's CPU per frame against its reference's, run by run.
Row boxRow(const QString& measure, const Runs& box, const Runs& reference, double atMost) {
    Row row;
    row.measure = measure;
    row.unit = QStringLiteral("ms/frame");
    row.project = box.processCpu();
    row.reference = reference.processCpu();
    row.pairedRatio = medianPairedRatio(box.processCpuValues(), reference.processCpuValues());
    row.target = Target::ratioAtMost(atMost);
    return row;
}

Row frameRow(const QString& measure, const Stats& ms) {
    Row row;
    row.measure = measure;
    row.unit = QStringLiteral("ms/frame");
    row.project = ms;
    row.reference = {kFrameMs, kFrameMs, kFrameMs};
    row.fixedReference = true;
    return row;
}

} // namespace

void benchTrend(const Options& options, Table& table) {
    for (const int nodes : {3, 249}) {
        progress(QStringLiteral("trend: %1 nodes, %2 runs of %3 frames")
                     .arg(nodes)
                     .arg(options.repeats)
                     .arg(kFramesPerRun));
        const TrendRuns runs = measure(nodes, options.repeats);
        if (runs.passPaints < options.repeats * kFramesPerRun) {
            table.addFailure(QStringLiteral("trend, %1 nodes").arg(nodes),
                             QStringLiteral("the plot box was painted %1 times in %2 passes")
                                 .arg(runs.passPaints)
                                 .arg(options.repeats * kFramesPerRun));
            continue;
        }
        table.add(
            boxRow(QStringLiteral("trend: plot box repaint, curves unchanged, CPU, %1 nodes").arg(nodes),
                   runs.repaint, runs.repaintReference, kBoxAtMost));
        table.add(
            boxRow(QStringLiteral("trend: plot box full redraw, 6 x 601 samples, CPU, %1 nodes").arg(nodes),
                   runs.redraw, runs.redrawReference, kBoxAtMost));
        table.add(frameRow(QStringLiteral("trend: sample-to-repaint pass, whole window, %1 nodes").arg(nodes),
                           runs.pass.wall()));
    }
}

} // namespace zelk::bench
