#include "OrderDetailSpare.h"

#include "U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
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

// Qt builds an accessibility interface for every widget it shows, whether or
// not a client listens; the spare's are built ahead.
void buildAccessibility(QWidget *widget)
{
    QAccessible::queryAccessibleInterface(widget);
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden())
            buildAccessibility(child);
    }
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
    buildAccessibility(form);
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
