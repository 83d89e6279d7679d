#include "app/CommandLine.h"
#include "app/Navigator.h"
#include "link/AccessCodeCommand.h"
#include "link/SplashWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileSizeSignal.h"
#include "platform/Forms.h"
#include "platform/GraphicalSession.h"
#include "platform/ProgramFolderLock.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <cstdio>

namespace {

// Works on a terminal alone, without a graphical session.
int runWithoutWindows(int argc, char* argv[], const zelk::CommandLine::Request& request) {
    // The access codes' settings file lies beside the program, which the application object finds.
    const QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return zelk::CommandLine::run(request, zelk::AccessCodeCommand::readHiddenLineFromTerminal, out, err);
}

} // namespace

int main(int argc, char* argv[]) {
    zelk::ignoreFileSizeSignal();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const zelk::CommandLine::Request request = zelk::CommandLine::parse(arguments);
    if (request.action != zelk::CommandLine::Action::OpenWindows)
        return runWithoutWindows(argc, argv, request);

    if (!zelk::GraphicalSession::available(zelk::GraphicalSession::current(argc, argv))) {
        std::fputs(qPrintable(zelk::GraphicalSession::missingText()), stderr);
        return zelk::CommandLine::Failure;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZELK_GUI"));
    QApplication::setWindowIcon(QIcon(zelk::SplashWindow::icon()));
    // The program ends only where it decides to end, never because a last window went away.
    QApplication::setQuitOnLastWindowClosed(false);
    // Taken before any file of the folder is read, and held until the process ends.
    const zelk::ProgramFolderLock folderLock(zelk::AppPaths::dir());
    QTextStream err(stderr);
    if (folderLock.refusesThisCopy(QGuiApplication::platformName(), err))
        return zelk::CommandLine::AnotherCopyRunning;
    zelk::installNavigator();
    zelk::Forms::get<zelk::SplashWindow>().show();
    const int result = QApplication::exec();
    zelk::Forms::unloadAll();
    return result;
}
