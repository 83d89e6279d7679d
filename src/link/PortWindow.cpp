#include "link/PortWindow.h"

#include "link/CommunicationModule.h"
#include "link/LineSettingsAccessDialog.h"
#include "link/Navigation.h"
#include "link/OpenPort.h"
#include "link/WindowCaption.h"
#include "platform/AppExit.h"
#include "platform/ControlNames.h"
#include "platform/Look.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelk {

namespace {
constexpr int kReceiveTimeoutMs = 300;
constexpr int kTransmitTimeoutMs = 500;
} // namespace

PortWindow::PortWindow() : master(kReceiveTimeoutMs, kTransmitTimeoutMs) {
    setObjectName(QStringLiteral("frmCommPortSetup"));
    setWindowTitle(windowCaption());
    setClientTwips(7100, 2790);

    portFrame = new QGroupBox(QStringLiteral("COM Port Setup "), this);
    portFrame->setFont(Look::font(QStringLiteral("Arial"), 11.5, true));
    portFrame->setGeometry(Look::rect(120, 120, 6855, 1695));

    const QFont plain = Look::font(QStringLiteral("Arial"), 9);
    portPromptLabel = new QLabel(QStringLiteral("Please provide the COM Port connected to RS485"), portFrame);
    portPromptLabel->setFont(plain);
    portPromptLabel->setGeometry(Look::rect(240, 420, 6375, 300));

    portEntry = new QLineEdit(portFrame);
    portEntry->setFont(plain);
    portEntry->setGeometry(Look::rect(240, 900, 1335, 375));

    portRangeLabel = new QLabel(QStringLiteral("[ 1 to 16 ]"), portFrame);
    portRangeLabel->setFont(Look::font(QStringLiteral("Arial"), 9, true));
    Look::setForeColour(*portRangeLabel, Look::Red);
    portRangeLabel->setGeometry(Look::rect(1800, 960, 1800, 300));
    portRangeLabel->hide();

    lineSettingsButton = new QPushButton(QStringLiteral("Change COM Setting"), portFrame);
    lineSettingsButton->setFont(plain);
    lineSettingsButton->setGeometry(Look::rect(4200, 900, 2415, 375));

    nextButton = new QPushButton(QStringLiteral("Next"), this);
    nextButton->setGeometry(Look::rect(1200, 2040, 1695, 420));
    exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setGeometry(Look::rect(4200, 2040, 1695, 420));

    connect(portEntry, &QLineEdit::textChanged, this, &PortWindow::onPortEntryChanged);
    connect(nextButton, &QPushButton::clicked, this, &PortWindow::onNextClicked);
    connect(portEntry, &QLineEdit::returnPressed, this, [this] {
        if (nextButton->isEnabled())
            onNextClicked();
    });
    connect(exitButton, &QPushButton::clicked, this, &PortWindow::onExitClicked);
    connect(lineSettingsButton, &QPushButton::clicked, this, &PortWindow::onLineSettingsClicked);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(portFrame, "frm_CommportSetup_Multi");
    nameControl(portPromptLabel, "lblCommPortInfo");
    nameControl(portEntry, "txtPortNumForMulti");
    nameControl(portRangeLabel, "lblPortNumForMultiRange");
    nameControl(lineSettingsButton, "cmdComSetting");
    nameControl(nextButton, "cboConfigNext");
    nameControl(exitButton, "cboExit");
}

void PortWindow::onLoad() {
    nextButton->setEnabled(false);
    lineSettingsButton->setEnabled(false);
    mod().loadComSettings();
    // A firmware line-settings change chosen on an earlier visit is dropped.
    mod().fwComTypeRequested = false;
}

void PortWindow::onPortEntryChanged() {
    nextButton->setEnabled(true);
    lineSettingsButton->setEnabled(true);
}

void PortWindow::onNextClicked() {
    validatePortAndProceed();
}

void PortWindow::validatePortAndProceed() {
    const QString entry = portEntry->text();
    const double number = Num::val(entry);
    const bool invalid = entry.trimmed().isEmpty() || number < 1 || number > 16 || !Num::isNumeric(entry);
    if (invalid) {
        portRangeLabel->show();
        nextButton->setEnabled(false);
        unsetCursor();
        return;
    }
    portRangeLabel->hide();
    mod().comPortNumber = Num::cInt(number).value_or(0);

    openPort();
    // The test opening never leaves the port open; the hub opens it again on its first request.
    closePort();
    if (m_portOK)
        showHubWindow();
}

void PortWindow::openPort() {
    m_portOK = zelk::openPort(master);
    if (!m_portOK)
        nextButton->setEnabled(false);
}

void PortWindow::closePort() {
    if (master.isOpen())
        master.close();
}

void PortWindow::showHubWindow() {
    // The hub is shown before this window goes, so the program never passes through a moment
    // without a window.
    navigation().showHub();
    unload();
}

void PortWindow::onLineSettingsClicked() {
    Forms::get<LineSettingsAccessDialog>().showCleared();
}

void PortWindow::onExitClicked() {
    closePort();
    navigation().unloadTrend();
    unload();
    // The hub's own unload ends the program; the end below covers a hub never opened.
    navigation().unloadHub();
    AppExit::end();
}

void PortWindow::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    closePort();
    // Closed while nothing else is on the screen (after the hub's "Back" the hub is only hidden):
    // the program must not go on running unseen, so this ends it as "Exit" does.
    bool othersVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            othersVisible = true;
    if (!othersVisible) {
        navigation().unloadHub();
        AppExit::end();
    }
}

} // namespace zelk
