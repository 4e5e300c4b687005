// The stand-in routines of the order screens, each called with known answers
// over the seeded registers and orders, as the session user VENDEDOR1.

#include "tests/orders/OrderSession.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

// Calls the database's own functions through SQL and compares their answers as text, so that the
// scale of a number counts as well as its value. Questions go through row() or value() on the host
// connection, while registers are changed through the fixture's admin() and orders are written by
// seed(). Qt Test runs the slots in declaration order: itemValue and factorAndSpecies read the
// database that initTestCase prepared, and from priceRow on the tests replace it with
// freshDatabase(), which leaves those extra rows behind. m_fx and m_error are the shared state,
// and m_error speaks only for the latest query.
class TestOrderRoutines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls the slot ending in _data first and then runs its namesake once per row, so the
    // columns added there must carry the names and types that QFETCH asks for.
    void itemValue_data();
    void itemValue();
    void factorAndSpecies_data();
    void factorAndSpecies();
    void priceRow_data();
    void priceRow();
    void itemsAwaitingRelease();
    void stock();
    void salesQuota();
    void networkDistribution();
    void childOrderDistribution();
    void clientCredit();
    void creditHistory();

private:
    // The first row of sql as texts, one per column; empty on failure (then m_error says why).
    QStringList row(const QString &sql);
    // An empty text means a failure or no row at all, while an SQL NULL comes back as the word
    // "null"; expectations have to choose between the two.
    QString value(const QString &sql) { const QStringList r = row(sql); return r.isEmpty() ? QString() : r.first(); }
    qint64 seed(SeededOrder &order);
    // A fresh database for a test that changes the registers.
    void freshDatabase();

    // Replaced as a whole by freshDatabase(), so a SeededOrder built on m_fx->test() has to be
    // created after that call.
    std::unique_ptr<HostSessionFixture> m_fx;
    // Cleared at the start of row(), and so by value() too; it must be checked before the next
    // query is sent.
    QString m_error;
};

// The registers, a quote of the dollar, and a card species that pays only
// under "30/60 DDL", for the tests that only read.
void TestOrderRoutines::initTestCase()
{
    freshDatabase();
    // Two quotes on different days let itemValue tell the latest (5.15) from an older one (5.10).
    // Species 2 gets condition 2 and species 1 gets none, which factorAndSpecies relies on.
    // admin() answers with an error text, so an empty string means success.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.indice_cotacao (codigo_indice, data, valor) VALUES "
                                        "(2, DATE '2025-06-30', 5.10), (2, DATE '2025-07-01', 5.15); "
                                        "INSERT INTO kovra_fin.especie_cobranca_condicao VALUES (2, 2)")),
             QString());
}

// Ends the last session while the test run is still active instead of leaving it to the destructor
// of the test object.
void TestOrderRoutines::cleanupTestCase()
{
    m_fx.reset();
}

