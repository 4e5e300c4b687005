#pragma once

// A seeded order shown in the real order detail, as the order list opens it
// for a change: the detail registers itself as the current order detail, so
// every dialog it opens reads the detail's own header, items and checks.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/ModalSteps.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <exception>
#include <functional>

// Shows order in the detail, runs look while it shows, then leaves through
// "&Sair". A close the detail refuses fails the test and ends the detail's
// showing after a few seconds instead of waiting for ever.
inline void showOrderInDetail(qint64 order, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look,
                              const QString &origem = QStringLiteral("CA"))
{
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(order), qPrintable(list.error()));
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
    form->AlteraRegistro(list.header());
    QTRY_VERIFY(!step);
    form->free();
    QVERIFY(!F_DigitacaoPedidoDetalhe);
    QVERIFY2(!closeRefused, "the order detail refused to close");
    QVERIFY(looked);
}
