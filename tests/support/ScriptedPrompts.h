#pragma once

#include "platform/Prompts.h"

#include <QList>
#include <QString>
#include <functional>

namespace zelk::test {

// Stands in for every message box and dialog while it lives: records each prompt and answers from
// a script, so no test waits on a modal box. An unscripted message box is answered as Enter answers
// it (its default button); unscripted file dialogs are cancelled.
//
// A real message box runs a nested event loop: a test shows what happens there (a timer tick that
// comes due while the box is open) by setting insideNextBox, which runs once, inside the next message
// box, after the box is recorded.
class ScriptedPrompts : public Prompts::Responder {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void queueAnswer(Prompts::Answer answer) { m_answers.append({Key::None, answer}); }
    // The user presses Enter (the box's default button) or Escape in the next message box.
    void queueEnter() { m_answers.append({Key::Enter, Prompts::Answer::Ok}); }
    void queueEscape() { m_answers.append({Key::Escape, Prompts::Answer::Ok}); }
    void queuePath(const QString& path) { m_paths.append(path); }

    const QList<Prompts::Request>& requests() const { return m_requests; }
    QStringList texts() const;
    // The text of the last message box, or empty.
    QString lastText() const;
    int count() const { return static_cast<int>(m_requests.size()); }
    void clear() { m_requests.clear(); }

    std::function<void()> insideNextBox;

    Prompts::Answer answer(const Prompts::Request& request) override;
    QString path(const Prompts::Request& request) override;

private:
    Prompts::Answer nextAnswer(const Prompts::Request& request);

    enum class Key { None, Enter, Escape };
    struct Scripted {
        Key key;                 // a key the user presses, or None for a button clicked
        Prompts::Answer clicked; // the button clicked, for Key::None
    };

    Prompts::Responder* m_previous;
    QList<Prompts::Request> m_requests;
    QList<Scripted> m_answers;
    QStringList m_paths;
};

} // namespace zelk::test
