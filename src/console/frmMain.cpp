#include "console/frmMain.h"

#include "link/CommunicationModule.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Numbers.h"

#include <QComboBox>

namespace zelk {

frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowCaption());
    setClientTwips(12010, 7590);
    cboNodes = new QComboBox(this);
    cboNodes->setGeometry(Look::rect(120, 480, 1815, 315));
}

void frmMain::Form_Load() {
    // One entry per node of the node table; the caller empties the selector before a second load.
    for (int node = 1; node <= mod().nodeCount; ++node)
        cboNodes->addItem(Num::Format(static_cast<double>(mod().slaveAddr(node)), QStringLiteral("#000")));
}

} // namespace zelk
