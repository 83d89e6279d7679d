#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeindex>
#include <utility>

namespace zelk {

// A window of the program. Each window class exists at most once: the registry (Forms) creates it
// on first use and runs its load handler; unloading destroys it, and the next use loads it anew.
// What must outlive a window lives in the module state, not in the widget.
class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);

    // Showing (show(), or any other way) makes the window the active one, modeless; a window that has
    // been unloaded never shows again, since its instance is on its way out and the registry loads a
    // new one for the next use.
    void setVisible(bool visible) override;
    // Runs the window's unload handler and destroys it. Returns false when the handler cancelled.
    bool unload();

protected:
    // Runs once after the controls exist, at every load.
    virtual void onLoad() {}
    // Runs when the window is being unloaded (close box or Unload). Setting cancel keeps it.
    virtual void onUnload(bool& cancel) { Q_UNUSED(cancel); }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // What Escape does in this window (a Cancel button's handler, or close() as the close box);
    // a window without one ignores Escape.
    void setEscapeAction(std::function<void()> action) { m_escapeAction = std::move(action); }

    // Client area size in twips. The window is centred on the screen when it is first shown, with the
    // size it has then.
    void setClientTwips(int width, int height);

private:
    friend class Forms;
    // Centred on the screen, but never with its top-left corner off the screen: a window wider or
    // taller than the screen keeps its size and hangs over the right or bottom edge instead, so its
    // title bar and left edge can always be reached.
    void placeOnScreen();

    std::function<void()> m_escapeAction;
    bool m_unloading = false;
    bool m_unloaded = false;
    bool m_placed = false;
};

// The single instances of the windows.
class Forms {
public:
    // The window's instance, created and loaded on first use (without showing it).
    template <typename T> static T& get() {
        if (T* existing = ifLoaded<T>())
            return *existing;
        auto* form = new T();
        add(std::type_index(typeid(T)), form);
        static_cast<Form*>(form)->onLoad();
        return *form;
    }
    // The instance when it is loaded, otherwise null; never loads.
    template <typename T> static T* ifLoaded() { return static_cast<T*>(find(std::type_index(typeid(T)))); }
    template <typename T> static bool isLoaded() { return ifLoaded<T>() != nullptr; }
    // Unloads the window when it is loaded.
    template <typename T> static void unload() {
        if (T* form = ifLoaded<T>())
            form->unload();
    }

    static int loadedCount();
    static bool anyVisible();
    // Unloads every window without asking their handlers (tests, program end).
    static void unloadAll();
    // Ends the program when no window is loaded or none is shown; runs after every unload.
    static void endWhenNothingIsShown();

private:
    friend class Form;
    static void add(std::type_index type, Form* form);
    static Form* find(std::type_index type);
    static void remove(Form* form);
};

} // namespace zelk
