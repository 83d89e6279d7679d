#pragma once

#include "platform/Forms.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace zelk {

// The line settings of both sides: the firmware's (carried out by the next survey) and the
// program's own (written to config.txt at once, after which the program ends).
class frmComBaudAndParitySelection : public Form {
    Q_OBJECT

public:
    frmComBaudAndParitySelection();

    QGroupBox* fraFirmware;
    QComboBox* cmbComPortSettings;
    QPushButton* btnPWset;
    QPushButton* btnPWCancel;
    QGroupBox* fraGui;
    QComboBox* cboConfigType;
    QPushButton* cmdUpdateConfigureFile;
    QPushButton* btnGUIComTypeCancel;

    void btnPWset_Click();
    void btnPWCancel_Click();
    void btnGUIComTypeCancel_Click();
    void cmdUpdateConfigureFile_Click();
    void fwComSettingsType();

    // Index 0..3 of a short text "9600,n" .. "19200,e"; any other text gives 0.
    static int IndexOfShortText(const QString& text);

protected:
    void Form_Load() override;
};

} // namespace zelk
