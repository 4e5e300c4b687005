// Closing and reopening an order on the order detail, against the stand-in
// database: the agent's minimum order value on saving, closing and leaving;
// the close validated by the database (its refusal commits nothing); the
// production state and the mix quantity of a closed order; each refusal to
// reopen; an order the database already holds closed; and the card payment
// link created before a card order is closed.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderRulesCheckout.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using OrderSetup = std::function<void(SeededOrder &)>;
// Qt Test carries data columns through the metatype system. This declaration lets a std::function
// be a column type, so a row of closeQuestionOnSave_data can hold the code that seeds its own
// order.
Q_DECLARE_METATYPE(OrderSetup)

namespace {

// The detail over one order of the list stand-in, not shown, the header in edit.
struct Detail
{
    // Builds by hand the part of the form's state that the click handlers need, without showing
    // the form. A failed open is only kept in opened, because a check made here could not end the
    // calling test; callers test opened right after construction.
    explicit Detail(qint64 key, const QString &origem = QStringLiteral("CA"))
    {
        list.origemValue = origem;
        opened = list.open(key);
        // The form works on the list's own header dataset, not on a copy. A field set through
        // d.list.header() is therefore what the form saves, and a change the form makes can be
        // read back from the list.
        form.MainTable = &list.header();
        form.Q_Item_Pedido->paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(qint64(0));
        form.Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
        form.Q_Item_Pedido->open();
        // Starts true so that a test finding it false knows the handler cleared it, as the refused
        // rows of minimumValueOnSave do.
        form.permiteFechar = true;
        // As the show leaves them on the entry road: the remittance tab and
        // the re-invoicing panel hidden.
        form.PageControl1->setTabVisible(form.PageControl1->indexOf(form.tabRemessaContaOrdem), false);
        form.gbAdicionaItensBO->hide();
        list.header().edit();
    }
    // Runs action; "abort", the error text, or empty when it ended normally.
    static QString outcome(const std::function<void()> &action)
    {
        // Turns the ways a handler can end into one comparable string. The Abort handler stands
        // first so that an Abort gives the fixed word "abort", not a message text, whatever its
        // relation to Error. Other exception types pass through to the caller.
        try {
            action();
        } catch (const Abort &) {
            return QStringLiteral("abort");
        } catch (const Error &e) {
            return e.message();
        }
        return QString();
    }

    // Declared before form on purpose: members are destroyed in reverse order, so the header that
    // form.MainTable points to outlives the form.
    OrderListStandIn list;
    bool opened = false;
    TF_DigitacaoPedidoDetalhe form;
};

} // namespace

// One database session serves the whole class, while each test seeds its own order and then drives
// the real click or close handlers through Detail. Results are mostly read back with column() and
// items(). Settings outside the order, such as the right to reopen or the card integration,
// outlast a data row, so a test that changes them sets them back at its end.
class TestOrderClosing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void minimumValueOnSave_data();
    void minimumValueOnSave();
    void minimumValueOnLeaving_data();
    void minimumValueOnLeaving();
    void closeOrder_data();
    void closeOrder();
    void databaseRefusesTheClose();
    void mixQuantityRounding_data();
    void mixQuantityRounding();
    void alreadyClosedInTheDatabase();
    void reopenRefusals_data();
    void reopenRefusals();
    void reopen();
    void cardLink_data();
    void cardLink();
    void purchaseOrderNumber_data();
    void purchaseOrderNumber();
    void closeQuestionOnSave_data();
    void closeQuestionOnSave();
    void consultationLeavesWritingNothing();

private:
    qint64 seed(const OrderSetup &setup);
    // Reads the order row by SQL instead of through the form's dataset, so a comparison shows what
    // reached the table and not what the screen holds. The name is pasted into the statement, so
    // it has to be a plain column name. A null column gives a null QVariant, whose toInt() is 0.
    QVariant column(qint64 key, const QString &name) const
    {
        return m_fx->scalar(QStringLiteral("SELECT %1 FROM kovra_ven.pedido WHERE sequencial_pedido = %2").arg(name).arg(key));
    }
    int items(qint64 key) const
    {
        return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key)).toInt();
    }

    std::unique_ptr<HostSessionFixture> m_fx;
    // Order ids passed to the checkout callback, in call order. cleanup() empties it, so a row
    // counts its own calls only.
    QStringList m_linkCalls;
};

