#include "OrderDetailSpare.h"

#include "U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QVariantList>

namespace {

// What the detail's construction depends on beyond its own code: the
// screen's resolution (the order number's point size, the captions' widths)
// and the connection its queries are meant for. The queries bind to the
// connection only when they open, but a spare is not kept across a new or a
// lost connection all the same.
QVariant detailState()
{
    const Database *db = Database::find(QStringLiteral("Data_Base"));
    if (!db || !db->isConnected() || db->isConnectionLost())
        return QVariant();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return QVariantList{db->connectionSerial(), quintptr(screen), screen ? screen->logicalDotsPerInchY() : 0.0,
                        screen ? screen->devicePixelRatio() : 0.0};
}

// Qt builds an accessibility interface for every widget it shows or whose
// state changes, whether or not a client listens; the spare's are built
// ahead, the hidden controls' too (the show steps show some of them and
// lock or free others).
void buildAccessibility(QWidget *widget)
{
    QAccessible::queryAccessibleInterface(widget);
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow())
            buildAccessibility(child);
    }
}

// The move and resize a hidden widget keeps for its show, sent now with
// updates off, as the show sends them. A tab widget places its tab bar and
// pages only while it is visible: it is taken as visible while they run (it
// paints nothing, its updates being off).
void sendPendingMoveAndResize(QWidget *widget)
{
    const bool asVisible = qobject_cast<QTabWidget *>(widget) != nullptr;
    widget->setAttribute(Qt::WA_UpdatesDisabled);
    if (asVisible)
        widget->setAttribute(Qt::WA_WState_Visible);
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        QMoveEvent move(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &move);
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    if (asVisible)
        widget->setAttribute(Qt::WA_WState_Visible, false);
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
}

// The controls the show will show and lays out: those the form's layouts
// place, not hidden. Scroll areas (the grids) are left to the show: their
// layout would show their scroll bars, which creates the window. A memo is
// laid out ahead: empty, it shows no scroll bar, and its text arrives with the
// show steps, after the show's layouts, whether it was built ahead or not.
QList<QWidget *> shownChildren(const QWidget *widget)
{
    QList<QWidget *> shown;
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden()
            && (!qobject_cast<QAbstractScrollArea *>(child) || qobject_cast<QPlainTextEdit *>(child)))
            shown << child;
    }
    return shown;
}

// Lays out, top down, the controls the show will show, as the show does
// before the show steps run: each one's layout at the size its parent's
// layout has just given it, its pending move and resize sent.
void layOutAhead(QWidget *widget)
{
    sendPendingMoveAndResize(widget);
    for (QWidget *child : shownChildren(widget)) {
        if (QLayout *layout = child->layout())
            layout->activate();
        layOutAhead(child);
    }
}

// A layout that runs tells its parent's layout to run again (which the
// show would do while the user waits): the layouts are run again bottom up,
// each at the size it already has, so that every one is left laid out.
void settleLayouts(QWidget *widget)
{
    for (QWidget *child : shownChildren(widget))
        settleLayouts(child);
    if (QLayout *layout = widget->layout())
        layout->activate();
}

// The moves and resizes those runs left pending, sent top down.
void sendPendingBelow(QWidget *widget)
{
    sendPendingMoveAndResize(widget);
    for (QWidget *child : shownChildren(widget))
        sendPendingBelow(child);
}

Form *buildDetail()
{
    // A detail is open: the next one is prepared when it is freed.
    if (F_DigitacaoPedidoDetalhe)
        return nullptr;
    auto *form = new TF_DigitacaoPedidoDetalhe;
    // Polished and laid out at its designed size too, which the show would
    // do first thing (before its show steps run) while the user waits.
    form->ensurePolished();
    if (QLayout *layout = form->layout())
        layout->activate();
    layOutAhead(form);
    settleLayouts(form);
    sendPendingBelow(form);
    // The grids the show will show, at the sizes the layouts gave them (a
    // grid laid out by itself creates no window, its scroll bars neither).
    for (DataGrid *grid : form->findChildren<DataGrid *>())
        if (grid->isVisibleTo(form))
            grid->layOutAhead();
    buildAccessibility(form);
    // Its queries' texts planned for the connection, as their first
    // openings would plan them while the user waits.
    for (Query *query : form->findChildren<Query *>())
        query->planAhead();
    return form;
}

} // namespace

FormSpare &orderDetailSpare()
{
    static FormSpare spare(buildDetail, detailState);
    return spare;
}

TF_DigitacaoPedidoDetalhe *createOrderDetail(QObject *owner)
{
    return createForm<TF_DigitacaoPedidoDetalhe>(owner, F_DigitacaoPedidoDetalhe, orderDetailSpare());
}

void prepareOrderDetail()
{
    orderDetailSpare().prepare();
}
