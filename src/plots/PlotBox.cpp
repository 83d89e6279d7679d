#include "plots/PlotBox.h"

#include "platform/Look.h"

#include <QPainter>
#include <QPen>

namespace zelk {

namespace {

constexpr quint32 kBoxColour = 0x80000008; // the system's window-text colour
constexpr quint32 kMajorGrid = 0x80000005; // window colour
constexpr quint32 kMinorGrid = 0x8000000D; // highlight colour
constexpr double kTwipsPerPixel = 15.0;
constexpr int kCurveWidthPx = 2;

} // namespace

PlotBox::PlotBox(QWidget* parent) : QWidget(parent) {
    // The colour stored for the box is taken as its background: the curves are bright on it.
    Look::setBackColour(*this, kBoxColour);
}

void PlotBox::Cls() {
    m_curves.clear();
    update();
}

void PlotBox::addCurve(quint32 colour, QVector<QPointF> points) {
    m_curves.append({colour, std::move(points)});
    update();
}

void PlotBox::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter p(this);
    p.fillRect(rect(), Look::colour(kBoxColour));
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);

    // The grid: a line every 600 twips down (a tenth of the height) and every 240 across (ten
    // samples); every second horizontal and every sixth vertical line stands out.
    const auto gridPen = [](quint32 colour) {
        QPen pen(Look::colour(colour));
        pen.setStyle(Qt::DotLine);
        pen.setCosmetic(true);
        return pen;
    };
    for (int y = 600; y <= 5400; y += 600) {
        p.setPen(gridPen(y % 1200 == 0 ? kMajorGrid : kMinorGrid));
        p.drawLine(QLineF(0, y, kRightEdge, y));
    }
    for (int x = 240; x <= 14160; x += 240) {
        p.setPen(gridPen(x % 1440 == 0 ? kMajorGrid : kMinorGrid));
        p.drawLine(QLineF(x, 0, x, kHeight));
    }

    for (const Curve& curve : m_curves) {
        QPen pen(Look::colour(curve.colour));
        pen.setWidth(kCurveWidthPx);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawPolyline(curve.points.constData(), static_cast<int>(curve.points.size()));
    }
}

} // namespace zelk
