#include "platform/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace zelk {

namespace {
Prompts::Responder* g_responder = nullptr;

QMessageBox::Icon toIcon(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toButtons(Prompts::Buttons buttons) {
    switch (buttons) {
    case Prompts::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompts::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}
} // namespace

QString Prompts::programTitle() {
    return QStringLiteral("ZELK GUI");
}

QWidget* Prompts::parentWindow() {
    return QApplication::activeWindow();
}

Prompts::Answer Prompts::message(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    Request request{Kind::Message, title.isEmpty() ? programTitle() : title, text, buttons, icon, QString()};
    if (g_responder)
        return g_responder->answer(request);
    QMessageBox box(toIcon(icon), request.title, text, toButtons(buttons), parentWindow());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        break;
    }
    // Closing a box that has a Cancel button means Cancel; a Yes/No box closed by Escape means No.
    if (buttons == Buttons::YesNo)
        return Answer::No;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QString Prompts::openFile(const QString& title, const QString& filter, const QString& initialDir) {
    Request request{Kind::OpenFile, title, filter, Buttons::OkCancel, Icon::None, initialDir};
    if (g_responder)
        return g_responder->path(request);
    return QFileDialog::getOpenFileName(parentWindow(), title, initialDir, filter);
}

QString Prompts::saveFile(const QString& title, const QString& filter, const QString& initialDir) {
    Request request{Kind::SaveFile, title, filter, Buttons::OkCancel, Icon::None, initialDir};
    if (g_responder)
        return g_responder->path(request);
    return QFileDialog::getSaveFileName(parentWindow(), title, initialDir, filter);
}

QString Prompts::pickFolder(const QString& title, const QString& initialDir) {
    Request request{Kind::Folder, title, QString(), Buttons::OkCancel, Icon::None, initialDir};
    if (g_responder)
        return g_responder->path(request);
    return QFileDialog::getExistingDirectory(parentWindow(), title, initialDir, QFileDialog::ShowDirsOnly);
}

void Prompts::setResponder(Responder* responder) {
    g_responder = responder;
}

Prompts::Responder* Prompts::responder() {
    return g_responder;
}

} // namespace zelk
