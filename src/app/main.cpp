#include "link/frmSplash.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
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
