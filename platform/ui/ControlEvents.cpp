/*
 * A single event filter and one focusChanged connection on the application turn Qt's focus moves
 * and key presses into the handlers stored per control. Handlers and each window's focus state sit
 * in plain QObject children, found by a search of the direct children. A focus move walks the
 * parent chains: exits first, then enters. A key press passes menu shortcuts, the form's preview
 * and the control's handlers before the hub itself delivers it to the control. A handler may
 * delete widgets or replace handlers, so pointers are guarded and handlers copied before each
 * call.
 */
#include "platform/ui/ControlEvents.h"

#include "platform/ui/Form.h"
#include "platform/ui/HandlerGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Holds a control's event properties; a child of the control, so it dies with it.
class ControlEventsHolder : public QObject
{
public:
    explicit ControlEventsHolder(QWidget *control) : QObject(control) {}
    ControlEvents events;
};

// The focused control of one window, as far as enter and exit handlers are concerned.
class WindowFocusState : public QObject
{
public:
    explicit WindowFocusState(QWidget *window) : QObject(window) {}
    // The control last entered. It stays set while another window has the focus, so coming back to
    // it runs nothing.
    QPointer<QWidget> current;
    // True while exit steps run or the focus is put back; focusChanged ignores this window's moves
    // meanwhile, so no nested round starts.
    bool inTransition = false;
};

// These helper objects carry no meta-object of their own, so they are told
// apart by their C++ class.
template <class T>
T *directChild(const QObject *parent)
{
    if (!parent)
        return nullptr;
    // Only direct children are searched, so a container never picks up the holder of a control
    // inside it.
    for (QObject *child : parent->children())
        if (auto *found = dynamic_cast<T *>(child))
            return found;
    return nullptr;
}

ControlEventsHolder *findHolder(const QWidget *control)
{
    return directChild<ControlEventsHolder>(control);
}

// Created on first use as a child of the window. A handler that deletes the window also ends this
// reference, so callers that run handlers keep a QPointer to it.
WindowFocusState &focusState(QWidget *window)
{
    auto *state = directChild<WindowFocusState>(window);
    if (!state)
        state = new WindowFocusState(window);
    return *state;
}

// Runs the control's own exit step, then its exit handler; true means the focus may leave.
bool runExit(QWidget *control)
{
    if (auto *steps = dynamic_cast<ControlFocusSteps *>(control)) {
        bool leave = true;
        // A step that throws leaves the variable at true, so the guard's result has to be tested
        // as well.
        if (!guarded(control, [&] { leave = steps->beforeExit(); }) || !leave)
            return false;
    }
    if (const ControlEvents *events = findControlEvents(control); events && events->onExit) {
        // The copy keeps the function alive if the handler clears or replaces onExit while it
        // runs.
        const NotifyEvent handler = events->onExit;
        return guarded(control, [&] { handler(control); });
    }
    return true;
}

// Failures are not passed on: a failed step does not stop the later ones, only the control's
// deletion does.
void runEnter(QWidget *control)
{
    QPointer<QWidget> guard(control);
    auto *steps = dynamic_cast<ControlFocusSteps *>(control);
    if (steps)
        guarded(control, [&] { steps->beforeEnter(); });
    if (!guard)
        return;
    if (const ControlEvents *events = findControlEvents(control); events && events->onEnter) {
        const NotifyEvent handler = events->onEnter;
        guarded(control, [&] { handler(control); });
    }
    // steps points into the same object as control, so it may be used only while guard is set.
    if (guard && steps)
        guarded(control, [&] { steps->afterEnter(); });
}

// Runs the exit steps of the controls in order; false at the first refusal.
bool runExitChain(const QList<QPointer<QWidget>> &chain)
{
    // A control deleted by an earlier handler has become null here and is skipped.
    for (const QPointer<QWidget> &w : chain)
        if (w && !runExit(w))
            return false;
    return true;
}

