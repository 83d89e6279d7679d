#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zelk {

// Every message box, question, file dialog and folder picker of the program goes through here.
// The program shows real Qt dialogs; tests install a Responder that records each prompt and gives
// the answer the test chose, so no test ever waits on a modal box.
class Prompts {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Kind { Message, OpenFile, SaveFile, Folder };

    struct Request {
        Kind kind = Kind::Message;
        QString title;
        QString text; // message text, or the file filter of a file dialog
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString initialPath; // file dialogs and the folder picker
        // The text may run to hundreds of lines; the box scrolls when it would not fit the screen.
        bool scrollable = false;
        // The button Enter presses; without one, the first button (OK or Yes).
        std::optional<Answer> defaultAnswer = std::nullopt;
        // No window, another program's too, may cover the box while it is open.
        bool aboveOtherWindows = false;
    };

    class Responder {
    public:
        virtual ~Responder() = default;
        virtual Answer answer(const Request& request) = 0;
        // The chosen path of a file dialog or folder picker; empty means cancelled.
        virtual QString path(const Request& request) = 0;
    };

    // The title of message boxes for which no title of their own is given.
    static QString programTitle();

    // defaultAnswer names the button Enter presses (it must be one of the box's buttons); without
    // one it is the first button.
    static Answer message(const QString& text, const QString& title = QString(),
                          Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                          std::optional<Answer> defaultAnswer = std::nullopt);
    // A message box for a text of any length: a short text shows as message() does, a long one in a
    // scrolling box with the same title, icon, buttons and default button.
    static Answer longMessage(const QString& text, const QString& title = QString(),
                              Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                              std::optional<Answer> defaultAnswer = std::nullopt);
    // An OK box under the program's title that stays above every other window until it is answered:
    // for a program that has no window of its own yet, over which another program's windows open.
    static Answer messageAboveOtherWindows(const QString& text, Icon icon);
    // A question with Yes and No under the program's title, whose default button is No: for a step
    // that cannot be undone, so that neither Enter nor Escape takes it.
    static Answer askNoByDefault(const QString& text, Icon icon = Icon::Question);

    // What Enter answers in the box of a request, and what closing it (Escape, its close box)
    // answers: No for Yes/No, Cancel where there is a Cancel button, OK for a box with OK alone.
    static Answer enterAnswer(const Request& request);
    static Answer escapeAnswer(Buttons buttons);
    // The file dialogs and the folder picker refuse a name that holds a double quote, with a
    // message: Qt's own dialog reads "..." in its name field as a list of names and would return
    // another file than the one typed. Its dialog stays open for another name; a name that comes
    // back from the desktop's own dialog is refused as a cancel.
    // Returns the chosen file, or an empty text when the user cancelled.
    static QString openFile(const QString& title, const QString& filter,
                            const QString& initialDir = QString());
    // A name typed without an extension gets defaultSuffix (without its dot) when one is given.
    static QString saveFile(const QString& title, const QString& filter,
                            const QString& initialDir = QString(), const QString& defaultSuffix = QString());
    static QString pickFolder(const QString& title, const QString& initialDir = QString());

    // The refusal of a chosen name that holds a double quote, in a dialog of the given kind.
    static QString doubleQuoteRefusalText(Kind kind, const QString& name);

    // What Ctrl+C in a message box puts on the clipboard: title, text and buttons between dashed
    // rules, as Windows copies its message boxes.
    static QString clipboardText(const Request& request);

    // Null restores the real dialogs. The responder is not owned.
    static void setResponder(Responder* responder);
    static Responder* responder();

private:
    static QWidget* parentWindow();
    static Answer show(const Request& request);
    static Answer showScrolling(const Request& request);
};

} // namespace zelk
