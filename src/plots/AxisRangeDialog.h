#pragma once

#include "platform/Forms.h"
#include "plots/AxisRange.h"

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The axis range dialog: the top and bottom of one axis of the trend window in the display units.
// The trend window's openers give it the axis, which its frame caption names, and the two texts.
// "Set" checks and stores the range in the console's axis limits, "Default" puts the axis back; the
// close box stores nothing. The trend window and the tick texts take new limits at their next
// refresh.
class AxisRangeDialog : public Form {
    Q_OBJECT

public:
    AxisRangeDialog();

    // Shows the dialog for an axis with the texts of its top and bottom ticks.
    void open(PlotAxis axis, const QString& maxText, const QString& minText);

    void onSetClicked();
    void onDefaultClicked();

private:
    void closeDialog();

    QGroupBox* rangeFrame;
    QLabel* maxLabel;
    QLineEdit* maxEntry;
    QLabel* minLabel;
    QLineEdit* minEntry;
    QLabel* rangeHintLabel; // range hint, shown while an entry is outside the axis's range
    QPushButton* defaultButton;
    QPushButton* setButton; // "Set"

    // None while no opener has named one: "Set" and "Default" then leave the limits alone.
    std::optional<PlotAxis> m_axis;
};

} // namespace zelk
