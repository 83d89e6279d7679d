#pragma once

#include "link/PasswordDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The access check in front of the line settings window.
class frmPasswordForComPort : public PasswordDialog {
    Q_OBJECT

public:
    frmPasswordForComPort();

    void btnPWset_Click() override;
    void btnPWCancel_Click() override;
};

} // namespace zelk
