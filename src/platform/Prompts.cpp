#include "platform/Prompts.h"

#include "platform/Look.h"
#include "platform/Timing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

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

// Ctrl+C anywhere in a box puts the whole box on the clipboard. A part of the text the user has
// selected is copied as it is, by the text control itself.
class CopyBoxOnCtrlC : public QObject {
public:
    CopyBoxOnCtrlC(QWidget& box, QString clipboardText) : QObject(&box), m_text(std::move(clipboardText)) {
        box.installEventFilter(this);
        for (QWidget* child : box.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        if (hasSelection(watched))
            return false;
        QGuiApplication::clipboard()->setText(m_text);
        return true;
    }

private:
    static bool hasSelection(QObject* widget) {
        if (const auto* label = qobject_cast<QLabel*>(widget))
            return label->hasSelectedText();
        if (const auto* text = qobject_cast<QPlainTextEdit*>(widget))
            return text->textCursor().hasSelection();
        return false;
    }

    QString m_text;
};

// A closed box must be gone from the screen before the caller goes on: a wait that follows delivers
// no window-system events, so the windows under the box would not repaint the area it covered and
// its picture would stay there until the wait ends.
void repaintUnder(const QRect& area) {
    Timing::repaintDuringWaits(area);
}

// A file dialog may be the desktop's own, whose place the program never learns: every window
// repaints whole.
void repaintUnderFileDialog() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        repaintUnder(screen->virtualGeometry());
}

// A window manager keeps a window with the hint above the others; without one (a bare X server)
// nothing does, and a window that another program opens later covers the box. So the box also
// raises itself again while it is open.
constexpr int kRaiseAgainMs = 250;

// On X, Qt leaves a request in the connection's buffer until it next needs the server for something
// of its own (a reply, a repaint). A box that another program's window covers is not repainted, and
// without a window manager nothing else happens to it, so its raises would wait there for good.
// Elsewhere (Wayland, offscreen) there is no X connection and nothing to send.
void sendToTheScreenNow() {
#if QT_CONFIG(xcb)
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
#endif
}

void keepAboveOtherWindows(QDialog& box) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
        sendToTheScreenNow();
    });
    auto* raiseAgain = new QTimer(&box);
    raiseAgain->setInterval(Timing::interval(kRaiseAgainMs));
    QObject::connect(raiseAgain, &QTimer::timeout, &box, [&box] {
        box.raise();
        sendToTheScreenNow();
    });
    raiseAgain->start();
}

bool holdsDoubleQuote(const QString& name) {
    return name.contains(QLatin1Char('"'));
}

// Qt's own dialog takes "a" "b" in its name field for two names, and a name typed with quotes for
// the quoted part alone. A name with a double quote, which Windows never allows in a file name, is
// refused while the dialog is open, so the user can type another one.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, Prompts::Kind kind, const QString& title, const QString& initialDir,
               const QString& filter)
        : QFileDialog(parent, title, initialDir, filter), m_kind(kind) {}

protected:
    void accept() override {
        if (const QString typed = typedName(); holdsDoubleQuote(typed)) {
            Prompts::message(Prompts::doubleQuoteRefusalText(m_kind, typed), QString(), Prompts::Buttons::Ok,
                             Prompts::Icon::Warning);
            // Typing a quote has made the dialog select entries after the names it read (the folder
            // itself for a lone quote), which would come back with the next name chosen.
            if (auto* listing = findChild<QAbstractItemView*>(QStringLiteral("listView")))
                listing->selectionModel()->clear();
            return;
        }
        QFileDialog::accept();
    }

private:
    // The desktop's own dialog shows no name field of Qt's; its choice is checked when it returns.
    QString typedName() const {
        if (testAttribute(Qt::WA_DontShowOnScreen))
            return QString();
        const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        return field ? field->text() : QString();
    }

    Prompts::Kind m_kind;
};

