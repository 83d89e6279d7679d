/*
 * A password dialog that unlocks the batch window's advanced items. Once the advanced code is
 * accepted, it shows the batch window, reveals its advanced items frame, enables its control
 * scheme box and colours its manufacturing tests label green, then unloads itself. An empty or
 * refused code leaves the dialog open with a message, and Cancel only unloads it.
 */
#include "service/frmManufacturerTest_adv.h"

#include "console/frmBatchAdv.h"
#include "link/AccessCodes.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

frmManufacturerTest_adv::frmManufacturerTest_adv()
    : PasswordDialog(QStringLiteral("frmManufacturerTest_adv")) {}

void frmManufacturerTest_adv::Form_Load() {
    // The field is cleared on each load, so an earlier code is never shown again.
    txtManufacturerPW->clear();
}

void frmManufacturerTest_adv::btnPWset_Click() {
    const QString typed = txtManufacturerPW->text();
    // Only the emptiness check trims; accepts receives the text exactly as typed.
    if (typed.trimmed().isEmpty()) {
        PasswordDialog::ShowAccessMessage(QStringLiteral("Please enter Authorization Code"));
        return;
    }
    if (!AccessCodes::advanced().accepts(typed)) {
        PasswordDialog::ShowRefusal({AccessCodes::advanced()},
                                    QStringLiteral("Please type in the corrent password"));
        return;
    }
    // The batch window is shown before the dialog goes, so the program always has a window in view.
    frmBatchAdv& batch = Forms::get<frmBatchAdv>();
    batch.Show();
    batch.frmMoreAdvancedItems->show();
    batch.cboControlScheme->setEnabled(true);
    // The green label is the visible mark that the batch window's extras are unlocked.
    Look::setBackColour(*batch.lblManufacturingTests, Look::Green);
    Unload();
}

void frmManufacturerTest_adv::btnPWCancel_Click() {
    Unload();
}

} // namespace zelk