void TestOrderClosing::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderclosing_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // admin() gives back an error text, empty on success, hence the comparison with QString(). The
    // right to reopen is granted to all employees here because reopen() needs it; reopenRefusals()
    // takes it away for one row and grants it again.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_reabrir_pedido = 1")), QString());
}

void TestOrderClosing::cleanupTestCase()
{
    m_fx.reset();
}

// Qt runs this after each data row, including a failed one. The uninstall matters because the
// callback in cardLink() captures that function's locals by reference, and they are gone once the
// test function returns.
void TestOrderClosing::cleanup()
{
    OrderCheckout::uninstall();
    m_linkCalls.clear();
}

// Applies the row's setup, writes the order and returns its key. A write error is only logged,
// since the QVERIFY macros return without a value and do not fit a function that returns one. When
// a test fails to open its order, look for this warning first.
qint64 TestOrderClosing::seed(const OrderSetup &setup)
{
    SeededOrder order(m_fx->test());
    setup(order);
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

void TestOrderClosing::minimumValueOnSave_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("expeditedWithoutQuantity");
    QTest::addColumn<bool>("refused");

    // The agent's minimum by bank slip is 100.00; the order is 1 kg.
    QTest::newRow("equal to the minimum") << "100.00" << false << false;
    // The total is 1 x 99.99 = 99.99, below 100.00, so the close is refused. With the row above,
    // where 1 x 100.00 equals the minimum and passes, it pins the comparison as strictly "less
    // than".
    QTest::newRow("one cent below") << "99.99" << false << true;
    // Same total of 99.99 as the refused row; only the item's EXPEDIDO = 1 with
    // QUANTIDADE_EXPEDIDO = 0 differs, so that pair alone is what lifts the minimum.
    QTest::newRow("below, an item expedited without quantity") << "99.99" << true << false;
}

// Closing runs the minimum check first: below it the order stays open and
// unsaved; at or above it the order is saved and closed.
void TestOrderClosing::minimumValueOnSave()
{
    QFETCH(QString, price);
    QFETCH(bool, expeditedWithoutQuantity);
    QFETCH(bool, refused);

    const qint64 key = seed([&](SeededOrder &o) {
        o.weightItem(QStringLiteral("1"), price);
        if (expeditedWithoutQuantity)
            o.itemColumn(QStringLiteral("EXPEDIDO"), QStringLiteral("1"))
                .itemColumn(QStringLiteral("QUANTIDADE_EXPEDIDO"), QStringLiteral("0"));
    });
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    // A marker for the save: the table keeps the seeded "S/N" if nothing was written and holds
    // "OC-77" once the header was saved.
    d.list.header().fieldByName(QStringLiteral("PEDIDO_CLIENTE")).setValue(QStringLiteral("OC-77"));
    MessageScript script;
    const QString result = Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); });
    if (refused) {
        QCOMPARE(result, QStringLiteral("abort"));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("O Valor do pedido está abaixo do valor mínimo ( 100,00 ) para a Espécie Pagamento ( 1 )!"));
        QCOMPARE(script.last().buttons, MessageButtons::Ok);
        // After a refusal both flags must be down: permiteFechar, which Detail set to true, and
        // FechandoPedido, which would otherwise still say that a close is under way.
        QVERIFY(!d.form.permiteFechar);
        QVERIFY(!d.form.FechandoPedido);
        QCOMPARE(column(key, QStringLiteral("pedido_cliente")).toString(), QStringLiteral("S/N"));
        QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 0);
    } else {
        QCOMPARE(result, QString());
        QVERIFY2(script.count() == 0, qPrintable(script.last().text));
        QCOMPARE(column(key, QStringLiteral("pedido_cliente")).toString(), QStringLiteral("OC-77"));
        QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 1);
    }
}

