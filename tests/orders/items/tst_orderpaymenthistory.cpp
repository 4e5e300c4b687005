// The order detail's payment-history button opens the real card-transaction
// history for the order shown, owned by the detail, and leaves its global
// clear afterwards; without the history installed it says so and opens nothing.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_HistoricoTransacaoPagamento.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

#include <memory>

// Both tests share one seeded session, opened in initTestCase, and each seeds its own orders in
// it. The installed dialogs are global state: the second test removes the history and must put it
// back, so that the tests can run in any order.
class TestOrderPaymentHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theButtonListsTheOrdersTransactions();
    void withoutTheHistoryInstalledNothingOpens();

private:
    qint64 seed();
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderPaymentHistory::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderpaymenthistory_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    registerOrderSideDialogs();
}

void TestOrderPaymentHistory::cleanupTestCase()
{
    // The dialogs are unregistered while the session still exists, and the session goes last.
    unregisterOrderSideDialogs();
    m_fx.reset();
}

// One item of 10 at 38.50, which makes the 385 used in the inserted events. A failed write is only
// warned about here, so callers have to check the key or what they open with it.
qint64 TestOrderPaymentHistory::seed()
{
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

// Two events of the order and one of another order: the history shows the
// order's two, oldest first, in a window the detail owns.
void TestOrderPaymentHistory::theButtonListsTheOrdersTransactions()
{
    const qint64 key = seed();
    const qint64 other = seed();
    QVERIFY(key > 0 && other > 0);
    // The ids run against the dates: 901 is the later event and 902 the earlier, so sorting by id
    // would give the wrong order. Event 903 is the oldest but belongs to the other order, and
    // would come first if the filter failed. An empty string from admin means success.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.historico_transacao_cartao "
                                        "(id_historico_transacao_cartao, sequencial_pedido, operacao, data, valor, status) VALUES "
                                        "(901, %1, 'V', '2025-07-02 10:00', 385, 2), "
                                        "(902, %1, 'A', '2025-07-01 09:00', 385, 1), "
                                        "(903, %2, 'A', '2025-07-01 08:00', 5, 1)")
                             .arg(key)
                             .arg(other)),
             QString());
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = std::make_unique<TF_DigitacaoPedidoDetalhe>();
    form->MainTable = &list.header();
    form->bindOrderList();

    QStringList operations;
    QObject *owner = nullptr;
    // Set up before the click that opens the window. Owner and texts are copied out here because
    // the global is expected to be null once the window has closed.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_HistoricoTransacaoPagamento"), [&](QWidget *window) {
        owner = F_HistoricoTransacaoPagamento ? F_HistoricoTransacaoPagamento->owner() : nullptr;
        DataGrid &grid = *F_HistoricoTransacaoPagamento->cxGrid1;
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int c = 0; c < grid.columnCount(); ++c)
                if (grid.columnFieldName(c) == QLatin1String("OPERACAO"))
                    operations << grid.displayText(row, c);
        window->close();
    });
    QVERIFY(form->btnSituacaoPagamento->isEnabled());
    form->btnSituacaoPagamento->click();
    // The QPointer turns null when the timer is destroyed, so this waits for the step to be over
    // before its results are read.
    QTRY_VERIFY(!step);
    // The grid shows descriptions, not codes: 'A' of 1 July comes first as the pre-authorisation,
    // then 'V' of 2 July as the capture.
    QCOMPARE(operations, (QStringList{QStringLiteral("Pré-Autorização Crédito"), QStringLiteral("Captura de Valor")}));
    QCOMPARE(owner, static_cast<QObject *>(form.get()));
    QCOMPARE(F_HistoricoTransacaoPagamento, nullptr);
}

void TestOrderPaymentHistory::withoutTheHistoryInstalledNothingOpens()
{
    OrderDialogs::paymentHistory().uninstall();
    // Runs on every way out, including the return inside QFAIL or a failed check.
    const auto reinstall = qScopeGuard([] { registerOrderSideDialogs(); });
    OrderListStandIn list;
    QVERIFY2(list.open(seed()), qPrintable(list.error()));
    TF_DigitacaoPedidoDetalhe form;
    form.MainTable = &list.header();
    form.bindOrderList();
    try {
        // The handler is called directly, not through click(), so that the exception reaches this
        // catch without crossing Qt's signal delivery.
        form.btnSituacaoPagamentoClick(form.btnSituacaoPagamento);
        QFAIL("the history opened without being installed");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("O histórico de transações de pagamento não está disponível."));
    }
    QCOMPARE(F_HistoricoTransacaoPagamento, nullptr);
}

QTEST_MAIN(TestOrderPaymentHistory)
#include "tst_orderpaymenthistory.moc"
