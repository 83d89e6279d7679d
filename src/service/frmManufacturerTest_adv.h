#pragma once

#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The access check in front of the extra control parameters of the batch advanced window. The
// advanced password unlocks them; the dialog never locks them again (the window's own button does).
class frmManufacturerTest_adv : public Form {
    Q_OBJECT

public:
    frmManufacturerTest_adv();

    QLabel* lblPassword;
    QLineEdit* txtManufacturerPW;
    QPushButton* btnPWset;
    QPushButton* btnPWCancel;

    void btnPWset_Click();
    void btnPWCancel_Click();

protected:
    void Form_Load() override;
};

} // namespace zelk