void TestOrderRoutines::freshDatabase()
{
    // Without this reset the assignment below would build the new session while the old one still
    // lives, since unique_ptr deletes its old object only after the new one exists.
    m_fx.reset();
    m_fx = seededSession(QStringLiteral("orderroutines_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

// A query that finds no row also gives an empty list, but with m_error empty; stock() expects this
// for a date before the first production.
QStringList TestOrderRoutines::row(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_fx->hostConnection()));
    // Numbers come back as the database writes them, scale included.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Filled only from the first row; further rows are ignored, so a query that may find several
    // needs an aggregate or its own order.
    QStringList values;
    m_error.clear();
    if (!q.exec(sql)) {
        m_error = q.lastError().text();
        return values;
    }
    // NULL is written as a word so that it stays visible, and apart from an empty text, when the
    // row is joined with bars.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
    return values;
}

// Returns the key of the written order. QVERIFY cannot be used here because it returns without a
// value, so a failure is only logged and callers test that the key is above zero.
qint64 TestOrderRoutines::seed(SeededOrder &order)
{
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

void TestOrderRoutines::itemValue_data()
{
    // The whole argument list is one SQL text, pasted into the call as it stands; this lets a row
    // pass NULL wherever it likes.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("expected");

    // expedido, tipo, qtd peso, valor unit., qtd expedida, quantidade, peso medio, unidade peso,
    // unidade medida, peso liquido, pais, indice, moeda estrangeira, casas
    QTest::newRow("weight item ordered") << "0, 'P', NULL, 38.50, NULL, 100, NULL, 'KG', 'KG', 20, 1058, 1, 2, 2" << "3850.00";
    // 101.5 kg at 38.50 is 3907.75; neither the 5 expedited units nor the 100 ordered kilograms
    // enter the sum.
    QTest::newRow("weight item expedited: the weighed kilograms")
        << "1, 'P', 101.5, 38.50, 5, 100, NULL, 'KG', 'KG', 20, 1058, 1, 2, 2" << "3907.75";
    // A weighed quantity of zero counts as not weighed, so the value falls back to 100 x 38.50 and
    // does not become zero.
    QTest::newRow("weight item expedited, nothing weighed: the ordered kilograms")
        << "1, 'P', 0, 38.50, 5, 100, NULL, 'KG', 'KG', 20, 1058, 1, 2, 2" << "3850.00";
    // 3 units x 20.25 kg give 60.75 kg, and 60.75 x 10.00 is 607.50: the price is per kilogram
    // although the item is ordered by unit.
    QTest::newRow("unit item weighed in kg, not expedited: units times the average weight")
        << "0, 'U', NULL, 10.00, NULL, 3, 20.25, 'KG', 'CX', 20, 1058, 1, 2, 2" << "607.50";
    // Once weighed, the 61.3 kg replace the estimate of 60.75 kg from the average weight.
    QTest::newRow("unit item weighed in kg, expedited: the weighed kilograms")
        << "1, 'U', 61.3, 10.00, 3, 3, 20.25, 'KG', 'CX', 20, 1058, 1, 2, 2" << "613.00";
    // With no weight unit the price is per unit: 8 x 13.90 is 111.20. The 10 ordered units and the
    // 5.6 kg are left out.
    QTest::newRow("unit item by units, expedited: the expedited units")
        << "1, 'U', 5.6, 13.90, 8, 10, NULL, NULL, 'UN', 0.7, 1058, 1, 2, 2" << "111.20";
    // 0.125 lies exactly between two cents; rounding half to even would give 0.12 instead.
    QTest::newRow("rounded half away from zero to the places asked")
        << "0, 'P', NULL, 0.125, NULL, 1, NULL, 'KG', 'KG', 1, 1058, 1, 2, 2" << "0.13";
    // The last argument sets the places: 1.23456 becomes 1.2346 here and would be 1.23 with two.
    QTest::newRow("four places") << "0, 'P', NULL, 1.23456, NULL, 1, NULL, 'KG', 'KG', 1, 1058, 1, 2, 4" << "1.2346";
    // A NULL price gives zero with its two places, not NULL, so a sum over items is not spoiled by
    // it.
    QTest::newRow("no price is worth nothing") << "0, 'P', NULL, NULL, NULL, 100, NULL, 'KG', 'KG', 20, 1058, 1, 2, 2" << "0.00";
    // The table's index equals the foreign currency (2 and 2), so 10 x 2.00 is converted at 5.15
    // to 103.00; the older quote would give 102.00.
    QTest::newRow("country 5860, table in the foreign currency: at the latest quote")
        << "0, 'P', NULL, 2.00, NULL, 10, NULL, 'KG', 'KG', 1, 5860, 2, 2, 2" << "103.00";
    // Index 1 differs from the foreign currency 2, so the country alone does not cause a
    // conversion and 20.00 stays as it is.
    QTest::newRow("country 5860, table in the national currency")
        << "0, 'P', NULL, 2.00, NULL, 10, NULL, 'KG', 'KG', 1, 5860, 1, 2, 2" << "20.00";
}

void TestOrderRoutines::itemValue()
{
    QFETCH(QString, arguments);
    QFETCH(QString, expected);
    // The cast to text fixes the scale in the answer: "3850" would not match "3850.00".
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.pkg_item_pedido__calcular_valor_total(%1)::text").arg(arguments)), expected);
    QCOMPARE(m_error, QString());
}

void TestOrderRoutines::factorAndSpecies_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Factor 0.5 times 10 gives 5.0; the extra decimal comes from the factor's scale, and the
    // comparison as text sees it.
    QTest::newRow("a tray counts half a unit of the mix") << "kovra_ven.pkg_item_preco__calcula_fator(3, 2, 10)" << "5.0";
    QTest::newRow("a product without a factor counts one") << "kovra_ven.pkg_item_preco__calcula_fator(1, 1, 7.5)" << "7.5";
    // The answer is "4" and not "4.0": a missing factor leaves the quantity with the scale it came
    // with.
    QTest::newRow("a product outside the table counts one") << "kovra_ven.pkg_item_preco__calcula_fator(3, 99, 4)" << "4";
    // A NULL quantity is taken as zero and still multiplied by the factor, hence 0.0 and not NULL.
    QTest::newRow("no quantity counts nothing") << "kovra_ven.pkg_item_preco__calcula_fator(3, 2, NULL)" << "0.0";
    // Having no condition rows means no restriction, not that nothing is allowed.
    QTest::newRow("a species without conditions pays under any")
        << "kovra_fin.pkg_especie_cobranca__especie_cobranca_permitida(1, 1)" << "1";
    // Species 2 lists only condition 2, the row added by initTestCase, so condition 1 is refused.
    // In a database from freshDatabase() alone this row would be absent.
    QTest::newRow("a species listing another condition")
        << "kovra_fin.pkg_especie_cobranca__especie_cobranca_permitida(2, 1)" << "0";
    QTest::newRow("a species listing the condition") << "kovra_fin.pkg_especie_cobranca__especie_cobranca_permitida(2, 2)"
                                                    << "1";
    // Condition 0 stands for none given and is let through, even for species 2, which has a list.
    QTest::newRow("no condition given") << "kovra_fin.pkg_especie_cobranca__especie_cobranca_permitida(2, 0)" << "1";
    // The second argument is the company, whose parameters choose between the client's two names;
    // the next row asks for the same client through company 99 and gets the other one.
    QTest::newRow("client name by company name") << "kovra_fin.pkg_cliente__retorna_nome_cliente(1001, 1)"
                                                 << "Rede Boa Compra Loja Centro Ltda";
    QTest::newRow("client name of a company without parameters: trade name")
        << "kovra_fin.pkg_cliente__retorna_nome_cliente(1001, 99)" << "Boa Compra Centro";
}

void TestOrderRoutines::factorAndSpecies()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(value(QStringLiteral("SELECT (%1)::text").arg(expression)), expected);
    QCOMPARE(m_error, QString());
}

