#pragma once

#include <QGroupBox>

namespace zelk {

// A frame whose caption sits on its top border line, the border running on either side of it, so a
// frame placed just inside the top of another keeps its caption clear of the other's border. The
// usual look puts the caption above the border, which then runs through a nested frame's caption.
class CaptionOnBorderFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int kCaptionIndent = 6;
    // As dark as the border of the usual frames.
    static constexpr int kBorderDarkness = 140;
};

} // namespace zelk
