#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTextStream;

namespace zelk {

// "zelk_gui --set-access-code NAME": a new code for one access code, typed twice at the terminal
// and stored as its salted hash in the program's settings file.
namespace AccessCodeCommand {

constexpr auto kOption = "--set-access-code";

enum ExitCode : int {
    Stored = 0,
    NotStored = 1, // the codes differ, are empty or could not be read, or the file does not hold the new code
    Usage = 2,     // no NAME, an unknown NAME, or more than one
};

// Shows the prompt and returns the line typed after it, without its line end; nothing when no
// line could be read (no terminal, end of input).
using HiddenLineReader = std::function<std::optional<QString>(const QString& prompt)>;

// Runs the command for the arguments after the option. Results go to out, refusals to err.
int run(const QStringList& arguments, const HiddenLineReader& readLine, QTextStream& out, QTextStream& err);

// Reads one line from the terminal open at fd with its echo off, so the code never shows; the
// terminal's settings are put back afterwards, also when the user breaks off with Ctrl+C.
std::optional<QString> readHiddenLine(int fd, const QString& prompt);
// The same on the controlling terminal (/dev/tty), whatever the standard input is.
std::optional<QString> readHiddenLineFromTerminal(const QString& prompt);

} // namespace AccessCodeCommand

} // namespace zelk
