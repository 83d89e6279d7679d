/*
 * Builds the shared masked code dialog that the access dialogs derive from: a label, a code box
 * and Set and Cancel buttons. Clicks, Return in the code box and Escape all go to the subclass's
 * onSetClicked and onCancelClicked. The subclass renames the controls and decides what an accepted
 * code opens.
 */
#include "link/PasswordDialog.h"

#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

PasswordDialog::PasswordDialog(const QString& name) {
    setObjectName(name);
    setWindowTitle(windowCaption());
    setClientTwips(5790, 2500);

    passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setFont(Look::font(QStringLiteral("Arial"), 10, true));
    passwordLabel->setGeometry(Look::rect(360, 480, 1455, 375));

    codeEntry = new QLineEdit(this);
    // The box is masked before any code can be typed, so an entry never shows in clear.
    maskEntry(*codeEntry);
    codeEntry->setFont(Look::font(QStringLiteral("Arial"), 12, true));
    codeEntry->setGeometry(Look::rect(1920, 420, 3375, 435));

    const QFont buttons = Look::font(QStringLiteral("Arial"), 9.5, true);
    setButton = new QPushButton(QStringLiteral("Set"), this);
    setButton->setFont(buttons);
    setButton->setGeometry(Look::rect(1200, 1440, 1455, 495));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setFont(buttons);
    cancelButton->setGeometry(Look::rect(3240, 1440, 1455, 495));

    connect(setButton, &QPushButton::clicked, this, [this] { onSetClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { onCancelClicked(); });
    // Return in the code box acts as Set, so a typed code is checked without reaching for the
    // button.
    connect(codeEntry, &QLineEdit::returnPressed, this, [this] { onSetClicked(); });
    setEscapeAction([this] { onCancelClicked(); });
}

void PasswordDialog::showCleared() {
    // Clearing before showing means a code typed on an earlier visit is never left in the box.
    codeEntry->clear();
    show();
}

void PasswordDialog::maskEntry(QLineEdit& entry) {
    entry.setEchoMode(QLineEdit::Password);
    // Code point 42 is the asterisk, so each typed character shows as "*".
    entry.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void PasswordDialog::showAccessMessage(const QString& text) {
    Prompts::message(text, QStringLiteral("ZELK GUI"), Prompts::Buttons::Ok, Prompts::Icon::Information);
}

void PasswordDialog::showRefusal(const QList<AccessCode>& codes, const QString& wrongCodeText) {
    // The first unusable code is reported in place of the wrong-code text, and only that one. Only
    // when every code is usable is the entry itself called wrong.
    for (const AccessCode& code : codes) {
        if (!code.usable()) {
            showAccessMessage(code.notUsableText());
            return;
        }
    }
    showAccessMessage(wrongCodeText);
}

} // namespace zelk