void TestOrderRoutines::priceRow_data()
{
    // SQL run through admin() before the call; empty when the seeded registers are enough.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("arguments");
    // venda_liberada, preco_tabela, preco_minimo_tabela, preco_minimo, preco_liberado, preco_maximo,
    // preco_acordo, preco_fifo, tabela_preco_base, numero_tabela_base, sequencial_produto_base,
    // preco_base, preco_promocao, peso_minimo_negociado
    QTest::addColumn<QString>("expected");

    // table, product, company, client, condition, date, line, region, agent, species, section, weight,
    // forecast quantity, order item, FIFO campaign
    const QString alcatra = QStringLiteral("1, 1, 1, 1001, 1, TIMESTAMP '2025-07-10 00:00:00', 1, 10, 501, 1, NULL, 0, 0, NULL, NULL");
    // The floor of 36.00 appears twice, as the table's own and as the one in force; the rows with
    // a release show them drifting apart. A missing release gives price 0 but a NULL negotiated
    // weight.
    QTest::newRow("the table's prices") << QString() << alcatra
                                        << "1|38.50|36.00|36.00|0|45.00|38.5000|0|0|null|null|0|0|null";
    // A product without a price still yields one row, with the sale blocked and the prices at
    // zero, so the caller need not handle an empty result.
    QTest::newRow("a product outside the table may not be sold")
        << QString() << "1, 99, 1, 1001, 1, TIMESTAMP '2025-07-10 00:00:00', 1, 10, 501, 1, NULL, 0, 0, NULL, NULL"
        << "0|0|0|0|0|0|0.0000|0|0|null|null|0|0|null";
    // The order date of 10 July falls between the release's two dates. Only the floor in force
    // drops to 34.90, while the table's own stays at 36.00; the last column turns from null to 0
    // because the release carries a minimum weight of 0.
    QTest::newRow("a release lowers the floor and carries its quantity")
        << "INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente, codigo_representante, "
           "sequencial_tabela_preco, sequencial_produto, preco_liberado, data_vencimento, data_vencimento_final, "
           "peso_minimo_liberacao) VALUES (1, 1, 1001, 501, 1, 1, 34.90, DATE '2025-07-01', DATE '2025-07-31', 0)"
        << alcatra << "1|38.50|36.00|34.90|34.90|45.00|38.5000|0|0|null|null|0|0|0";
    // The release names item 777 while the call passes NULL as its order item, so the floor stays
    // at 36.00 although the day and the client match.
    QTest::newRow("a release bound to another item does not apply")
        << "INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente, codigo_representante, "
           "sequencial_tabela_preco, sequencial_produto, preco_liberado, data_vencimento, sequencial_item_pedido) "
           "VALUES (1, 1, 1001, 501, 1, 1, 34.90, DATE '2025-07-10', 777)"
        << alcatra << "1|38.50|36.00|36.00|0|45.00|38.5000|0|0|null|null|0|0|null";
    // Without a final date the release of 9 July does not reach the order date of 10 July.
    QTest::newRow("a release of another day does not apply")
        << "INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente, codigo_representante, "
           "sequencial_tabela_preco, sequencial_produto, preco_liberado, data_vencimento) "
           "VALUES (1, 1, 1001, 501, 1, 1, 34.90, DATE '2025-07-09')"
        << alcatra << "1|38.50|36.00|36.00|0|45.00|38.5000|0|0|null|null|0|0|null";
    // Client 1001's own 4 per cent wins over the general 10 per cent: 38.50 x 0.96 is 36.9600,
    // where the general one would give 34.6500. The two are not added up, and desconto_instrucao
    // takes no part.
    QTest::newRow("the agreement's financial discount, the most specific agreement winning")
        << "INSERT INTO kovra_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, desconto_financeiro, "
           "desconto_instrucao) VALUES (1, NULL, 10, 0), (2, 1001, 4, 9)"
        << alcatra << "1|38.50|36.00|36.00|0|45.00|36.9600|0|0|null|null|0|0|null";
    // The call names campaign 5 as its last argument and its date lies inside the campaign. The
    // price of 31.00 is reported in its own column and leaves the floor and the agreement price
    // alone.
    QTest::newRow("the FIFO campaign's price while it runs")
        << "INSERT INTO kovra_ven.campanha_fifo VALUES (5, 1, 'Queima de estoque', DATE '2025-07-01', DATE '2025-07-15'); "
           "INSERT INTO kovra_ven.campanha_fifo_item VALUES (5, 1, 31.00)"
        << "1, 1, 1, 1001, 1, TIMESTAMP '2025-07-10 00:00:00', 1, 10, 501, 1, NULL, 0, 0, NULL, 5"
        << "1|38.50|36.00|36.00|0|45.00|38.5000|31.00|0|null|null|0|0|null";
    // The promotion starts and ends on 10 July, the day asked for, so both ends are inclusive. The
    // base table answers with its key 2, number 200, the product and its price of 37.00.
    QTest::newRow("a base table with the product, and a promotion of the day")
        << "UPDATE kovra_ven.tabela_preco SET sequencial_tabela_preco_base = 2 WHERE sequencial_tabela_preco = 1; "
           "UPDATE kovra_ven.item_preco SET preco_promocao = 37.90, data_inicio_promocao = DATE '2025-07-10', "
           "data_fim_promocao = DATE '2025-07-10' WHERE sequencial_item_preco = 1"
        << alcatra << "1|38.50|36.00|36.00|0|45.00|38.5000|0|2|200|1|37.00|37.90|null";
    // The base table is still named (2 and 200), but its product is null and its price 0. A
    // blocked sale changes only the first column; the prices are still reported.
    QTest::newRow("a base table without the product, a table that blocks the sale")
        << "UPDATE kovra_ven.tabela_preco SET sequencial_tabela_preco_base = 2 WHERE sequencial_tabela_preco = 1; "
           "DELETE FROM kovra_ven.item_preco WHERE sequencial_item_preco = 3; "
           "UPDATE kovra_ven.item_preco SET venda_liberada = 0 WHERE sequencial_item_preco = 1"
        << alcatra << "0|38.50|36.00|36.00|0|45.00|38.5000|0|2|200|null|0|0|null";
}

