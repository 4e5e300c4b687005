// The order detail's control state and status label, by the order list's
// origin and the order's state: a consultation locks everything but leaving
// and the payment history; an open order is editable with its price table
// and payment condition free until it has items; a closed order locks all but
// the item grid, reopening and leaving; invoiced and cancelled orders cannot
// be closed or reopened. Shown through the record-edit base, the show steps
// decide the category, agent and client fields, the item buttons and the
// freight controls by the road and the order's state.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderRecord.h"
#include "orders/OrderSeams.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using OrderSetup = std::function<void(SeededOrder &)>;
Q_DECLARE_METATYPE(OrderSetup)

namespace {

// The order the list holds, with its items, on a form of its own, its header
// in edit as the detail keeps it.
void openOnForm(TF_DigitacaoPedidoDetalhe &form, OrderListStandIn &list, qint64 key)
{
    form.MainTable = &list.header();
    form.Q_Item_Pedido->paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(qint64(0));
    form.Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
    form.Q_Item_Pedido->open();
    list.header().edit();
}

} // namespace

class TestOrderControlState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlState_data();
    void controlState();
    void lockMovesTheFocusOnlyOutOfADisabledControl_data();
    void lockMovesTheFocusOnlyOutOfADisabledControl();
    void showState_data();
    void showState();
    void sefazSwitchThroughTheSeam_data();
    void sefazSwitchThroughTheSeam();
    void cleanup();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderControlState::initTestCase()
{
    m_fx = seededSession(QStringLiteral("ordercontrolstate_"));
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

    // The item grid stays usable in every state: a locked order's rows still scroll.
    QTest::newRow("consultation of an open order") << "CO" << open << "Incompleto" << "&Fechar" << false << false << false << true;
    QTest::newRow("consultation of a closed order") << "CO" << closed << "Aprovado" << "&Fechar" << false << false << false << true;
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
    openOnForm(form, list, key);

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

void TestOrderControlState::cleanup()
{
    // The freight switch and right some rows turn on.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_frete_pedido = 0; "
                                        "UPDATE kovra_rh.funcionario SET visualiza_frete_pedido = 0; "
                                        "UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = 0; "
                                        "UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = NULL")),
             QString());
}

// Closing an order locks the form; the grids and "&Sair" stay usable. The
// focus moves on only from a control the lock disables (as Qt moves it off a
// disabled control), so a grid or "&Sair" holding the focus gives it up as
// every locked button does, and a focus elsewhere stays where it was.
void TestOrderControlState::lockMovesTheFocusOnlyOutOfADisabledControl_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("stays");
    QTest::newRow("the item grid") << "cxGridItens" << false;
    QTest::newRow("the client field, read-only when locked") << "DBEdit4" << true;
    QTest::newRow("the observation memo") << "DBMemo5" << false;
    QTest::newRow("the exit, given the focus by code") << "B_Sair" << false;
}

void TestOrderControlState::lockMovesTheFocusOnlyOutOfADisabledControl()
{
    QFETCH(QString, focused);
    QFETCH(bool, stays);
    SeededOrder order(m_fx->test());
    order.fechado(1).weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(key > 0, qPrintable(order.error()));
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    TF_DigitacaoPedidoDetalhe form;
    openOnForm(form, list, key);
    auto *control = form.findChild<QWidget *>(focused);
    QVERIFY(control);
    control->setFocus();
    QCOMPARE(form.focusWidget(), control);

    form.atualizaSituacao();

    QCOMPARE(form.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
    QVERIFY(form.cxGridItens->isEnabled());
    QVERIFY(form.cxGridItens->viewport()->isEnabled());
    QVERIFY(form.B_Sair->isEnabled());
    if (stays) {
        QCOMPARE(form.focusWidget(), control);
    } else {
        QVERIFY(form.focusWidget() != control);
        QVERIFY(!control->isAncestorOf(form.focusWidget()));
    }
}

void TestOrderControlState::showState_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("sql"); // run before showing; %1 the order, %2 another order
    QTest::addColumn<bool>("category");     // category field and its button usable
    QTest::addColumn<bool>("partyFields");  // agent and client fields enabled
    QTest::addColumn<bool>("clientButton");
    QTest::addColumn<bool>("addItem");
    QTest::addColumn<bool>("deleteItem");
    QTest::addColumn<bool>("freight");      // "Cobrar Frete do Cliente" and the freight value shown

    const OrderSetup withItem = [](SeededOrder &o) { o.weightItem(QStringLiteral("100"), QStringLiteral("38.50")); };
    const OrderSetup closed = [](SeededOrder &o) { o.fechado(1).weightItem(QStringLiteral("100"), QStringLiteral("38.50")); };
    const OrderSetup invoiced = [](SeededOrder &o) {
        o.fechado(1).situacao('F').weightItem(QStringLiteral("100"), QStringLiteral("38.50")).invoice();
    };
    const QString child = QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_pedido_origem = %2 WHERE sequencial_pedido = %1");
    const QString freight = QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_frete_pedido = 1; "
                                           "UPDATE kovra_rh.funcionario SET visualiza_frete_pedido = 1");
    const QString freightNoRight = QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_frete_pedido = 1");

    QTest::newRow("new order") << "CA" << true << withItem << QString() << true << true << true << true << true << false;
    // A saved order keeps its agent and client fields; the lookup button
    // follows the rest of an editable order.
    QTest::newRow("open order") << "CA" << false << withItem << QString() << true << false << true << true << true << false;
    QTest::newRow("child order") << "CA" << false << withItem << child << false << false << false << false << false << false;
    QTest::newRow("closed order") << "CA" << false << closed << QString() << false << false << false << false << false << false;
    QTest::newRow("invoiced order") << "CA" << false << invoiced << QString() << false << false << false << false << false << false;
    QTest::newRow("consultation") << "CO" << false << withItem << QString() << false << false << false << false << false << false;
    QTest::newRow("freight with the user's right") << "CA" << false << withItem << freight << true << false << true << true << true << true;
    QTest::newRow("freight without the user's right")
        << "CA" << false << withItem << freightNoRight << true << false << true << true << true << false;
    // Seeing the freight changes nothing: a consultation shows it locked.
    QTest::newRow("consultation with the freight right")
        << "CO" << false << withItem << freight << false << false << false << false << false << true;
}

