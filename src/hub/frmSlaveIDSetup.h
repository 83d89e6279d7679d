#pragma once

#include "platform/Forms.h"
#include "platform/ModbusMaster.h"

class QPushButton;
class QLabel;

namespace zelk {

// The network hub: the window after the port window. For now it holds its own master and the way
// back; the node list, discovery and survey come in on top of it.
class frmSlaveIDSetup : public Form {
    Q_OBJECT

public:
    frmSlaveIDSetup();

    QPushButton* cboConfigBack;
    QLabel* lblconfigure;
    ModbusMaster SMRX1;

    void cboConfigBack_Click();

protected:
    void Form_Unload(bool& cancel) override;

private:
    void ClosePort();
};

} // namespace zelk