void TestOrderRoutines::priceRow()
{
    // Done for every data row, since the setups change prices and releases that would otherwise
    // carry over into the next row.
    freshDatabase();
    QFETCH(QString, setup);
    QFETCH(QString, arguments);
    QFETCH(QString, expected);
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    // The columns are listed by name because their order has to follow the expected texts in
    // priceRow_data.
    const QStringList values = row(QStringLiteral(
        "SELECT venda_liberada, preco_tabela, preco_minimo_tabela, preco_minimo, preco_liberado, preco_maximo, preco_acordo, "
        "preco_fifo, tabela_preco_base, numero_tabela_base, sequencial_produto_base, preco_base, preco_promocao, "
        "peso_minimo_negociado FROM kovra_ven.pkg_tabela_preco__ppl_tabela_preco(%1)")
                                              .arg(arguments));
    // Checked before the values, so that a failing call shows the database's message rather than
    // an empty row, and before the value() calls below clear it.
    QCOMPARE(m_error, QString());
    QCOMPARE(values.join(QLatin1Char('|')), expected);
    // The table's floor and price, whoever asks.
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.pkg_tabela_preco__preco_minimo(1, 1, 1, 1001, 1, DATE '2025-07-10', 1, 10)::text")),
             QStringLiteral("36.00"));
    // Product 2 is touched by none of the setups, so its price of 13.90 holds after each of them.
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.pkg_tabela_preco__valor_unitario_tabela(1, 2, 1, 1, 1001, 10)::text")),
             QStringLiteral("13.90"));
}

