#pragma once

// A seeded order shown in the real order detail, as the order list opens it:
// the detail registers itself as the current order detail, so every dialog it
// opens reads the detail's own header, items and checks.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/ModalSteps.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <exception>
#include <functional>

// How the detail takes the list's order: to change it, or as a new order.
enum class DetailRoad { Change, New };

// Shows the list's order in the detail, runs look while it shows, then
// leaves through "&Sair". A look that throws fails the test; a close the
// detail refuses fails the test and ends the detail's showing after a few
// seconds instead of waiting for ever.
inline void showInDetail(OrderListStandIn &list, DetailRoad road,
                         const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    auto *form = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, F_DigitacaoPedidoDetalhe);
    bool looked = false;
    bool closeRefused = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        try {
            look(*form);
            looked = true;
        } catch (const std::exception &e) {
            QTest::qFail(e.what(), __FILE__, __LINE__);
        }
        QTimer::singleShot(5000, form, [form, &closeRefused] {
            if (form->isVisible()) {
                closeRefused = true;
                form->QDialog::done(0);
            }
        });
        form->B_Sair->click();
    });
    if (road == DetailRoad::New)
        form->NovoRegistro(list.header());
    else
        form->AlteraRegistro(list.header());
    QTRY_VERIFY(!step);
    form->free();
    QVERIFY(!F_DigitacaoPedidoDetalhe);
    QVERIFY2(!closeRefused, "the order detail refused to close");
    QVERIFY(looked);
}

inline void showInDetail(OrderListStandIn &list, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    showInDetail(list, DetailRoad::Change, look);
}

// The seeded order, shown as the order list of origem (its "CA", "CO"...) shows it.
inline void showOrderInDetail(qint64 order, const QString &origem,
                              const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(order), qPrintable(list.error()));
    showInDetail(list, look);
}

// The seeded order, shown for a change.
inline void showOrderInDetail(qint64 order, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    showOrderInDetail(order, QStringLiteral("CA"), look);
}
