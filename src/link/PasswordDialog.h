#pragma once

#include "link/AccessCodes.h"
#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// The small access dialogs in front of service functions: "Password", a masked entry, "Set" and
// "Cancel". Each dialog decides what its code opens.
class PasswordDialog : public Form {
    Q_OBJECT

public:
    // Opens the dialog with an empty code box, so no code typed on an earlier visit is offered again.
    void showCleared();

    virtual void onSetClicked() = 0;
    virtual void onCancelClicked() = 0;

    // An access prompt: OK only, the title "ZELK GUI" and the information icon.
    static void showAccessMessage(const QString& text);
    // The answer to a typed code none of the codes accepted: the wrong-code text, unless one of the
    // codes is unusable as stored, when no typing could have helped and the prompt says how to mend it.
    static void showRefusal(const QList<AccessCode>& codes, const QString& wrongCodeText);
    // A code box: every typed character shows as "*".
    static void maskEntry(QLineEdit& entry);

protected:
    explicit PasswordDialog(const QString& name);

    // Each dialog names the controls and reads the typed code itself.
    QLabel* passwordLabel;
    QLineEdit* codeEntry;
    QPushButton* setButton;
    QPushButton* cancelButton;
};

} // namespace zelk
