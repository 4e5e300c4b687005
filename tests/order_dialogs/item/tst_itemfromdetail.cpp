// The item dialog as the order detail opens it: the detail's add button goes
// through the registry entry the plug-in installs, the dialog is typed through
// its edits, and the item is posted by the detail's own item events, which
// read the dialog through the items' seam while it is open.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderItemDialogSeam.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The order detail as the item dialog reads it, for a form that does not
// register itself: every answer comes from the form's own members.
class DetailAnswer : public OrderDetailSeam
{
public:
    explicit DetailAnswer(TF_DigitacaoPedidoDetalhe &form) : f(form) {}

    Query &header() override { return *f.MainTable; }
    Query &items() override { return *f.Q_Item_Pedido; }
    DataSource &itemSource() override { return *f.DSQ_Item_Pedido; }
    Query &client() override { return *f.Q_Cliente; }
    Query &priceTable() override { return *f.Q_TabelaPreco; }
    Query &priceRow() override { return *f.Q_PPL_TABELA_PRECO; }
    Query &discountCondition() override { return *f.Q_CondicaoDesconto; }
    Query &distribution() override { return *f.Q_ItemDistribuicaoRede; }
    Query &deliveries() override { return *f.Q_Entregas; }
    Query &storeColumns() override { return *f.Q_LocalizaColuna; }
    bool UltrapassouLimiteCredito(const Decimal &v, bool atualiza) override { return f.UltrapassouLimiteCredito(v, atualiza); }
    bool UltrapassouLimitePedido(const Decimal &v) override { return f.UltrapassouLimitePedido(v); }
    bool UltrapassouLimiteDia(const Decimal &v) override { return f.UltrapassouLimiteDia(v); }
    QString alimentaSqlTabelaPreco(const QString &tipo) override { return f.alimentaSqlTabelaPreco(tipo); }
    qint64 CodigoIndiceTabelaPreco() const override { return ::CodigoIndiceTabelaPreco; }
    int vExigeInfPedidoCompraXML() const override { return f.vExigeInfPedidoCompraXML; }
    int vExigeInfQtdeAuxiliar() const override { return f.vExigeInfQtdeAuxiliar; }
    bool vValidarCotaEstoqueComercial() const override { return f.vValidarCotaEstoqueComercial; }
    bool vProducaoSobEncomenda() const override { return f.vProducaoSobEncomenda; }
    void setOldSequencialProduto(qint64 p) override { f.old_sequencial_produto = p; }
    void setSequencialLinha(int l) override { f.sequencial_linha = l; }
    void setInseriu(bool i) override { f.inseriu = i; }
    bool alterarPedido() override { return f.alterarPedido(); }
    bool pnlNotaDevolucaoVisivel() const override { return f.pnlNotaDevolucao && !f.pnlNotaDevolucao->isHidden(); }

private:
    TF_DigitacaoPedidoDetalhe &f;
};

} // namespace

class TestItemFromDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void addAnItemThroughTheDialog();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestItemFromDetail::initTestCase()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("itemfromdetail_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M'; "
                                        "INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) "
                                        "VALUES (1, 501); "
                                        "UPDATE kovra_ven.produto SET tipo_unidade_expedicao = 'P' WHERE sequencial_produto = 1")),
             QString());
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
}

void TestItemFromDetail::cleanupTestCase()
{
    OrderDialogs::itemDialog().uninstall();
    m_fx.reset();
}

void TestItemFromDetail::addAnItemThroughTheDialog()
{
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1")); // the item takes the table's price
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));

    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    // The order list's header also carries the sales sector of the order's
    // region and the company's shipping-mode lock, which the dialog reads.
    QStringList header{QStringLiteral("SELECT H.*,"),
                       QStringLiteral("       (SELECT RV.SEQUENCIAL_SETOR_VENDA FROM KOVRA_FIN.REGIAO_VENDA RV"),
                       QStringLiteral("         WHERE RV.SEQUENCIAL_REGIAO_VENDA = H.SEQUENCIAL_REGIAO_VENDA) SEQUENCIAL_SETOR_VENDA,"),
                       QStringLiteral("       (SELECT PAR.BLOQUEIA_FORMA_EXPEDICAO FROM KOVRA_VEN.PARAMETROS PAR"),
                       QStringLiteral("         WHERE PAR.CODIGO_EMPRESA = H.CODIGO_EMPRESA) BLOQUEIA_FORMA_EXPEDICAO"),
                       QStringLiteral("  FROM (")};
    header << OrderListStandIn::headerStatement() << QStringLiteral(") H");
    list.header().sql().setLines(header);
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(new TF_DigitacaoPedidoDetalhe);
    form->MainTable = &list.header();
    form->bindItemHandlers();
    form->Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
    form->Q_Item_Pedido->open();
    DetailAnswer answer(*form);
    std::unique_ptr<CurrentOrderDetail::Registration> registration;
    if (!CurrentOrderDetail::find())
        registration = std::make_unique<CurrentOrderDetail::Registration>(answer);
    form->B_Adiciona->setEnabled(true);

    bool dialogAnswered = false;
    QString average;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
        // While the dialog is open the detail's item events reach it.
        OrderItemDialogSeam *seam = CurrentOrderItemDialog::find();
        dialogAnswered = seam && seam->isDialogVisible();
        d.setActiveControl(d.Codigo_Produto);
        QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
        d.setActiveControl(d.DBEdit2);
        QTest::keyClicks(d.DBEdit2, QStringLiteral("2"));
        d.setActiveControl(d.Codigo_Produto);
        average = seam ? seam->lbMediaCaption() : QString();
        d.B_Grava->click();
        // A refused save keeps the dialog open: leave it so the test ends.
        if (d.isVisible()) {
            d.B_Sair->click();
            if (d.isVisible())
                d.done(0);
        }
    });
    MessageScript script;
    form->B_AdicionaClick(form->B_Adiciona);
    QTRY_VERIFY(!step);
    QVERIFY(dialogAnswered);
    QVERIFY(!average.isEmpty());
    QVERIFY(!F_DigitacaoPedidoDetalheProduto);
    QVERIFY(!CurrentOrderItemDialog::find());
    for (const ShownMessage &m : script.shown())
        qWarning("message: %s", qPrintable(m.text));
    QCOMPARE(script.count(), 0);

    // The new item is stored with the product, the quantity and the table's
    // price (38.50), and the detail shows it with its total.
    const QString stored = m_fx->scalar(QStringLiteral(
        "SELECT string_agg(sequencial_produto || ' ' || trim_scale(quantidade) || ' ' || trim_scale(valor_unitario) "
        ", ', ' ORDER BY sequencial_item_pedido) FROM kovra_ven.item_pedido "
        "WHERE sequencial_pedido = %1").arg(key)).toString();
    QCOMPARE(stored, QStringLiteral("1 10 38.5, 1 2 38.5"));
    QCOMPARE(form->Q_Item_Pedido->recordCount(), 2);
    form->Q_Item_Pedido->last();
    QCOMPARE(form->Q_Item_Pedido->fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal(), Decimal(77));
    QVERIFY(form->inseriu);
}

QTEST_MAIN(TestItemFromDetail)
#include "tst_itemfromdetail.moc"
