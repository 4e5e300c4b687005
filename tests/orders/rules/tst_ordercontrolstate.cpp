// The order detail's control state and status label, by the order list's
// origin and the order's state: a consultation locks everything but leaving
// and the payment history; an open order is editable with its price table
// and payment condition free until it has items; a closed order locks all but
// the item grid, reopening and leaving; invoiced and cancelled orders cannot
// be closed or reopened.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderRecord.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

#include <functional>
#include <memory>

using OrderSetup = std::function<void(SeededOrder &)>;
Q_DECLARE_METATYPE(OrderSetup)

class TestOrderControlState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlState_data();
    void controlState();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderControlState::initTestCase()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("ordercontrolstate_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderControlState::cleanupTestCase()
{
    m_fx.reset();
}

void TestOrderControlState::controlState_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("headerEditable"); // the client field
    QTest::addColumn<bool>("tableFree");      // price table and payment condition
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<bool>("itemGrid");

    const OrderSetup open = [](SeededOrder &) {};
    const OrderSetup withItem = [](SeededOrder &o) { o.weightItem(QStringLiteral("100"), QStringLiteral("38.50")); };
    const OrderSetup closed = [](SeededOrder &o) { o.fechado(1).weightItem(QStringLiteral("100"), QStringLiteral("38.50")); };
    const OrderSetup invoiced = [](SeededOrder &o) {
        o.fechado(1).situacao('F').weightItem(QStringLiteral("100"), QStringLiteral("38.50")).invoice();
    };
    const OrderSetup cancelled = [](SeededOrder &o) { o.situacao('C').weightItem(QStringLiteral("100"), QStringLiteral("38.50")); };

    QTest::newRow("consultation of an open order") << "CO" << open << "Incompleto" << "&Fechar" << false << false << false << false;
    QTest::newRow("consultation of a closed order") << "CO" << closed << "Aprovado" << "&Fechar" << false << false << false << false;
    QTest::newRow("open order without items") << "CA" << open << "Incompleto" << "&Fechar" << true << true << true << true;
    QTest::newRow("open order with items") << "CA" << withItem << "Incompleto" << "&Fechar" << true << false << true << true;
    QTest::newRow("closed order") << "CA" << closed << "Aprovado" << "&Reabrir" << false << false << true << true;
    QTest::newRow("invoiced order") << "CA" << invoiced << "Faturado" << "&Reabrir" << false << false << false << true;
    // An open cancelled order is not editable, but only closing locks its fields: they stay as they were.
    QTest::newRow("cancelled order") << "CA" << cancelled << "Cancelado" << "&Fechar" << true << true << false << true;
}

void TestOrderControlState::controlState()
{
    QFETCH(QString, origem);
    QFETCH(OrderSetup, setup);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    QFETCH(bool, headerEditable);
    QFETCH(bool, tableFree);
    QFETCH(bool, closeButton);
    QFETCH(bool, itemGrid);

    SeededOrder order(m_fx->test());
    setup(order);
    const qint64 key = order.write();
    QVERIFY2(key > 0, qPrintable(order.error()));
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    TF_DigitacaoPedidoDetalhe form;
    form.MainTable = &list.header();
    form.Q_Item_Pedido->paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(qint64(0));
    form.Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
    form.Q_Item_Pedido->open();
    list.header().edit();

    form.atualizaSituacao();

    QCOMPARE(list.header().fieldByName(QStringLiteral("SITUACAO_PED")).asString(), status);
    QCOMPARE(form.txtSituacaoPedido->palette().color(QPalette::Window), *orderDetailStatusColor(status));
    QCOMPARE(form.B_FecharPedido->text(), caption);
    QCOMPARE(!form.DBEdit4->isReadOnly() && form.DBEdit4->isEnabled(), headerEditable);
    QCOMPARE(form.DBEdit5->isEnabled() && !form.DBEdit5->isReadOnly(), tableFree);
    QCOMPARE(form.DBEdit6->isEnabled() && !form.DBEdit6->isReadOnly(), tableFree);
    QCOMPARE(form.B_FecharPedido->isEnabled(), closeButton);
    QCOMPARE(form.cxGridItens->isEnabled(), itemGrid);
    // Leaving and the payment history stay usable in every state.
    QVERIFY(form.B_Sair->isEnabled());
    QVERIFY(form.btnSituacaoPagamento->isEnabled());
}

QTEST_MAIN(TestOrderControlState)
#include "tst_ordercontrolstate.moc"
