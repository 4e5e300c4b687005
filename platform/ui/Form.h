#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/ModalResult.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>

class FormOwnerLink;

// What happens to a form that is being closed.
enum class CloseAction { None, Hide, Free, Minimize };

// The plain form of the system: a window shown modally (showModal returns its
// modal result) or modelessly, with event properties that can be read, saved,
// replaced and cleared at run time. Every event runs through the handler guard.
//
// A form is a window of its own (no Qt parent), centred on the screen and kept
// above its owner's window; closing it never ends the application. Its object
// name is the form's name ("F_DigitacaoPedido"), set by the screen's constructor.
//
// Lifetime: a form belongs to its owner (any QObject: the library application,
// another form...) and is freed when the owner is destroyed. Free a form with
// free() or release() (deferred), or hold it in a FormPtr: those run onDestroy
// while the whole form still exists. Deleting it with delete skips onDestroy.
//
// Creation is two-phase: the constructor builds the design; onCreate runs
// afterwards, from createForm() (after the caller's global pointer is set) or,
// at the latest, before the form is first shown. What makes a form known to
// the rest of the system (a registration other code finds "the current form"
// by) belongs to the second phase (beforeCreate), so that a form built ahead
// (FormSpare) stays unknown until it is taken.
//
// Closing: close() (or the window's close button) asks onCloseQuery, then runs
// onClose with the action Hide; the action decides (None keeps the form open,
// Free releases it). On a modal form, close() sets the modal result Cancel;
// setting a non-zero modal result ends the modal showing once the running
// handler has returned, through the same onCloseQuery/onClose steps; when they
// refuse (or throw) the modal result returns to None and the form stays. A
// lost connection met by those steps is the exception: the form is left
// without a word (nothing can be read or written any more; the work that
// met the loss first, or the caller's next one, reports it).
//
// Keys: with key preview on, the form sees every key before the focused
// control. Order of a key press: the shortcuts of the pop-up menus of the
// focused control, its containers and the form (an enabled item takes the key
// entirely); then onKeyDown of the form (key preview) and of the control (a
// handler that sets handled stops a key that types no character there); then,
// for a key that types a character, onKeyPress of the form (key preview) and of
// the control (clearing the key consumes it); then the control itself. Tab moves
// between controls before any handler sees it. Esc and Enter do nothing by
// themselves on a form (no default button, no reject on Esc).
class Form : public QDialog
{
    Q_OBJECT
public:
    explicit Form(QObject *owner = nullptr);
    ~Form() override;

    QObject *owner() const { return m_owner; }

    // Event properties.
    NotifyEvent onCreate;
    NotifyEvent onShow;
    NotifyEvent onActivate;
    NotifyEvent onDestroy;
    std::function<void(Form &form, CloseAction &action)> onClose;
    std::function<void(Form &form, bool &canClose)> onCloseQuery;
    std::function<void(QChar &key)> onKeyPress;
    std::function<void(int key, Qt::KeyboardModifiers modifiers, bool &handled)> onKeyDown;

    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    // Runs onCreate, once (createForm calls it; showing does so at the latest).
    void afterConstruction();

    // Shows the form modally and returns its modal result once it closed.
    // Throws Error when the form is already being shown modally.
    int showModal();
    bool isShowingModal() const { return m_modal; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);

    // Frees the form after the running event has been handled.
    void release();
    // Runs onDestroy and deletes the form now.
    void free();

    // The control that has (or, in an inactive form, will get) the focus.
    QWidget *activeControl() const;
    // Moves the focus to control. With nullptr the focused control finishes its
    // edit and its exit handlers run; when they refuse, the focus stays (the
    // refusal was already reported through the handler guard) and the result
    // is false.
    bool setActiveControl(QWidget *control);
    // Moves the focus to the next (or previous) control in tab order, wrapping.
    void selectNextControl(bool forward = true);

    // QDialog's entry points, turned into the form's own behaviour.
    int exec() override;
    void done(int result) override;
    // Before it shows, the window is fitted to the screen: no larger than the
    // screen's free area (with the window manager's frame), its contents in a
    // scroll area when they cannot shrink that far, centred on its owner's
    // window (else on the screen) and wholly on the screen.
    void setVisible(bool visible) override;

protected:
    // Runs once, right before onCreate.
    virtual void beforeCreate() {}

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class FormOwnerLink;
    friend class FormSpare;
    static void runPendingModalCloses(int depth);
    // Gives a form built without owner its owner, as the constructor would
    // have: freed with it, kept above and centred on its window.
    void adoptOwner(QObject *owner);
    static void reactivateActiveForm();

