/*
 * Reads zelk_gui's arguments before any window system is involved and turns them into a Request:
 * help, version, the access code command, a refusal or, by default, opening the windows. parse()
 * walks the arguments after the program name and stops at the first one that decides. It steps
 * over Qt's own options, looked up in kQtOptions by name without their dashes, together with their
 * values. run() then carries out any request except OpenWindows, writing the usage built by
 * usageText(), whose exit statuses come from the same enum the program returns.
 */
#include "app/CommandLine.h"

#include "link/AccessCodes.h"
#include "link/WindowCaption.h"

#include <QTextStream>
#include <array>

namespace zelk::CommandLine {

// run() returns AccessCodeCommand::run's status as the program's own, so the two sets of numbers
// must stay equal.
static_assert(int{AccessCodeCommand::Stored} == int{Success} &&
                  int{AccessCodeCommand::NotStored} == int{Failure} &&
                  int{AccessCodeCommand::Usage} == int{UsageError},
              "the access code command's exit statuses are the program's");

namespace {

constexpr auto kHelp = "--help";
constexpr auto kVersion = "--version";

// What Qt 6.4 removes from argv when the application object and its platform are built, found by
// building them on test command lines: QCoreApplication's, QGuiApplication's, QApplication's, and
// the xcb platform's (-display, -name, -visual, -nograb, -dograb; -geometry, -title and -icon are
// synonyms that Qt takes on xcb only). Qt takes each with one dash or two; a value follows as the
// next argument, or after "=" only where Qt reads it there. Qt cannot tell this itself without a
// display, which neither a refusal nor --help may need.
enum class Takes { Nothing, NextArgument, NextArgumentOrEquals };

// A Qt option's name with no leading dash, and how its value, if any, is given.
struct QtOption {
    const char* name;
    Takes takes;
};

constexpr std::array kQtOptions{
    QtOption{"platform", Takes::NextArgument},
    QtOption{"platformpluginpath", Takes::NextArgument},
    QtOption{"platformtheme", Takes::NextArgument},
    QtOption{"plugin", Takes::NextArgument},
    QtOption{"qwindowgeometry", Takes::NextArgument},
    QtOption{"qwindowicon", Takes::NextArgument},
    QtOption{"qwindowtitle", Takes::NextArgument},
    QtOption{"geometry", Takes::NextArgument},
    QtOption{"icon", Takes::NextArgument},
    QtOption{"title", Takes::NextArgument},
    QtOption{"session", Takes::NextArgument},
    QtOption{"display", Takes::NextArgument},
    QtOption{"name", Takes::NextArgument},
    QtOption{"visual", Takes::NextArgument},
    QtOption{"style", Takes::NextArgumentOrEquals},
    QtOption{"stylesheet", Takes::NextArgumentOrEquals},
    QtOption{"qmljsdebugger", Takes::NextArgumentOrEquals},
    QtOption{"reverse", Takes::Nothing},
    QtOption{"testability", Takes::Nothing},
    QtOption{"widgetcount", Takes::Nothing},
    QtOption{"nograb", Takes::Nothing},
    QtOption{"dograb", Takes::Nothing},
    // Obsolete; QApplication still takes and ignores them.
    QtOption{"qdevel", Takes::Nothing},
    QtOption{"qdebug", Takes::Nothing},
};

// Matches the name exactly and case-sensitively against the table, returning the first hit, or
// nullptr when the name is not one of Qt's.
const QtOption* qtOption(const QString& name) {
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// Keeps the argument as typed, dashes and any "=value" included, so that refusalText can quote it.
Request refusal(Refusal why, const QString& argument) {
    Request request;
    request.action = Action::Refuse;
    request.refusal = why;
    request.refused = argument;
    return request;
}

} // namespace

Request parse(const QStringList& arguments) {
    // Index 0 is the program name. The loop returns on the first deciding argument and never looks
    // at later ones, so "--version --bogus" gives the version.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String(kHelp))
            return Request{Action::Help, {}, Refusal::None, {}};
        if (argument == QLatin1String(kVersion))
            return Request{Action::Version, {}, Refusal::None, {}};
        // Everything after the access code option goes to its command unread, even text that looks
        // like --help.
        if (argument == QLatin1String(AccessCodeCommand::kOption))
            return Request{Action::SetAccessCode, arguments.mid(i + 1), Refusal::None, {}};
        // A bare "-" and anything not starting with a dash are refused here.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            return refusal(Refusal::UnexpectedArgument, argument);

        // One or two dashes are removed, then any "=value". "--style=fusion" leaves the name
        // "style" with a value given; "---style" leaves "-style", which no entry matches.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueGiven = equals >= 0;
        if (valueGiven)
            name.truncate(equals);
        const QtOption* option = qtOption(name);
        // A value after "=" is accepted only by options that take it there, so
        // "-platform=offscreen" is refused as unknown while "-style=fusion" passes.
        if (!option || (valueGiven && option->takes != Takes::NextArgumentOrEquals))
            return refusal(Refusal::UnknownOption, argument);
        if (valueGiven || option->takes == Takes::Nothing)
            continue;
        // An option that needs a following argument but is last on the line, such as a trailing
        // "-platform", is refused.
        if (i + 1 >= arguments.size())
            return refusal(Refusal::MissingValue, argument);
        // The value is skipped unread, so a value that begins with a dash is not taken for an
        // option.
        ++i;
    }
    // A default Request: open the windows, with nothing refused.
    return {};
}

QString usageText() {
    QStringList names;
    for (const AccessCode& code : AccessCodes::all())
        names << code.key;
    // %1, the access code option, appears twice. The statuses are printed from ExitStatus, so the
    // text follows the enum.
    return QStringLiteral(
               "Usage: zelk_gui [--help | --version | %1 NAME]\n"
               "\n"
               "Without an option, the program opens its windows; it needs a graphical session.\n"
               "One copy of the program runs from its folder at a time.\n"
               "\n"
               "  --help                  show this text and end\n"
               "  --version               show the program's version and end\n"
               "  %1 NAME  set an access code, typed twice at the terminal without showing it;\n"
               "                          NAME is one of %2\n"
               "\n"
               "Qt's own options, such as -platform NAME and -style NAME, are passed to Qt.\n"
               "\n"
               "Exit status:\n"
               "  %3  the program ended; --help or --version; the access code is stored\n"
               "  %4  no graphical session was found; the access code is not stored\n"
               "  %5  an option or argument the program does not take; an unknown or missing NAME\n"
               "  %6  another copy of the program is running from its folder\n")
        .arg(QLatin1String(AccessCodeCommand::kOption), names.join(QStringLiteral(", ")),
             QString::number(Success), QString::number(Failure), QString::number(UsageError),
             QString::number(AnotherCopyRunning));
}

QString versionText() {
    return QStringLiteral("ZELK_GUI %1\n").arg(programVersion());
}

QString refusalText(const Request& request) {
    // Refusal::None gives an empty string.
    switch (request.refusal) {
    case Refusal::UnknownOption:
        return QStringLiteral("zelk_gui: unknown option \"%1\"\n").arg(request.refused);
    case Refusal::UnexpectedArgument:
        return QStringLiteral("zelk_gui: unexpected argument \"%1\"\n").arg(request.refused);
    case Refusal::MissingValue:
        return QStringLiteral("zelk_gui: the option \"%1\" needs a value\n").arg(request.refused);
    case Refusal::None:
        break;
    }
    return QString();
}

int run(const Request& request, const AccessCodeCommand::HiddenLineReader& readLine, QTextStream& out,
        QTextStream& err) {
    switch (request.action) {
    case Action::Help:
        out << usageText();
        return Success;
    case Action::Version:
        out << versionText();
        return Success;
    case Action::SetAccessCode:
        return AccessCodeCommand::run(request.accessCodeArguments, readLine, out, err);
    // Refuse and OpenWindows both fall through to the lines below, which write the refusal, a
    // blank line and the usage on err and return UsageError; for OpenWindows the refusal line is
    // empty.
    case Action::Refuse:
    case Action::OpenWindows:
        break;
    }
    err << refusalText(request) << "\n" << usageText();
    return UsageError;
}

} // namespace zelk::CommandLine
