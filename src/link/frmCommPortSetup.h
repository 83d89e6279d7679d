#pragma once

#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The port window: the user types the COM port of the RS-485 line, the port is test-opened and
// closed again, and the hub takes over.
class frmCommPortSetup : public Form {
    Q_OBJECT

public:
    frmCommPortSetup();

    QGroupBox* frm_CommportSetup_Multi;
    QLabel* lblCommPortInfo;
    QLineEdit* txtPortNumForMulti;
    QLabel* lblPortNumForMultiRange;
    QPushButton* cmdComSetting;
    QPushButton* cboConfigNext;
    QPushButton* cboExit;
    ModbusMaster SMRX1;

    bool portOK() const { return m_portOK; }

    // The button handlers, callable as clicks.
    void cboConfigNext_Click();
    void cboExit_Click();
    void cmdComSetting_Click();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void txtPortNumForMulti_Change();
    void ValidatePortAndProceed();
    void OpenPort();
    void ShowHubWindow();
    void ClosePort();

    bool m_portOK = false;
};

} // namespace zelk
