/*
 * Stands in for every prompt while it lives. The constructor installs the object as the prompt
 * responder and the destructor puts back the one it found, so nested instances must end in reverse
 * order. Each request is recorded first and then answered from the queue; an empty queue falls
 * back to the Enter answer for message boxes and to an empty path for file dialogs.
 */
#include "support/ScriptedPrompts.h"

#include <utility>

namespace zelk::test {

// The previous responder is read before this one replaces it, so the destructor can restore it.
ScriptedPrompts::ScriptedPrompts() : m_previous(Prompts::responder()) {
    Prompts::setResponder(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    Prompts::setResponder(m_previous);
}

// Only message boxes are listed; file dialogs are recorded in requests but left out here.
QStringList ScriptedPrompts::texts() const {
    QStringList out;
    for (const auto& r : m_requests)
        if (r.kind == Prompts::Kind::Message)
            out.append(r.text);
    return out;
}

QString ScriptedPrompts::lastText() const {
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

Prompts::Answer ScriptedPrompts::answer(const Prompts::Request& request) {
    m_requests.append(request);
    const Prompts::Answer scripted = nextAnswer(request);
    // exchange empties insideNextBox before running it, so a box shown from inside run does not
    // run it again. It runs after the box is recorded and after its answer is chosen.
    if (const std::function<void()> run = std::exchange(insideNextBox, nullptr))
        run();
    return scripted;
}

Prompts::Answer ScriptedPrompts::nextAnswer(const Prompts::Request& request) {
    if (!m_answers.isEmpty()) {
        const Scripted next = m_answers.takeFirst();
        switch (next.key) {
        case Key::Enter:
            return Prompts::enterAnswer(request);
        case Key::Escape:
            return Prompts::escapeAnswer(request.buttons);
        case Key::None:
            break;
        }
        return next.clicked;
    }
    // No test may pass on an answer that the user's Enter would not give.
    return Prompts::enterAnswer(request);
}

QString ScriptedPrompts::path(const Prompts::Request& request) {
    m_requests.append(request);
    // An empty path is what a cancelled file dialog gives.
    return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
}

} // namespace zelk::test
