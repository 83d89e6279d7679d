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
    setWindowTitle(WindowCaption());
    setClientTwips(5790, 2500);

    lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setFont(Look::font(QStringLiteral("Arial"), 10, true));
    lblPassword->setGeometry(Look::rect(360, 480, 1455, 375));

    txtManufacturerPW = new QLineEdit(this);
    MaskEntry(*txtManufacturerPW);
    txtManufacturerPW->setFont(Look::font(QStringLiteral("Arial"), 12, true));
    txtManufacturerPW->setGeometry(Look::rect(1920, 420, 3375, 435));

    const QFont buttons = Look::font(QStringLiteral("Arial"), 9.5, true);
    btnPWset = new QPushButton(QStringLiteral("Set"), this);
    btnPWset->setFont(buttons);
    btnPWset->setGeometry(Look::rect(1200, 1440, 1455, 495));
    btnPWCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnPWCancel->setFont(buttons);
    btnPWCancel->setGeometry(Look::rect(3240, 1440, 1455, 495));

    connect(btnPWset, &QPushButton::clicked, this, [this] { btnPWset_Click(); });
    connect(btnPWCancel, &QPushButton::clicked, this, [this] { btnPWCancel_Click(); });
    connect(txtManufacturerPW, &QLineEdit::returnPressed, this, [this] { btnPWset_Click(); });
    setEscapeAction([this] { btnPWCancel_Click(); });
}

void PasswordDialog::MaskEntry(QLineEdit& entry) {
    entry.setEchoMode(QLineEdit::Password);
    entry.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void PasswordDialog::ShowAccessMessage(const QString& text) {
    Prompts::message(text, QStringLiteral("ZELK GUI"), Prompts::Buttons::Ok, Prompts::Icon::Information);
}

void PasswordDialog::ShowRefusal(const QList<AccessCode>& codes, const QString& wrongCodeText) {
    for (const AccessCode& code : codes) {
        if (!code.usable()) {
            ShowAccessMessage(code.notUsableText());
            return;
        }
    }
    ShowAccessMessage(wrongCodeText);
}

} // namespace zelk