// The path chosen in a dialog of the kind, or empty when the user cancelled.
QString runFileDialog(QWidget* parent, Prompts::Kind kind, const QString& title, const QString& filter,
                      const QString& initialDir) {
    FileDialog dialog(parent, kind, title, initialDir, filter);
    switch (kind) {
    case Prompts::Kind::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The callers deal with an existing file themselves (the node list asks to overwrite or
        // append, the survey log refuses), so the dialog does not ask as well.
        dialog.setOptions(QFileDialog::DontConfirmOverwrite);
        break;
    case Prompts::Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOptions(QFileDialog::ShowDirsOnly);
        break;
    case Prompts::Kind::OpenFile:
    case Prompts::Kind::Message:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    }
    const bool chosen = dialog.exec() == QDialog::Accepted;
    repaintUnderFileDialog();
    return chosen ? dialog.selectedFiles().value(0) : QString();
}

// A responder's path, or one from the desktop's own dialog, whose name no field of ours has seen.
QString refusedIfQuoted(Prompts::Kind kind, const QString& path) {
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    if (!holdsDoubleQuote(name))
        return path;
    Prompts::message(Prompts::doubleQuoteRefusalText(kind, name), QString(), Prompts::Buttons::Ok,
                     Prompts::Icon::Warning);
    return QString();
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
    return Prompts::escapeAnswer(buttons);
}

QMessageBox::StandardButton toStandardButton(Prompts::Answer answer) {
    switch (answer) {
    case Prompts::Answer::Yes:
        return QMessageBox::Yes;
    case Prompts::Answer::No:
        return QMessageBox::No;
    case Prompts::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompts::Answer::Ok:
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

Prompts::Answer Prompts::enterAnswer(const Request& request) {
    if (request.defaultAnswer)
        return *request.defaultAnswer;
    switch (request.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::Ok:
    case Buttons::OkCancel:
        break;
    }
    return Answer::Ok;
}

Prompts::Answer Prompts::escapeAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

Prompts::Answer Prompts::message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                                 std::optional<Answer> defaultAnswer) {
    Request request{Kind::Message, title.isEmpty() ? programTitle() : title, text, buttons, icon, QString()};
    request.defaultAnswer = defaultAnswer;
    if (g_responder)
        return g_responder->answer(request);
    return show(request);
}

Prompts::Answer Prompts::longMessage(const QString& text, const QString& title, Buttons buttons, Icon icon,
                                     std::optional<Answer> defaultAnswer) {
    Request request{Kind::Message, title.isEmpty() ? programTitle() : title, text, buttons, icon, QString()};
    request.scrollable = true;
    request.defaultAnswer = defaultAnswer;
    if (g_responder)
        return g_responder->answer(request);
    // A plain box grows with its text and would run off the screen; only then does it scroll.
    if (text.count(QLatin1Char('\n')) < kPlainBoxMaxLines)
        return show(request);
    return showScrolling(request);
}

QString Prompts::clipboardText(const Request& request) {
    const QString rule = QStringLiteral("---------------------------\n");
    QStringList buttons;
    switch (request.buttons) {
    case Buttons::Ok:
        buttons = {QStringLiteral("OK")};
        break;
    case Buttons::OkCancel:
        buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
        break;
    case Buttons::YesNo:
        buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        break;
    case Buttons::YesNoCancel:
        buttons = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
        break;
    }
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out = rule + request.title + u'\n' + rule + text + u'\n' + rule;
    for (const QString& button : buttons)
        out += button + QStringLiteral("   ");
    return out + u'\n' + rule;
}

Prompts::Answer Prompts::messageAboveOtherWindows(const QString& text, Icon icon) {
    Request request{Kind::Message, programTitle(), text, Buttons::Ok, icon, QString()};
    request.aboveOtherWindows = true;
    if (g_responder)
        return g_responder->answer(request);
    return show(request);
}

Prompts::Answer Prompts::askNoByDefault(const QString& text, Icon icon) {
    return message(text, QString(), Buttons::YesNo, icon, Answer::No);
}

Prompts::Answer Prompts::show(const Request& request) {
    QMessageBox box(toIcon(request.icon), request.title, request.text, toButtons(request.buttons),
                    parentWindow());
    // The text can be selected with the mouse, so a part of it (a command line) can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setDefaultButton(toStandardButton(enterAnswer(request)));
    new CopyBoxOnCtrlC(box, clipboardText(request));
    if (request.aboveOtherWindows)
        keepAboveOtherWindows(box);
    const int clicked = box.exec();
    repaintUnder(box.frameGeometry());
    return toAnswer(clicked, request.buttons);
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
    // Lists of fixed-width columns line up only in a font whose characters are all of one width.
    text->setFont(Look::oneWidthFont());
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->setPlainText(shown);
    row->addWidget(text);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::StandardButtons(toButtons(request.buttons).toInt()), &dialog);
    layout->addWidget(buttons);
    // The text box takes no Enter of its own, so Enter reaches the default button.
    if (QPushButton* byDefault =
            buttons->button(QDialogButtonBox::StandardButton(int(toStandardButton(enterAnswer(request))))))
        byDefault->setDefault(true);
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

    new CopyBoxOnCtrlC(dialog, clipboardText(request));
    dialog.exec();
    repaintUnder(dialog.frameGeometry());
    return toAnswer(clicked, request.buttons);
}

QString Prompts::doubleQuoteRefusalText(Kind kind, const QString& name) {
    switch (kind) {
    case Kind::OpenFile:
        return QStringLiteral(
                   "A file name cannot contain a double quote (\"): %1\r\nNothing has been opened.")
            .arg(name);
    case Kind::Folder:
        return QStringLiteral(
                   "A folder name cannot contain a double quote (\"): %1\r\nNo folder has been chosen.")
            .arg(name);
    case Kind::SaveFile:
    case Kind::Message:
        break;
    }
    return QStringLiteral("A file name cannot contain a double quote (\"): %1\r\nNothing has been saved.")
        .arg(name);
}

QString Prompts::openFile(const QString& title, const QString& filter, const QString& initialDir) {
    const Request request{Kind::OpenFile, title, filter, Buttons::OkCancel, Icon::None, initialDir};
    const QString chosen = g_responder
                               ? g_responder->path(request)
                               : runFileDialog(parentWindow(), request.kind, title, filter, initialDir);
    return refusedIfQuoted(request.kind, chosen);
}

QString Prompts::saveFile(const QString& title, const QString& filter, const QString& initialDir,
                          const QString& defaultSuffix) {
    const Request request{Kind::SaveFile, title, filter, Buttons::OkCancel, Icon::None, initialDir};
    const QString chosen = g_responder
                               ? g_responder->path(request)
                               : runFileDialog(parentWindow(), request.kind, title, filter, initialDir);
    QString path = refusedIfQuoted(request.kind, chosen);
    if (!path.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        if (!path.endsWith(QLatin1Char('.')))
            path += QLatin1Char('.');
        path += defaultSuffix;
    }
    return path;
}

QString Prompts::pickFolder(const QString& title, const QString& initialDir) {
    const Request request{Kind::Folder, title, QString(), Buttons::OkCancel, Icon::None, initialDir};
    const QString chosen = g_responder
                               ? g_responder->path(request)
                               : runFileDialog(parentWindow(), request.kind, title, QString(), initialDir);
    return refusedIfQuoted(request.kind, chosen);
}

void Prompts::setResponder(Responder* responder) {
    g_responder = responder;
}

Prompts::Responder* Prompts::responder() {
    return g_responder;
}

} // namespace zelk