void TestOrderClosing::minimumValueOnLeaving_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("canClose");
    QTest::addColumn<int>("itemsLeft");

    // The order is 1 x 50.00, below the minimum of 100.00, so all three rows are asked. Ok keeps
    // the user on the form; Cancel leaves, which deletes the items on the "CA" road but not on the
    // "CO" road.
    QTest::newRow("go on typing") << "CA" << int(ModalResult::Ok) << false << 1;
    QTest::newRow("leave: the items go") << "CA" << int(ModalResult::Cancel) << true << 0;
    QTest::newRow("leave a consultation: nothing is deleted") << "CO" << int(ModalResult::Cancel) << true << 1;
}

void TestOrderClosing::minimumValueOnLeaving()
{
    QFETCH(QString, origem);
    QFETCH(int, answer);
    QFETCH(bool, canClose);
    QFETCH(int, itemsLeft);

    const qint64 key = seed([](SeededOrder &o) { o.weightItem(QStringLiteral("1"), QStringLiteral("50.00")); });
    Detail d(key, origem);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    MessageScript script;
    // The answer is queued before the handler runs, because the question is put and answered
    // inside the call.
    script.answer(answer);
    bool close = true;
    const QString result = Detail::outcome([&] { d.form.FormCloseQuery(nullptr, close); });
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().buttons, MessageButtons::OkCancel);
    QVERIFY(script.last().text.endsWith(QStringLiteral("\rDeseja continuar digitando o pedido?")));
    // On Ok the close query ends by Abort, so close carries no verdict and only the outcome is
    // compared. On Cancel it returns, and close has to agree with canClose. permiteFechar is
    // checked for both answers.
    if (answer == ModalResult::Ok)
        QCOMPARE(result, QStringLiteral("abort"));
    else
        QCOMPARE(close, canClose);
    QCOMPARE(d.form.permiteFechar, canClose);
    QCOMPARE(items(key), itemsLeft);
    // Leaving saves nothing.
    QCOMPARE(d.list.header().updatesPending(), false);
}

void TestOrderClosing::closeOrder_data()
{
    QTest::addColumn<bool>("madeToOrder");
    QTest::addColumn<QString>("producao");
    QTest::newRow("stock") << false << "ES";
    QTest::newRow("made to order") << true << "PL";
}

void TestOrderClosing::closeOrder()
{
    QFETCH(bool, madeToOrder);
    QFETCH(QString, producao);

    const qint64 key = seed([&](SeededOrder &o) {
        // 10 x 38.50 = 385.00, well above the minimum of 100.00, so the minimum value check does
        // not interfere with what is tested here. Other tests use the same item for the same
        // effect.
        o.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
        if (madeToOrder)
            o.itemColumn(QStringLiteral("PRODUTO_ENCOMENDA"), QStringLiteral("1"));
    });
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    // Set in both rows, so the item's PRODUTO_ENCOMENDA decides between "PL" and "ES"; the form's
    // switch alone does not give "PL".
    d.form.vProducaoSobEncomenda = true;
    MessageScript script;
    QCOMPARE(Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); }), QString());
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 1);
    QCOMPARE(column(key, QStringLiteral("revalidar_pedido")).toInt(), 0);
    QCOMPARE(column(key, QStringLiteral("situacao_producao")).toString(), producao);
    QCOMPARE(d.form.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
    // The header in memory must follow the table, or the form would go on treating the order as
    // open.
    QCOMPARE(d.list.header().fieldByName(QStringLiteral("FECHADO")).asInteger(), 1);
    QVERIFY(!d.form.exibeMensagem);
}

void TestOrderClosing::databaseRefusesTheClose()
{
    const qint64 key = seed([](SeededOrder &o) { o.weightItem(QStringLiteral("10"), QStringLiteral("38.50")); });
    // Puts a refusal for this order's key in place before the close, so the error comes out of the
    // database during the click and not from a check in the form.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.validacao_pedido_recusa VALUES (%1, 'Cliente com cadastro incompleto.')")
                             .arg(key)),
             QString());
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    MessageScript script;
    const QString result = Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); });
    // Only a part of the text is compared, which leaves room for whatever the database layer puts
    // around the raised message.
    QVERIFY2(result.contains(QStringLiteral("ORA-20001: Cliente com cadastro incompleto.")), qPrintable(result));
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 0);
    QVERIFY(column(key, QStringLiteral("situacao_producao")).isNull());
    QCOMPARE(d.form.B_FecharPedido->text(), QStringLiteral("&Fechar"));
}

