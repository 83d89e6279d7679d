/*
 * Implements the command that sets one access code from the terminal. run checks that exactly one
 * known name was given, reads the new code twice through the reader it is handed, and passes it to
 * Settings::storeAccessCode, turning each outcome into an exit code and a message on out or err.
 * readHiddenLine does the terminal reading: it turns the echo off and installs handlers for the
 * ending signals that put the terminal back, then reads up to the line end.
 * readHiddenLineFromTerminal opens the controlling terminal for it and closes it again.
 */
#include "link/AccessCodeCommand.h"

#include "link/AccessCodes.h"
#include "platform/Settings.h"

#include <QByteArray>
#include <QTextStream>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zelk::AccessCodeCommand {

namespace {

// The terminal settings to put back when a signal ends the program while the echo is off.
termios g_savedTerminal{};
// It is -1 whenever no hidden read is under way, so the handler touches the terminal only while
// the echo is off.
volatile sig_atomic_t g_terminalFd = -1;
constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGQUIT, SIGHUP};

// After restoring the terminal, the handler puts back the default action and raises the same
// signal again, so the program still ends the way that signal ends it.
extern "C" void restoreTerminalAndEnd(int signalNumber) {
    if (g_terminalFd >= 0)
        tcsetattr(g_terminalFd, TCSANOW, &g_savedTerminal);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Loops until every byte is out; a write broken by a signal is retried, while an error or a write
// of zero bytes gives false.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString unchanged() {
    return Settings::filePath() + QStringLiteral(" is unchanged.");
}

} // namespace

int run(const QStringList& arguments, const HiddenLineReader& readLine, QTextStream& out, QTextStream& err) {
    const QList<AccessCode> codes = AccessCodes::all();
    QStringList names;
    for (const AccessCode& code : codes)
        names << code.key;

    // No argument, or two such as "A B", is a usage error with exit code 2, like an unknown name
    // below.
    if (arguments.size() != 1) {
        err << "Usage: zelk_gui " << kOption << " NAME\nNAME is one of: " << names.join(QStringLiteral(", "))
            << "\n";
        return Usage;
    }
    const QString name = arguments.first();
    if (!names.contains(name)) {
        err << "There is no access code named \"" << name
            << "\". The names are: " << names.join(QStringLiteral(", ")) << "\n";
        return Usage;
    }

    const std::optional<QString> first = readLine(QStringLiteral("New access code for %1: ").arg(name));
    if (!first) {
        err << "No code could be read from the terminal; " << unchanged() << "\n";
        return NotStored;
    }
    // The access dialogs take the typed text without blanks at either end.
    const QString code = first->trimmed();
    if (code.isEmpty()) {
        err << "An empty code cannot be entered in the access dialogs; " << unchanged() << "\n";
        return NotStored;
    }
    // The second line is trimmed the same way before the comparison, so " abc" and "abc " count as
    // equal.
    const std::optional<QString> second = readLine(QStringLiteral("Type it again: "));
    if (!second) {
        err << "No code could be read from the terminal; " << unchanged() << "\n";
        return NotStored;
    }
    if (second->trimmed() != code) {
        err << "The two codes differ; " << unchanged() << "\n";
        return NotStored;
    }
    const Settings::CodeStoreResult stored = Settings::storeAccessCode(name, code);
    switch (stored.outcome) {
    case Settings::CodeStore::Stored:
        out << "The access code " << name << " is set in " << Settings::filePath() << ".\n";
        return Stored;
    case Settings::CodeStore::NotWritten:
    case Settings::CodeStore::NotRegularFile:
    case Settings::CodeStore::TooLarge:
        err << stored.reason << "; the access code " << name << " is unchanged.\n";
        return NotStored;
    case Settings::CodeStore::RunsOn:
        err << "A line of " << Settings::filePath()
            << " runs on into the next (an open quote, or a \\ at its end), so the access code " << name
            << " cannot be set by a line of its own; " << unchanged() << "\n";
        return NotStored;
    // This outcome leaves the switch and ends with the message after it.
    case Settings::CodeStore::NotReadBack:
        break;
    }
    err << Settings::filePath() << " was replaced but does not read back with the new access code " << name
        << "; run the command again.\n";
    return NotStored;
}

std::optional<QString> readHiddenLine(int fd, const QString& prompt) {
    // On a descriptor that is no terminal this fails before any signal handler is installed, and
    // nothing is read.
    termios saved{};
    if (tcgetattr(fd, &saved) != 0)
        return std::nullopt;
    termios quiet = saved;
    // The line end still shows, so the next prompt starts on a line of its own.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ICANON stays on, so the terminal hands over the line only after Enter, with its usual line
    // editing.
    quiet.c_lflag |= ICANON | ECHONL;

    // The saved settings and the descriptor are set before the handlers go in, so a signal
    // arriving right after installation already finds them.
    g_savedTerminal = saved;
    g_terminalFd = fd;
    std::array<struct sigaction, kEndingSignals.size()> previous{};
    struct sigaction restoring {};
    restoring.sa_handler = restoreTerminalAndEnd;
    sigemptyset(&restoring.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], &restoring, &previous[i]);

    std::optional<QString> line;
    // Whatever was typed ahead, while the echo was still on, is dropped.
    if (writeAll(fd, prompt.toLocal8Bit()) && tcsetattr(fd, TCSAFLUSH, &quiet) == 0) {
        QByteArray bytes;
        for (;;) {
            char c = 0;
            // One byte at a time, so nothing typed after the line end is taken from the terminal.
            const ssize_t n = ::read(fd, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            // End of input or an error ends the read without a line, so a partial line is never
            // returned.
            if (n <= 0)
                break;
            if (c == '\n') {
                // A carriage return before the line feed is dropped: "abc\r\n" gives "abc".
                if (bytes.endsWith('\r'))
                    bytes.chop(1);
                line = QString::fromLocal8Bit(bytes);
                break;
            }
            bytes.append(c);
        }
        // The typed bytes are overwritten before the buffer goes away.
        bytes.fill('\0');
    }

    // This runs on every path, also when the prompt or the echo change failed.
    tcsetattr(fd, TCSANOW, &saved);
    g_terminalFd = -1;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], &previous[i], nullptr);
    // Without a line no echoed line end was printed, so one is written here and the next output
    // starts on its own line.
    if (!line)
        writeAll(fd, QByteArrayLiteral("\n"));
    return line;
}

std::optional<QString> readHiddenLineFromTerminal(const QString& prompt) {
    // O_NOCTTY keeps the open from making this the controlling terminal; without a controlling
    // terminal the open fails and nothing is read.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QString> line = readHiddenLine(fd, prompt);
    ::close(fd);
    return line;
}

} // namespace zelk::AccessCodeCommand
