#pragma once

#include "link/NodeRef.h"
#include "platform/Forms.h"
#include "platform/ModbusMaster.h"
#include "service/BootloaderText.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

// Prepares one controller, the console's selected node, for a firmware update by the external
// bootloader tool: behind an authorization code it switches the controller to bootloader mode or
// back, sets its bootloader type, resets its firmware and shows the tool's command line for the user
// to copy. The program never starts the tool. Leaving the window, by "Complete" or by closing it,
// ends the program: the controller may then be in its bootloader, where this program cannot reach it.
class FirmwareHandOffWindow : public Form {
    Q_OBJECT

public:
    FirmwareHandOffWindow();
    ~FirmwareHandOffWindow() override;

    ModbusMaster master;

    // Handlers, callable as the user's clicks.
    void onSetClicked();
    void onCancelClicked();
    void onBootloaderModeClicked();
    void onNormalModeClicked();
    void onCompleteClicked();
    void onNodeChanged();

    // The window's state, for tests.
    NodeMode nodeModeState() const { return m_nodeModeState; }
    // The log as the window keeps it, lines ended by CR LF.
    QString logText() const { return m_logText; }
    QString hexFileName() const { return m_hexFileName; }
    QString commandText() const { return m_commandText; }

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    void openPort();
    void closePort();
    void releaseConsolePort();
    // Device ID, node number, serial number and firmware version of the node the node box shows.
    void takeNodeInHand();
    void switchToBootloaderMode();
    void switchToNormalMode();
    // False when the reset value is not usable (the user was told; nothing was sent).
    bool resetFirmware();
    void chooseHexFile();
    // One single-register write to the node in hand. A node that is not in the node table is never
    // addressed: the write then fails without reaching the line.
    ModbusMaster::Result writeNodeRegister(int reg, qint16 value);

    void appendLog(const QString& text);
    void showLog();
    QString logBoxText() const;

    QGroupBox* accessFrame;
    QLabel* warningLabel;
    QLabel* passwordLabel;
    QLineEdit* codeEntry;
    QPushButton* setButton;
    QPushButton* cancelButton;
    QLabel* nodeSelectorLabel;
    QComboBox* nodeSelector;
    QLabel* bootloaderTypeLabel;
    QComboBox* bootloaderTypeBox;
    QPushButton* bootloaderModeButton;
    QPushButton* normalModeButton;
    QPushButton* completeButton;
    QPlainTextEdit* logView;

    NodeMode m_nodeModeState = NodeMode::Normal;
    QString m_logText;
    NodeItem m_shownNode; // the node whose text the node box shows
    int m_deviceId = 0;
    int m_node = 0;
    QString m_serialNumber;
    QString m_firmwareVersion;
    QString m_hexFileName;
    QString m_commandText;
};

} // namespace zelk
