// The derived order status against the stand-in database: the order list's
// SITUACAO_PED, SITUACAO_PEDIDO and CONDICAO_PEDIDO, the order detail's own
// wording of the status, the code texts, and the colours each screen paints.

#include "tests/orders/OrderSession.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderDetailStatements.h"
#include "orders/OrderItemDecimals.h"
#include "orders/OrderRecord.h"
#include "orders/OrderStatusSql.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QTest>

#include <functional>
#include <memory>

using OrderSetup = std::function<void(SeededOrder &)>;
// Lets the setup functions travel as a test data column. The rows wrap each lambda in
// OrderSetup(...) because << stores the exact type it is given, and that type must match the
// declared column.
Q_DECLARE_METATYPE(OrderSetup)

namespace {

// The order list's status columns over one order, as the list query stacks
// them: the derived columns beside the header's, the status around them.
QStringList listStatement()
{
    // The outer SELECT passes on everything the inner one yields, then adds the status columns.
    // Two levels are needed because SQL cannot use a column alias within the select list that
    // defines it, while a query around it can.
    QStringList lines{QStringLiteral("SELECT X.*,")};
    const QStringList status = OrderStatusSql::orderListStatusColumns();
    // A comma follows each entry but the last, as one before FROM would be a syntax error. Each
    // entry of the list must therefore be a complete select item.
    for (qsizetype i = 0; i < status.size(); ++i)
        lines << status.at(i) + (i + 1 < status.size() ? QStringLiteral(",") : QString());
    lines << QStringLiteral("  FROM (SELECT PEDIDO.*,");
    const QStringList derived = OrderStatusSql::orderListDerivedColumns();
    for (qsizetype i = 0; i < derived.size(); ++i)
        lines << derived.at(i) + (i + 1 < derived.size() ? QStringLiteral(",") : QString());
    // The key parameter has the name that rowOf() binds, so this statement and the detail's can
    // run through the same helper.
    lines << QStringLiteral("          FROM KOVRA_VEN.PEDIDO PEDIDO")
          << QStringLiteral("         WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X");
    return lines;
}

// Weight item of 100 kg at 38.50 (3,850.00): far above the agent's minimum of 100.00.
void bigItem(SeededOrder &o)
{
    // The total stays above the minimum, so a row built with this item shows the effect of its
    // other settings. Rows that need an order below the minimum add 2 kg instead: 2 x 38.50 =
    // 77.00.
    o.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
}

} // namespace

// Except for the colour test, each test writes its own order through SeededOrder, reads it back by
// key with the statements under test, and compares the columns by name. The session is shared by
// all tests, so a change outside the test's own order has to be undone before the next row runs.
class TestOrderStatus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void derivedStatus_data();
    void derivedStatus();
    void codeTexts_data();
    void codeTexts();
    void derivedFigures();
    void mixRemainderByTheDetailsRule_data();
    void mixRemainderByTheDetailsRule();
    void statusColors_data();
    void statusColors();

private:
    // Gives an empty map unless the statement returns exactly one row.
    QVariantMap rowOf(const QStringList &sql, qint64 order);
    QVariantMap listRow(qint64 order) { return rowOf(listStatement(), order); }
    QVariantMap detailRow(qint64 order) { return rowOf(OrderStatusSql::orderDetailStatusQuery(), order); }

    // Owned here from initTestCase() to cleanupTestCase(). The tests borrow its database for
    // SeededOrder and its admin() for direct SQL.
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderStatus::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderstatus_"));
    // A failure here makes Qt Test skip the test functions, so they can use m_fx without checking
    // it again.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderStatus::cleanupTestCase()
{
    m_fx.reset();
}

// The one row of a statement over the order :SEQUENCIAL_PEDIDO, by column name.
QVariantMap TestOrderStatus::rowOf(const QStringList &sql, qint64 order)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(sql);
    // The key is bound as a double, which holds whole numbers exactly up to 2^53.
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(order));
    q.open();
    // Keys are the column names as the query reports them, and lookups are case-sensitive. If a
    // name occurs twice the later column wins, so a status column would replace an inner column of
    // the same name.
    QVariantMap row;
    // No row and several rows are treated alike: the map stays empty, so a join that multiplied
    // the order would not pass unnoticed as its first row.
    if (q.recordCount() == 1)
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.field(i).name(), q.field(i).value());
    return row;
}

