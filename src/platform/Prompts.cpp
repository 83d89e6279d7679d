#include "platform/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <optional>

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

std::optional<QStyle::StandardPixmap> toPixmap(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    case Prompts::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case Prompts::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case Prompts::Icon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case Prompts::Icon::None:
        break;
    }
    return std::nullopt;
}

// Above this many lines a message box scrolls instead of growing.
constexpr int kPlainBoxMaxLines = 30;

Prompts::Answer toAnswer(int button, Prompts::Buttons buttons) {
    switch (button) {
    case QMessageBox::Yes:
        return Prompts::Answer::Yes;
    case QMessageBox::No:
        return Prompts::Answer::No;
    case QMessageBox::Cancel:
        return Prompts::Answer::Cancel;
    default:
        break;
    }
    // Closing a box that has a Cancel button means Cancel; a Yes/No box closed by Escape means No.
    if (buttons == Prompts::Buttons::YesNo)
        return Prompts::Answer::No;
    return buttons == Prompts::Buttons::Ok ? Prompts::Answer::Ok : Prompts::Answer::Cancel;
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
    return show(request);
}

Prompts::Answer Prompts::longMessage(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    Request request{Kind::Message, title.isEmpty() ? programTitle() : title, text, buttons, icon, QString()};
    request.scrollable = true;
    if (g_responder)
        return g_responder->answer(request);
    // A plain box grows with its text and would run off the screen; only then does it scroll.
    if (text.count(QLatin1Char('\n')) < kPlainBoxMaxLines)
        return show(request);
    return showScrolling(request);
}

Prompts::Answer Prompts::show(const Request& request) {
    QMessageBox box(toIcon(request.icon), request.title, request.text, toButtons(request.buttons),
                    parentWindow());
    return toAnswer(box.exec(), request.buttons);
}

Prompts::Answer Prompts::showScrolling(const Request& request) {
    QDialog dialog(parentWindow());
    dialog.setWindowTitle(request.title);
    dialog.setModal(true);

    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    if (const std::optional<QStyle::StandardPixmap> icon = toPixmap(request.icon)) {
        auto* iconLabel = new QLabel(&dialog);
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        iconLabel->setPixmap(dialog.style()->standardIcon(*icon, nullptr, &dialog).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel);
    }
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lists of fixed-width columns line up only in a fixed-pitch font.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->setPlainText(shown);
    row->addWidget(text);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::StandardButtons(toButtons(request.buttons).toInt()), &dialog);
    layout->addWidget(buttons);
    int clicked = QMessageBox::NoButton;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* button) {
        clicked = buttons->standardButton(button);
        dialog.accept();
    });

    const QFontMetrics metrics(text->font());
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QSize size(widest + 80, metrics.lineSpacing() * (kPlainBoxMaxLines + 4));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.8);
    dialog.resize(size);

    dialog.exec();
    return toAnswer(clicked, request.buttons);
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
    // The callers deal with an existing file themselves (the node list asks to overwrite or append,
    // the survey log refuses), so the dialog does not ask as well.
    return QFileDialog::getSaveFileName(parentWindow(), title, initialDir, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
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