    void placeOnScreen();
    void scrollContents();

    void runDestroy();
    // Runs onActivate through the guard; a lost connection it meets is not
    // reported (it would come back at every activation).
    void runActivate();
    // Runs event through the guard unless ran is set, and sets it.
    void runOnce(bool &ran, const NotifyEvent &event);
    // Runs onCloseQuery, then onClose when the query allows it, through the
    // guard. False when a handler failed (the failure has been reported);
    // action is None when the form stays. A lost connection does not keep
    // the form: the action is then at least Hide.
    bool runCloseHandlers(CloseAction &action);
    void performClose();
    void closeModal();
    void scheduleModalClose();

    QObject *m_owner = nullptr;
    FormOwnerLink *m_ownerLink = nullptr;
    bool m_keyPreview = false;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_modal = false;
    bool m_closePending = false;
    bool m_scrolled = false;
    int m_loopDepth = 0;
    int m_modalResult = ModalResult::None;
};

// Creates a form of class T (constructor T(QObject *owner)), stores it in the
// caller's global before its onCreate runs, then runs onCreate.
template <class T>
T *createForm(QObject *owner, T *&global)
{
    static_assert(std::is_base_of_v<Form, T>);
    T *form = new T(owner);
    global = form;
    form->afterConstruction();
    return form;
}

template <class T>
T *createForm(QObject *owner = nullptr)
{
    static_assert(std::is_base_of_v<Form, T>);
    T *form = new T(owner);
    form->afterConstruction();
    return form;
}

// One form of a class built ahead, while the application is idle, so that
// the next opening takes a built form instead of building it while the user
// waits. The spare is built by build() (the form's own constructor, without
// owner) and is never shown; taking it hands it over exactly as a newly
// constructed form: the owner given, its onCreate still to run. Never more
// than one spare is kept.
//
// The spare is built against the state stamp() describes (what the form's
// construction reads: the screen, the connection it is meant for); taking it
// when the stamp differs drops it, and the caller builds a new form. An
// invalid stamp means nothing may be built now (no spare is made, one held is
// dropped at taking). A build that throws, or returns nullptr, leaves no
// spare. dropAll() drops the spares of every kind (the library's end, a new
// connection).
class FormSpare : public QObject
{
public:
    FormSpare(std::function<Form *()> build, std::function<QVariant()> stamp);
    ~FormSpare() override;

    // Builds the spare on the next turn of the event loop once its queue is
    // empty, unless one is held or already due.
    void prepare();
    // The spare, now owned by owner, or nullptr when none is held or it was
    // built against other state (it is then freed).
    Form *take(QObject *owner);
    // Frees the spare, if one is held, and cancels a build that is due.
    void drop();
    // The spare held, if any (it must not be shown or changed).
    const Form *held() const { return m_form; }

    static void dropAll();

private:
    void buildNow();

    std::function<Form *()> m_build;
    std::function<QVariant()> m_stamp;
    QPointer<Form> m_form;
    QVariant m_builtAgainst;
    bool m_due = false;
};

// createForm, taking the spare when one that fits is held.
template <class T>
T *createForm(QObject *owner, T *&global, FormSpare &spare)
{
    static_assert(std::is_base_of_v<Form, T>);
    Form *taken = spare.take(owner);
    T *form = dynamic_cast<T *>(taken);
    if (!form) {
        delete taken;
        form = new T(owner);
    }
    global = form;
    form->afterConstruction();
    return form;
}

struct FormDeleter
{
    void operator()(Form *form) const { form->free(); }
};

// A form freed (onDestroy included) when the pointer goes out of scope.
template <class T>
using FormPtr = std::unique_ptr<T, FormDeleter>;

// The name of the form that was shown last by a base form's show handler.
QString currentFormName();
void setCurrentFormName(const QString &name);

// Moves a window not yet shown (nor created: a progress window) so that its
// frame is centred on owner's window frame and wholly on owner's screen; the
// window manager's frame is taken as owner's own. Does nothing without owner.
void centreOnOwner(QWidget *window, const QWidget *owner);
