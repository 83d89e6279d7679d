#pragma once

#include "link/AccessCodeCommand.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace zelk {

// The command line of zelk_gui. It is read before anything else, so that no answer to it needs a
// graphical session.
namespace CommandLine {

// The program's exit statuses, for the windows and the options alike.
enum ExitStatus : int {
    Success = 0,            // the program ended; --help, --version; an access code stored
    Failure = 1,            // no graphical session; an access code not stored
    UsageError = 2,         // an option or argument the program does not take; an unknown or missing NAME
    AnotherCopyRunning = 3, // another copy is running from the program's folder
};

enum class Action { OpenWindows, Help, Version, SetAccessCode, Refuse };

enum class Refusal { None, UnknownOption, UnexpectedArgument, MissingValue };

struct Request {
    Action action = Action::OpenWindows;
    QStringList accessCodeArguments; // what follows --set-access-code
    Refusal refusal = Refusal::None;
    QString refused; // the argument refused
};

// The whole command line, program name first. The first of --help, --version, --set-access-code and
// an argument the program does not take decides; --set-access-code takes everything after it. Qt's
// own options (-platform NAME, -style NAME, ...) are left to Qt.
Request parse(const QStringList& arguments);

QString usageText();
QString versionText();
// What a refused command line says before the usage.
QString refusalText(const Request& request);

// Carries out a request other than OpenWindows: the usage or version on out; a refusal with the
// usage on err; the access code command with its code read by readLine. Returns the exit status.
int run(const Request& request, const AccessCodeCommand::HiddenLineReader& readLine, QTextStream& out,
        QTextStream& err);

} // namespace CommandLine

} // namespace zelk
