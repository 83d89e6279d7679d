#pragma once

#include "link/PasswordDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The access check in front of the extra control parameters of the batch advanced window. The
// advanced password unlocks them; the dialog never locks them again (the window's own button does).
class frmManufacturerTest_adv : public PasswordDialog {
    Q_OBJECT

public:
    frmManufacturerTest_adv();

    void btnPWset_Click() override;
    void btnPWCancel_Click() override;

protected:
    void Form_Load() override;
};

} // namespace zelk
