#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

using namespace zelk;

namespace {

// Runs `inside` once the next box is open, then closes the box with Escape. Should the box never
// appear, a later timer closes whatever modal box there is, so no test hangs.
void whileBoxIsOpen(std::function<void(QWidget& box)> inside) {
    QTimer::singleShot(0, qApp, [inside] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            inside(*box);
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    QTimer::singleShot(5000, qApp, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
}

// Closes every modal window still open after a while, the innermost first, so a dialog that never
// takes its keys cannot hang the test.
std::unique_ptr<QTimer> closeLeftOverWindows() {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, qApp, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    timer->start(5000);
    return timer;
}

// Where a key the user presses goes: to an open completion list, else to the widget with the focus.
QWidget* keyTarget(QWidget& fallback) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return &fallback;
}

// A key as the user presses it, with the dialog's own events after it, as between a user's keys.
void press(QLineEdit& field, Qt::Key key, const QString& text = QString()) {
    if (text.isEmpty())
        QTest::keyClick(keyTarget(field), key);
    else
        QTest::keyClicks(keyTarget(field), text);
    QCoreApplication::processEvents();
}

// The user clicks into the name field of a file dialog.
void focusNameField(QLineEdit& field) {
    field.window()->activateWindow();
    (void)QTest::qWaitForWindowActive(field.window());
    field.setFocus();
}

// Replaces the text of a file dialog's name field key by key.
void typeName(QLineEdit& field, const QString& name) {
    focusNameField(field);
    field.selectAll();
    press(field, Qt::Key_Backspace);
    for (const QChar c : name)
        press(field, Qt::Key_unknown, QString(c));
}

void deleteEnclosingQuotes(QLineEdit& field) {
    focusNameField(field);
    press(field, Qt::Key_Home);
    press(field, Qt::Key_Delete);
    press(field, Qt::Key_End);
    press(field, Qt::Key_Backspace);
}

void pressEnter(QLineEdit& field) {
    press(field, Qt::Key_Return);
}

// Ctrl+C as the user presses it: to the widget that has the focus in the box.
void pressCtrlC(QWidget& box, QWidget* target = nullptr) {
    if (!target)
        target = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
}

QString longText() {
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// A window that notes whether it painted while the box over it was already closed.
class Underneath : public QWidget {
public:
    QPointer<QWidget> box;
    bool boxSeen = false;
    bool paintedAfterTheBoxClosed = false;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        ++paints;
        // A file dialog is gone altogether once it has been closed.
        if (boxSeen && (!box || box->isHidden()))
            paintedAfterTheBoxClosed = true;
    }
};

// Counts the paint events of a widget that has no paint handler of our own: a text box's viewport.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Prompts::setResponder(nullptr);
        QGuiApplication::clipboard()->clear();
    }

    void ctrlCCopiesTheWholeBox_data() {
        QTest::addColumn<bool>("scrolling");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied");
        const QString rule = QStringLiteral("---------------------------\n");
        QTest::newRow("command line")
            << false << int(Prompts::Buttons::Ok)
            << "ccsbootloader PORT=COM3 BAUD=9600 a_bootload.HEX\r\nYou can use Ctrl+C "
               "to copy the script."
            << rule + "ZELK GUI\n" + rule +
                   "ccsbootloader PORT=COM3 BAUD=9600 a_bootload.HEX\nYou can use "
                   "Ctrl+C to copy the script.\n" +
                   rule + "OK   \n" + rule;
        QTest::newRow("question") << false << int(Prompts::Buttons::YesNoCancel) << "Save?"
                                  << rule + "ZELK GUI\n" + rule + "Save?\n" + rule +
                                         "Yes   No   Cancel   \n" + rule;
        QTest::newRow("scrolling box")
            << true << int(Prompts::Buttons::OkCancel) << longText()
            << rule + "ZELK GUI\n" + rule + QString(longText()).replace("\r\n", "\n") + "\n" + rule +
                   "OK   Cancel   \n" + rule;
    }