void runEnterChain(const QList<QPointer<QWidget>> &chain)
{
    for (const QPointer<QWidget> &w : chain)
        if (w)
            runEnter(w);
}

// A control that an exit handler hid or disabled fails this test and cannot be given the focus
// back.
bool canTakeFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

int normalizedKey(int key)
{
    return key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
}

QKeyCombination normalized(QKeyCombination combination)
{
    // Dropping the keypad flag lets Ctrl with the keypad's Enter match a shortcut written as
    // Ctrl+Return.
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(mods, Qt::Key(normalizedKey(combination.key())));
}

// Searches depth first in menu order. combination must already be normalized, and a disabled
// submenu hides all its items.
QAction *enabledShortcutAction(QMenu *menu, QKeyCombination combination)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (!action->isEnabled())
            continue;
        if (QMenu *sub = action->menu()) {
            if (QAction *found = enabledShortcutAction(sub, combination))
                return found;
            continue;
        }
        const QList<QKeySequence> shortcuts = action->shortcuts();
        // A sequence of several chords cannot match, since only one key press is compared.
        for (const QKeySequence &seq : shortcuts)
            if (seq.count() == 1 && normalized(seq[0]) == combination)
                return action;
    }
    return nullptr;
}

Qt::Key keyForChar(QChar c)
{
    switch (c.unicode()) {
    case '\r':
        return Qt::Key_Return;
    case 0x1b:
        return Qt::Key_Escape;
    case 0x08:
        return Qt::Key_Backspace;
    case '\t':
        return Qt::Key_Tab;
    default:
        break;
    }
    // Character 19 gives Key_A + 18, which is Key_S.
    if (c.unicode() >= 1 && c.unicode() <= 26)
        return Qt::Key(Qt::Key_A + c.unicode() - 1);
    // Qt's codes for Latin letters and digits equal the upper-case character codes, so 'b' becomes
    // 0x42, Key_B.
    return Qt::Key(c.toUpper().unicode());
}

class EventHub : public QObject
{
public:
    explicit EventHub(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &EventHub::focusChanged);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(watched, static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu:
            return contextMenu(watched, static_cast<QContextMenuEvent *>(event));
        default:
            return false;
        }
    }