void TestOrderStatus::derivedStatus_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("afterWrite"); // SQL run once the order is written; %1 is its key
    // List and detail have separate expectations because the two statements word some orders
    // differently. The two columns after these are expected to be the same in both.
    QTest::addColumn<QString>("listStatus");
    QTest::addColumn<QString>("detailStatus");
    QTest::addColumn<QString>("situacaoPedido");
    QTest::addColumn<QString>("condicaoPedido");

    // Must stay default-constructed: an empty literal would equal it as text but is not null, and
    // derivedStatus() compares isNull() as well.
    const QString none; // no rule matched: a null text

    QTest::newRow("new order, still open") << OrderSetup([](SeededOrder &o) { bigItem(o); }) << QString()
                                           << "Incompleto" << "Incompleto" << "C" << "ABERTO";
    // Differs from the "approved and closed, nothing expedited" row just by sefaz('N'), which
    // turns Aprovado into Incompleto on both screens while SITUACAO_PEDIDO stays C.
    QTest::newRow("closed approved order whose client was not consulted at SEFAZ")
        << OrderSetup([](SeededOrder &o) { bigItem(o.fechado(1).sefaz('N')); }) << QString() << "Incompleto" << "Incompleto" << "C" << "ABERTO";
    // Without items the total cannot reach the minimum, so SITUACAO_PEDIDO is E here, where the
    // same order with the big item has C.
    QTest::newRow("closed approved order without items")
        << OrderSetup([](SeededOrder &o) { o.fechado(1); }) << QString() << "Incompleto" << "Incompleto" << "E" << "ABERTO";
    QTest::newRow("closed order awaiting approval")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('E').fechado(1)); }) << QString() << "Pendente" << "Pendente" << "C" << "ABERTO";
    // 2 kg x 38.50 = 77.00, below the minimum of 100.00. The list finds no status and gives null,
    // while the detail still says Incompleto.
    QTest::newRow("closed 'E' below the minimum, client with one species of its own: no rule")
        << OrderSetup([](SeededOrder &o) { o.situacao('E').fechado(1).weightItem("2", "38.50"); }) << QString()
        << none << "Incompleto" << "E" << "ABERTO";
    // The same 77.00 order for another client: now the list gives Incompleto too, so the client's
    // own species decide whether the list has a status here.
    QTest::newRow("closed 'E' below the minimum, client without species of its own")
        << OrderSetup([](SeededOrder &o) { o.situacao('E').fechado(1).client(SeedKeys::SoleClient).weightItem("2", "38.50"); }) << QString()
        << "Incompleto" << "Incompleto" << "E" << "ABERTO";
    // The parameter is company-wide, not part of the order, so it is set by SQL after the write
    // and put back by derivedStatus(). It lifts the status to Pendente, but SITUACAO_PEDIDO
    // remains E because the total is still 77.00.
    QTest::newRow("closed 'E' below the minimum, company cutting automatically")
        << OrderSetup([](SeededOrder &o) { o.situacao('E').fechado(1).weightItem("2", "38.50"); })
        << "UPDATE kovra_ven.parametros SET corte_automatico_pedido = 1" << "Pendente"
        << "Pendente" << "E" << "ABERTO";
    // Differs from the "awaiting approval" row by the price table alone. The null mix flag leaves
    // both statements without a status, although the total is high enough for SITUACAO_PEDIDO to
    // be C.
    QTest::newRow("closed 'E' whose price table gives a null PEDIDO_MIX")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('E').fechado(1).priceTable(SeedKeys::QuantityTable)); }) << QString()
        << none << none << "C" << "ABERTO";
    QTest::newRow("closed 'E' mix negotiated per order")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('E').fechado(1).priceTable(SeedKeys::MixTable)); }) << QString()
        << "Pendente" << "Pendente" << "C" << "ABERTO";
    QTest::newRow("approved, every item expedited with weight recorded: both wordings")
        << OrderSetup([](SeededOrder &o) {
               // The item has to be added before expedited() is called, since the item calls act
               // on the item added last.
               bigItem(o.fechado(1));
               o.expedited("5", "101.500");
           }) << QString()
        << "Expedido" << "Em Expedição" << "C" << "ABERTO";
    QTest::newRow("approved, every item expedited, nothing recorded")
        << OrderSetup([](SeededOrder &o) {
               bigItem(o.fechado(1));
               o.expedited();
           }) << QString()
        << "Expedido" << "Expedido" << "C" << "ABERTO";
    // The second item is added after expedited(), so it stays unexpedited. One of two is enough
    // for Em Expedição in the list, while the detail keeps Aprovado.
    QTest::newRow("approved, one item expedited and one not")
        << OrderSetup([](SeededOrder &o) {
               bigItem(o.fechado(1));
               o.expedited("5", "101.500").unitItem("10", "13.90");
           }) << QString()
        << "Em Expedição" << "Aprovado" << "C" << "ABERTO";
    QTest::newRow("approved and closed, nothing expedited")
        << OrderSetup([](SeededOrder &o) { bigItem(o.fechado(1)); }) << QString() << "Aprovado" << "Aprovado" << "C" << "ABERTO";
    // The loading list changes CONDICAO_PEDIDO from ABERTO to EXPEDIDO and leaves the status
    // itself at Aprovado.
    QTest::newRow("approved order on a loading list")
        << OrderSetup([](SeededOrder &o) { bigItem(o.fechado(1).onLoadingList()); }) << QString() << "Aprovado" << "Aprovado" << "C"
        << "EXPEDIDO";
    // A cancelled invoice still makes CONDICAO_PEDIDO FATURADO. The order's status does not follow
    // it and stays Aprovado.
    QTest::newRow("approved order whose only invoice is cancelled")
        << OrderSetup([](SeededOrder &o) { bigItem(o.fechado(1).invoice('C')); }) << QString() << "Aprovado" << "Aprovado" << "C"
        << "FATURADO";
    QTest::newRow("open cancelled order")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('C')); }) << QString() << "Cancelado" << "Cancelado" << "CA" << "CANCELADO";
    // Cancellation takes precedence: the loading list and the invoice would otherwise give
    // EXPEDIDO or FATURADO.
    QTest::newRow("cancelled order on a loading list with an invoice")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('C').fechado(1).onLoadingList().invoice('I')); }) << QString()
        << "Cancelado" << "Cancelado" << "CA" << "CANCELADO";
    QTest::newRow("invoiced order")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('F').fechado(1).invoice('I')); }) << QString() << "Faturado" << "Faturado"
        << "C" << "FATURADO";
    // Without fechado(1) the order is still open. The detail puts that before the invoiced state,
    // the list does not.
    QTest::newRow("invoiced order left open: the detail says incomplete")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('F').invoice('I')); }) << QString() << "Faturado" << "Incompleto" << "C"
        << "FATURADO";
    QTest::newRow("invoiced by a 100 % special discount, without invoice")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('F').fechado(1).column("desconto_especial", "100")); }) << QString()
        << "Faturado" << "Faturado" << "C" << "FATURADO";
    // Every %1 is replaced by the order's key, so the distribution row, its item row and the order
    // share one number. With these rows the condition is FATURADO without an invoice.
    QTest::newRow("platform order with distribution rows")
        << OrderSetup([](SeededOrder &o) { bigItem(o.fechado(1).column("pedido_plataforma", "1")); })
        << "INSERT INTO kovra_ven.distribuicao_pedido VALUES (%1, %1); "
           "INSERT INTO kovra_ven.item_distribuicao_pedido VALUES (%1, %1, %1)"
        << "Aprovado"
        << "Aprovado" << "C" << "FATURADO";
    QTest::newRow("rejected order")
        << OrderSetup([](SeededOrder &o) { bigItem(o.situacao('R').fechado(1)); }) << QString() << "Reprovado" << "Reprovado" << "C"
        << "ABERTO";
}

