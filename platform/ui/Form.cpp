#include "platform/ui/Form.h"

#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QKeyEvent>
#include <QLocale>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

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

QLocale localeOfLanguage(int language)
{
    switch (language) {
    case 2: return QLocale(QLocale::Spanish);
    case 3: return QLocale(QLocale::English, QLocale::UnitedStates);
    default: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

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
    // What Qt names by the locale (a calendar's months and days) speaks the
    // language of the forms' texts, whatever the machine's own locale; the
    // controls and their pop-ups take it from the form. The forms made
    // before the host named its language follow when it does.
    setLocale(localeOfLanguage(LanguageDispatcher::main().activeLanguage()));
    connect(&LanguageDispatcher::main(), &LanguageDispatcher::languageChanged, this,
            [this](int language) { setLocale(localeOfLanguage(language)); });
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
    if (!m_created)
        beforeCreate();
    runOnce(m_created, onCreate);
}

void Form::adoptOwner(QObject *owner)
{
    if (m_owner || !owner)
        return;
    m_owner = owner;
    m_ownerLink = new FormOwnerLink(owner, this);
}

int Form::showModal()
{
    if (m_modal)
        throw Error(QStringLiteral("Erro interno: a janela \"%1\" já está aberta.").arg(windowTitle()),
                    QStringLiteral("Cannot make a visible window modal"));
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

void Form::setVisible(bool visible)
{
    // The offscreen platform's screen is no user's screen (the headless
    // suites lay the forms out at their designed size there).
    if (visible && !isVisible() && !isMinimized() && !testAttribute(Qt::WA_DontShowOnScreen)
        && QGuiApplication::platformName() != QLatin1String("offscreen"))
        placeOnScreen();
    QDialog::setVisible(visible);
}

namespace {

// The window manager's frame around a client area: taken from a window
// already framed, else a common title bar and border.
QMargins frameMarginsOnScreen(const QWidget *ownerWindow)
{
    auto framed = [](const QWidget *w) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    if (ownerWindow && ownerWindow->frameGeometry() != ownerWindow->geometry())
        return framed(ownerWindow);
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->frameGeometry() != w->geometry())
            return framed(w);
    return QMargins(6, 30, 6, 6);
}

} // namespace

void centreOnOwner(QWidget *window, const QWidget *owner)
{
    const QWidget *ownerWindow = owner ? owner->window() : nullptr;
    if (!ownerWindow || !ownerWindow->isVisible() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    const QMargins frame = frameMarginsOnScreen(ownerWindow);
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(ownerWindow->frameGeometry().center());
    if (const QScreen *screen = ownerWindow->screen()) {
        const QRect area = screen->availableGeometry();
        outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
        outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    }
    window->move(outer.topLeft());
}

void Form::placeOnScreen()
{
    auto *ownerWidget = qobject_cast<QWidget *>(m_owner);
    QWidget *ownerWindow = ownerWidget && ownerWidget->isVisible() ? ownerWidget->window() : nullptr;
    QScreen *screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameMarginsOnScreen(ownerWindow);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    ensurePolished();
    if (QLayout *l = layout())
        l->activate();
    QSize wanted = testAttribute(Qt::WA_Resized) ? size() : sizeHint();
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    if (least.width() > room.width() || least.height() > room.height())
        scrollContents();
    wanted = wanted.expandedTo(minimumSize()).boundedTo(room);
    if (minimumWidth() > room.width() || minimumHeight() > room.height())
        setMinimumSize(minimumSize().boundedTo(room));
    resize(wanted);
    QRect outer(QPoint(0, 0), wanted.grownBy(frame));
    outer.moveCenter(ownerWindow ? ownerWindow->frameGeometry().center() : area.center());
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    move(outer.topLeft());
}

// Puts the form's contents in a scroll area, for a screen too small for them.
void Form::scrollContents()
{
    auto *box = qobject_cast<QBoxLayout *>(layout());
    if (m_scrolled || !box)
        return;
    m_scrolled = true;
    auto *inner = new QBoxLayout(box->direction());
    inner->setContentsMargins(box->contentsMargins());
    inner->setSpacing(box->spacing());
    for (int i = 0; box->count() > 0; ++i) {
        const int stretch = box->stretch(0);
        inner->addItem(box->takeAt(0));
        inner->setStretch(i, stretch);
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrolledContents"));
    content->setLayout(inner);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll);
    setMinimumSize(0, 0);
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
    // Boxes the show raises belong to this form, not yet the active window.
    const detail::ShowingForm showing(this);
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

namespace {

QList<FormSpare *> &spares()
{
    static QList<FormSpare *> all;
    return all;
}

} // namespace

FormSpare::FormSpare(std::function<Form *()> build, std::function<QVariant()> stamp)
    : m_build(std::move(build)), m_stamp(std::move(stamp))
{
    spares().append(this);
}

FormSpare::~FormSpare()
{
    spares().removeAll(this);
    // Widgets cannot be freed once the application object is gone (a
    // process ending): the spare is left to the exit then.
    if (QCoreApplication::instance())
        drop();
}

void FormSpare::prepare()
{
    if (m_form || m_due)
        return;
    m_due = true;
    // A zero timer runs once the events already queued have been handled:
    // the spare is built while the user has nothing waiting.
    QTimer::singleShot(0, this, [this] {
        if (m_due)
            buildNow();
    });
}

void FormSpare::buildNow()
{
    m_due = false;
    if (m_form)
        return;
    const QVariant stamp = m_stamp();
    if (!stamp.isValid())
        return;
    try {
        m_form = m_build();
        m_builtAgainst = stamp;
    } catch (...) {
        // A build that fails leaves nothing; the opening builds the form
        // itself and meets the failure there.
        m_form = nullptr;
    }
}

Form *FormSpare::take(QObject *owner)
{
    m_due = false;
    Form *form = m_form;
    m_form = nullptr;
    if (!form)
        return nullptr;
    const QVariant stamp = m_stamp();
    // A form that was ever shown is no new form.
    if (!stamp.isValid() || stamp != m_builtAgainst || form->testAttribute(Qt::WA_WState_ExplicitShowHide)
        || form->m_created) {
        delete form;
        return nullptr;
    }
    form->adoptOwner(owner);
    return form;
}

void FormSpare::drop()
{
    m_due = false;
    // Never created nor shown: its onDestroy has nothing to undo.
    delete m_form.data();
}

void FormSpare::dropAll()
{
    for (FormSpare *spare : std::as_const(spares()))
        spare->drop();
}

QString currentFormName()
{
    return currentName;
}

void setCurrentFormName(const QString &name)
{
    currentName = name;
}
