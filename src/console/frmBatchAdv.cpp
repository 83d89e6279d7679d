#include "console/frmBatchAdv.h"

#include "link/WindowCaption.h"
#include "platform/Look.h"

#include <QGroupBox>
#include <QPushButton>

namespace zelk {

frmBatchAdv::frmBatchAdv() {
    setObjectName(QStringLiteral("frmBatchAdv"));
    setWindowTitle(WindowCaption());
    setClientTwips(12700, 7660);

    const QFont bold = Look::font(QStringLiteral("Arial"), 11.5, true);
    Frame1 = new QGroupBox(QStringLiteral("Advanced Settings"), this);
    Frame1->setFont(bold);
    Frame1->setGeometry(Look::rect(2880, 120, 9735, 7330));
    lblAdvSettingSet = new QPushButton(QStringLiteral("Set"), Frame1);
    lblAdvSettingSet->setFont(bold);
    lblAdvSettingSet->setGeometry(Look::rect(2400, 6600, 1700, 435));
}

} // namespace zelk
