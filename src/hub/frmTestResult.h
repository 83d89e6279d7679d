#pragma once

#include "platform/Forms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

// The survey log viewer: shows the log the survey has just written and leads back to the hub, to a
// saved copy of the log, or on to the console. The log is temporary: every way out deletes it
// unless it has been saved, or a save of it has failed (then it stays where it is).
//
// The log's path and the serial check come from the hub's logFileName and DB_FW_match, read each
// time they are needed.
class frmTestResult : public Form {
    Q_OBJECT

public:
    frmTestResult();

    QLabel* Label1;
    QPlainTextEdit* txtTestResultLog;
    QPushButton* Command1;      // "Back"
    QPushButton* lblSaveResult; // "Save Log"
    QPushButton* lblExit;       // "Go to Main"

    // Fills the text box with the display form of the log, then warns when a serial differed.
    void ReadLogFile(const QString& fileName);

    void Command1_Click();
    void lblSaveResult_Click();
    void lblExit_Click();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    QString logFileName() const;
    void DeleteLog();

    // A save that failed keeps the log, so the user still has it after leaving.
    bool m_keepLog = false;
};

} // namespace zelk
