#include "service/BatchExtrasAccessDialog.h"

#include "link/AccessCodes.h"
#include "link/Navigation.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

BatchExtrasAccessDialog::BatchExtrasAccessDialog()
    : PasswordDialog(QStringLiteral("frmManufacturerTest_adv")) {

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(passwordLabel, "lblPassword");
    nameControl(codeEntry, "txtManufacturerPW");
    nameControl(setButton, "btnPWset");
    nameControl(cancelButton, "btnPWCancel");
}

void BatchExtrasAccessDialog::onLoad() {
    codeEntry->clear();
}

void BatchExtrasAccessDialog::onSetClicked() {
    const QString typed = codeEntry->text();
    if (typed.trimmed().isEmpty()) {
        PasswordDialog::showAccessMessage(QStringLiteral("Please enter Authorization Code"));
        return;
    }
    if (!AccessCodes::advanced().accepts(typed)) {
        PasswordDialog::showRefusal({AccessCodes::advanced()},
                                    QStringLiteral("Please type in the corrent password"));
        return;
    }
    // The batch window is shown before the dialog goes, so the program always has a window in view.
    navigation().showBatchAdvanced();
    navigation().unlockBatchAdvancedExtras();
    unload();
}

void BatchExtrasAccessDialog::onCancelClicked() {
    unload();
}

} // namespace zelk