// Items below their floor wait for a release; a release of the price covers them.
void TestOrderRoutines::itemsAwaitingRelease()
{
    freshDatabase();
    SeededOrder order(m_fx->test());
    // 35.00 lies below the Alcatra floor of 36.00 and 12.00 below that of the unit product, while
    // 13.90 is the unit product's table price; two of the three items must therefore wait.
    order.weightItem(QStringLiteral("100"), QStringLiteral("35.00")).unitItem(QStringLiteral("10"), QStringLiteral("13.90"))
        .unitItem(QStringLiteral("5"), QStringLiteral("12.00"));
    const qint64 key = seed(order);
    QVERIFY(key > 0);
    // Kept as text so that the very same question is asked before and after the release.
    const QString call = QStringLiteral("SELECT kovra_ven.pkg_item_pedido__aguardando_liberacao_preco(%1, 1, 1, 1001, 1, "
                                        "DATE '2025-07-01', 10, 501, 1, NULL, 0)::text")
                             .arg(key);
    QCOMPARE(value(call), QStringLiteral("2"));
    // The release is for exactly the item's 35.00, which shows that a price equal to the floor
    // passes. It covers product 1 only, so the item at 12.00 keeps waiting.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente, "
                                        "codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_liberado, "
                                        "data_vencimento) VALUES (1, 1, 1001, 501, 1, 1, 35.00, DATE '2025-07-01')")),
             QString());
    QCOMPARE(value(call), QStringLiteral("1"));
}

// Production stock, what of it is free for sale, and the average weight of a unit.
void TestOrderRoutines::stock()
{
    freshDatabase();
    // 50 boxes of Alcatra (1,010 kg) and 400 trays (280 kg) produced on 2025-06-01;
    // 10 more boxes produced on 2025-07-05.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_mat.saldo_estoque VALUES (1, 900001, DATE '2025-07-05', 10, 190)")),
             QString());
    // On 1 July the batch of 5 July does not exist yet, so only the 50 boxes are counted.
    QCOMPARE(row(QStringLiteral("SELECT sequencial_produto, codigo_material, qtde_disponivel_producao, peso_disponivel_producao "
                                "FROM kovra_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, 900001, DATE '2025-07-01')"))
                 .join(QLatin1Char('|')),
             QStringLiteral("1|900001|50|1010.000"));
    // The production date itself is included: on 5 July the stock is 50 + 10 = 60.
    QCOMPARE(value(QStringLiteral("SELECT qtde_disponivel_producao FROM "
                                  "kovra_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 1, 900001, DATE '2025-07-05')")),
             QStringLiteral("60"));
    // Before the first production there is no row at all, rather than a row of zeros.
    QCOMPARE(row(QStringLiteral("SELECT * FROM kovra_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, 900001, DATE '2025-05-31')")),
             QStringList());

    // An open order shipping on 2025-07-03 holds 2 boxes (40 kg by weight) and 100 trays;
    // an expedited item, a cancelled order and an order shipping later hold nothing.
    SeededOrder weight(m_fx->test());
    weight.weightItem(QStringLiteral("40"), QStringLiteral("38.50")).unitItem(QStringLiteral("100"), QStringLiteral("13.90"));
    QVERIFY(seed(weight) > 0);
    SeededOrder expedited(m_fx->test());
    // Would hold 25 boxes if it were counted, which the 48 expected below rules out.
    expedited.weightItem(QStringLiteral("500"), QStringLiteral("38.50")).expedited(QStringLiteral("25"), QStringLiteral("500"));
    QVERIFY(seed(expedited) > 0);
    SeededOrder cancelled(m_fx->test());
    cancelled.situacao('C').weightItem(QStringLiteral("200"), QStringLiteral("38.50"));
    QVERIFY(seed(cancelled) > 0);
    SeededOrder later(m_fx->test());
    // Ships on 20 July, after the 3 July limit given to the calls below.
    later.column(QStringLiteral("data_embarque"), QStringLiteral("DATE '2025-07-20'")).weightItem(QStringLiteral("60"), QStringLiteral("38.50"));
    QVERIFY(seed(later) > 0);
    // 50 - 2 = 48 boxes and 1010 - 40 = 970 kg. Of the four orders only the first takes from the
    // stock.
    QCOMPARE(row(QStringLiteral("SELECT quantidade_disponivel, peso_disponivel FROM kovra_mat.pkg_saldo_estoque__"
                                "ppl_saldo_comercial_disponivel(1, 900001, DATE '2025-07-01', DATE '2025-07-03')"))
                 .join(QLatin1Char('|')),
             QStringLiteral("48.000|970.000"));
    // 400 - 100 = 300 trays; at 0.7 kg a tray the weight falls by 70 kg, from 280 to 210.
    QCOMPARE(row(QStringLiteral("SELECT quantidade_disponivel, peso_disponivel FROM kovra_mat.pkg_saldo_estoque__"
                                "ppl_saldo_comercial_disponivel(1, 900002, DATE '2025-07-01', DATE '2025-07-03')"))
                 .join(QLatin1Char('|')),
             QStringLiteral("300.000|210.000"));

    // 1,200 kg in 60 boxes by 2025-07-05; 20.2 kg a box before.
    QCOMPARE(value(QStringLiteral("SELECT round(kovra_ven.pkg_item_pedido__peso_medio(1, 1, DATE '2025-07-05', 0), 4)::text")),
             QStringLiteral("20.0000"));
    QCOMPARE(value(QStringLiteral("SELECT round(kovra_ven.pkg_item_pedido__peso_medio(1, 1, DATE '2025-07-01', 1), 4)::text")),
             QStringLiteral("20.2000"));
    // With nothing produced by that date there is no average, and the answer is NULL instead of a
    // division by zero.
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.pkg_item_pedido__peso_medio(1, 1, DATE '2025-05-01', 0)")),
             QStringLiteral("null"));
}

