#pragma once

#include "platform/Forms.h"

class QGroupBox;
class QPushButton;

namespace zelk {

// The batch window for the basic settings of many controllers. So far it holds the frame and its
// "Set" button, which the hub disables when it opens the window.
class frmBatchBasic : public Form {
    Q_OBJECT

public:
    frmBatchBasic();

    QGroupBox* Frame1;
    QPushButton* lblConfigSet;
};

} // namespace zelk