void TestOrderClosing::mixQuantityRounding_data()
{
    QTest::addColumn<QString>("trays");
    QTest::addColumn<int>("rounded");
    // A tray counts half a unit of the mix; halves go to the even neighbour.
    QTest::newRow("2.5 becomes 2") << "5" << 2;
    // 7 trays x 0.5 = 3.5, rounded to 4, while 5 trays x 0.5 = 2.5 is rounded to 2. Both rows are
    // needed: rounding halves up would give 3 and 4, cutting off would give 2 and 3, and only
    // half-to-even gives 2 and 4.
    QTest::newRow("3.5 becomes 4") << "7" << 4;
}

void TestOrderClosing::mixQuantityRounding()
{
    QFETCH(QString, trays);
    QFETCH(int, rounded);
    const qint64 key = seed([&](SeededOrder &o) {
        // The planned quantity starts at 1, which neither row expects, so a 2 or a 4 can only come
        // from the close.
        o.priceTable(SeedKeys::MixTable).column(QStringLiteral("QUANTIDADE_PREVISTA"), QStringLiteral("1"));
        o.unitItem(trays, QStringLiteral("100.00"));
    });
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    // A precondition, not a result: the list has to report the mix quantity as shown, otherwise
    // the rounding below would not be what is being tested.
    QVERIFY(d.list.vExibirQtdeNegociadaMixProduto());
    MessageScript script;
    QCOMPARE(Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); }), QString());
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 1);
    QCOMPARE(d.list.header().fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asInteger(), rounded);
}

void TestOrderClosing::alreadyClosedInTheDatabase()
{
    // The screen's copy says open; the database says closed.
    const qint64 key = seed([](SeededOrder &o) {
        o.species(SeedKeys::CardSpecies).weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    });
    // The integration is switched on for the card species so that an ordinary close would ask for
    // a payment link. Without it, the empty m_linkCalls below would prove nothing.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.especie_cobranca SET tipo_integracao_api = 1 WHERE id_especie_cobranca = 2")),
             QString());
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    // Has to come after Detail has opened the order: the header was read as open, and the table
    // changes behind it.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET fechado = 1 WHERE sequencial_pedido = %1").arg(key)), QString());
    OrderCheckout::install(
        [this](const QString &id, QString &) {
            m_linkCalls << id;
            return QStringLiteral("OK");
        },
        {});
    MessageScript script;
    QCOMPARE(Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); }), QString());
    QCOMPARE(script.count(), 0);
    QVERIFY(m_linkCalls.isEmpty());
    QCOMPARE(d.form.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
    // Null is tested explicitly, because toInt() would read it as 0, the value closeOrder()
    // expects after a real close. A null shows that the closing steps did not run again and only
    // the screen caught up.
    QCOMPARE(column(key, QStringLiteral("revalidar_pedido")).isNull(), true);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.especie_cobranca SET tipo_integracao_api = 0")), QString());
}

