#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <QWidget>
#include <array>

namespace zelk {

// The trend window's plot box: a fixed dotted grid and the curves of the last redraw, in twips of a
// 14400 x 6000 area (1/15 pixel each at 96 dpi). The curves are kept, so an uncovered box repaints
// them without waiting for the next redraw; what lies outside the box is clipped.
//
// The picture is drawn once per change (new curves, another size or other system colours) into an
// image that every paint copies: stroking six curves of 601 points with a two-pixel pen costs over a
// millisecond, copying the image a tenth of one. The grid is kept apart, so new curves start from
// a copy of it instead of 67 dotted lines.
class PlotBox : public QWidget {
    Q_OBJECT

public:
    struct Curve {
        quint32 colour = 0; // 0xBBGGRR
        QVector<QPointF> points;
    };

    explicit PlotBox(QWidget* parent = nullptr);

    // Height of the drawing area in twips; 100 percent lies on the top edge.
    static constexpr double kHeight = 6000.0;
    // The newest sample's x; samples lie 24 twips apart.
    static constexpr double kRightEdge = 14400.0;
    static constexpr double kSampleStep = 24.0;

    // Empties the box.
    void clearCurves();
    void addCurve(quint32 colour, QVector<QPointF> points);
    const QVector<Curve>& curves() const { return m_curves; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawGrid(const std::array<QColor, 3>& colours, const QSize& pixels, qreal pixelRatio);
    void drawPicture();

    QVector<Curve> m_curves;
    QImage m_grid;    // background and grid
    QImage m_picture; // the grid with the curves over it
    std::array<QColor, 3> m_gridColours;
    bool m_pictureIsCurrent = false;
};

} // namespace zelk
