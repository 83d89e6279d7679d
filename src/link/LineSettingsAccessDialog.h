#pragma once

#include "link/PasswordDialog.h"

namespace zelk {

// The access check in front of the line settings window.
class LineSettingsAccessDialog : public PasswordDialog {
    Q_OBJECT

public:
    LineSettingsAccessDialog();

    void onSetClicked() override;
    void onCancelClicked() override;
};

} // namespace zelk
