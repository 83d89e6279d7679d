#include "hub/SurveyLogViewer.h"

#include "hub/HubWindow.h"
#include "hub/SurveyLog.h"
#include "link/Navigation.h"
#include "link/WindowCaption.h"
#include "platform/ControlNames.h"
#include "platform/FileMove.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zelk {

SurveyLogViewer::SurveyLogViewer() {
    setObjectName(QStringLiteral("frmTestResult"));
    setWindowTitle(windowCaption());
    setClientTwips(12000, 6480);

    titleLabel = new QLabel(QStringLiteral("Test Result"), this);
    titleLabel->setFont(Look::font(QStringLiteral("Arial"), 9.5, true));
    titleLabel->setGeometry(Look::rect(120, 120, 3000, 300));

    logView = new QPlainTextEdit(this);
    logView->setReadOnly(true);
    // Both scroll bars: the lines run far wider than the window and are not wrapped.
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns of the log line up only in a font whose characters all take one width.
    logView->setFont(Look::oneWidthFont());
    logView->setGeometry(Look::rect(120, 480, 11760, 5160));

    const QFont arial = Look::font(QStringLiteral("Arial"), 9.5);
    backButton = new QPushButton(QStringLiteral("Back"), this);
    backButton->setFont(arial);
    backButton->setGeometry(Look::rect(1200, 5880, 1815, 375));
    saveLogButton = new QPushButton(QStringLiteral("Save Log"), this);
    saveLogButton->setFont(arial);
    saveLogButton->setGeometry(Look::rect(5100, 5880, 1815, 375));
    goToMainButton = new QPushButton(QStringLiteral("Go to Main"), this);
    goToMainButton->setFont(arial);
    goToMainButton->setGeometry(Look::rect(9000, 5880, 1815, 375));

    connect(backButton, &QPushButton::clicked, this, &SurveyLogViewer::onBackClicked);
    connect(saveLogButton, &QPushButton::clicked, this, &SurveyLogViewer::onSaveLogClicked);
    connect(goToMainButton, &QPushButton::clicked, this, &SurveyLogViewer::onGoToMainClicked);

    // The stable names tests and tools find the controls by, whatever their members are called.
    nameControl(titleLabel, "Label1");
    nameControl(logView, "txtTestResultLog");
    nameControl(backButton, "Command1");
    nameControl(saveLogButton, "lblSaveResult");
    nameControl(goToMainButton, "lblExit");
}

QString SurveyLogViewer::logFileName() const {
    const HubWindow* hub = Forms::ifLoaded<HubWindow>();
    return hub ? hub->surveyLogFileName() : QString();
}

void SurveyLogViewer::onLoad() {
    logView->clear();
    readLogFile(logFileName());
}

void SurveyLogViewer::readLogFile(const QString& fileName) {
    const FileRead<QStringList> lines = TextFile::readLines(fileName);
    QString text = SurveyLogView::text(lines ? *lines : QStringList());
    // The box keeps its lines apart by itself; CR LF would show as an extra character.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    logView->setPlainText(text);
    if (!lines)
        Prompts::message(QStringLiteral("Could not read the survey log %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), lines.failure().reason),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);

    const HubWindow* hub = Forms::ifLoaded<HubWindow>();
    if (hub && !hub->allSerialsMatched())
        Prompts::message(
            QStringLiteral("SerialNumber mismatch found between database and the FW. Please check the "
                           "software manual for the details."));
}

void SurveyLogViewer::deleteLog() {
    if (m_keepLog)
        return;
    const QString path = logFileName();
    if (!path.isEmpty() && TextFile::exists(path))
        QFile::remove(path);
}

void SurveyLogViewer::onBackClicked() {
    deleteLog();
    unload();
    HubWindow& hub = Forms::get<HubWindow>();
    hub.show();
    hub.forgetSerialMismatch();
}

void SurveyLogViewer::onSaveLogClicked() {
    // A name typed without an extension gets ".txt", as the filter shows only such files.
    const QString target =
        Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.txt)"), QString(),
                          QStringLiteral("txt"));
    if (target.isEmpty())
        return;
    const QString log = logFileName();
    // An existing file is never replaced: the user picks another name.
    if (QFileInfo::exists(target)) {
        Prompts::message(
            QStringLiteral("The file %1 already exists. The survey log has not been saved; choose "
                           "another name.")
                .arg(QDir::toNativeSeparators(target)),
            QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
        return;
    }
    // Across file systems the move is a copy; a full disk there must not cost the log.
    const FileStatus moved = moveFile(log, target);
    if (moved)
        return;
    const FileStatus stillALog = RegularFile::regularOrNothing(log);
    if (stillALog.failure().kind == FileFailure::Kind::NotRegularFile) {
        // Something else has taken the log's place; it is no log to save or keep.
        Prompts::message(
            QStringLiteral("The survey log %1 is %2, not a regular file; it has not been saved as %3.")
                .arg(QDir::toNativeSeparators(log), fileTypeText(stillALog.failure().type),
                     QDir::toNativeSeparators(target)),
            QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
        return;
    }
    // A log the system refused to look at (a folder that may not be searched, a failing disk) may
    // well still be there: the box gives the move's own reason and the log is kept, as below.
    if (stillALog && !TextFile::exists(log)) {
        // Saved already, or removed meanwhile: there is nothing left to keep.
        Prompts::message(QStringLiteral("The survey log %1 is no longer there; it has not been saved as %2.")
                             .arg(QDir::toNativeSeparators(log), QDir::toNativeSeparators(target)),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
        return;
    }
    // The log stays where it is and is no longer deleted on leaving, so nothing is lost.
    m_keepLog = true;
    Prompts::message(
        QStringLiteral("The survey log could not be saved as %1: %2\r\nIt is kept as %3.")
            .arg(QDir::toNativeSeparators(target), moved.failure().reason, QDir::toNativeSeparators(log)),
        QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

void SurveyLogViewer::onGoToMainClicked() {
    deleteLog();
    unload();
    HubWindow* hub = Forms::ifLoaded<HubWindow>();
    if (hub)
        hub->stopDiscoveryAndSurvey();
    // The console opens its own master on the port.
    if (hub)
        hub->releasePort();
    navigation().reloadConsoleNodeList();
    // A console not yet loaded runs its load here, once.
    navigation().loadConsole();
    if (hub)
        hub->hide();
    navigation().showConsole();
}

void SurveyLogViewer::onUnload(bool& cancel) {
    Q_UNUSED(cancel);
    deleteLog();
}

} // namespace zelk