    void ctrlCCopiesTheWholeBox() {
        QFETCH(bool, scrolling);
        QFETCH(int, buttons);
        QFETCH(QString, text);
        QFETCH(QString, copied);
        whileBoxIsOpen([](QWidget& box) { pressCtrlC(box); });
        if (scrolling)
            Prompts::longMessage(text, QString(), Prompts::Buttons(buttons));
        else
            Prompts::message(text, QString(), Prompts::Buttons(buttons));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // Enter presses the default button, the first one unless the caller names another; Escape
    // answers as closing the box does. A plain box and a scrolling one alike.
    void enterAndEscape_data() {
        QTest::addColumn<bool>("scrolling");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer"); // -1: none named
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        const int yesNo = int(Prompts::Buttons::YesNo);
        const int none = -1;
        const int yes = int(Prompts::Answer::Yes);
        const int no = int(Prompts::Answer::No);
        for (const bool scrolling : {false, true}) {
            const char* box = scrolling ? "scrolling" : "plain";
            QTest::addRow("%s, Yes/No, Enter", box)
                << scrolling << yesNo << none << int(Qt::Key_Return) << yes;
            QTest::addRow("%s, Yes/No, Escape", box)
                << scrolling << yesNo << none << int(Qt::Key_Escape) << no;
            QTest::addRow("%s, No by default, Enter", box)
                << scrolling << yesNo << no << int(Qt::Key_Return) << no;
            QTest::addRow("%s, No by default, Escape", box)
                << scrolling << yesNo << no << int(Qt::Key_Escape) << no;
            QTest::addRow("%s, Yes named, Enter", box)
                << scrolling << yesNo << yes << int(Qt::Key_Enter) << yes;
            QTest::addRow("%s, Yes/No/Cancel, Escape", box)
                << scrolling << int(Prompts::Buttons::YesNoCancel) << none << int(Qt::Key_Escape)
                << int(Prompts::Answer::Cancel);
            QTest::addRow("%s, OK, Escape", box) << scrolling << int(Prompts::Buttons::Ok) << none
                                                 << int(Qt::Key_Escape) << int(Prompts::Answer::Ok);
        }
    }
    void enterAndEscape() {
        QFETCH(bool, scrolling);
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, key);
        QFETCH(int, answer);
        std::optional<Prompts::Answer> byDefault;
        if (defaultAnswer >= 0)
            byDefault = Prompts::Answer(defaultAnswer);
        bool pressed = false;
        QTimer::singleShot(0, qApp, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyClick(target, Qt::Key(key));
                pressed = true;
            }
        });
        QTimer::singleShot(5000, qApp, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        const QString text = scrolling ? longText() : QStringLiteral("Clear?");
        const Prompts::Answer got = scrolling
                                        ? Prompts::longMessage(text, QString(), Prompts::Buttons(buttons),
                                                               Prompts::Icon::Question, byDefault)
                                        : Prompts::message(text, QString(), Prompts::Buttons(buttons),
                                                           Prompts::Icon::Question, byDefault);
        QVERIFY(pressed);
        QCOMPARE(int(got), answer);

        // What the scripted prompts of the window tests take for these keys.
        Prompts::Request request;
        request.buttons = Prompts::Buttons(buttons);
        request.defaultAnswer = byDefault;
        QCOMPARE(int(key == Qt::Key_Escape ? Prompts::escapeAnswer(request.buttons)
                                           : Prompts::enterAnswer(request)),
                 answer);
        // And a box that a window test left unscripted: answered as Enter answers it.
        if (key != Qt::Key_Escape) {
            test::ScriptedPrompts unscripted;
            QCOMPARE(int(Prompts::message(text, QString(), Prompts::Buttons(buttons), Prompts::Icon::Question,
                                          byDefault)),
                     answer);
        }
    }

    // Qt's dialog reads "..." in its name field as quoted names: `site "backup" 2024` would save
    // backup.txt. A name with a double quote is refused with a message and the dialog stays open, so
    // the name the user types next, or the name left when the quotes are deleted, is the one chosen.
    void typedQuoteIsRefusedAndTheDialogStaysOpen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("retyped"); // empty: the user deletes the quotes at both ends
        QTest::addColumn<QString>("chosen");  // in the dialog's folder
        const int save = int(Prompts::Kind::SaveFile);
        const int open = int(Prompts::Kind::OpenFile);
        const int folder = int(Prompts::Kind::Folder);
        QTest::newRow("save, quoted word") << save << "site \"backup\" 2024"
                                           << "A file name cannot contain a double quote (\"): site "
                                              "\"backup\" 2024\r\nNothing has been saved."
                                           << "site backup 2024"
                                           << "site backup 2024.txt";
        QTest::newRow("save, two quoted names") << save << "\"a.txt\" \"b.txt\""
                                                << "A file name cannot contain a double quote (\"): "
                                                   "\"a.txt\" \"b.txt\"\r\nNothing has been saved."
                                                << "b.txt"
                                                << "b.txt";
        QTest::newRow("save, one quote")
            << save << "site\"2024"
            << "A file name cannot contain a double quote (\"): site\"2024\r\nNothing has been saved."
            << "site 2024"
            << "site 2024.txt";
        QTest::newRow("open, an existing file quoted")
            << open << "\"list.txt\""
            << "A file name cannot contain a double quote (\"): \"list.txt\"\r\nNothing has been opened."
            << QString() << "list.txt";
        // A quote typed in the folder picker selects the folder itself in Qt's list, which would
        // otherwise come back in place of the name typed next.
        QTest::newRow("folder, quoted, retyped")
            << folder << "\"logs\""
            << "A folder name cannot contain a double quote (\"): \"logs\"\r\nNo folder has been chosen."
            << "logs"
            << "logs";
        QTest::newRow("folder, quoted, quotes deleted")
            << folder << "\"logs\""
            << "A folder name cannot contain a double quote (\"): \"logs\"\r\nNo folder has been chosen."
            << QString() << "logs";
        QTest::newRow("folder, one quote")
            << folder << "lo\"gs"
            << "A folder name cannot contain a double quote (\"): lo\"gs\r\nNo folder has been chosen."
            << "logs"
            << "logs";
    }

    void typedQuoteIsRefusedAndTheDialogStaysOpen() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, retyped);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile list(dir.filePath("list.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.close();
        QVERIFY(QDir(dir.path()).mkdir("logs"));
        const auto safety = closeLeftOverWindows();

        QStringList shown;
        bool stayedOpen = false;
        QTimer::singleShot(0, qApp, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            auto* listing = dialog ? dialog->findChild<QAbstractItemView*>("listView") : nullptr;
            if (!field || !listing)
                return;
            // The user sees the folder's entries before typing.
            if (!QTest::qWaitFor([&] { return listing->model()->rowCount(listing->rootIndex()) > 0; }))
                return;
            typeName(*field, typed);
            // The refusal opens inside the dialog's accept step, over the dialog.
            QTimer::singleShot(0, qApp, [&shown, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || box == dialog)
                    return;
                shown << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            pressEnter(*field);
            stayedOpen = dialog->isVisible();
            if (retyped.isEmpty())
                deleteEnclosingQuotes(*field);
            else
                typeName(*field, retyped);
            pressEnter(*field);
        });
        QString got;
        switch (Prompts::Kind(kind)) {
        case Prompts::Kind::OpenFile:
            got = Prompts::openFile(QStringLiteral("Select the ZELK setup file..."),
                                    QStringLiteral("Text Files (*.txt)"), dir.path());
            break;
        case Prompts::Kind::Folder:
            got = Prompts::pickFolder(QStringLiteral("Choose a folder"), dir.path());
            break;
        case Prompts::Kind::SaveFile:
        case Prompts::Kind::Message:
            got = Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.txt)"),
                                    dir.path(), QStringLiteral("txt"));
            break;
        }
        QCOMPARE(shown, QStringList{message});
        QVERIFY(stayedOpen);
        QCOMPARE(got, dir.filePath(chosen));
    }

    // A name that did not pass through our name field (the desktop's own dialog, or a test's
    // scripted choice) is refused when it comes back, with the same message; the caller sees a cancel.
    // The paths lie in the test's own folder.
    void returnedQuotedNameIsRefused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("returned"); // empty: refused
        QTest::addColumn<QString>("message");  // empty: none
        const int save = int(Prompts::Kind::SaveFile);
        QTest::newRow("save") << save << "site \"backup\" 2024" << QString()
                              << Prompts::doubleQuoteRefusalText(Prompts::Kind::SaveFile,
                                                                 "site \"backup\" 2024");
        QTest::newRow("save, with extension")
            << save << "a\"b.txt" << QString()
            << Prompts::doubleQuoteRefusalText(Prompts::Kind::SaveFile, "a\"b.txt");
        QTest::newRow("open") << int(Prompts::Kind::OpenFile) << "\"list\".txt" << QString()
                              << Prompts::doubleQuoteRefusalText(Prompts::Kind::OpenFile, "\"list\".txt");
        QTest::newRow("folder, trailing slash")
            << int(Prompts::Kind::Folder) << "lo\"gs/" << QString()
            << Prompts::doubleQuoteRefusalText(Prompts::Kind::Folder, "lo\"gs");
        QTest::newRow("quote in a folder above only") << save << "a\"b/site.txt"
                                                      << "a\"b/site.txt" << QString();
    }

    void returnedQuotedNameIsRefused() {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, returned);
        QFETCH(QString, message);
        const QTemporaryDir dir;
        if (!returned.isEmpty())
            returned = dir.filePath(returned);
        test::ScriptedPrompts prompts;
        prompts.queuePath(dir.filePath(path));
        QString got;
        switch (Prompts::Kind(kind)) {
        case Prompts::Kind::OpenFile:
            got = Prompts::openFile(QStringLiteral("Open File"), QStringLiteral("Text Files (*.txt)"));
            break;
        case Prompts::Kind::Folder:
            got = Prompts::pickFolder(QStringLiteral("Choose a folder"));
            break;
        case Prompts::Kind::SaveFile:
        case Prompts::Kind::Message:
            // A refused name gets no extension: nothing comes back to add it to.
            got = Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.txt)"),
                                    QString(), QStringLiteral("txt"));
            break;
        }
        QCOMPARE(got, returned);
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(prompts.requests().last().icon, Prompts::Icon::Warning);
    }

    // A part of the text selected with the mouse is what Ctrl+C copies, so the command line alone
    // can be taken from its box; with nothing selected the whole box is copied.
    void ctrlCCopiesASelection() {
        const QString command = QStringLiteral("ccsbootloader PORT=COM3 BAUD=9600 a_bootload.HEX");
        bool selectable = false;
        whileBoxIsOpen([&](QWidget& box) {
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (!label)
                return;
            selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
            label->setFocus();
            pressCtrlC(box, label);
            label->setSelection(0, int(command.size()));
            pressCtrlC(box, label);
        });
        QString copiedFirst;
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [&] {
            copiedFirst = copiedFirst.isEmpty() ? QGuiApplication::clipboard()->text() : copiedFirst;
        });
        Prompts::message(command + "\r\nYou can use Ctrl+C to copy the script.");
        QGuiApplication::clipboard()->disconnect(this);
        QVERIFY(selectable);
        QVERIFY(copiedFirst.startsWith("---------------------------\nZELK GUI\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(), command);

        whileBoxIsOpen([](QWidget& box) {
            if (auto* text = box.findChild<QPlainTextEdit*>()) {
                QTextCursor cursor = text->textCursor();
                cursor.setPosition(0);
                cursor.setPosition(6, QTextCursor::KeepAnchor);
                text->setTextCursor(cursor);
                pressCtrlC(box, text);
            }
        });
        Prompts::longMessage(longText());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("line 1"));
    }

    // The caller may start a wait that delivers no window-system events as soon as the box is
    // closed, so the window under the box has repainted by then, and it repaints the box's area
    // during the wait too: a window manager takes the box's frame away at a moment of its own. Every
    // widget under the box repaints, a text box's viewport too.
    void windowUnderAClosedBoxRepaintsAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "message";
        QTest::newRow("scrolling box") << "scrolling";
        QTest::newRow("open file dialog") << "open";
        QTest::newRow("save file dialog") << "save";
        QTest::newRow("folder picker") << "folder";
    }

    void windowUnderAClosedBoxRepaintsAtOnce() {
        QFETCH(QString, kind);
        Underneath window;
        window.resize(400, 300);
        // A log box beside the window's own area: the box covers both.
        auto* log = new QPlainTextEdit(QStringLiteral("Log"), &window);
        log->setGeometry(200, 0, 200, 300);
        const PaintCounter* logPaints = new PaintCounter(*log->viewport());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        bool sawBox = false;
        int logPaintsWhileOpen = 0;
        whileBoxIsOpen([&](QWidget& box) {
            window.box = &box;
            window.boxSeen = true;
            sawBox = true;
            QVERIFY(
                box.frameGeometry().intersects(QRect(log->viewport()->mapToGlobal(QPoint()), log->size())));
            logPaintsWhileOpen = logPaints->paints;
        });
        if (kind == "scrolling")
            Prompts::longMessage(longText());
        else if (kind == "open")
            Prompts::openFile(QStringLiteral("Open File"), QStringLiteral("HEX Files (*bootload.HEX)"));
        else if (kind == "save")
            Prompts::saveFile(QStringLiteral("Save File(As)"), QStringLiteral("Text Files (*.csv)"));
        else if (kind == "folder")
            Prompts::pickFolder(QStringLiteral("Choose a folder"));
        else
            Prompts::message(
                QStringLiteral("Please wait for at least 10secs before starting bootloader process"));
        QVERIFY(sawBox);
        QVERIFY(window.paintedAfterTheBoxClosed);
        QVERIFY(logPaints->paints > logPaintsWhileOpen);
        const int paintsBeforeTheWait = window.paints;
        const int logPaintsBeforeTheWait = logPaints->paints;
        Timing::wait(100);
        QVERIFY(window.paints > paintsBeforeTheWait);
        QVERIFY(logPaints->paints > logPaintsBeforeTheWait);
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
