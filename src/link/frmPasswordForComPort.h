#pragma once

#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The access check in front of the line settings window.
class frmPasswordForComPort : public Form {
    Q_OBJECT

public:
    frmPasswordForComPort();

    QLabel* lblPassword;
    QLineEdit* txtManufacturerPW;
    QPushButton* btnPWset;
    QPushButton* btnPWCancel;

    void btnPWset_Click();
    void btnPWCancel_Click();
};

} // namespace zelk