void TestOrderStatus::derivedStatus()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, afterWrite);
    QFETCH(QString, listStatus);
    QFETCH(QString, detailStatus);
    QFETCH(QString, situacaoPedido);
    QFETCH(QString, condicaoPedido);

    SeededOrder order(m_fx->test());
    setup(order);
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // The key is filled in just where the text has a %1, because QString::arg() warns when there
    // is no place marker. admin() is expected to return an empty text when the SQL succeeds.
    if (!afterWrite.isEmpty())
        QCOMPARE(m_fx->admin(afterWrite.contains(QLatin1String("%1")) ? afterWrite.arg(key) : afterWrite), QString());
    // Both rows are read while the row's extra SQL is still in effect, before the parameter is
    // reset.
    const QVariantMap list = listRow(key);
    const QVariantMap detail = detailRow(key);
    // Runs for each row, whether or not it changed the parameter, and comes before the checks on
    // the results: a failed QCOMPARE returns at once, and would leave automatic cutting on for the
    // rows and tests that follow.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET corte_automatico_pedido = 0")), QString());

    // Needed before the comparisons because a missing key reads as null, so a row that expects no
    // status would match an empty map.
    QVERIFY(!list.isEmpty());
    QVERIFY(!detail.isEmpty());
    QCOMPARE(list.value(QStringLiteral("SITUACAO_PED")).toString(), listStatus);
    // A null and an empty text compare equal as QString, so the null state is checked on its own.
    QCOMPARE(list.value(QStringLiteral("SITUACAO_PED")).isNull(), listStatus.isNull());
    QCOMPARE(detail.value(QStringLiteral("SITUACAO_PED")).toString(), detailStatus);
    QCOMPARE(detail.value(QStringLiteral("SITUACAO_PED")).isNull(), detailStatus.isNull());
    QCOMPARE(list.value(QStringLiteral("SITUACAO_PEDIDO")).toString(), situacaoPedido);
    QCOMPARE(detail.value(QStringLiteral("SITUACAO_PEDIDO")).toString(), situacaoPedido);
    QCOMPARE(list.value(QStringLiteral("CONDICAO_PEDIDO")).toString(), condicaoPedido);
    QCOMPARE(detail.value(QStringLiteral("CONDICAO_PEDIDO")).toString(), condicaoPedido);
    // The colour each screen paints the status in.
    QCOMPARE(orderListStatusColor(listStatus).has_value(), !listStatus.isNull());
    // The colour is looked up from the detail's own wording, which may differ from the list's. A
    // null status must give no colour, and any status expected above must give one.
    QCOMPARE(orderDetailStatusColor(detailStatus).has_value(), !detailStatus.isNull());
}