void TestOrderClosing::reopenRefusals_data()
{
    QTest::addColumn<QString>("admin");  // %1: the order's key
    QTest::addColumn<QString>("message");

    // Written by the test itself: a child order of this one on a loading list.
    QTest::newRow("child order on a loading list")
        << QString()
        << QStringLiteral("Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"%2\" está adicionado ao romaneio %1. "
                          "Remova o pedido filho da carga para que seja possível reabrir o pedido principal.");
    // This statement has no %1, so the test sends it as it stands.
    QTest::newRow("user without the right")
        << QStringLiteral("UPDATE kovra_rh.funcionario SET permite_reabrir_pedido = 0")
        << QStringLiteral("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!");
    QTest::newRow("card order with its link")
        << QStringLiteral("UPDATE kovra_ven.pedido SET id_especie_cobranca = 2, cartao_situacao = 'P' WHERE sequencial_pedido = %1")
        << QStringLiteral("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
                          "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!");
    QTest::newRow("generated by a transfer")
        << QStringLiteral("INSERT INTO kovra_pcp.ordem_transferencia VALUES (1, %1)")
        << QStringLiteral("Operação não permitida! O Pedido %1 é proveniente de uma transferência e não pode ser alterado nesta tela.");
    // The order's key doubles as the number of the loading list, so one argument fills both
    // statements. The row differs from an ordinary loading list by its filled numero_lacre.
    QTest::newRow("sealed loading list")
        << QStringLiteral("INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, numero_lacre) "
                          "VALUES (%1, 1, DATE '2025-07-02', 'ABC1D23', 'L-9');"
                          "UPDATE kovra_ven.pedido SET sequencial_romaneio = %1 WHERE sequencial_pedido = %1")
        << QStringLiteral("Operação não permitida! O Pedido %1 já teve seu romaneio encerrado ao receber o lacre.");
}

void TestOrderClosing::reopenRefusals()
{
    QFETCH(QString, admin);
    QFETCH(QString, message);

    const qint64 key = seed([](SeededOrder &o) { o.fechado(1).weightItem(QStringLiteral("10"), QStringLiteral("38.50")); });
    qint64 child = 0;
    // An empty admin text marks the child order row. Its SQL needs the key of a second order,
    // which exists only once the test has seeded it, so it cannot be written in the data table.
    if (admin.isEmpty()) {
        child = seed([key](SeededOrder &o) {
            o.fechado(1).column(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"), QString::number(key));
        });
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data) "
                                            "VALUES (%1, 1, DATE '2025-07-02'); UPDATE kovra_ven.pedido SET sequencial_romaneio = %1 "
                                            "WHERE sequencial_pedido = %2")
                                 .arg(key)
                                 .arg(child)),
                 QString());
        // QString::arg replaces the lowest-numbered marker first, wherever it stands in the text.
        // With key 10 and child 11, %1 becomes loading list 10 and %2 becomes child order 11,
        // although %2 comes first in the sentence.
        message = message.arg(key).arg(child);
    } else {
        // arg() on a text without a marker leaves it unchanged but logs a warning, so it is called
        // only where %1 occurs.
        QCOMPARE(m_fx->admin(admin.contains(QLatin1String("%1")) ? admin.arg(key) : admin), QString());
        if (message.contains(QLatin1String("%1")))
            message = message.arg(key);
    }
    // Opened after the SQL above, so that the header the form works on already holds the changed
    // species, card state or loading list.
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    // Closing and reopening share one button and one click handler. Detail does not run the step
    // that sets the caption from the order's state, so the test gives the button the caption of a
    // closed order itself.
    d.form.B_FecharPedido->setText(QStringLiteral("&Reabrir"));
    MessageScript script;
    QCOMPARE(Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); }), QStringLiteral("abort"));
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, message);
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 1);
    QCOMPARE(d.form.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_reabrir_pedido = 1")), QString());
}

void TestOrderClosing::reopen()
{
    const qint64 key = seed([](SeededOrder &o) {
        // column() takes an SQL literal, hence the inner quotes around the text. Starting from a
        // filled production state makes the null check below meaningful.
        o.fechado(1).column(QStringLiteral("SITUACAO_PRODUCAO"), QStringLiteral("'ES'"));
        o.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    });
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    d.form.B_FecharPedido->setText(QStringLiteral("&Reabrir"));
    MessageScript script;
    QCOMPARE(Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); }), QString());
    QCOMPARE(script.count(), 0);
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 0);
    QVERIFY(column(key, QStringLiteral("situacao_producao")).isNull());
    // Reopening mirrors closeOrder(): revalidar_pedido goes to 1 where the close leaves 0, the
    // production state is emptied, and exibeMensagem is raised again.
    QCOMPARE(column(key, QStringLiteral("revalidar_pedido")).toInt(), 1);
    QCOMPARE(d.form.B_FecharPedido->text(), QStringLiteral("&Fechar"));
    QVERIFY(d.form.exibeMensagem);
}

