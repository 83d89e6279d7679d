#include "hub/frmTestResult.h"

#include "console/frmMain.h"
#include "hub/SurveyLog.h"
#include "hub/frmSlaveIDSetup.h"
#include "link/WindowCaption.h"
#include "platform/Look.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zelk {

frmTestResult::frmTestResult() {
    setObjectName(QStringLiteral("frmTestResult"));
    setWindowTitle(WindowCaption());
    setClientTwips(12000, 6480);

    Label1 = new QLabel(QStringLiteral("Test Result"), this);
    Label1->setFont(Look::font(QStringLiteral("Arial"), 9.5, true));
    Label1->setGeometry(Look::rect(120, 120, 3000, 300));

    txtTestResultLog = new QPlainTextEdit(this);
    txtTestResultLog->setReadOnly(true);
    // Both scroll bars: the lines run far wider than the window and are not wrapped.
    txtTestResultLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTestResultLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTestResultLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns of the log line up only in a fixed-pitch font.
    txtTestResultLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtTestResultLog->setGeometry(Look::rect(120, 480, 11760, 5160));

    const QFont arial = Look::font(QStringLiteral("Arial"), 9.5);
    Command1 = new QPushButton(QStringLiteral("Back"), this);
    Command1->setFont(arial);
    Command1->setGeometry(Look::rect(1200, 5880, 1815, 375));
    lblSaveResult = new QPushButton(QStringLiteral("Save Log"), this);
    lblSaveResult->setFont(arial);
    lblSaveResult->setGeometry(Look::rect(5100, 5880, 1815, 375));
    lblExit = new QPushButton(QStringLiteral("Go to Main"), this);
    lblExit->setFont(arial);
    lblExit->setGeometry(Look::rect(9000, 5880, 1815, 375));

    connect(Command1, &QPushButton::clicked, this, &frmTestResult::Command1_Click);
    connect(lblSaveResult, &QPushButton::clicked, this, &frmTestResult::lblSaveResult_Click);
    connect(lblExit, &QPushButton::clicked, this, &frmTestResult::lblExit_Click);
}

QString frmTestResult::logFileName() const {
    const frmSlaveIDSetup* hub = Forms::ifLoaded<frmSlaveIDSetup>();
    return hub ? hub->logFileName : QString();
}

void frmTestResult::Form_Load() {
    txtTestResultLog->clear();
    ReadLogFile(logFileName());
}

void frmTestResult::ReadLogFile(const QString& fileName) {
    const std::optional<QStringList> lines = TextFile::readLines(fileName);
    QString text = SurveyLogView::Text(lines.value_or(QStringList()));
    // The box keeps its lines apart by itself; CR LF would show as an extra character.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtTestResultLog->setPlainText(text);
    if (!lines)
        Prompts::message(QStringLiteral("Could not read the survey log %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), TextFile::lastError()),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);

    const frmSlaveIDSetup* hub = Forms::ifLoaded<frmSlaveIDSetup>();
    if (hub && !hub->DB_FW_match)
        Prompts::message(
            QStringLiteral("SerialNumber mismatch found between database and the FW. Please check the "
                           "software manual for the details."));
}

void frmTestResult::DeleteLog() {
    if (m_keepLog)
        return;
    const QString path = logFileName();
    if (!path.isEmpty() && TextFile::exists(path))
        QFile::remove(path);
}

void frmTestResult::Command1_Click() {
    DeleteLog();
    Unload();
    frmSlaveIDSetup& hub = Forms::get<frmSlaveIDSetup>();
    hub.Show();
    hub.DB_FW_match = true;
}

void frmTestResult::lblSaveResult_Click() {
    const QString target =
        Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.txt)"));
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
    QFile file(log);
    if (file.rename(target))
        return;
    if (!TextFile::exists(log)) {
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
            .arg(QDir::toNativeSeparators(target), file.errorString(), QDir::toNativeSeparators(log)),
        QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

void frmTestResult::lblExit_Click() {
    DeleteLog();
    Unload();
    frmSlaveIDSetup* hub = Forms::ifLoaded<frmSlaveIDSetup>();
    if (hub)
        hub->StopDiscoveryAndSurvey();
    // The console opens its own master on the port.
    if (hub && hub->SMRX1.PortOpen())
        hub->SMRX1.setPortOpen(false);
    if (frmMain* console = Forms::ifLoaded<frmMain>()) {
        // Emptied first, or the reload would list every node twice.
        console->cboNodes->clear();
        console->Form_Load();
    }
    // A console not yet loaded runs its load here, once.
    frmMain& console = Forms::get<frmMain>();
    if (hub)
        hub->Hide();
    console.Show();
}

void frmTestResult::Form_Unload(bool& cancel) {
    Q_UNUSED(cancel);
    DeleteLog();
}

} // namespace zelk
