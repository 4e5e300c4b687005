#include "platform/ui/BusyWork.h"

#include "platform/db/StatementWait.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <utility>

namespace {

// What the user gives while the work runs: dropped, not kept for later.
bool isUserRequest(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close: // the window manager's close button
        return true;
    default:
        return false;
    }
}

struct State
{
    QString step;
    QPointer<QWidget> owner;
    QPointer<QProgressDialog> progress;
    QElapsedTimer started;
    QThread *running = nullptr; // the round trip in flight, if any
    bool waited = false;        // a round trip ran on a worker
    bool sweeping = false;      // taking what the window system kept back
};

State &state()
{
    static State s;
    return s;
}

// Drops what comes from the window system while a round trip is in flight,
// and what it kept back meanwhile; the work's own calls (a form closing
// itself) pass.
class RequestFilter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!state().running && !state().sweeping)
            return false;
        // A key's shortcut (a button's Alt+letter) reaches its target as a
        // call of the shortcut map, not from the window system.
        const bool shortcut = event->type() == QEvent::Shortcut || event->type() == QEvent::ShortcutOverride;
        return (event->spontaneous() || shortcut) && isUserRequest(event->type());
    }
};

// The window the progress window stands on: the owner's, or, while the
// owner's window is still being opened (a drill-down searching as it shows),
// the window it was opened from.
QWidget *progressParent()
{
    State &s = state();
    for (QWidget *w = s.owner; w; w = w->parentWidget()) {
        QWidget *window = w->window();
        if (window->isVisible() && window->testAttribute(Qt::WA_Mapped))
            return window;
        w = window;
    }
    return QApplication::activeWindow();
}

void showProgressWhenDue()
{
    State &s = state();
    if (s.progress || !s.started.isValid() || s.started.elapsed() < BusyWork::ProgressDelayMs)
        return;
    QWidget *parent = progressParent();
    auto *dialog = new QProgressDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setWindowTitle(QStringLiteral("Aguarde"));
    dialog->setCancelButton(nullptr);
    dialog->setRange(0, 0);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(360);
    dialog->setLabelText(s.step.isEmpty() ? QStringLiteral("Processando...") : s.step);
    dialog->setWindowModality(Qt::WindowModal);
    s.progress = dialog;
    // Centred with its frame on the parent's, as the library's forms open
    // (Qt would centre its client area, its frame a title bar higher).
    dialog->adjustSize();
    centreOnOwner(dialog, parent);
    dialog->show();
}

// What the windows may do while a round trip is in flight: paint, lay out,
// show the progress window. Timers are left for later (they run the screens'
// own code), user input is kept back here and dropped by the filter.
constexpr QEventLoop::ProcessEventsFlags WaitingEvents = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;

// Runs a round trip. A movable one runs on a thread of its own while this
// thread keeps the windows painted; any other runs here. A statement that
// an event started meanwhile (a queued call) runs after the one in flight
// has ended, never beside it on the same connection.
bool waitFor(const std::function<bool()> &roundTrip, bool movable)
{
    State &s = state();
    if (s.running)
        s.running->wait();
    showProgressWhenDue();
    if (!movable || s.running)
        return roundTrip();
    bool result = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = roundTrip(); }));
    s.running = worker.get();
    s.waited = true;
    worker->start();
    while (!worker->wait(QDeadlineTimer(40))) {
        showProgressWhenDue();
        QCoreApplication::processEvents(WaitingEvents);
    }
    s.running = nullptr;
    return result;
}

} // namespace

class BusyWork::Outer
{
public:
    explicit Outer(QWidget *owner)
    {
        State &s = state();
        s.owner = owner;
        s.started.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(&m_filter);
        m_previousWaiter = StatementWait::install(&waitFor);
    }
    ~Outer()
    {
        State &s = state();
        StatementWait::install(std::move(m_previousWaiter));
        // Keys and clicks the window system delivered while the work ran are
        // taken now and dropped; the timers still wait for the work's end.
        if (std::exchange(s.waited, false)) {
            s.sweeping = true;
            QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
            s.sweeping = false;
        }
        qApp->removeEventFilter(&m_filter);
        if (s.progress)
            s.progress->close();
        s.progress = nullptr;
        s.owner = nullptr;
        s.started.invalidate();
        QApplication::restoreOverrideCursor();
    }

private:
    RequestFilter m_filter;
    StatementWait::Waiter m_previousWaiter;
};

namespace {
int depth = 0;
}

BusyWork::BusyWork(QWidget *owner, const QString &step)
{
    m_previousStep = state().step;
    if (depth++ == 0)
        m_outer = std::make_unique<Outer>(owner);
    setStep(step);
}

BusyWork::~BusyWork()
{
    --depth;
    m_outer.reset();
    state().step = m_previousStep;
    if (state().progress)
        state().progress->setLabelText(m_previousStep);
}

void BusyWork::setStep(const QString &step)
{
    if (step.isEmpty())
        return;
    state().step = step;
    if (state().progress)
        state().progress->setLabelText(step);
}

QProgressDialog *BusyWork::progressWindow()
{
    return state().progress;
}

bool BusyWork::waiting()
{
    return state().running != nullptr;
}
