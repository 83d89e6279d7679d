#include "app/CommandLine.h"

#include "link/AccessCodes.h"
#include "link/WindowCaption.h"

#include <QTextStream>
#include <array>

namespace zelk::CommandLine {

static_assert(int{AccessCodeCommand::Stored} == int{Success} &&
                  int{AccessCodeCommand::NotStored} == int{Failure} &&
                  int{AccessCodeCommand::Usage} == int{UsageError},
              "the access code command's exit statuses are the program's");

namespace {

constexpr auto kHelp = "--help";
constexpr auto kVersion = "--version";

// The options QGuiApplication and QApplication take from the command line, with one dash or two.
// Those with a value take it as the next argument or after "=".
constexpr std::array kQtOptionsWithValue{
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::array kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "testability"};

template <std::size_t N> bool listed(const std::array<const char*, N>& names, const QString& name) {
    for (const char* listedName : names)
        if (name == QLatin1String(listedName))
            return true;
    return false;
}

Request refusal(Refusal why, const QString& argument) {
    Request request;
    request.action = Action::Refuse;
    request.refusal = why;
    request.refused = argument;
    return request;
}

} // namespace

Request parse(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String(kHelp))
            return Request{Action::Help, {}, Refusal::None, {}};
        if (argument == QLatin1String(kVersion))
            return Request{Action::Version, {}, Refusal::None, {}};
        if (argument == QLatin1String(AccessCodeCommand::kOption))
            return Request{Action::SetAccessCode, arguments.mid(i + 1), Refusal::None, {}};
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            return refusal(Refusal::UnexpectedArgument, argument);

        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueGiven = equals >= 0;
        if (valueGiven)
            name.truncate(equals);
        if (listed(kQtOptionsWithValue, name)) {
            if (valueGiven)
                continue;
            if (i + 1 >= arguments.size())
                return refusal(Refusal::MissingValue, argument);
            ++i;
            continue;
        }
        if (!valueGiven && listed(kQtFlags, name))
            continue;
        return refusal(Refusal::UnknownOption, argument);
    }
    return {};
}

QString usageText() {
    QStringList names;
    for (const AccessCode& code : AccessCodes::all())
        names << code.key;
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
        .arg(QLatin1String(AccessCodeCommand::kOption), names.join(QStringLiteral(", ")))
        .arg(Success)
        .arg(Failure)
        .arg(UsageError)
        .arg(AnotherCopyRunning);
}

QString versionText() {
    return QStringLiteral("ZELK_GUI %1\n").arg(programVersion());
}

QString refusalText(const Request& request) {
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
    case Action::Refuse:
    case Action::OpenWindows:
        break;
    }
    err << refusalText(request) << "\n" << usageText();
    return UsageError;
}

} // namespace zelk::CommandLine