void TestOrderStatus::codeTexts_data()
{
    // A ready-made SET list that codeTexts() places in an UPDATE, so its text values carry their
    // own SQL quotes.
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("sintegra");
    QTest::addColumn<QString>("remessa");
    QTest::addColumn<QString>("cartao");
    QTest::addColumn<QString>("producao");

    const QString none;
    QTest::newRow("not consulted, card waiting, planning")
        << "situacao_sintegra = 'N', situacao_sefaz_remessa = 'N', cartao_situacao = 'P', situacao_producao = 'PL'"
        << "Não foi possível consultar..." << "Não foi possível consultar..." << "Aguardando Aprovação Financeira"
        << "Planejamento";
    QTest::newRow("enabled, card approved, producing")
        << "situacao_sintegra = 'H', situacao_sefaz_remessa = 'H', cartao_situacao = 'A', situacao_producao = 'PR'"
        << "HABILITADO" << "HABILITADO" << "Financeiro Aprovado" << "Produzindo";
    QTest::newRow("blocked, card refused, finished")
        << "situacao_sintegra = 'B', situacao_sefaz_remessa = 'B', cartao_situacao = 'R', situacao_producao = 'FI'"
        << "NÃO HABILITADO - VENDA BLOQUEADA!" << "NÃO HABILITADO - VENDA BLOQUEADA!" << "Financeiro Reprovado" << "Finalizado";
    // The production code ES reads Estoque, the same text the next row expects when no code is
    // recorded.
    QTest::newRow("enabled by the user, card cancelled, another production code")
        << "situacao_sintegra = 'F', situacao_sefaz_remessa = 'F', cartao_situacao = 'C', situacao_producao = 'ES'"
        << "HABILITADO PELO USUÁRIO" << "HABILITADO PELO USUÁRIO" << "Aprovação Cancelado" << "Estoque";
    // With null codes the SINTEGRA, remittance and card texts have nothing to show, but the
    // production text is still Estoque.
    QTest::newRow("nothing recorded") << "situacao_sintegra = NULL, situacao_sefaz_remessa = NULL, cartao_situacao = NULL, "
                                         "situacao_producao = NULL"
                                      << none << none << none << "Estoque";
}

