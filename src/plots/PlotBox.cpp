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

void PlotBox::clearCurves() {
    m_curves.clear();
    m_pictureIsCurrent = false;
    update();
}

void PlotBox::addCurve(quint32 colour, QVector<QPointF> points) {
    m_curves.append({colour, std::move(points)});
    m_pictureIsCurrent = false;
    update();
}

void PlotBox::drawGrid(const std::array<QColor, 3>& colours, const QSize& pixels, qreal pixelRatio) {
    m_grid = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_grid.setDevicePixelRatio(pixelRatio);
    m_gridColours = colours;
    QPainter p(&m_grid);
    p.fillRect(QRectF(QPointF(0, 0), m_grid.deviceIndependentSize()), colours[0]);
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);

    // A line every 600 twips down (a tenth of the height) and every 240 across (ten samples); every
    // second horizontal and every sixth vertical line stands out.
    QPen major(colours[1]);
    QPen minor(colours[2]);
    for (QPen* pen : {&major, &minor}) {
        pen->setStyle(Qt::DotLine);
        pen->setCosmetic(true);
    }
    for (int y = 600; y <= 5400; y += 600) {
        p.setPen(y % 1200 == 0 ? major : minor);
        p.drawLine(QLineF(0, y, kRightEdge, y));
    }
    for (int x = 240; x <= 14160; x += 240) {
        p.setPen(x % 1440 == 0 ? major : minor);
        p.drawLine(QLineF(x, 0, x, kHeight));
    }
}

void PlotBox::drawPicture() {
    // Drawing on the copy detaches it from the grid, which stays for the next change.
    m_picture = m_grid;
    QPainter p(&m_picture);
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    for (const Curve& curve : m_curves) {
        QPen pen(Look::colour(curve.colour));
        pen.setWidth(kCurveWidthPx);
        pen.setCosmetic(true);
        p.setPen(pen);
        // A straight line from each point to the next. Stroked as one polyline, the same curve costs
        // three times as much: the joins of a two-pixel pen go through the general path stroker.
        QVector<QLineF> lines;
        lines.reserve(curve.points.size());
        for (qsizetype i = 1; i < curve.points.size(); ++i)
            lines.append(QLineF(curve.points[i - 1], curve.points[i]));
        p.drawLines(lines);
    }
    m_pictureIsCurrent = true;
}

void PlotBox::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    // The system colours may have changed since the grid was drawn.
    const std::array<QColor, 3> colours{Look::colour(kBoxColour), Look::colour(kMajorGrid),
                                        Look::colour(kMinorGrid)};
    const qreal pixelRatio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
    if (m_grid.size() != pixels || m_grid.devicePixelRatio() != pixelRatio || colours != m_gridColours) {
        drawGrid(colours, pixels, pixelRatio);
        m_pictureIsCurrent = false;
    }
    if (!m_pictureIsCurrent)
        drawPicture();
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

} // namespace zelk
