#pragma once

#include "link/PasswordDialog.h"

namespace zelk {

// The access check in front of the extra control parameters of the batch advanced window. The
// advanced password unlocks them; the dialog never locks them again (the window's own button does).
class BatchExtrasAccessDialog : public PasswordDialog {
    Q_OBJECT

public:
    BatchExtrasAccessDialog();

    void onSetClicked() override;
    void onCancelClicked() override;

protected:
    void onLoad() override;
};

} // namespace zelk