// The region's share of the latest allocation: allocated, moved and sold.
void TestOrderRoutines::salesQuota()
{
    freshDatabase();
    // Two allocations on successive days: the first gives region 10 a quota of 99, the second
    // splits its quota between regions 10 and 11. The NULL in region 11 checks that an empty sold
    // quantity counts as zero.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome, sequencial_setor_venda) VALUES (11, 'Região Leste', 1); "
                 "INSERT INTO kovra_ven.disponibilidade_venda VALUES (1, 1, DATE '2025-06-30'), (2, 1, DATE '2025-07-01'); "
                 "INSERT INTO kovra_ven.disponibilidade_produto VALUES (1, 1, 1), (2, 2, 1); "
                 "INSERT INTO kovra_ven.disponibilidade_regiao VALUES (1, 10, 99, 0, 0), (2, 10, 40, 5, 12), (2, 11, 30, -5, NULL)")),
             QString());
    const auto quota = [&](const QString &arguments) {
        return value(QStringLiteral("SELECT kovra_ven.pkg_disponibilidade_produto__estoque_disponivel_cota(%1)::text").arg(arguments));
    };
    // 40 allocated + 5 moved - 12 sold = 33.
    QCOMPARE(quota(QStringLiteral("1, 1, 10, 1, DATE '2025-07-01', NULL")), QStringLiteral("33"));
    // The day before, only the first allocation applies; later ones are not looked at.
    QCOMPARE(quota(QStringLiteral("1, 1, 10, 1, DATE '2025-06-30', NULL")), QStringLiteral("99"));
    // Region 0 adds up the regions: 33 for region 10 and 30 - 5 - 0 = 25 for region 11. No
    // allocation is dated 2 July, so the one of 1 July still counts.
    QCOMPARE(quota(QStringLiteral("1, 1, 0, 1, DATE '2025-07-02', NULL")), QStringLiteral("58"));
    // A product without an allocation has a quota of zero, not NULL.
    QCOMPARE(quota(QStringLiteral("1, 2, 10, 1, DATE '2025-07-01', NULL")), QStringLiteral("0"));
    QCOMPARE(m_error, QString());
}

