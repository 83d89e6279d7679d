#pragma once

#include "platform/Forms.h"

class QGroupBox;
class QPushButton;

namespace zelk {

// The batch window for the advanced settings of many controllers. So far it holds the frame and
// its "Set" button, which the hub disables when it opens the window.
class frmBatchAdv : public Form {
    Q_OBJECT

public:
    frmBatchAdv();

    QGroupBox* Frame1;
    QPushButton* lblAdvSettingSet;
};

} // namespace zelk
