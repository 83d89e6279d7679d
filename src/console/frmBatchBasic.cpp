#include "console/frmBatchBasic.h"

#include "link/WindowCaption.h"
#include "platform/Look.h"

#include <QGroupBox>
#include <QPushButton>

namespace zelk {

frmBatchBasic::frmBatchBasic() {
    setObjectName(QStringLiteral("frmBatchBasic"));
    setWindowTitle(WindowCaption());
    setClientTwips(12670, 6850);

    const QFont bold = Look::font(QStringLiteral("Arial"), 11.5, true);
    Frame1 = new QGroupBox(QStringLiteral("System Configuration"), this);
    Frame1->setFont(bold);
    Frame1->setGeometry(Look::rect(2880, 120, 9735, 6495));
    lblConfigSet = new QPushButton(QStringLiteral("Set"), Frame1);
    lblConfigSet->setFont(bold);
    lblConfigSet->setGeometry(Look::rect(2400, 5880, 1700, 435));
}

} // namespace zelk
