#include "app/Navigator.h"
#include "link/AccessCodeCommand.h"
#include "link/SplashWindow.h"
#include "platform/FileSizeSignal.h"
#include "platform/Forms.h"
#include "platform/GraphicalSession.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <cstdio>

namespace {

// Works on a terminal alone, without a graphical session.
int setAccessCode(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return zelk::AccessCodeCommand::run(QCoreApplication::arguments().mid(2),
                                        zelk::AccessCodeCommand::readHiddenLineFromTerminal, out, err);
}

} // namespace

int main(int argc, char* argv[]) {
    zelk::ignoreFileSizeSignal();
    if (argc > 1 && QByteArray(argv[1]) == zelk::AccessCodeCommand::kOption)
        return setAccessCode(argc, argv);

    if (!zelk::GraphicalSession::available(zelk::GraphicalSession::current(argc, argv))) {
        std::fputs(qPrintable(zelk::GraphicalSession::missingText()), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZELK_GUI"));
    QApplication::setWindowIcon(QIcon(zelk::SplashWindow::icon()));
    // The program ends only where it decides to end, never because a last window went away.
    QApplication::setQuitOnLastWindowClosed(false);
    zelk::installNavigator();
    zelk::Forms::get<zelk::SplashWindow>().show();
    const int result = QApplication::exec();
    zelk::Forms::unloadAll();
    return result;
}
