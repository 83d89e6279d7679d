#pragma once

#include "platform/Forms.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The axis range dialog: the top and bottom of one axis of the trend window in the display units.
// Its frame caption names the axis; the trend window's openers set it and the two texts. "Set"
// checks and stores the range in the console's axis limits, "Default" puts the axis back; the
// close box stores nothing. The trend window and the tick texts take new limits at their next
// refresh.
class AxisRangeDialog : public Form {
    Q_OBJECT

public:
    AxisRangeDialog();

    QGroupBox* rangeFrame;
    QLabel* maxLabel;
    QLineEdit* maxEntry;
    QLabel* minLabel;
    QLineEdit* minEntry;
    QLabel* rangeHintLabel; // range hint, shown while an entry is outside the axis's range
    QPushButton* defaultButton;
    QPushButton* setButton; // "Set"

    void onSetClicked();
    void onDefaultClicked();

private:
    void closeDialog();
};

} // namespace zelk