void TestOrderControlState::showState()
{
    QFETCH(QString, origem);
    QFETCH(bool, novo);
    QFETCH(OrderSetup, setup);
    QFETCH(QString, sql);
    QFETCH(bool, category);
    QFETCH(bool, partyFields);
    QFETCH(bool, clientButton);
    QFETCH(bool, addItem);
    QFETCH(bool, deleteItem);
    QFETCH(bool, freight);

    SeededOrder parent(m_fx->test());
    const qint64 parentKey = parent.write();
    QVERIFY2(parentKey > 0, qPrintable(parent.error()));
    qint64 key = 0;
    if (!novo) {
        SeededOrder order(m_fx->test());
        setup(order);
        key = order.write();
        QVERIFY2(key > 0, qPrintable(order.error()));
    }
    if (!sql.isEmpty())
        QCOMPARE(m_fx->admin(sql.arg(key).arg(parentKey)), QString());
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));

    QString seen;
    showInDetail(list, novo ? DetailRoad::New : DetailRoad::Change, [&](TF_DigitacaoPedidoDetalhe &shown) {
        TF_DigitacaoPedidoDetalhe *form = &shown;
        const auto usable = [](const DBEdit *edit) { return edit->isEnabled() && !edit->isReadOnly(); };
        const QList<bool> state{usable(form->DBEdit3) && form->B_Categoria->isEnabled(),
                                form->DBEdit1->isEnabled() && form->DBEdit4->isEnabled(),
                                form->B_Cliente->isEnabled(),
                                form->B_Adiciona->isEnabled(),
                                form->B_Exclui->isEnabled(),
                                !form->chkCobrarFrete->isHidden() && !form->lblValorFrete->isHidden()
                                    && !form->edtValorFrete->isHidden()};
        for (bool on : state)
            seen += on ? QLatin1Char('1') : QLatin1Char('0');
    });

    QString expected;
    for (bool on : {category, partyFields, clientButton, addItem, deleteItem, freight})
        expected += on ? QLatin1Char('1') : QLatin1Char('0');
    // category, agent and client fields, client button, add, delete, freight
    QCOMPARE(seen, expected);
}

// The category's SEFAZ switch as the order list asks it, through the order
// detail's seam: the company's switch first, then the category (null counts
// as checking; 0 asks the company's switch alone).
void TestOrderControlState::sefazSwitchThroughTheSeam_data()
{
    QTest::addColumn<int>("companySwitch");
    QTest::addColumn<QString>("categoryCheck"); // CONSULTA_SIT_CLIENTE_SEFAZ of category 1, an SQL literal
    QTest::addColumn<qint64>("category");
    QTest::addColumn<bool>("checks");

    QTest::newRow("company switch off") << 0 << "1" << qint64(1) << false;
    QTest::newRow("no category") << 1 << "0" << qint64(0) << true;
    QTest::newRow("category checks") << 1 << "1" << qint64(1) << true;
    QTest::newRow("category without a choice") << 1 << "NULL" << qint64(1) << true;
    QTest::newRow("category without the check") << 1 << "0" << qint64(1) << false;
    QTest::newRow("unknown category") << 1 << "1" << qint64(999) << false;
}

void TestOrderControlState::sefazSwitchThroughTheSeam()
{
    QFETCH(int, companySwitch);
    QFETCH(QString, categoryCheck);
    QFETCH(qint64, category);
    QFETCH(bool, checks);

    SeededOrder order(m_fx->test());
    const qint64 key = order.write();
    QVERIFY2(key > 0, qPrintable(order.error()));
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = %1; "
                                        "UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = %2 "
                                        "WHERE sequencial_categoria_pedido = 1")
                             .arg(companySwitch)
                             .arg(categoryCheck)),
             QString());
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    QVERIFY(!CurrentOrderDetail::find());
    {
        TF_DigitacaoPedidoDetalhe form;
        form.afterConstruction();
        form.MainTable = &list.header();
        QCOMPARE(CurrentOrderDetail::current().ativaConsultaSEFAZ(category), checks);
    }
    // Without an order detail the list's question raises instead of guessing.
    QVERIFY_THROWS_EXCEPTION(Error, CurrentOrderDetail::current().ativaConsultaSEFAZ(category));
}

QTEST_MAIN(TestOrderControlState)
#include "tst_ordercontrolstate.moc"