private:
    // The event the hub is sending on itself. It passes through this filter again, for the control
    // and for each parent it propagates to, and must not run the handlers twice.
    QEvent *m_delivering = nullptr;

    void focusChanged(QWidget *, QWidget *now)
    {
        // No widget has the focus, for example because another application is active. The state is
        // kept for the return.
        if (!now)
            return;
        QWidget *window = now->window();
        WindowFocusState &state = focusState(window);
        if (state.inTransition)
            return;
        QPointer<QWidget> previous = state.current;
        if (previous == now)
            return;
        // Nothing has to be left in this window, so every container below the window is entered
        // along with the control.
        if (!previous || previous->window() != window) {
            state.current = now;
            runEnterChain(enterChain(window, now, window));
            return;
        }

        QList<QPointer<QWidget>> exits;
        QWidget *common = window;
        // Collects what is left, up to the nearest widget that also holds the new control. Moving
        // from edit A in page P to edit B in group G of P exits A, then enters G and B; P runs
        // nothing.
        for (QWidget *w = previous; w && w != window; w = w->parentWidget()) {
            if (w == now || w->isAncestorOf(now)) {
                common = w;
                break;
            }
            exits << w;
        }
        QPointer<QWidget> target = now;
        // The state dies with the window, which an exit handler may close and delete.
        QPointer<WindowFocusState> stateGuard(&state);
        state.inTransition = true;
        const bool left = runExitChain(exits);
        if (!stateGuard)
            return;
        state.inTransition = false;
        // Moves made by exit handlers were ignored during the transition, so the real focus is
        // read afresh.
        QWidget *focused = QApplication::focusWidget();
        const bool focusInWindow = focused && focused->window() == window;
        if (!left) {
            // The control keeps the focus, unless a handler put it somewhere else on purpose.
            if (focusInWindow && focused != target && focused != previous) {
                state.current = focused;
                return;
            }
            if (canTakeFocus(previous)) {
                // The focus change caused by going back must run no handlers; current still names
                // the previous control. If that control can no longer take the focus, the move
                // goes ahead despite the refusal.
                state.inTransition = true;
                previous->setFocus(Qt::OtherFocusReason);
                if (stateGuard)
                    state.inTransition = false;
                return;
            }
        }
        if (focusInWindow)
            target = focused;
        if (!target)
            return;
        // Set before the enter handlers because they run outside the transition: one that moves
        // the focus starts a full round, which must leave from target.
        state.current = target;
        // common was worked out for now; a target chosen by an exit handler needs its own common
        // ancestor.
        runEnterChain(enterChain(target == now ? common : commonAncestor(previous, target, window), target, window));
    }

    // Gives the nearest widget from a upwards that is or contains b, or the window when there is
    // none or a has been deleted.
    static QWidget *commonAncestor(QWidget *a, QWidget *b, QWidget *window)
    {
        for (QWidget *w = a; w && w != window; w = w->parentWidget())
            if (w == b || w->isAncestorOf(b))
                return w;
        return window;
    }

    // The controls from below stopAt down to control, outermost first.
    static QList<QPointer<QWidget>> enterChain(QWidget *stopAt, QWidget *control, QWidget *window)
    {
        QList<QPointer<QWidget>> chain;
        for (QWidget *w = control; w && w != window && w != stopAt; w = w->parentWidget())
            chain.prepend(w);
        return chain;
    }

    // Decides whether a window that is not a Form needs the hub at all. The walk ends at window
    // itself, since a dialog's parentWidget would lead on into its owner.
    static bool hasKeyInterest(QWidget *target, QWidget *window)
    {
        if (const ControlEvents *e = findControlEvents(target); e && (e->onKeyDown || e->onKeyPress))
            return true;
        for (QWidget *w = target; w; w = w == window ? nullptr : w->parentWidget())
            if (const ControlEvents *e = findControlEvents(w); e && e->popupMenu)
                return true;
        return false;
    }

    // The innermost menu with an enabled match wins; a disabled item lets the search go on to the
    // containers' menus.
    static bool triggerMenuShortcut(QWidget *target, QWidget *window, const QKeyEvent *event)
    {
        const QKeyCombination combination = normalized(event->keyCombination());
        for (QWidget *w = target; w; w = w == window ? nullptr : w->parentWidget()) {
            const ControlEvents *e = findControlEvents(w);
            if (!e || !e->popupMenu)
                continue;
            if (QAction *action = enabledShortcutAction(e->popupMenu, combination)) {
                // A held key runs its menu item once. The repeats that follow
                // would run the item of whatever window has the focus by then:
                // a Ctrl+S that saved and closed a dialog would go on to save
                // and close the form behind it.
                if (!event->isAutoRepeat())
                    action->trigger();
                return true;
            }
        }
        return false;
    }

    // The open cell editor of a grid claims Esc ahead of the menus, as it
    // would a window shortcut: the first Esc undoes the cell, the next one
    // reaches the form. Other controls leave Esc to the menus.
    static bool wantsEscape(QWidget *target, const QKeyEvent *event)
    {
        if (event->key() != Qt::Key_Escape)
            return false;
        bool inEditor = false;
        for (QWidget *w = target->parentWidget(); w && !inEditor; w = w->parentWidget())
            if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
                QWidget *editor = view->indexWidget(view->currentIndex());
                // The focus may be in a child of the editor, such as the line edit of a combo box.
                inEditor = editor && (editor == target || editor->isAncestorOf(target));
            }
        if (!inEditor)
            return false;
        QKeyEvent probe(QEvent::ShortcutOverride, event->key(), event->modifiers(), event->text(),
                        event->isAutoRepeat());
        // Events start out accepted, so without this a control that ignores the question would
        // seem to claim the key.
        probe.ignore();
        QCoreApplication::sendEvent(target, &probe);
        return probe.isAccepted();
    }

    // Returning true ends the event here; false leaves it to Qt's normal delivery.
    bool keyPress(QObject *watched, QKeyEvent *event)
    {
        if (event == m_delivering)
            return false;
        auto *receiver = qobject_cast<QWidget *>(watched);
        if (!receiver)
            return false;
        QWidget *window = receiver->window();
        QPointer<Form> form = qobject_cast<Form *>(window);
        QWidget *target = receiver;
        // A key sent to the window or a container is handled as one for the focused control inside
        // it.
        if (QWidget *focused = window->focusWidget(); focused && (receiver == window || receiver->isAncestorOf(focused)))
            target = focused;
        if (!form && !hasKeyInterest(target, window))
            return false;
        const int key = event->key();
        // Tab moves between controls before any handler sees it.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;

        QPointer<QWidget> control = target;
        if (!wantsEscape(target, event) && triggerMenuShortcut(target, window, event))
            return true;

        const Qt::KeyboardModifiers modifiers = event->modifiers();
        bool handled = false;
        if (form && form->keyPreview() && form->onKeyDown) {
            const auto handler = form->onKeyDown;
            // A handler that fails counts as having handled the key, so the control's key-down
            // handler is skipped.
            if (!guarded(form, [&] { handler(key, modifiers, handled); }))
                handled = true;
        }
        if (!handled && control) {
            if (const ControlEvents *e = findControlEvents(control); e && e->onKeyDown) {
                const KeyDownEvent handler = e->onKeyDown;
                if (!guarded(control, [&] { handler(control, key, modifiers, handled); }))
                    handled = true;
            }
        }

        // From here handled matters only for keys without a character: Enter marked as handled
        // still reaches the key-press handlers.
        const QChar typed = keyPressChar(event);
        QChar ch = typed;
        if (typed.isNull()) {
            // Alt with a character is an accelerator: one the window does not
            // have types nothing in the control (Ctrl+Alt, AltGr elsewhere,
            // still types).
            const bool accelerator = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier)
                && !event->text().isEmpty() && event->text().at(0).isPrint();
            if (handled || accelerator)
                return true;
        } else {
            if (form && form->keyPreview() && form->onKeyPress) {
                const auto handler = form->onKeyPress;
                if (!guarded(form, [&] { handler(ch); }))
                    ch = QChar();
            }
            // The control's handler sees the character as the form's handler left it, and does not
            // run once that is cleared.
            if (!ch.isNull() && control) {
                if (const ControlEvents *e = findControlEvents(control); e && e->onKeyPress) {
                    const KeyPressEvent handler = e->onKeyPress;
                    if (!guarded(control, [&] { handler(control, ch); }))
                        ch = QChar();
                }
            }
            if (ch.isNull())
                return true;
        }
        if (!control)
            return true;

        // Saved because the control may open a dialog whose own keys are delivered before this
        // call returns.
        QEvent *previous = m_delivering;
        // Also true when both are null, as for an arrow key: the original event goes on with all
        // its details.
        if (ch == typed) {
            m_delivering = event;
            qApp->notify(control, event);
        } else {
            // Replacing 'a' by character 3 sends Ctrl+C, while replacing it by 'B' sends Key_B
            // with at most Shift. Enter, Backspace and Tab lie in the range but are keys of their
            // own.
            const bool controlChar = ch.unicode() >= 1 && ch.unicode() <= 26 && ch != QLatin1Char('\r')
                && ch != QChar(0x08) && ch != QLatin1Char('\t');
            const Qt::KeyboardModifiers replacementModifiers =
                controlChar ? Qt::KeyboardModifiers(Qt::ControlModifier) : (modifiers & Qt::ShiftModifier);
            QKeyEvent replacement(QEvent::KeyPress, keyForChar(ch), replacementModifiers, QString(ch),
                                  event->isAutoRepeat());
            m_delivering = &replacement;
            qApp->notify(control, &replacement);
            event->setAccepted(replacement.isAccepted());
        }
        m_delivering = previous;
        // The key has been through the control and its containers already.
        event->accept();
        return true;
    }

    // Without a menu the result is false, and Qt offers the request to the parent, whose menu then
    // gets its turn.
    bool contextMenu(QObject *watched, QContextMenuEvent *event)
    {
        auto *w = qobject_cast<QWidget *>(watched);
        const ControlEvents *e = findControlEvents(w);
        if (!e || !e->popupMenu)
            return false;
        e->popupMenu->popup(event->globalPos());
        return true;
    }
};

