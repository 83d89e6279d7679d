#include "link/LineSettingsAccessDialog.h"

#include "link/AccessCodes.h"
#include "link/CommunicationModule.h"
#include "link/LineSettingsDialog.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

LineSettingsAccessDialog::LineSettingsAccessDialog()
    : PasswordDialog(QStringLiteral("frmPasswordForComPort")) {

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(passwordLabel, "lblPassword");
    nameControl(codeEntry, "txtManufacturerPW");
    nameControl(setButton, "btnPWset");
    nameControl(cancelButton, "btnPWCancel");
}

void LineSettingsAccessDialog::onSetClicked() {
    if (AccessCodes::comPortSettings().accepts(codeEntry->text())) {
        unload();
        Forms::get<LineSettingsDialog>().show();
        return;
    }
    // A request made earlier in this visit is dropped with its type, so no survey writes it.
    mod().fwComTypeRequested = false;
    mod().fwComType = mod().configComType;
    PasswordDialog::showRefusal({AccessCodes::comPortSettings()},
                                QStringLiteral("Please type in the corrent password"));
}

void LineSettingsAccessDialog::onCancelClicked() {
    unload();
}

} // namespace zelk