void TestOrderStatus::codeTexts()
{
    QFETCH(QString, columns);
    QFETCH(QString, sintegra);
    QFETCH(QString, remessa);
    QFETCH(QString, cartao);
    QFETCH(QString, producao);

    SeededOrder order(m_fx->test());
    // An order without items is enough, since the texts depend on the header's codes.
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // The two arg() calls run in turn: the first puts in the SET list, the second the key. A
    // percent sign followed by a digit in the SET list would be taken for a marker by the second
    // call.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET %1 WHERE sequencial_pedido = %2").arg(columns).arg(key)),
             QString());
    const QVariantMap row = listRow(key);
    QCOMPARE(row.value(QStringLiteral("DESCRICAO_SITUACAO_SINTEGRA")).toString(), sintegra);
    QCOMPARE(row.value(QStringLiteral("DESCRICAO_SITUACAO_SINTEGRA")).isNull(), sintegra.isNull());
    QCOMPARE(row.value(QStringLiteral("DESCR_SITUACAO_SEFAZ_REMESSA")).toString(), remessa);
    QCOMPARE(row.value(QStringLiteral("DESCRICAO_CARTAO_SITUACAO")).toString(), cartao);
    QCOMPARE(row.value(QStringLiteral("DESCRICAO_CARTAO_SITUACAO")).isNull(), cartao.isNull());
    QCOMPARE(row.value(QStringLiteral("DESCRICAO_SITUACAO_PRODUCAO")).toString(), producao);
}

// The order list's per-order figures of one order with a weight item
// expedited, a unit item not expedited and one shipped by hand, on the mix
// table with 150 units foreseen, two invoices and discounts of 5 + 2.5 %.
void TestOrderStatus::derivedFigures()
{
    SeededOrder order(m_fx->test());
    // The order of the item calls matters: expedited() applies to the weight item just added, and
    // itemColumn() to the unit item after it. Column values are SQL text, hence the quotes inside
    // 'B'.
    order.situacao('E')
        .fechado(1)
        .priceTable(SeedKeys::MixTable)
        .column(QStringLiteral("quantidade_prevista"), QStringLiteral("150"))
        .column(QStringLiteral("desconto_promocional"), QStringLiteral("5"))
        .column(QStringLiteral("desconto_duplicata"), QStringLiteral("2.5"))
        .weightItem(QStringLiteral("100"), QStringLiteral("38.50"))
        .expedited(QStringLiteral("5"), QStringLiteral("101.500"))
        .unitItem(QStringLiteral("10"), QStringLiteral("13.90"))
        .itemColumn(QStringLiteral("modo_embarque"), QStringLiteral("'B'"))
        .invoice('C')
        .invoice('I');
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QVariantMap row = listRow(key);
    // A column that is missing or null reads as an empty text and so fails against the expected
    // figure.
    const auto value = [&](const char *column) { return row.value(QLatin1String(column)).toString(); };
    // 101.5 kg x 38.50 = 3,907.75 and 10 x 13.90 = 139.00.
    QCOMPARE(value("VALOR_TOTAL"), QStringLiteral("4046.75"));
    // 101.5 kg weighed, 10 trays of 0.7 kg.
    QCOMPARE(value("PESO"), QStringLiteral("108.5"));
    QCOMPARE(value("QUANTIA_ITENS"), QStringLiteral("2"));
    QCOMPARE(value("COUNT_EXPEDIDO"), QStringLiteral("1"));
    // The weight recorded at expedition, not the 100 kg ordered. The same 101.5 kg enters the
    // total and the weight above.
    QCOMPARE(value("QUANTIDADE_PESO"), QStringLiteral("101.5"));
    QCOMPARE(value("QUANTIDADE_EXPEDIDO"), QStringLiteral("5"));
    QCOMPARE(value("MODO_EMBARQUE"), QStringLiteral("1"));
    // Both invoices count, the cancelled one included.
    QCOMPARE(value("NOTA_SAIDA"), QStringLiteral("2"));
    // 150 foreseen less 5 expedited boxes (factor 1) and 10 trays (factor 0.5).
    QCOMPARE(value("RESTANTE_MIX_PRODUTO"), QStringLiteral("140"));
    QCOMPARE(value("PEDIDO_MINIMO"), QStringLiteral("100"));
    QCOMPARE(value("ESPCOB_CLIENTE"), QStringLiteral("1"));
    // Relies on derivedStatus() having put the parameter back to 0.
    QCOMPARE(value("CORTE_AUTOMATICO_PEDIDO"), QStringLiteral("0"));
    QCOMPARE(value("V_PEDIDO_PLATAFORMA"), QStringLiteral("0"));
    QCOMPARE(value("PEDIDO_MIX"), QStringLiteral("1"));
    QCOMPARE(value("TOTAL_DESCONTOS"), QStringLiteral("7.5"));
    // One of the two items is expedited, yet an order in 'E' reads Pendente: the expedition
    // wordings in derivedStatus_data() are for approved orders.
    QCOMPARE(value("SITUACAO_PED"), QStringLiteral("Pendente"));
    // The detail works out the total with its own statement and must reach the same amount.
    QCOMPARE(detailRow(key).value(QStringLiteral("VALOR_TOTAL")).toString(), QStringLiteral("4046.75"));
}

