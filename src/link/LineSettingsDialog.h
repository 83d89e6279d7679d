#pragma once

#include "platform/Forms.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace zelk {

// The line settings of both sides: the firmware's (carried out by the next survey) and the
// program's own (written to config.txt at once, after which the program ends).
class LineSettingsDialog : public Form {
    Q_OBJECT

public:
    LineSettingsDialog();

    void onFirmwareSetClicked();
    void onFirmwareCancelClicked();
    void onProgramCancelClicked();
    void onProgramSetClicked();
    void showFirmwareSettings();

    // index 0..3 of a short text "9600,n" .. "19200,e"; any other text gives 0.
    static int indexOfShortText(const QString& text);

protected:
    void onLoad() override;

private:
    QGroupBox* firmwareFrame;
    QComboBox* firmwareSettingsBox;
    QPushButton* firmwareSetButton;
    QPushButton* firmwareCancelButton;
    QGroupBox* programFrame;
    QComboBox* programSettingsBox;
    QPushButton* programSetButton;
    QPushButton* programCancelButton;
};

} // namespace zelk