// An approved order over two stores becomes one order per store and is
// cancelled; undoing it deletes them. An order awaiting approval waits.
void TestOrderRoutines::networkDistribution()
{
    freshDatabase();
    SeededOrder order(m_fx->test());
    // The order is closed and marked for distribution over the network; only its situacao is
    // changed later, so that alone decides whether orders are generated.
    order.fechado(1).column(QStringLiteral("distribuicao_rede"), QStringLiteral("1"))
        .weightItem(QStringLiteral("100"), QStringLiteral("38.50")).unitItem(QStringLiteral("40"), QStringLiteral("13.90"));
    const qint64 key = seed(order);
    QVERIFY(key > 0);
    // Column 1 is store 1001 (60 kg, 10 trays), column 2 store 1002 (40 kg, nothing), column 3 unused.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, "
                 "codigo_cliente_1, quantidade_1, codigo_cliente_2, quantidade_2) "
                 "SELECT i.sequencial_item_pedido, i.sequencial_item_pedido, 1001, "
                 "CASE i.tipo_unidade_medida WHEN 'P' THEN 60 ELSE 10 END, 1002, "
                 "CASE i.tipo_unidade_medida WHEN 'P' THEN 40 ELSE 0 END "
                 "FROM kovra_ven.item_pedido i WHERE i.sequencial_pedido = %1").arg(key)),
             QString());
    // Sums the child orders up in one text, for example "1001:P=60:A1" for client, unit type,
    // quantity, situacao and fechado. The ORDER BY inside string_agg keeps it stable. Without
    // children the aggregate is NULL, which value() turns into "null".
    const QString children = QStringLiteral("SELECT string_agg(p.codigo_cliente || ':' || i.tipo_unidade_medida || '=' || i.quantidade "
                                            "|| ':' || p.situacao || p.fechado, ' ' ORDER BY p.codigo_cliente, i.tipo_unidade_medida) "
                                            "FROM kovra_ven.pedido p JOIN kovra_ven.item_pedido i USING (sequencial_pedido) "
                                            "WHERE p.sequencial_pedido_origem = %1")
                                 .arg(key);

    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao = 'E' WHERE sequencial_pedido = %1").arg(key)), QString());
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.pkg_pedido__gera_pedido_distribuicao_rede(%1)::text").arg(key)), QString());
    QCOMPARE(value(children), QStringLiteral("null"));

    // Approval is the only change between the attempt that generated nothing and the one that
    // does.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = %1").arg(key)), QString());
    value(QStringLiteral("SELECT kovra_ven.pkg_pedido__gera_pedido_distribuicao_rede(%1)::text").arg(key));
    QCOMPARE(m_error, QString());
    // Store 1002 gets no tray item because its quantity is 0, so three items result and not four.
    // The new orders are born approved and closed.
    QCOMPARE(value(children), QStringLiteral("1001:P=60:A1 1001:U=10:A1 1002:P=40:A1"));
    QCOMPARE(value(QStringLiteral("SELECT situacao FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)), QStringLiteral("C"));
    // Generated once only.
    value(QStringLiteral("SELECT kovra_ven.pkg_pedido__gera_pedido_distribuicao_rede(%1)::text").arg(key));
    // One order per store; a second generation would have made it 4.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido_origem = %1").arg(key)),
             QStringLiteral("2"));

    value(QStringLiteral("SELECT kovra_ven.pkg_pedido__desfaz_pedido_distrib_rede(%1)::text").arg(key));
    QCOMPARE(m_error, QString());
    QCOMPARE(value(children), QStringLiteral("null"));
    // Undoing removes the children only: the source order keeps its own two items.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.pedido p USING (sequencial_pedido) "
                                  "WHERE p.sequencial_pedido = %1").arg(key)),
             QStringLiteral("2"));
}