void TestOrderClosing::cardLink_data()
{
    QTest::addColumn<int>("species");
    QTest::addColumn<int>("integration");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("fechado");

    QTest::newRow("card with checkout") << SeedKeys::CardSpecies << 1 << "OK" << 1 << QString() << 1;
    // An answer other than "OK" becomes the tail of the raised error. One call together with
    // fechado 0 shows the order of steps: the link is requested first, and its failure keeps the
    // order from being closed.
    QTest::newRow("checkout refuses")
        << SeedKeys::CardSpecies << 1 << "Pedido não foi encontrado, Verifique." << 1
        << "Erro ao comunicar com a Cielo \rPedido não foi encontrado, Verifique." << 0;
    QTest::newRow("card without checkout") << SeedKeys::CardSpecies << 0 << "OK" << 0 << QString() << 1;
    // The integration is on here too, yet no call is expected: the species has to be a card as
    // well as integrated.
    QTest::newRow("bank slip") << SeedKeys::SlipSpecies << 1 << "OK" << 0 << QString() << 1;
}

void TestOrderClosing::cardLink()
{
    QFETCH(int, species);
    QFETCH(int, integration);
    QFETCH(QString, answer);
    QFETCH(int, calls);
    QFETCH(QString, error);
    QFETCH(int, fechado);

    // Has no WHERE clause, so the slip species gets the same setting as the card one, and the
    // species alone explains the different number of calls.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.especie_cobranca SET tipo_integracao_api = %1").arg(integration)),
             QString());
    const qint64 key = seed([&](SeededOrder &o) {
        o.species(species).weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    });
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    OrderCheckout::install(
        [&](const QString &id, QString &json) {
            m_linkCalls << id;
            json = QStringLiteral("{}");
            return answer;
        },
        {});
    MessageScript script;
    QCOMPARE(Detail::outcome([&] { d.form.B_FecharPedidoClick(d.form.B_FecharPedido); }), error);
    QCOMPARE(m_linkCalls.size(), calls);
    if (calls)
        QCOMPARE(m_linkCalls.first(), QString::number(key));
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), fechado);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.especie_cobranca SET tipo_integracao_api = 0")), QString());
}

void TestOrderClosing::purchaseOrderNumber_data()
{
    QTest::addColumn<bool>("withItems");
    QTest::addColumn<QString>("pedidoCliente");
    QTest::addColumn<bool>("refused");

    QTest::newRow("S/N with items") << true << "S/N" << true;
    QTest::newRow("empty with items") << true << QString() << true;
    // The placeholder number is accepted when there are no items, which ties the refusal to the
    // items and not to the number alone.
    QTest::newRow("S/N without items") << false << "S/N" << false;
    QTest::newRow("a number with items") << true << "OC-1" << false;
}

// A client that requires its purchase-order number: the save is refused
// only when the order has items.
void TestOrderClosing::purchaseOrderNumber()
{
    QFETCH(bool, withItems);
    QFETCH(QString, pedidoCliente);
    QFETCH(bool, refused);

    const qint64 key = seed([&](SeededOrder &o) {
        o.column(QStringLiteral("OBS_CONT"), QStringLiteral("'loja'"));
        if (withItems)
            o.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    });
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    d.form.vExigeInfPedidoCompraXML = 1;
    d.list.header().fieldByName(QStringLiteral("PEDIDO_CLIENTE")).setValue(pedidoCliente);
    // A marker for the save, read back from the table in the accepted rows, where
    // desconto_promocional has to be 1.
    d.list.header().fieldByName(QStringLiteral("DESCONTO_PROMOCIONAL")).setValue(1);
    MessageScript script;
    // Used only in the accepted rows, where it keeps the saved order open. In the refused rows the
    // single message shown is the refusal itself.
    script.answer(ModalResult::No);  // "Fechar o pedido?"
    const QString result = Detail::outcome([&] { d.form.B_GravaClick(d.form.B_Grava); });
    if (refused) {
        QCOMPARE(result, QStringLiteral("abort"));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!"));
        QVERIFY(!d.form.GravandoPedido);
        QVERIFY(!d.form.permiteFechar);
        // Neither asked to close nor closed.
        QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 0);
    } else {
        QCOMPARE(result, QString());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Fechar o pedido?"));
        QCOMPARE(column(key, QStringLiteral("desconto_promocional")).toInt(), 1);
        QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), 0);
    }
}