// Becomes null when the application deletes the hub, so a later ensureEventHub can create another.
QPointer<EventHub> hub;

} // namespace

ControlEvents &controlEvents(QWidget *control)
{
    detail::ensureEventHub();
    ControlEventsHolder *holder = findHolder(control);
    if (!holder)
        holder = new ControlEventsHolder(control);
    return holder->events;
}

const ControlEvents *findControlEvents(const QWidget *control)
{
    const ControlEventsHolder *holder = findHolder(control);
    return holder ? &holder->events : nullptr;
}

void setPopupMenu(QWidget *control, QMenu *menu)
{
    controlEvents(control).popupMenu = menu;
}

ControlFocusSteps::ControlFocusSteps()
{
    detail::ensureEventHub();
}

SuspendedExitHandler::SuspendedExitHandler(QWidget *control) : m_control(control)
{
    // Moving the handler out leaves onExit empty, so a focus move meanwhile runs only the
    // control's own exit step.
    if (control)
        m_handler = std::exchange(controlEvents(control).onExit, NotifyEvent());
}

SuspendedExitHandler::~SuspendedExitHandler()
{
    // When no handler was taken off, onExit is left alone and one set in the meantime stays.
    if (m_control && m_handler)
        controlEvents(m_control).onExit = m_handler;
}