// A mix order's remainder as the order list reads it is the figure the
// detail works out again from its items (the forecast less the items' count
// taken whole, halves to the even neighbour, never below 0, cancelled items
// left out), so an order opened as it was is not taken for changed.
void TestOrderStatus::mixRemainderByTheDetailsRule_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("restante");
    // Returns a setup function for a mix order with the given forecast; a null pointer leaves the
    // forecast unset. The row lambdas capture this helper by value because they run later, in the
    // test function, when this local no longer exists. The forecast pointers stay valid as they
    // point to string literals.
    const auto mix = [](const char *prevista) {
        return [prevista](SeededOrder &o) {
            o.priceTable(SeedKeys::MixTable);
            if (prevista)
                o.column(QStringLiteral("quantidade_prevista"), QLatin1String(prevista));
        };
    };
    // Boxes of 20 kg count 1 each, trays 0.5 each.
    QTest::newRow("5 trays count 2.5, taken as 2") << OrderSetup([mix](SeededOrder &o) {
        // 5 x 0.5 = 2.5 lies midway between 2 and 3 and goes to the even 2, so 10 - 2 = 8.
        // Rounding halves up would give 7.
        mix("10")(o);
        o.unitItem(QStringLiteral("5"), QStringLiteral("13.90"));
    }) << QStringLiteral("8");
    QTest::newRow("half a box and 6 trays count 3.5, taken as 4") << OrderSetup([mix](SeededOrder &o) {
        // 10 kg is half a box: 0.5 + 6 x 0.5 = 3.5, which goes to the even 4, so 20 - 4 = 16.
        // Together with the row before, this tells rounding to even from cutting off the fraction,
        // which would give 17.
        mix("20")(o);
        o.weightItem(QStringLiteral("10"), QStringLiteral("38.50")).unitItem(QStringLiteral("6"), QStringLiteral("13.90"));
    }) << QStringLiteral("16");
    QTest::newRow("a cancelled item counts nothing") << OrderSetup([mix](SeededOrder &o) {
        // The label is set after the weight item and so cancels that one. The 4 trays count 2,
        // leaving 8; the 5 boxes, if counted, would bring it down to 3.
        mix("10")(o);
        o.unitItem(QStringLiteral("4"), QStringLiteral("13.90"))
            .weightItem(QStringLiteral("100"), QStringLiteral("38.50"))
            .itemColumn(QStringLiteral("rotulo"), QStringLiteral("'CANCELADO'"));
    }) << QStringLiteral("8");
    QTest::newRow("more items than the forecast leave 0") << OrderSetup([mix](SeededOrder &o) {
        // 100 kg is 5 boxes, and 3 - 5 = -2 is raised to 0.
        mix("3")(o);
        o.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    }) << QStringLiteral("0");
    // Covers the empty case on both sides: the order has a null forecast, and the detail's item
    // query returns no rows.
    QTest::newRow("no forecast and no items") << OrderSetup(mix(nullptr)) << QStringLiteral("0");
}