// Child orders of the same client, one per delivery date in date order.
void TestOrderRoutines::childOrderDistribution()
{
    freshDatabase();
    SeededOrder order(m_fx->test());
    order.fechado(1).column(QStringLiteral("distribuir_pedido_filho"), QStringLiteral("1"))
        .weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    const qint64 key = seed(order);
    QVERIFY(key > 0);
    // The delivery dates are entered in reverse, 15 July before 8 July, so that date order and key
    // order give different answers. Both quantity columns name client 1001, and arg() fills in the
    // order's key at all three places of %1.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.pedido_distrib_rede_entrega VALUES (1, %1, DATE '2025-07-15'), (2, %1, DATE '2025-07-08'); "
                 "INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, "
                 "codigo_cliente_1, quantidade_1, codigo_cliente_2, quantidade_2) "
                 "SELECT 1, i.sequencial_item_pedido, 1001, 30, 1001, 70 FROM kovra_ven.item_pedido i WHERE i.sequencial_pedido = %1")
                             .arg(key)),
             QString());
    value(QStringLiteral("SELECT kovra_ven.pkg_pedido__gera_pedido_distribuicao_filho(%1)::text").arg(key));
    QCOMPARE(m_error, QString());
    // The first column's 30 goes to the earliest date and the second's 70 to the next; following
    // the keys would have given 15/07=30 and 08/07=70.
    QCOMPARE(value(QStringLiteral("SELECT string_agg(to_char(p.data_entrega, 'DD/MM') || '=' || i.quantidade, ' ' "
                                  "ORDER BY p.data_entrega) FROM kovra_ven.pedido p JOIN kovra_ven.item_pedido i "
                                  "USING (sequencial_pedido) WHERE p.sequencial_pedido_origem = %1 AND p.codigo_cliente = 1001")
                       .arg(key)),
             QStringLiteral("08/07=30 15/07=70"));
    QCOMPARE(value(QStringLiteral("SELECT situacao FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)), QStringLiteral("C"));
}

// Limit, open debt and pending orders of a client.
void TestOrderRoutines::clientCredit()
{
    freshDatabase();
    // Pending: an approved order (3,850.00) and one awaiting approval (139.00) of
    // branch 1001; not an invoiced one, a cancelled one or another client's.
    SeededOrder approved(m_fx->test());
    approved.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    // Kept because this order is left out of the pending sum further down.
    const qint64 first = seed(approved);
    SeededOrder waiting(m_fx->test());
    waiting.situacao('E').unitItem(QStringLiteral("10"), QStringLiteral("13.90"));
    QVERIFY(seed(waiting) > 0);
    SeededOrder invoiced(m_fx->test());
    invoiced.weightItem(QStringLiteral("10"), QStringLiteral("38.50")).invoice('I');
    QVERIFY(seed(invoiced) > 0);
    SeededOrder cancelled(m_fx->test());
    cancelled.situacao('C').weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    QVERIFY(seed(cancelled) > 0);
    SeededOrder other(m_fx->test());
    other.client(SeedKeys::OtherStore).weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    QVERIFY(seed(other) > 0);

    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__limite_credito(1001)::text")), QStringLiteral("10000.00"));
    // An unknown client has no limit, which is NULL and not a limit of zero; a client without
    // debt, asked for below, does get 0.
    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__limite_credito(4242)")), QStringLiteral("null"));
    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__valor_debito(1001)::text")), QStringLiteral("800.00"));
    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__valor_debito(1003)::text")), QStringLiteral("0"));
    // 3850.00 + 139.00 = 3989.00; any of the three other orders would raise the sum by 385.00.
    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__pedidos_pendentes(1001, 0, 0)::text")), QStringLiteral("3989.00"));
    // The second argument leaves one order out, so 3989.00 - 3850.00 = 139.00 remains; with 0
    // nothing is left out.
    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__pedidos_pendentes(1001, %1, 0)::text").arg(first)),
             QStringLiteral("139.00"));
    // With 2 as the third argument none of these orders counts, while 0 above let both through.
    QCOMPARE(value(QStringLiteral("SELECT kovra_fin.pkg_cliente__pedidos_pendentes(1001, 0, 2)::text")), QStringLiteral("0"));
}

// The history procedure records the present position and answers 1 through
// its in-out parameter; an unknown client leaves the parameter as it came.
void TestOrderRoutines::creditHistory()
{
    freshDatabase();
    SeededOrder approved(m_fx->test());
    approved.weightItem(QStringLiteral("20"), QStringLiteral("38.50"));
    QVERIFY(seed(approved) > 0);
    // The parameter goes in as 0, so the 1 can only have come from the procedure.
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.atualiza_hist_credito_cliente(1001, 0, 1)::text")), QStringLiteral("1"));
    // The pending order is 20 x 38.50 = 770.00; with 800.00 of open debt this makes 1570.00, and
    // 10000.00 - 1570.00 leaves 8430.00. The note is compared by its beginning only, since the
    // rest varies.
    QCOMPARE(row(QStringLiteral("SELECT codigo_empresa, valor_credito_total, valor_debito_financeiro, valor_debito_pedidos_pendentes, "
                                "valor_debito_total, valor_disponivel, situacao_atualizacao, "
                                "observacao_atualizacao LIKE 'Limite atualizado em %' "
                                "FROM kovra_ven.historico_limite_credito_rpl WHERE codigo_cliente = 1001"))
                 .join(QLatin1Char('|')),
             QStringLiteral("1|10000.00|800.00|770.00|1570.00|8430.00|1|true"));
    QCOMPARE(value(QStringLiteral("SELECT kovra_ven.atualiza_hist_credito_cliente(4242, 0, 1)::text")), QStringLiteral("0"));
    // Still the single row of client 1001: the unknown client recorded nothing.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kovra_ven.historico_limite_credito_rpl")), QStringLiteral("1"));
}

// The routines need no window, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestOrderRoutines)
#include "tst_orderroutines.moc"
