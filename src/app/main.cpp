#include "link/frmSplash.h"
#include "platform/Forms.h"
#include "platform/GraphicalSession.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (!zelk::GraphicalSession::available(zelk::GraphicalSession::current(argc, argv))) {
        std::fputs(qPrintable(zelk::GraphicalSession::missingText()), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZELK_GUI"));
    QApplication::setWindowIcon(QIcon(zelk::frmSplash::Icon()));
    // The program ends only where it decides to end, never because a last window went away.
    QApplication::setQuitOnLastWindowClosed(false);
    zelk::Forms::get<zelk::frmSplash>().Show();
    const int result = QApplication::exec();
    zelk::Forms::unloadAll();
    return result;
}
