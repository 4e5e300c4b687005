#include "platform/ui/Form.h"

#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>

// Frees its form when the owner is destroyed; a child of the owner.
class FormOwnerLink : public QObject
{
public:
    FormOwnerLink(QObject *owner, Form *form) : QObject(owner), m_form(form) {}
    ~FormOwnerLink() override
    {
        if (Form *form = m_form) {
            m_form = nullptr;
            form->m_ownerLink = nullptr;
            form->free();
        }
    }
    Form *m_form;
};

namespace {

QString currentName;
// Modal forms whose close waits until the handler that set their modal result has returned.
QList<QPointer<Form>> pendingCloses;

} // namespace

Form::Form(QObject *owner) : QDialog(nullptr), m_owner(owner)
{
    detail::ensureEventHub();
    static const bool hooked = [] {
        detail::setLeaveHandlerHook(&Form::runPendingModalCloses);
        detail::setScriptedBoxClosedHook(&Form::reactivateActiveForm);
        return true;
    }();
    Q_UNUSED(hooked);
    // Closing the library's last window must never end the host's application.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (owner)
        m_ownerLink = new FormOwnerLink(owner, this);
}

Form::~Form()
{
    if (m_ownerLink) {
        m_ownerLink->m_form = nullptr;
        delete m_ownerLink;
    }
}

void Form::afterConstruction()
{
    runOnce(m_created, onCreate);
}

int Form::showModal()
{
    if (m_modal)
        throw Error(QStringLiteral("Cannot make a visible window modal"));
    afterConstruction();
    QPointer<Form> self(this);
    m_modalResult = ModalResult::None;
    m_modal = true;
    m_loopDepth = handlerDepth();
    setWindowModality(Qt::ApplicationModal);
    QDialog::exec();
    if (!self)
        return ModalResult::Cancel;
    m_modal = false;
    return m_modalResult;
}

int Form::exec()
{
    return showModal();
}

void Form::done(int result)
{
    setModalResult(result == QDialog::Rejected ? int(ModalResult::Cancel) : result);
}

void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (m_modal && result != ModalResult::None)
        scheduleModalClose();
}

void Form::scheduleModalClose()
{
    if (handlerDepth() > m_loopDepth) {
        if (!pendingCloses.contains(this))
            pendingCloses.append(this);
        return;
    }
    if (m_closePending)
        return;
    m_closePending = true;
    QMetaObject::invokeMethod(this, &Form::closeModal, Qt::QueuedConnection);
}

void Form::runPendingModalCloses(int depth)
{
    for (qsizetype i = 0; i < pendingCloses.size();) {
        Form *form = pendingCloses.at(i);
        if (!form) {
            pendingCloses.removeAt(i);
        } else if (form->m_loopDepth >= depth) {
            pendingCloses.removeAt(i);
            form->scheduleModalClose();
        } else {
            ++i;
        }
    }
}

bool Form::runCloseHandlers(CloseAction &action)
{
    action = CloseAction::None;
    bool lost = false;
    const bool ok = guarded(this, [&] {
        try {
            bool canClose = true;
            if (onCloseQuery) {
                const auto handler = onCloseQuery;
                handler(*this, canClose);
            }
            if (canClose) {
                action = CloseAction::Hide;
                if (onClose) {
                    const auto handler = onClose;
                    handler(*this, action);
                }
            }
        } catch (const ConnectionLostError &) {
            // What the checks of the way out would read is gone, and nothing
            // can be written any more: the window is left. The loss is not
            // shown on the way out; the work that met it first, or the next
            // work of the caller, reports it.
            lost = true;
        }
    });
    if (lost) {
        if (action != CloseAction::Free)
            action = CloseAction::Hide;
        return true;
    }
    return ok;
}

void Form::closeModal()
{
    m_closePending = false;
    if (!m_modal || m_modalResult == ModalResult::None)
        return;
    if (handlerDepth() > m_loopDepth) {
        scheduleModalClose();
        return;
    }
    CloseAction action = CloseAction::None;
    if (!runCloseHandlers(action) || action == CloseAction::None) {
        m_modalResult = ModalResult::None;
        return;
    }
    QDialog::done(m_modalResult);
    if (action == CloseAction::Free)
        release();
}

void Form::performClose()
{
    CloseAction action = CloseAction::None;
    if (!runCloseHandlers(action))
        return;
    switch (action) {
    case CloseAction::None:
        break;
    case CloseAction::Hide:
        hide();
        break;
    case CloseAction::Free:
        hide();
        release();
        break;
    case CloseAction::Minimize:
        showMinimized();
        break;
    }
}

void Form::release()
{
    deleteLater();
}

void Form::free()
{
    runDestroy();
    delete this;
}

void Form::runDestroy()
{
    runOnce(m_destroyed, onDestroy);
}

void Form::runOnce(bool &ran, const NotifyEvent &event)
{
    if (ran)
        return;
    ran = true;
    if (event) {
        // A copy: the handler may replace the event it runs from.
        const NotifyEvent handler = event;
        guarded(this, [&] { handler(this); });
    }
}

QWidget *Form::activeControl() const
{
    return focusWidget();
}

bool Form::setActiveControl(QWidget *control)
{
    if (!control)
        return detail::leaveFocusedControl(this);
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void Form::selectNextControl(bool forward)
{
    focusNextPrevChild(forward);
}

void Form::reactivateActiveForm()
{
    auto *form = qobject_cast<Form *>(QApplication::activeWindow());
    if (form && form->isVisible())
        form->runActivate();
}

void Form::runActivate()
{
    if (!onActivate)
        return;
    const NotifyEvent handler = onActivate;
    guarded(this, [&] {
        try {
            handler(this);
        } catch (const ConnectionLostError &) {
            // Reported, the loss would come back at every activation, each
            // time the error window closes: the window could never be left.
        }
    });
}

bool Form::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DeferredDelete:
        runDestroy();
        break;
    case QEvent::WindowActivate:
        noteActivatedForm(this);
        runActivate();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (auto *ownerWidget = qobject_cast<QWidget *>(m_owner); ownerWidget && windowHandle()) {
        if (QWindow *ownerWindow = ownerWidget->window()->windowHandle())
            windowHandle()->setTransientParent(ownerWindow);
    }
    afterConstruction();
    if (onShow) {
        const NotifyEvent handler = onShow;
        guarded(this, [&] { handler(this); });
    }
}

void Form::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        detail::forgetFocusedControl(this);
}

void Form::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_modal)
        setModalResult(ModalResult::Cancel);
    else
        performClose();
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: Esc does not reject and Enter presses no default button.
    QWidget::keyPressEvent(event);
}

QString currentFormName()
{
    return currentName;
}

void setCurrentFormName(const QString &name)
{
    currentName = name;
}
