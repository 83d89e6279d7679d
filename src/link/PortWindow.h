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
class PortWindow : public Form {
    Q_OBJECT

public:
    PortWindow();

    ModbusMaster master;

    bool portOK() const { return m_portOK; }

    // The button handlers, callable as clicks.
    void onNextClicked();
    void onExitClicked();
    void onLineSettingsClicked();

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    QGroupBox* portFrame;
    QLabel* portPromptLabel;
    QLineEdit* portEntry;
    QLabel* portRangeLabel;
    QPushButton* lineSettingsButton;
    QPushButton* nextButton;
    QPushButton* exitButton;

    void onPortEntryChanged();
    void validatePortAndProceed();
    void openPort();
    void showHubWindow();
    void closePort();

    bool m_portOK = false;
};

} // namespace zelk