void TestOrderStatus::mixRemainderByTheDetailsRule()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, restante);
    SeededOrder order(m_fx->test());
    setup(order);
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QVariantMap row = listRow(key);
    // Passing through Decimal brings the database value to the same text form as the detail's
    // result below.
    QCOMPARE(Decimal::fromVariant(row.value(QStringLiteral("RESTANTE_MIX_PRODUTO"))).toString(), restante);

    Query items(QStringLiteral("Data_Base"));
    // The second half repeats the detail's route: the total from its items statement, the forecast
    // from the order, and restanteMix() to combine them. Matching the same expected text proves
    // that the two agree.
    items.sql().setLines(OrderDetailStatements::items());
    items.paramByName(QStringLiteral("V_INDICE_DOLAR")).setAsFloat(0);
    items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(key));
    items.open();
    // The total is read from the first row, as the statement carries the order's total on its item
    // rows. Without items there is no row to read, so the total is 0.
    const Decimal total =
        items.isEmpty() ? Decimal(0) : items.fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDecimal();
    QCOMPARE(restanteMix(Decimal::fromVariant(row.value(QStringLiteral("QUANTIDADE_PREVISTA"))), total).toString(),
             restante);
}

void TestOrderStatus::statusColors_data()
{
    QTest::addColumn<QString>("situacaoPed");
    QTest::addColumn<QColor>("listColor");
    QTest::addColumn<QString>("checkBox");
    QTest::addColumn<QColor>("detailColor");

    // List colours as $00BBGGRR, detail colours as red, green, blue.
    QTest::newRow("Pendente") << "Pendente" << QColor(0x1E, 0x90, 0xFF) << " Pendentes" << QColor(30, 144, 255);
    QTest::newRow("Incompleto") << "Incompleto" << QColor(255, 0, 0) << " Incompletos" << QColor(255, 0, 0);
    // The one status painted differently: the list uses 0, 255, 128 and the detail 60, 179, 113.
    // For the other statuses both columns hold the same colour, some written in hexadecimal.
    QTest::newRow("Em Expedição") << "Em Expedição" << QColor(0x00, 0xFF, 0x80) << " Em Expedição" << QColor(60, 179, 113);
    QTest::newRow("Expedido") << "Expedido" << QColor(0, 128, 0) << " Expedidos" << QColor(0, 128, 0);
    QTest::newRow("Aprovado") << "Aprovado" << QColor(0, 0, 255) << " Aprovados" << QColor(0, 0, 255);
    QTest::newRow("Cancelado") << "Cancelado" << QColor(0x8C, 0x00, 0x8C) << " Cancelados" << QColor(140, 0, 140);
    QTest::newRow("Faturado") << "Faturado" << QColor(128, 128, 128) << " Faturados" << QColor(128, 128, 128);
    QTest::newRow("Reprovado") << "Reprovado" << QColor(0xFF, 0x6F, 0x28) << " Reprovados" << QColor(255, 111, 40);
    // No status, or a text that is not exactly one: the screen's default.
    QTest::newRow("no status") << QString() << QColor() << QString() << QColor();
    // Matching is case-sensitive, so this text gives neither a colour nor a check box caption.
    QTest::newRow("another case") << "pendente" << QColor() << QString() << QColor();
    QTest::newRow("without accent") << "Em Expedicao" << QColor() << QString() << QColor();
}

void TestOrderStatus::statusColors()
{
    QFETCH(QString, situacaoPed);
    QFETCH(QColor, listColor);
    QFETCH(QString, checkBox);
    QFETCH(QColor, detailColor);

    // A missing colour becomes an invalid QColor, which equals the default-constructed one in the
    // rows without a status.
    QCOMPARE(orderListStatusColor(situacaoPed).value_or(QColor()), listColor);
    QCOMPARE(orderDetailStatusColor(situacaoPed).value_or(QColor()), detailColor);
    // The caption is found by way of the status value, so this also checks that
    // orderStatusFromText() recognises the exact texts and that an unrecognised one has an empty
    // caption.
    QCOMPARE(orderListStatusCheckBoxCaption(orderStatusFromText(situacaoPed)), checkBox);
}

// A core application without a GUI is enough, as QColor is a plain value type. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrderStatus)
#include "tst_orderstatus.moc"
