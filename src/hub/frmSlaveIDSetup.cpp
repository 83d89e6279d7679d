#include "hub/frmSlaveIDSetup.h"

#include "link/WindowCaption.h"
#include "link/frmCommPortSetup.h"
#include "platform/AppExit.h"
#include "platform/Look.h"

#include <QLabel>
#include <QPushButton>

namespace zelk {

namespace {
constexpr int kReceiveTimeoutMs = 1000;
constexpr int kTransmitTimeoutMs = 500;
} // namespace

frmSlaveIDSetup::frmSlaveIDSetup() : SMRX1(kReceiveTimeoutMs, kTransmitTimeoutMs) {
    setObjectName(QStringLiteral("frmSlaveIDSetup"));
    setWindowTitle(WindowCaption());
    setClientTwips(6650, 6640);
    SMRX1.setSettings(QStringLiteral("9600,N,8,2"));

    const QFont arial = Look::font(QStringLiteral("Arial"), 9.5);
    cboConfigBack = new QPushButton(QStringLiteral("Back"), this);
    cboConfigBack->setFont(arial);
    cboConfigBack->setGeometry(Look::rect(720, 5520, 1695, 375));
    lblconfigure = new QLabel(this);
    lblconfigure->setGeometry(Look::rect(240, 6120, 6255, 495));

    connect(cboConfigBack, &QPushButton::clicked, this, &frmSlaveIDSetup::cboConfigBack_Click);
}

void frmSlaveIDSetup::ClosePort() {
    if (SMRX1.PortOpen())
        SMRX1.setPortOpen(false);
}

void frmSlaveIDSetup::cboConfigBack_Click() {
    ClosePort();
    Hide();
    Forms::get<frmCommPortSetup>().Show();
}

void frmSlaveIDSetup::Form_Unload(bool& cancel) {
    Q_UNUSED(cancel);
    ClosePort();
    // Every unload of the hub ends the program.
    AppExit::end();
}

} // namespace zelk