QChar keyPressChar(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return QChar();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QLatin1Char('\r');
    case Qt::Key_Escape:
        return QChar(0x1b);
    case Qt::Key_Backspace:
        return QChar(0x08);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar();
    default:
        break;
    }
    // Taken from the key, not the text: Ctrl+S gives Key_S - Key_A + 1 = 19.
    if ((mods & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(event->key() - Qt::Key_A + 1);
    const QString text = event->text();
    // Text of more than one UTF-16 unit, such as a surrogate pair, counts as no character, and so
    // does Delete's 0x7f.
    if (text.size() == 1 && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7f)
        return text.at(0);
    return QChar();
}

void detail::ensureEventHub()
{
    // Before the application object exists this does nothing; a later call sets the hub up.
    if (!hub && qApp)
        hub = new EventHub(qApp);
}

void detail::releaseEventHub()
{
    delete hub.data();
}

bool detail::leaveFocusedControl(QWidget *window)
{
    WindowFocusState &state = focusState(window);
    QPointer<QWidget> control = state.current;
    // Without a recorded control in this window, Qt's own focus widget is the one to leave.
    if (!control || control->window() != window)
        control = window->focusWidget();
    if (!control)
        return true;
    QList<QPointer<QWidget>> exits;
    // Nothing is entered afterwards, so every container below the window is left too.
    for (QWidget *w = control; w && w != window; w = w->parentWidget())
        exits << w;
    QPointer<WindowFocusState> stateGuard(&state);
    state.inTransition = true;
    const bool left = runExitChain(exits);
    if (!stateGuard)
        return left;
    // Clearing both Qt's focus and current makes the next focus run the full enter chain; after a
    // refusal both stay.
    if (left && control) {
        if (QWidget *focused = window->focusWidget())
            focused->clearFocus();
        state.current = nullptr;
    }
    state.inTransition = false;
    return left;
}

void detail::forgetFocusedControl(QWidget *window)
{
    // Looks the state up without creating one for a window that never had any.
    if (auto *state = directChild<WindowFocusState>(window))
        state->current = nullptr;
}
