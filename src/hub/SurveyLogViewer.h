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
// The log's path and the serial check come from the hub's surveyLogFileName() and
// allSerialsMatched(), read each time they are needed.
class SurveyLogViewer : public Form {
    Q_OBJECT

public:
    SurveyLogViewer();

    // Fills the text box with the display form of the log, then warns when a serial differed.
    void readLogFile(const QString& fileName);

    void onBackClicked();
    void onSaveLogClicked();
    void onGoToMainClicked();

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    QLabel* titleLabel;
    QPlainTextEdit* logView;
    QPushButton* backButton;     // "Back"
    QPushButton* saveLogButton;  // "Save Log"
    QPushButton* goToMainButton; // "Go to Main"

    QString logFileName() const;
    void deleteLog();

    // A save that failed keeps the log, so the user still has it after leaving.
    bool m_keepLog = false;
};

} // namespace zelk