void TestOrderClosing::closeQuestionOnSave_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("fechado");

    const OrderSetup plain = [](SeededOrder &o) { o.weightItem(QStringLiteral("10"), QStringLiteral("38.50")); };
    // The loading list is the only difference from plain. Its row queues No and still expects the
    // order closed, so a question put by mistake would show up in both checks.
    const OrderSetup onList = [](SeededOrder &o) { o.onLoadingList().weightItem(QStringLiteral("10"), QStringLiteral("38.50")); };
    QTest::newRow("no loading list, Yes closes") << plain << int(ModalResult::Yes) << true << 1;
    QTest::newRow("no loading list, No saves it open") << plain << int(ModalResult::No) << true << 0;
    // On a loading list nothing is asked: the open order is closed by itself.
    QTest::newRow("on a loading list") << onList << int(ModalResult::No) << false << 1;
}

void TestOrderClosing::closeQuestionOnSave()
{
    QFETCH(OrderSetup, setup);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, fechado);

    const qint64 key = seed(setup);
    Detail d(key);
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    MessageScript script;
    script.answer(answer);
    QCOMPARE(Detail::outcome([&] { d.form.B_GravaClick(d.form.B_Grava); }), QString());
    // Searches all messages shown instead of checking a count, so other messages during the save
    // do not disturb the result.
    bool questioned = false;
    for (const ShownMessage &m : script.shown())
        questioned = questioned || m.text == QStringLiteral("Fechar o pedido?");
    QCOMPARE(questioned, asked);
    QCOMPARE(column(key, QStringLiteral("fechado")).toInt(), fechado);
}

// The road from the sales summary: leaving an open order of a loading list,
// with its header and memos touched, asks nothing and writes nothing.
void TestOrderClosing::consultationLeavesWritingNothing()
{
    const qint64 key = seed([](SeededOrder &o) {
        o.onLoadingList().weightItem(QStringLiteral("1"), QStringLiteral("50.00"));
    });
    // Renders whole rows of both tables as text, sorted so that the physical row order does not
    // matter. Comparing two of these strings catches a change in any column, as well as an added
    // or deleted row, in orders and items alike.
    const QString snapshot = QStringLiteral(
        "SELECT string_agg(t::text, '|' ORDER BY t::text) FROM (SELECT p::text AS t FROM kovra_ven.pedido p "
        "UNION ALL SELECT i::text FROM kovra_ven.item_pedido i) x");
    // Taken after seeding and before the form exists, so a difference later can only come from
    // opening, editing or leaving.
    const QString before = m_fx->scalar(snapshot).toString();
    Detail d(key, QStringLiteral("CO"));
    QVERIFY2(d.opened, qPrintable(d.list.error()));
    d.list.header().fieldByName(QStringLiteral("DESCONTO_PROMOCIONAL")).setValue(3);
    d.list.observations().edit();
    d.list.observations().fieldByName(QStringLiteral("OBSERVACAO_PEDIDO")).setValue(QStringLiteral("nota"));
    MessageScript script;
    script.answer(ModalResult::Cancel);  // below the minimum: leave
    // "&Sair" closes the form through its close query.
    QCOMPARE(Detail::outcome([&] { d.form.B_SairClick(d.form.B_Sair); }), QString());
    QCOMPARE(script.count(), 1);  // the minimum value's question alone
    QCOMPARE(m_fx->scalar(snapshot).toString(), before);
    // Both datasets were in edit with changed values. Being out of that state shows the edits were
    // dropped on leaving, not left pending for a later save.
    QVERIFY(d.list.header().state() != DatasetState::Edit);
    QVERIFY(d.list.observations().state() != DatasetState::Edit);
}

QTEST_MAIN(TestOrderClosing)
#include "tst_orderclosing.moc"
