#pragma once

#include "platform/Forms.h"

class QComboBox;

namespace zelk {

// The controller console. For now only what the way in from the survey log viewer needs: the node
// selector and a load that the viewer can run again.
class frmMain : public Form {
    Q_OBJECT

public:
    frmMain();

    QComboBox* cboNodes;

    // Public: the survey log viewer runs it again on a console that is already loaded.
    void Form_Load() override;
};

} // namespace zelk
