#pragma once

#include <QChar>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QMenu;

// Event properties of single controls, and the focus and key rules that run them.
//
// Focus: when the focus moves from one control to another of the same window,
// the exit handlers of the control left (and of its containers that do not also
// contain the new control) run first, innermost first, then the enter handlers
// of the new control's containers and of the control, outermost first. Every
// handler runs through the handler guard. When an exit step or exit handler
// fails (it throws, Abort included, or a control's own exit step refuses), the
// focus goes back to the control left and no enter handler runs: that is how a
// refused field keeps the focus. Focus moving to another window (a message box,
// another form) runs nothing; coming back to the same control runs nothing
// either. Hiding a Form forgets its focused control, so the next showing starts
// afresh.
//
// Keys: see Form (key preview). A control's key-down handler runs before the
// control itself sees the key; its key-press handler sees the character the key
// types (Enter '\r', Esc 0x1b, Backspace 0x08, Ctrl+letter 1..26, printable
// characters; Tab and Alt combinations type none).

using NotifyEvent = std::function<void(QObject *sender)>;
// handled = true keeps a key that types no character from the control; a key
// that types a character still goes through the key-press handlers.
using KeyDownEvent = std::function<void(QObject *sender, int key, Qt::KeyboardModifiers modifiers, bool &handled)>;
// Setting key to QChar() consumes it; changing it makes the control receive the new character.
using KeyPressEvent = std::function<void(QObject *sender, QChar &key)>;

struct ControlEvents
{
    NotifyEvent onEnter;
    NotifyEvent onExit;
    KeyDownEvent onKeyDown;
    KeyPressEvent onKeyPress;
    // The control's pop-up menu: shown on a right click, and its items' shortcuts
    // work while the focus is in the control (a Form's own menu: anywhere in the form).
    QPointer<QMenu> popupMenu;
};

// The event properties of a control, created on first use; they live as long as
// the control. Handlers can be read, saved, replaced and cleared at any time.
ControlEvents &controlEvents(QWidget *control);
// The event properties of a control, or nullptr when it never had any.
const ControlEvents *findControlEvents(const QWidget *control);

// Attaches a pop-up menu to a control or form (nullptr removes it).
void setPopupMenu(QWidget *control, QMenu *menu);

// Takes a control's exit handler off for the lifetime of this object and puts it
// back afterwards, whatever happens in between.
class SuspendedExitHandler
{
public:
    explicit SuspendedExitHandler(QWidget *control);
    ~SuspendedExitHandler();
    SuspendedExitHandler(const SuspendedExitHandler &) = delete;
    SuspendedExitHandler &operator=(const SuspendedExitHandler &) = delete;

    // The handler that was taken off (empty when the control had none).
    const NotifyEvent &handler() const { return m_handler; }

private:
    QPointer<QWidget> m_control;
    NotifyEvent m_handler;
};

// A control with enter and exit steps of its own (a numeric edit checks its
// range, a data edit writes its text into the field). The steps run around the
// control's OnEnter and before its OnExit, through the handler guard.
class ControlFocusSteps
{
public:
    ControlFocusSteps();
    virtual ~ControlFocusSteps() = default;
    // Before the enter handler.
    virtual void beforeEnter() {}
    // After the enter handler.
    virtual void afterEnter() {}
    // Before the exit handler; false keeps the focus in the control and the exit
    // handler does not run. Throwing does the same and reports the exception.
    virtual bool beforeExit() { return true; }
};

// The character a key press types, as the key-press handlers see it; QChar()
// when the key types none.
QChar keyPressChar(const QKeyEvent *event);

namespace detail {
// Sets up the application-wide focus and key handling (idempotent).
void ensureEventHub();
// Takes it down again, before the code that set it up is unloaded from the
// process (the next ensureEventHub sets it up anew).
void releaseEventHub();
// Runs the exit steps and handlers of the window's focused control and its
// containers; on success the window is left without a focused control. Returns
// false (the focus stays) when one of them refused.
bool leaveFocusedControl(QWidget *window);
// Forgets the window's focused control without running anything.
void forgetFocusedControl(QWidget *window);
} // namespace detail
