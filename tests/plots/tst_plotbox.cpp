#include "platform/Look.h"
#include "plots/PlotBox.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <cmath>

using namespace zelk;

namespace {

using Curves = QList<PlotBox::Curve>;

constexpr double H = PlotBox::kHeight;

// The plot box at the trend window's size.
const QSize kWindowSize = Look::rect(240, 480, 14440, 6000).size();

// A curve as the trend window builds it: the start at the bottom left, 600 places 24 twips apart,
// the newest sample on the right edge. Waves with a little noise, as measured values are.
PlotBox::Curve wave(quint32 colour, int seed, double middle, double swing) {
    PlotBox::Curve c;
    c.colour = colour;
    c.points.append(QPointF(0, H));
    for (int i = 0; i < 600; ++i) {
        const double noise = ((i * 7919 + seed * 104729) % 1000) / 1000.0 - 0.5;
        const double percent = middle + swing * std::sin(i / (9.0 + 5 * seed) + seed) + noise;
        c.points.append(QPointF(PlotBox::kSampleStep * i, H - percent * 60.0));
    }
    c.points.append(QPointF(PlotBox::kRightEdge, H - middle * 60.0));
    return c;
}

Curves sixCurves(int seed = 0) {
    return {wave(0x0000FFFF, seed + 1, 40, 30), wave(0x000000FF, seed + 2, 50, 45),
            wave(0x0000FF00, seed + 3, 24, 1),  wave(0x00FF00FF, seed + 4, 60, 35),
            wave(0x00C0C000, seed + 5, 35, 25), wave(0x00C0C0FF, seed + 6, 55, 20)};
}

// Values beyond the axis range lie outside the box and are clipped; repeated points, a flat line and
// a curve of one point.
Curves outOfRange() {
    PlotBox::Curve high = wave(0x0000FFFF, 1, 95, 30);
    PlotBox::Curve low = wave(0x000000FF, 2, 5, 30);
    PlotBox::Curve flat;
    flat.colour = 0x0000FF00;
    flat.points = {QPointF(0, H), QPointF(0, H), QPointF(24, 3000), QPointF(24, 3000), QPointF(14400, 3000)};
    PlotBox::Curve dot;
    dot.colour = 0x00FF00FF;
    dot.points = {QPointF(7200, 1200)};
    return {high, low, flat, dot};
}

// The picture drawn the plain way, every grid line and curve straight onto the image: what the box
// must show, pixel for pixel.
QImage referenceRender(const QSize& size, const Curves& curves) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), Look::colour(0x80000008));
    p.scale(1.0 / 15, 1.0 / 15);
    const auto dotted = [](quint32 colour) {
        QPen pen(Look::colour(colour));
        pen.setStyle(Qt::DotLine);
        pen.setCosmetic(true);
        return pen;
    };
    for (int y = 600; y <= 5400; y += 600) {
        p.setPen(dotted(y % 1200 == 0 ? 0x80000005 : 0x8000000D));
        p.drawLine(QLineF(0, y, 14400, y));
    }
    for (int x = 240; x <= 14160; x += 240) {
        p.setPen(dotted(x % 1440 == 0 ? 0x80000005 : 0x8000000D));
        p.drawLine(QLineF(x, 0, x, H));
    }
    for (const PlotBox::Curve& c : curves) {
        QPen pen(Look::colour(c.colour));
        pen.setWidth(2);
        pen.setCosmetic(true);
        p.setPen(pen);
        // The pen moves from point to point, a straight line each time.
        for (qsizetype i = 1; i < c.points.size(); ++i)
            p.drawLine(c.points[i - 1], c.points[i]);
    }
    return image;
}

QImage shot(PlotBox& box) {
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    box.render(&image);
    return image;
}

void show(PlotBox& box, const Curves& curves) {
    box.clearCurves();
    for (const PlotBox::Curve& c : curves)
        box.addCurve(c.colour, c.points);
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

} // namespace

class TestPlotBox : public QObject {
    Q_OBJECT

private slots:
    void drawsAsThePlainRender_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Curves>("curves");
        QTest::newRow("empty box") << kWindowSize << Curves{};
        QTest::newRow("six curves") << kWindowSize << sixCurves();
        QTest::newRow("beyond the axes, repeated points, one point") << kWindowSize << outOfRange();
        QTest::newRow("smaller box clips the right") << QSize(400, 300) << sixCurves();
    }

    void drawsAsThePlainRender() {
        QFETCH(QSize, size);
        QFETCH(Curves, curves);
        PlotBox box;
        box.resize(size);
        show(box, curves);
        // Twice: the second paint of an unchanged box shows the same.
        QCOMPARE(differingPixels(shot(box), referenceRender(size, curves)), 0);
        QCOMPARE(differingPixels(shot(box), referenceRender(size, curves)), 0);
    }

    // Whatever changed since the last paint shows at the next one: new curves, none, another size,
    // other system colours.
    void paintFollowsEveryChange() {
        PlotBox box;
        box.resize(kWindowSize);
        show(box, sixCurves(0));
        shot(box);

        show(box, sixCurves(7));
        QCOMPARE(differingPixels(shot(box), referenceRender(kWindowSize, sixCurves(7))), 0);

        box.addCurve(0x00FFFFFF, wave(0x00FFFFFF, 9, 50, 40).points);
        Curves seven = sixCurves(7);
        seven.append(wave(0x00FFFFFF, 9, 50, 40));
        QCOMPARE(differingPixels(shot(box), referenceRender(kWindowSize, seven)), 0);

        const QSize other(600, 250);
        box.resize(other);
        QCOMPARE(differingPixels(shot(box), referenceRender(other, seven)), 0);

        box.clearCurves();
        QCOMPARE(differingPixels(shot(box), referenceRender(other, {})), 0);

        const QPalette before = QApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Text, QColor(20, 30, 40));
        palette.setColor(QPalette::Base, QColor(200, 10, 10));
        palette.setColor(QPalette::Highlight, QColor(10, 200, 10));
        QApplication::setPalette(palette);
        show(box, sixCurves(3));
        const QImage recoloured = shot(box);
        const QImage expected = referenceRender(other, sixCurves(3));
        QApplication::setPalette(before);
        QCOMPARE(differingPixels(recoloured, expected), 0);
    }
};

QTEST_MAIN(TestPlotBox)
#include "tst_plotbox.moc"
