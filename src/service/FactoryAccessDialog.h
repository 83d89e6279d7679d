#pragma once

#include "link/PasswordDialog.h"
#include "platform/ModbusMaster.h"

namespace zelk {

// The console's access dialog for service functions. The factory diagnostics code switches the
// console's selected controller into factory diagnostics mode; the advanced password unlocks the
// console's extra control items. The console's "Diagnostics" button opens it with its port closed
// and its polling stopped.
class FactoryAccessDialog : public PasswordDialog {
    Q_OBJECT

public:
    FactoryAccessDialog();
    ~FactoryAccessDialog() override;

    // Its own master, always at the controllers' factory line settings.
    ModbusMaster master;

    // Handlers, callable as the user's clicks.
    void onSetClicked() override;
    void onCancelClicked() override;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    // The close box is "Cancel": the console gets its polling back.
    void closeEvent(QCloseEvent* event) override;

private:
    void openPort();
    void closePort();
    void switchToFactoryDiagnostics();
    void unlockConsoleExtras();
    // The dialog goes and the console polls again as before "Diagnostics".
    void backToTheConsole();
};

} // namespace zelk
