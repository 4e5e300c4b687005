// The order detail's item actions through its widgets: the item buttons by
// the order's state after each scroll, and add and delete through the item
// dialog's registry entry, filled by a stand-in that types the item (add) or
// deletes it with the record-edit base's own delete (delete).

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderDialogs.h"
#include "orders/OrderItemDialogSeam.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/C_DetailGrid5.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

#include <memory>

namespace {

class StandInDialog : public OrderItemDialogSeam
{
public:
    QString lbMediaCaption() const override { return QStringLiteral("5"); }
    int MediaQuantidade() const override { return 5; }
    Decimal MediaPeso() const override { return Decimal(0); }
    Decimal xPeso() const override { return Decimal(20); }
    Decimal Quantidade() const override { return Decimal(0); }
    QString vUnidadeMedida() const override { return QStringLiteral("P"); }
    int vVisualizaCriterioFat() const override { return 0; }
    bool isDialogVisible() const override { return true; }
    bool hasStockRow() const override { return false; }
    Decimal DISPONIVEL_CAIXA() const override { return Decimal(0); }
    Decimal DISPONIVEL_PESO() const override { return Decimal(0); }
    void VerificaExpedicao() override {}
    bool ValidaPermissaoUsuario(const Decimal &) override { return true; }
    bool validaTabelaPrecoItem() override { return true; }
    void FocaEditAposMensagem() override {}
    void focusEdit(Edit) override {}
};

// The registry's item dialog: records each action; a new item is typed and
// saved (100 kg of Alcatra at 38.50); a delete runs the record-edit base's
// delete on the detail's items, answering Yes.
struct ItemDialogStandIn
{
    QStringList actions;
    TF_DigitacaoPedidoDetalhe *form = nullptr;

    void install()
    {
        OrderDialogs::itemDialog().install([this](Form &, OrderDialogs::ItemAction action) {
            StandInDialog dialog;
            CurrentOrderItemDialog::Registration registration(dialog);
            Query &items = *form->Q_Item_Pedido;
            switch (action) {
            case OrderDialogs::ItemAction::New:
                actions << QStringLiteral("new");
                items.append();
                items.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(QStringLiteral("1005"));
                items.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(1);
                items.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setAsString(QStringLiteral("P"));
                items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(100));
                items.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(*Decimal::fromString(u"38.50"));
                items.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(Decimal(3850));
                items.post();
                break;
            case OrderDialogs::ItemAction::Change:
                actions << QStringLiteral("change");
                break;
            case OrderDialogs::ItemAction::Delete: {
                actions << QStringLiteral("delete");
                TF_DetailGrid5 base;
                base.ExcluiRegistro(items, false, ModalResult::Yes);
                break;
            }
            }
        });
    }
    ~ItemDialogStandIn() { OrderDialogs::itemDialog().uninstall(); }
};

} // namespace

class TestOrderItemActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonsByState_data();
    void buttonsByState();
    void addAndDeleteThroughTheDialog();
    void noItemsNoDialog();

private:
    qint64 seed(const std::function<void(SeededOrder &)> &more = {});
    // The form over the list's order, its item handlers bound and its items open.
    TF_DigitacaoPedidoDetalhe *openForm(OrderListStandIn &list);

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderItemActions::initTestCase()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("orderitemactions_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Items are checked by an invoicing method other than "METODO_C", which
    // leaves the buttons as they are; the agent sells the products' line.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M'; "
                                        "INSERT INTO kovra_ven.linha_representante VALUES (501, 1)")),
             QString());
}

void TestOrderItemActions::cleanupTestCase()
{
    m_fx.reset();
}

