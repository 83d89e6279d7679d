#include "link/frmPasswordForComPort.h"

#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/WindowCaption.h"
#include "link/frmComBaudAndParitySelection.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

frmPasswordForComPort::frmPasswordForComPort() : PasswordDialog(QStringLiteral("frmPasswordForComPort")) {}

void frmPasswordForComPort::btnPWset_Click() {
    if (AccessCodes::comPortSettings().accepts(txtManufacturerPW->text())) {
        Unload();
        Forms::get<frmComBaudAndParitySelection>().Show();
        return;
    }
    // A request made earlier in this visit is dropped with its type, so no survey writes it.
    mod().fwComTypeRequested = false;
    mod().fwComType = mod().configComType;
    PasswordDialog::ShowRefusal({AccessCodes::comPortSettings()},
                                QStringLiteral("Please type in the corrent password"));
}

void frmPasswordForComPort::btnPWCancel_Click() {
    Unload();
}

} // namespace zelk