qint64 TestOrderItemActions::seed(const std::function<void(SeededOrder &)> &more)
{
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    if (more)
        more(order);
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

TF_DigitacaoPedidoDetalhe *TestOrderItemActions::openForm(OrderListStandIn &list)
{
    auto *form = new TF_DigitacaoPedidoDetalhe;
    form->MainTable = &list.header();
    form->bindItemHandlers();
    form->Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setValue(list.header().fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    form->Q_Item_Pedido->open();
    return form;
}

void TestOrderItemActions::buttonsByState_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("setup");  // administrator SQL on the order (:ORDER) and its item
    QTest::addColumn<bool>("invoiced");
    QTest::addColumn<QString>("enabled"); // add, change, delete, cuts, grid as 1/0; unnamed ones stay off

    QTest::newRow("open order") << "CA" << QString() << false << "11111";
    QTest::newRow("closed order") << "CA" << "UPDATE kovra_ven.pedido SET fechado = 1 WHERE sequencial_pedido = :ORDER"
                                  << false << "01000";
    QTest::newRow("child order") << "CA"
                                 << "UPDATE kovra_ven.pedido SET sequencial_pedido_origem = 1 WHERE sequencial_pedido = :ORDER"
                                 << false << "01000";
    QTest::newRow("item with lots") << "CA"
                                    << "INSERT INTO kovra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) "
                                       "SELECT 1, sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = :ORDER"
                                    << false << "01001";
    QTest::newRow("invoiced order") << "CA" << QString() << true << "00000";
    QTest::newRow("re-invoicing origin") << "BO" << QString() << false << "01101";
}

void TestOrderItemActions::buttonsByState()
{
    QFETCH(QString, origem);
    QFETCH(QString, setup);
    QFETCH(bool, invoiced);
    QFETCH(QString, enabled);
    const qint64 key = invoiced ? seed([](SeededOrder &o) { o.invoice(); }) : seed();
    QVERIFY(key > 0);
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(QString(setup).replace(QLatin1String(":ORDER"), QString::number(key))), QString());
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    // Every button starts off, so each one the rules leave alone shows as off.
    for (SpeedButton *b : {form->B_Adiciona, form->B_Altera, form->B_Exclui, form->btnListaCortesProdutos,
                           form->btnCortarProdutoPedido})
        b->setEnabled(false);
    form->Q_Item_Pedido->first();
    form->Q_Item_PedidoAfterScroll(*form->Q_Item_Pedido);
    const QString shown = QStringList{QString::number(form->B_Adiciona->isEnabled()),
                                      QString::number(form->B_Altera->isEnabled()),
                                      QString::number(form->B_Exclui->isEnabled()),
                                      QString::number(form->btnListaCortesProdutos->isEnabled()
                                                      && form->btnCortarProdutoPedido->isEnabled()),
                                      QString::number(form->cxGridItens->isEnabled())}
                              .join(QString());
    QCOMPARE(shown, enabled);
}

void TestOrderItemActions::addAndDeleteThroughTheDialog()
{
    const qint64 key = seed();
    QVERIFY(key > 0);
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    ItemDialogStandIn dialog;
    dialog.form = form.get();
    dialog.install();
    form->B_Adiciona->setEnabled(true);
    form->B_Exclui->setEnabled(true);
    MessageScript script;

    form->B_AdicionaClick(form->B_Adiciona);
    QCOMPARE(dialog.actions, QStringList{QStringLiteral("new")});
    const QString items = QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key);
    QCOMPARE(m_fx->scalar(items).toInt(), 2);
    QCOMPARE(form->Q_Item_Pedido->recordCount(), 2);
    // With items the order's client and agent are fixed.
    QVERIFY(!form->DBEdit4->isEnabled());
    QVERIFY(!form->B_Cliente->isEnabled());
    QVERIFY(!form->b_representante->isEnabled());

    form->Q_Item_Pedido->last();
    form->B_ExcluiClick(form->B_Exclui);
    QCOMPARE(dialog.actions, (QStringList{QStringLiteral("new"), QStringLiteral("delete")}));
    QCOMPARE(m_fx->scalar(items).toInt(), 1);
    QCOMPARE(form->Q_Item_Pedido->recordCount(), 1);
    QCOMPARE(script.count(), 0);
}

void TestOrderItemActions::noItemsNoDialog()
{
    SeededOrder empty(m_fx->test());
    const qint64 key = empty.write();
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    ItemDialogStandIn dialog;
    dialog.form = form.get();
    dialog.install();
    form->B_Altera->setEnabled(true);
    form->B_Exclui->setEnabled(true);
    form->B_AlteraClick(form->B_Altera);
    form->B_ExcluiClick(form->B_Exclui);
    QVERIFY(dialog.actions.isEmpty());
}

QTEST_MAIN(TestOrderItemActions)
#include "tst_orderitemactions.moc"
