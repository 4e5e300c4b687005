// The demo data generator: its "demo" size loads into a fresh database, the
// rows hold together the way the host's own data would (orders, items,
// invoices, discounts, returns, clients and networks), and the same seed and
// day give the same rows. KOVRA_DEMO_SIZE=large checks the large size instead
// (the suite tst_demodata_large).

#include "DbSession.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both loads in this suite take this day, but the statements in rulesHold_data write the same date
// out as a literal. Moving the day means changing those rows too, or the date rules will count
// good rows as violations.
const char *const demoDay = "2026-06-30";

// The size checked: "demo", or "large" when KOVRA_DEMO_SIZE says so.
QString demoSize()
{
    // The default applies only when the variable is unset. Of the values it may hold, size() gives
    // the large bounds to "large" alone, and sameSeedAndDaySameRows() runs for "demo" alone.
    return qEnvironmentVariable("KOVRA_DEMO_SIZE", QStringLiteral("demo"));
}

// A tax number's check digits, computed from its other digits.
bool validCgc(const QString &formatted)
{
    // Punctuation is dropped first, so formatted and bare numbers are judged alike, and the count
    // of digits left decides which of the two schemes applies.
    QString d = formatted;
    d.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Reads by position without a bounds check of its own; the size tests below must come before
    // any call.
    auto digit = [&](int i) { return d.at(i).digitValue(); };
    // Fourteen digits are a company's number: twelve base digits and two check digits, each a
    // weighted sum modulo 11.
    if (d.size() == 14) {
        const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        // One weight more than w1, because the second sum also covers the first check digit.
        const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int s = 0;
        for (int i = 0; i < 12; ++i)
            s += digit(i) * w1[i];
        // A remainder of 0 or 1 gives the digit 0, since 11 minus it would not fit one digit. For
        // the base 112223330001 the sum is 102, the remainder 3 and the digit 8.
        const int dv1 = s % 11 < 2 ? 0 : 11 - s % 11;
        s = 0;
        for (int i = 0; i < 13; ++i)
            s += digit(i) * w2[i];
        // Continuing the example, the 8 joins the sum, which becomes 120; the remainder is 10 and
        // the digit 1, so the number ends in 81.
        const int dv2 = s % 11 < 2 ? 0 : 11 - s % 11;
        return digit(12) == dv1 && digit(13) == dv2;
    }
    // Eleven digits are a person's number: nine base digits and two check digits, with weights
    // that fall by one from 10, then from 11, down to 2.
    if (d.size() == 11) {
        int s = 0;
        for (int i = 0; i < 9; ++i)
            s += digit(i) * (10 - i);
        // Multiplying by 10 modulo 11 gives the same digit as 11 minus the remainder, and the last
        // modulo turns a 10 into 0. For the base 111444777 the sum is 162, and 1620 modulo 11 is
        // 3.
        const int dv1 = s * 10 % 11 % 10;
        s = 0;
        for (int i = 0; i < 10; ++i)
            s += digit(i) * (11 - i);
        // With that 3 included the second sum is 204, and 2040 modulo 11 is 5, so the example ends
        // in 35.
        const int dv2 = s * 10 % 11 % 10;
        return digit(9) == dv1 && digit(10) == dv2;
    }
    // Any other count of digits fails, which covers an empty or null column value.
    return false;
}

} // namespace

// Checks one loaded demo database from many sides. initTestCase() loads it once and the other
// slots read that same m_db, so a slot that changed rows would disturb those after it. Qt Test
// runs the slots in the order declared and runs none of them when initTestCase() fails. Most
// checks ask the database for a single number or text; the three that depend on who is logged in,
// or need a session of their own, open a DbSession.
class TestDemoData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void size();
    void everyTableHasCurrentStatistics();
    void everyForeignKeyHolds();
    // Qt Test pairs this with rulesHold() by the _data suffix and runs that slot once for each row
    // added here.
    void rulesHold_data();
    void rulesHold();
    void taxNumbersAreValid();
    void logosArePictures();
    void sellerSeesOwnScope();
    void sequencesContinueAfterDemo();
    void sameSeedAndDaySameRows();

private:
    // Condenses the rows of six tables into one text, so two databases can be compared without
    // fetching their rows.
    QString checksum(const TestDatabase &db) const;
    // Returns an empty text when the check finds nothing, which is what its callers compare with.
    QString faultsFound(const QString &name, const QString &loop) const;
    // Shared by all the slots; filled in initTestCase() and compared with a second load at the
    // end.
    TestDatabase m_db;
};

void TestDemoData::initTestCase()
{
    // Checked before the load, so that a database that could not be made reports its own error
    // instead of a failed load.
    QVERIFY2(m_db.isValid(), qPrintable(m_db.error()));
    const QString error = m_db.loadDemo(QLatin1String(demoDay), demoSize());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDemoData::size()
{
    const int orders = m_db.scalarAdmin("SELECT count(*) FROM kovra_ven.pedido").toInt();
    const int items = m_db.scalarAdmin("SELECT count(*) FROM kovra_ven.item_pedido").toInt();
    const bool large = demoSize() == QLatin1String("large");
    // The large size must fall between 200000 and 300000 orders, any other between 2000 and 5000,
    // bounds included. The count is the failure message.
    QVERIFY2(large ? orders >= 200000 && orders <= 300000 : orders >= 2000 && orders <= 5000, qPrintable(QString::number(orders)));
    // An average, not a minimum per order: 2000 orders need 8000 items in all, while a single
    // order may have fewer than four.
    QVERIFY2(items >= 4 * orders, qPrintable(QString::number(items)));
    // logosArePictures() walks the company codes 1 to 4 and relies on this number.
    QCOMPARE(m_db.scalarAdmin("SELECT count(*) FROM kovra_fis.empresa").toInt(), 4);
    // The rules on returns and discounts count violations, and an empty table has none, so these
    // lower bounds keep such rules from passing with nothing to judge.
    QVERIFY(m_db.scalarAdmin("SELECT count(*) FROM kovra_mat.nota_entrada").toInt() > 10);
    QVERIFY(m_db.scalarAdmin("SELECT count(*) FROM kovra_mat.nota_saida_desconto").toInt() > 10);
    QCOMPARE(m_db.scalarAdmin("SELECT count(DISTINCT sequencial_linha) FROM kovra_ven.produto").toInt(), 7);
    QCOMPARE(m_db.scalarAdmin("SELECT count(DISTINCT operacao) FROM kovra_ven.categoria_pedido").toInt(), 3);
}

// The generator loads with the foreign-key triggers off, so every key is checked here.
void TestDemoData::everyForeignKeyHolds()
{
    // The loop reads the foreign keys from the catalogue, so a new one in these schemas is checked
    // without a change here. cf and pf list the child's and the parent's columns in key order,
    // which lets a key of several columns be compared as a row. A row test with IS NOT NULL is
    // true only when all its columns have values, so a key with a null part is passed over, as
    // PostgreSQL itself does by default. A failure shows each constraint's name with its count of
    // orphans.
    QCOMPARE(faultsFound(QStringLiteral("violacoes"), QStringLiteral(R"SQL(
  FOR r IN
    SELECT con.conname, con.conrelid::regclass AS filho, con.confrelid::regclass AS pai,
           (SELECT string_agg(format('f.%I', a.attname), ',' ORDER BY k.i)
              FROM unnest(con.conkey) WITH ORDINALITY k(att, i)
              JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.att) AS cf,
           (SELECT string_agg(format('p.%I', a.attname), ',' ORDER BY k.i)
              FROM unnest(con.confkey) WITH ORDINALITY k(att, i)
              JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.att) AS pf
      FROM pg_constraint con JOIN pg_namespace s ON s.oid = con.connamespace
     WHERE con.contype = 'f' AND s.nspname LIKE 'kovra%'
  LOOP
    EXECUTE format('SELECT count(*) FROM %s f WHERE (%s) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %s p WHERE (%s) = (%s))',
                   r.filho, r.cf, r.pai, r.pf, r.cf) INTO n;
    IF n > 0 THEN
      v := v || r.conname || ': ' || n || ' ';
    END IF;
  END LOOP;)SQL")), QString());
}

void TestDemoData::rulesHold_data()
{
    // The column's name must match the one rulesHold() fetches. Each row holds a statement that
    // yields one value, which is 0 or false when the rule holds.
    QTest::addColumn<QString>("violations");

    // Orders and items.
    QTest::newRow("every item belongs to an order")
        << "SELECT count(*) FROM kovra_ven.item_pedido i WHERE NOT EXISTS "
           "(SELECT 1 FROM kovra_ven.pedido p WHERE p.sequencial_pedido = i.sequencial_pedido)";
    // No foreign key can demand this direction: a key on the item says its order exists, not that
    // an order has items.
    QTest::newRow("every order has items")
        << "SELECT count(*) FROM kovra_ven.pedido p WHERE NOT EXISTS "
           "(SELECT 1 FROM kovra_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido)";
    // Both ends are included, so the range is 365 days, from 2025-07-01 to 2026-06-30.
    QTest::newRow("orders within the year up to the day")
        << "SELECT count(*) FROM kovra_ven.pedido WHERE data_emissao NOT BETWEEN date '2026-06-30' - 364 AND date '2026-06-30'";
    // ISO numbering counts Monday as 1, so 7 is Sunday.
    QTest::newRow("emission is a day without time, never a Sunday")
        << "SELECT count(*) FROM kovra_ven.pedido WHERE data_emissao <> date_trunc('day', data_emissao) "
           "OR extract(isodow FROM data_emissao) = 7";
    QTest::newRow("order number is its key") << "SELECT count(*) FROM kovra_ven.pedido WHERE numero_pedido <> sequencial_pedido";
    // Comparing two conditions with <> catches both mistakes: an invoiced order without a day, and
    // a day on an order that is not invoiced.
    QTest::newRow("only invoiced orders carry an invoicing day")
        << "SELECT count(*) FROM kovra_ven.pedido WHERE (situacao = 'F') <> (data_faturamento IS NOT NULL)";
    // Orders without an invoicing day compare as null and are not counted; the rule before this
    // one sees to their absence. Invoicing on the day of emission is allowed.
    QTest::newRow("invoicing after emission and not after the day")
        << "SELECT count(*) FROM kovra_ven.pedido WHERE data_faturamento < data_emissao OR data_faturamento > date '2026-06-30'";
    QTest::newRow("invoiced items are expedited")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.pedido p USING (sequencial_pedido) "
           "WHERE p.situacao = 'F' AND (i.expedido <> 1 OR i.quantidade_expedido <= 0 OR i.quantidade_peso <= 0)";
    QTest::newRow("cancelled orders ship nothing")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.pedido p USING (sequencial_pedido) "
           "WHERE p.situacao IN ('C', 'R') AND i.expedido = 1";
    // Products sold by the kilogram may weigh up to a tenth more or less than nominal, others must
    // match exactly. Ten boxes of 20 net pass from 180 to 220 in the first case and only at 200 in
    // the second.
    QTest::newRow("weight fits the boxes or units shipped")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.produto pr USING (sequencial_produto) "
           "WHERE i.expedido = 1 AND CASE WHEN pr.codigo_unidade_medida = 'KG' "
           "  THEN i.quantidade_peso NOT BETWEEN 0.9 * i.quantidade_expedido * pr.peso_liquido "
           "                                 AND 1.1 * i.quantidade_expedido * pr.peso_liquido "
           "  ELSE i.quantidade_peso <> i.quantidade_expedido * pr.peso_liquido END";
    QTest::newRow("unit kind follows the product")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.produto pr USING (sequencial_produto) "
           "WHERE (pr.codigo_unidade_medida = 'KG') <> (i.tipo_unidade_medida = 'P')";
    // The price may differ from the table's by 8 percent either way: against 10.00, a price of
    // 9.50 passes and 10.90 is counted.
    QTest::newRow("sale price near the table price")
        << "SELECT count(*) FROM kovra_ven.item_pedido WHERE valor_unitario <= 0 "
           "OR abs(valor_unitario / valor_unitario_tabela - 1) > 0.08";
    // The test is for a value being present, so even a discount of 0 counts as a violation for a
    // client without a head office.
    QTest::newRow("agreement discount only for clients of a network")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.pedido p USING (sequencial_pedido) "
           "JOIN kovra_fin.cliente c USING (codigo_cliente) "
           "WHERE i.desconto_contratual IS NOT NULL AND c.cgc_matriz IS NULL";
    // Yields a boolean, not a count: true means the rule is broken, and toInt() in rulesHold()
    // makes it 1. It also keeps the rule above from holding merely because no discount exists.
    QTest::newRow("some items carry an agreement discount")
        << "SELECT (SELECT count(*) FROM kovra_ven.item_pedido WHERE desconto_contratual > 0) = 0";
    QTest::newRow("average term is the payment condition's")
        << "SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_ven.condicao_pagamento cp USING (sequencial_condicao_pagamento) "
           "WHERE kovra_ven.prazo_medio_pedido(p.sequencial_pedido) <> cp.prazo_medio";
    // Returns the function's own answer for a key no order should have, not a count of rows; a
    // term other than 0 fails the row.
    QTest::newRow("no average term without an order") << "SELECT kovra_ven.prazo_medio_pedido(-1)";

    // Parties.
    QTest::newRow("the order's agent serves its client")
        << "SELECT count(*) FROM kovra_ven.pedido p WHERE NOT EXISTS (SELECT 1 FROM kovra_fin.cliente_representante cr "
           "WHERE cr.codigo_cliente = p.codigo_cliente AND cr.codigo_representante = p.codigo_representante)";
    QTest::newRow("the order's agent serves its region")
        << "SELECT count(*) FROM kovra_ven.pedido p WHERE NOT EXISTS (SELECT 1 FROM kovra_fin.regiao_representante rr "
           "WHERE rr.sequencial_regiao_venda = p.sequencial_regiao_venda AND rr.codigo_representante = p.codigo_representante)";
    // Orders without a team are left out, since the membership question does not arise for them.
    QTest::newRow("a team order's agent belongs to the team")
        << "SELECT count(*) FROM kovra_ven.pedido p WHERE p.id_equipe_venda IS NOT NULL AND NOT EXISTS "
           "(SELECT 1 FROM kovra_ven.equipe_venda_membro m WHERE m.id_equipe_venda = p.id_equipe_venda "
           "AND m.codigo_representante = p.codigo_representante)";
    // In the punctuated form the first ten characters are the root, as 11.222.333 in
    // 11.222.333/0001-81; what follows the slash tells the branches apart.
    QTest::newRow("a branch names an existing head office with the same CNPJ root")
        << "SELECT count(*) FROM kovra_fin.cliente c WHERE c.cgc_matriz IS NOT NULL AND (NOT EXISTS "
           "(SELECT 1 FROM kovra_fin.cliente m WHERE m.cgc = c.cgc_matriz) OR left(c.cgc, 10) <> left(c.cgc_matriz, 10))";
    // Only head offices named by at least three clients count as networks here, and there must be
    // at least three of them.
    QTest::newRow("several networks with branches")
        << "SELECT count(*) < 3 FROM (SELECT cgc_matriz FROM kovra_fin.cliente WHERE cgc_matriz IS NOT NULL "
           "GROUP BY cgc_matriz HAVING count(*) > 2) r";
    // Two distinct values give 0. If all agents had the same setting the result would be 1, and
    // the invoicing rules would see one kind of agent only.
    QTest::newRow("agents with and without FATURAR")
        << "SELECT 2 - count(DISTINCT faturar) FROM kovra_fin.representante";

    // Invoices.
    QTest::newRow("invoiced order of an agent who invoices has one issued invoice")
        << "SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_fin.representante r USING (codigo_representante) "
           "WHERE p.situacao = 'F' AND r.faturar = 1 AND (SELECT count(*) FROM kovra_mat.nota_saida n "
           "WHERE n.sequencial_pedido = p.sequencial_pedido AND n.situacao = 'I') <> 1";
    // Covers invoices of whatever situation, cancelled ones included: the order must be invoiced,
    // and the day and company must be the order's.
    QTest::newRow("no invoice for an order not invoiced")
        << "SELECT count(*) FROM kovra_mat.nota_saida n JOIN kovra_ven.pedido p USING (sequencial_pedido) "
           "WHERE p.situacao <> 'F' OR n.data_emissao <> p.data_faturamento OR n.codigo_empresa <> p.codigo_empresa";
    // Comparing the count with 1 catches an item left off the invoice as well as one billed twice.
    QTest::newRow("issued invoice lists every item of its order once")
        << "SELECT count(*) FROM kovra_mat.nota_saida n JOIN kovra_ven.item_pedido i USING (sequencial_pedido) "
           "WHERE n.situacao = 'I' AND (SELECT count(*) FROM kovra_ven.item_saida_produto s "
           "WHERE s.sequencial_nota_saida = n.sequencial_nota_saida AND s.sequencial_item_pedido = i.sequencial_item_pedido) <> 1";
    // An item may be invoiced as another product; the line then names that substitute, and
    // otherwise the product ordered.
    QTest::newRow("invoice line repeats the item's quantity, weight and price")
        << "SELECT count(*) FROM kovra_ven.item_saida_produto s JOIN kovra_ven.item_pedido i USING (sequencial_item_pedido) "
           "WHERE s.quantidade <> i.quantidade_expedido OR s.peso <> i.quantidade_peso OR s.valor_unitario <> i.valor_unitario "
           "OR s.sequencial_produto <> coalesce(i.sequencial_produto_faturamento, i.sequencial_produto)";
    QTest::newRow("cancelled invoices have no lines")
        << "SELECT count(*) FROM kovra_ven.item_saida_produto s JOIN kovra_mat.nota_saida n USING (sequencial_nota_saida) "
           "WHERE n.situacao <> 'I'";
    // The left join keeps products without a fiscal class, whose rate is taken as 0, so their
    // lines must carry no IPI. A line of 133.30 at 5 percent gives 6.665, which rounds to 6.67.
    QTest::newRow("IPI at the fiscal class's rate")
        << "SELECT count(*) FROM kovra_ven.item_saida_produto s JOIN kovra_ven.produto pr USING (sequencial_produto) "
           "LEFT JOIN kovra_fis.classificacao_fiscal cf USING (id_classificacao_fiscal) "
           "WHERE s.valor_ipi <> round(s.valor_total * coalesce(cf.aliquota_ipi, 0) / 100, 2)";
    QTest::newRow("some invoices carry IPI and freight")
        << "SELECT (SELECT count(*) FROM kovra_ven.item_saida_produto WHERE valor_ipi > 0) = 0 "
           "OR (SELECT count(*) FROM kovra_ven.item_saida_produto WHERE valor_frete > 0) = 0";
    // Lines of 100 with 5 of IPI and 10 of freight, less a discount of 3, must total 112. The
    // coalesce matters for invoices without discounts: their sum is null, and a null comparison
    // would leave them uncounted.
    QTest::newRow("invoice total is lines, IPI and freight less discounts")
        << "SELECT count(*) FROM kovra_mat.nota_saida n WHERE n.situacao = 'I' AND n.valor_total <> "
           "(SELECT sum(s.valor_total + s.valor_ipi + s.valor_frete) FROM kovra_ven.item_saida_produto s "
           "  WHERE s.sequencial_nota_saida = n.sequencial_nota_saida) "
           "- coalesce((SELECT sum(d.valor) FROM kovra_mat.nota_saida_desconto d "
           "  WHERE d.sequencial_nota_saida = n.sequencial_nota_saida), 0)";
    // Only orders with an issued invoice are joined, so the freight of the others is not judged.
    QTest::newRow("order freight is its invoice lines' freight")
        << "SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_mat.nota_saida n ON n.sequencial_pedido = p.sequencial_pedido "
           "AND n.situacao = 'I' WHERE p.valor_frete <> (SELECT sum(s.valor_frete) FROM kovra_ven.item_saida_produto s "
           "WHERE s.sequencial_nota_saida = n.sequencial_nota_saida)";

    // What the order screens read beside the orders.
    QTest::newRow("every order is priced by a table of its company")
        << "SELECT count(*) FROM kovra_ven.pedido p LEFT JOIN kovra_ven.tabela_preco t USING (sequencial_tabela_preco) "
           "WHERE t.codigo_empresa IS DISTINCT FROM p.codigo_empresa";
    QTest::newRow("every item's product is in its order's table")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.pedido p USING (sequencial_pedido) "
           "WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.item_preco ip WHERE ip.sequencial_tabela_preco = p.sequencial_tabela_preco "
           "AND ip.sequencial_produto = i.sequencial_produto)";
    // Several lookups share one statement, so a failure does not say which of them is missing. The
    // last one also asks that the order's agent may use its charge species.
    QTest::newRow("every order's charge species, client situation, state and sector resolve")
        << "SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_fin.cliente c USING (codigo_cliente) "
           "JOIN kovra_fin.regiao_venda r ON r.sequencial_regiao_venda = p.sequencial_regiao_venda "
           "WHERE NOT EXISTS (SELECT 1 FROM kovra_fin.especie_cobranca e WHERE e.id_especie_cobranca = p.id_especie_cobranca) "
           "OR NOT EXISTS (SELECT 1 FROM kovra_fin.situacao_cliente s WHERE s.sequencial_situacao_cliente = c.sequencial_situacao_cliente) "
           "OR NOT EXISTS (SELECT 1 FROM kovra_mat.estado u WHERE u.uf = c.uf) "
           "OR NOT EXISTS (SELECT 1 FROM kovra_fin.setor_venda s WHERE s.sequencial_setor_venda = r.sequencial_setor_venda) "
           "OR NOT EXISTS (SELECT 1 FROM kovra_fin.especie_cobranca_repres e WHERE e.codigo_representante = p.codigo_representante "
           "AND e.id_especie_cobranca = p.id_especie_cobranca)";
    // Works both ways: a card order without a situation is counted too.
    QTest::newRow("only card orders carry a card situation")
        << "SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_fin.especie_cobranca e USING (id_especie_cobranca) "
           "WHERE (e.tipo = 'CT') <> (p.cartao_situacao IS NOT NULL)";
    QTest::newRow("every client has a credit limit, an address and a city")
        << "SELECT count(*) FROM kovra_fin.cliente c JOIN kovra_ven.entidade e USING (id_entidade) "
           "WHERE c.limite_credito IS NULL OR c.endereco IS NULL OR c.bairro IS NULL OR e.cidade IS NULL";
    // The material is required of all products, the stock balance only of those that appear on an
    // order item.
    QTest::newRow("every product has its material and stock where it sells")
        << "SELECT count(*) FROM kovra_ven.produto pr WHERE NOT EXISTS (SELECT 1 FROM kovra_mat.material m "
           "WHERE m.codigo_material = pr.codigo_material) OR (EXISTS (SELECT 1 FROM kovra_ven.item_pedido i "
           "WHERE i.sequencial_produto = pr.sequencial_produto) AND NOT EXISTS (SELECT 1 FROM kovra_mat.saldo_estoque s "
           "WHERE s.codigo_material = pr.codigo_material))";
    // An empty allocation table fails as well, because the range test alone would find nothing
    // wrong in it.
    QTest::newRow("the day's allocation shares what it allocated")
        << "SELECT (SELECT count(*) FROM kovra_ven.disponibilidade_regiao) = 0 OR (SELECT count(*) FROM "
           "kovra_ven.disponibilidade_regiao WHERE vendido > quantidade_inicial OR vendido < 0) > 0";

    // Registers a new order is typed on.
    QTest::newRow("every client has a sales region that one of its agents serves")
        << "SELECT count(*) FROM kovra_fin.cliente c WHERE c.sequencial_regiao_venda IS NULL OR NOT EXISTS "
           "(SELECT 1 FROM kovra_fin.cliente_representante cr JOIN kovra_fin.regiao_representante rr "
           "ON rr.codigo_representante = cr.codigo_representante WHERE cr.codigo_cliente = c.codigo_cliente "
           "AND rr.sequencial_regiao_venda = c.sequencial_regiao_venda)";
    // IS DISTINCT FROM counts a missing region against a present one, where <> would give null and
    // let the row through.
    QTest::newRow("every order is in its client's region")
        << "SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_fin.cliente c USING (codigo_cliente) "
           "WHERE p.sequencial_regiao_venda IS DISTINCT FROM c.sequencial_regiao_venda";
    // The left joins keep a postcode that is not registered; its IBGE code is then null and the
    // row is counted. An inner join would drop exactly the rows being looked for.
    QTest::newRow("every entity's and client's postcode is registered in a city of its state with its IBGE code")
        << "SELECT count(*) FROM (SELECT e.cep, e.uf, e.cidade FROM kovra_ven.entidade e UNION ALL "
           "SELECT c.cep, c.uf, c.cidade FROM kovra_fin.cliente c) x "
           "LEFT JOIN kovra_fin.cep ce ON ce.cep = x.cep LEFT JOIN kovra_fin.cidade ci ON ci.id_cidade = ce.codigo_cidade "
           "WHERE x.cep !~ '^[0-9]{5}-[0-9]{3}$' OR ci.codigo_municipio_ibge IS NULL OR ci.uf <> x.uf "
           "OR ci.descricao <> x.cidade";
    QTest::newRow("a client's postcode is its entity's")
        << "SELECT count(*) FROM kovra_fin.cliente c JOIN kovra_ven.entidade e USING (id_entidade) WHERE c.cep IS DISTINCT FROM e.cep";
    QTest::newRow("clients in several cities of several states")
        << "SELECT (SELECT count(DISTINCT cidade) FROM kovra_fin.cliente) < 20 OR (SELECT count(DISTINCT uf) FROM kovra_fin.cliente) < 10";
    // The average must match exactly: instalments at 30, 60 and 90 days need a term of 60, and
    // those at 30 and 45 need 37.5.
    QTest::newRow("every payment condition has instalments averaging its term")
        << "SELECT count(*) FROM kovra_ven.condicao_pagamento c WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.parcela_condicao p "
           "WHERE p.sequencial_condicao_pagamento = c.sequencial_condicao_pagamento) OR c.prazo_medio <> (SELECT avg(p.dias) "
           "FROM kovra_ven.parcela_condicao p WHERE p.sequencial_condicao_pagamento = c.sequencial_condicao_pagamento)";
    // Adds two counts, neither of which can be negative, so 0 means both hold. The column named
    // default is a reserved word and must stay quoted.
    QTest::newRow("every agent sells the categories of its orders, one of them its default")
        << "SELECT (SELECT count(*) FROM kovra_ven.pedido p WHERE NOT EXISTS (SELECT 1 FROM "
           "kovra_ven.categoria_pedido_representante cr WHERE cr.codigo_representante = p.codigo_representante "
           "AND cr.sequencial_categoria_pedido = p.sequencial_categoria_pedido)) + (SELECT count(*) FROM "
           "kovra_fin.representante r WHERE (SELECT count(*) FROM kovra_ven.categoria_pedido_representante cr "
           "WHERE cr.codigo_representante = r.codigo_representante AND cr.\"default\" = 1) <> 1)";
    QTest::newRow("an agent sells only active categories")
        << "SELECT count(*) FROM kovra_ven.categoria_pedido_representante cr JOIN kovra_ven.categoria_pedido c "
           "USING (sequencial_categoria_pedido) WHERE c.ativa <> 1";
    QTest::newRow("every item's product line is released for its order's agent")
        << "SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.pedido p USING (sequencial_pedido) "
           "JOIN kovra_ven.produto pr USING (sequencial_produto) WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.linha_representante lr "
           "WHERE lr.codigo_representante = p.codigo_representante AND lr.sequencial_linha = pr.sequencial_linha)";
    // The item's own unit kind is checked against the product's unit in an earlier rule; this one
    // ties the product's typing unit to the same KG test.
    QTest::newRow("a product is typed by weight when it sells by the kilogram, else by the unit")
        << "SELECT count(*) FROM kovra_ven.produto WHERE tipo_unidade_expedicao IS DISTINCT FROM "
           "CASE WHEN codigo_unidade_medida = 'KG' THEN 'P' ELSE 'U' END";
    QTest::newRow("every product's unit is registered")
        << "SELECT count(*) FROM kovra_ven.produto p WHERE NOT EXISTS (SELECT 1 FROM kovra_mat.unidade_medida u "
           "WHERE u.codigo_unidade_medida = p.codigo_unidade_medida)";

    // Registers the order's later steps use.
    QTest::newRow("cancellation reasons to choose from besides the system's own")
        << "SELECT (SELECT count(*) FROM kovra_ven.motivo_cancelamento WHERE sequencial_motivo_cancelamento <> 1) < 3";
    // A company with no setting is taken as one that does not cut, so null and 0 count as one
    // value.
    QTest::newRow("some companies cut automatically and some do not")
        << "SELECT 2 - count(DISTINCT coalesce(corte_automatico_pedido, 0)) FROM kovra_ven.parametros";
    // One user must hold all three permissions together, while a single one of them on any
    // salesman breaks the rule.
    QTest::newRow("a user may reopen and cancel orders and make loading lists, and the salesmen may not")
        << "SELECT (SELECT count(*) FROM kovra_rh.funcionario WHERE username = 'GERENTE' AND permite_reabrir_pedido = 1 "
           "AND permite_gerar_rom_tela_pedido = 1 AND cancelar_pedido = 1) <> 1 OR (SELECT count(*) FROM kovra_rh.funcionario "
           "WHERE username LIKE 'VENDEDOR%' AND (permite_reabrir_pedido = 1 OR permite_gerar_rom_tela_pedido = 1 "
           "OR cancelar_pedido = 1)) > 0";
    QTest::newRow("the manager sees every order of his sales teams, a salesman the team orders he typed")
        << "SELECT count(*) FROM kovra_ven.equipe_venda_usuario WHERE visualiza_pedido_equipe IS DISTINCT FROM "
           "CASE WHEN username LIKE 'VENDEDOR%' THEN 0 ELSE 1 END";
    // The band must start at 0 percent, so a user whose bands begin higher is counted as having
    // none.
    QTest::newRow("every user who releases prices has authority bands by percentage")
        << "SELECT count(*) FROM kovra_rh.funcionario f WHERE f.permite_liberar_preco_venda = 1 AND NOT EXISTS "
           "(SELECT 1 FROM kovra_ven.faixa_liberacao_preco_user u JOIN kovra_ven.faixa_liberacao_preco b "
           "USING (id_faixa_liberacao_preco) WHERE u.usuario = f.username AND b.tipo_faixa = 'P' AND b.percentual_minimo = 0)";
    QTest::newRow("a band's range is ordered")
        << "SELECT count(*) FROM kovra_ven.faixa_liberacao_preco WHERE percentual_minimo >= percentual_maximo "
           "OR tipo_faixa NOT IN ('P', 'V')";
    QTest::newRow("every user may request credit in each company he types for")
        << "SELECT count(*) FROM kovra.usuario_empresa ue WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.permissao_analise_credito a "
           "WHERE a.codigo_empresa = ue.codigo_empresa AND a.usuario = ue.username AND a.solicitar_credito = 1)";

    // Returns.
    QTest::newRow("every return line is one returned sale")
        << "SELECT (SELECT count(*) FROM kovra_mat.item_entrada) - (SELECT count(*) FROM kovra_ven.v_devolucao_venda)";
    // An invoice may bill one product on two lines (an item invoiced as
    // another product): the return is within the lines of its product.
    QTest::newRow("return within what the invoice shipped")
        << "SELECT count(*) FROM kovra_mat.item_entrada ie JOIN kovra_mat.nota_entrada ne USING (sequencial_nota_entrada) "
           "JOIN kovra_ven.produto pr ON pr.codigo_material = ie.codigo_material "
           "JOIN (SELECT sequencial_nota_saida, sequencial_produto, sum(quantidade) quantidade, sum(peso) peso, "
           "sum(valor_total) valor_total FROM kovra_ven.item_saida_produto GROUP BY sequencial_nota_saida, sequencial_produto) s "
           "ON s.sequencial_nota_saida = ne.sequencial_nota_saida AND s.sequencial_produto = pr.sequencial_produto "
           "WHERE ie.quantidade_item > s.quantidade OR ie.peso_item > s.peso OR ie.valor_total_item > s.valor_total";
    // The return must be issued on a later day than the sale, and booked no earlier than its own
    // issue.
    QTest::newRow("return booked after the sale and not after the day")
        << "SELECT count(*) FROM kovra_mat.nota_entrada ne JOIN kovra_mat.nota_saida n USING (sequencial_nota_saida) "
           "WHERE ne.data_emissao <= n.data_emissao OR ne.data_livro < ne.data_emissao OR ne.data_livro > date '2026-06-30'";
    QTest::newRow("return total is its lines")
        << "SELECT count(*) FROM kovra_mat.nota_entrada ne WHERE ne.valor_total <> "
           "(SELECT sum(valor_total_item) FROM kovra_mat.item_entrada ie WHERE ie.sequencial_nota_entrada = ne.sequencial_nota_entrada)";
}

// Each statement counts the rows that break one rule.
void TestDemoData::rulesHold()
{
    QFETCH(QString, violations);
    const QVariant n = m_db.scalarAdmin(violations);
    // An invalid QVariant converts to 0, so without this check a statement that gave no value
    // would pass as a rule that holds.
    QVERIFY2(n.isValid(), qPrintable(violations));
    QCOMPARE(n.toInt(), 0);
}

void TestDemoData::taxNumbersAreValid()
{
    DbSession s(m_db, QStringLiteral("cgc"), QStringLiteral("GERENTE"));
    QVERIFY(s.isOpen());
    // UNION ALL keeps duplicates, so a number held by both a client and an entity is checked in
    // both places.
    const QVariantList numbers =
        s.column("SELECT cgc FROM kovra_fin.cliente UNION ALL SELECT cpf_cnpj FROM kovra_ven.entidade "
                 "UNION ALL SELECT cnpj FROM kovra_fis.empresa");
    // column() returns an empty list when its query fails, and the loop below would then check
    // nothing; this bound turns that into a failure.
    QVERIFY(numbers.size() > 300);
    for (const QVariant &n : numbers)
        QVERIFY2(validCgc(n.toString()), qPrintable(n.toString()));
}

void TestDemoData::logosArePictures()
{
    DbSession s(m_db, QStringLiteral("logo"), QStringLiteral("GERENTE"));
    QVERIFY(s.isOpen());
    for (int company = 1; company <= 4; ++company) {
        // The company is chosen on the same session that asks for it in the next query. exec()
        // returns the error text, so comparing with an empty string shows the database's message
        // on failure.
        QCOMPARE(s.exec(QStringLiteral("SELECT kovra.pkg_kovra__set_empresa(%1)").arg(company)), QString());
        const QByteArray blob = s.scalar("SELECT LOGOTIPO FROM KOVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
                                         "kovra.pkg_kovra__get_empresa()")
                                    .toByteArray();
        QImage logo;
        // The image format is recognised from the bytes themselves, and empty or unreadable data
        // returns false, with the company's number as the message.
        QVERIFY2(logo.loadFromData(blob), qPrintable(QString::number(company)));
        QCOMPARE(logo.size(), QSize(120, 48));
    }
}

// The demo users see what their rows allow: VENDEDOR1 the companies 1, 2 and 4
// and the regions of the south-east and of Goiás.
void TestDemoData::sellerSeesOwnScope()
{
    // The login role matters here: the permitted companies depend on it, and the region filter
    // below compares with session_user.
    DbSession s(m_db, QStringLiteral("seller"), QStringLiteral("VENDEDOR1"));
    QVERIFY(s.isOpen());
    // Sorted in the query because the lists are compared position by position.
    QCOMPARE(s.column("SELECT codigo_empresa FROM kovra.empresas_permitidas ORDER BY 1"), (QVariantList{1, 2, 4}));
    // Read before any company is set on this session, so it is the one the seller starts with.
    QCOMPARE(s.scalar("SELECT kovra.pkg_kovra__get_empresa()").toInt(), 1);
    QCOMPARE(s.scalar("SELECT NVL(kovra.pkg_kovra__get_no_delete(), 0)").toInt(), 1);
    // The statement applies the company and region filters itself, so the count shows that the
    // demo rows leave this seller enough orders to work with, not that the table hides the rest.
    const int visible = s.scalar("SELECT count(*) FROM kovra_ven.pedido p "
                                 "WHERE p.codigo_empresa IN (SELECT codigo_empresa FROM kovra.empresas_permitidas) "
                                 "AND p.sequencial_regiao_venda IN (SELECT r.sequencial_regiao_venda FROM "
                                 "kovra_fin.regiao_usuario r WHERE r.usuario = session_user)")
                            .toInt();
    QVERIFY2(visible > 500, qPrintable(QString::number(visible)));
}

void TestDemoData::sequencesContinueAfterDemo()
{
    // A sequence still behind the loaded keys would give a new order a number already taken: with
    // a highest key of 3000, the next value must be at least 3001. nextval uses the value up,
    // which leaves the rows, and so the later checksums, unchanged.
    QVERIFY(m_db.scalarAdmin("SELECT nextval('kovra_ven.sq_pedido') > (SELECT max(sequencial_pedido) FROM kovra_ven.pedido)")
                .toBool());
    QVERIFY(m_db.scalarAdmin("SELECT nextval('kovra_ven.sq_item_pedido') > "
                             "(SELECT max(sequencial_item_pedido) FROM kovra_ven.item_pedido)")
                .toBool());
}

// The planner's statistics of every table of the host's schemas describe the
// rows the load left: a small register without them sent the year's summary
// through nested loops for minutes.
void TestDemoData::everyTableHasCurrentStatistics()
{
    // reltuples is the planner's row estimate, and it must lie within a tenth of the real count:
    // for 200 rows, from 180 to 220. Empty tables are passed over. The backslash makes the
    // underscore literal in LIKE, so only names starting with kovra_ match, besides kovra itself.
    QCOMPARE(faultsFound(QStringLiteral("sem_estatistica"), QStringLiteral(R"SQL(
  FOR r IN
    SELECT c.oid::regclass AS t, c.reltuples
      FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace
     WHERE c.relkind IN ('r', 'p') AND (s.nspname = 'kovra' OR s.nspname LIKE 'kovra\_%')
  LOOP
    EXECUTE format('SELECT count(*) FROM %s', r.t) INTO n;
    IF n > 0 AND (r.reltuples < 0.9 * n OR r.reltuples > 1.1 * n) THEN
      v := v || r.t || ': ' || n || ' rows, ' || r.reltuples || ' estimated ';
    END IF;
  END LOOP;)SQL")), QString());
}

// What a check finds: loop is the body of a PL/pgSQL function that adds each
// fault it finds to the text v (r a record, n a bigint at its disposal); the
// function, made under name for the session, returns v.
QString TestDemoData::faultsFound(const QString &name, const QString &loop) const
{
    // Both texts go into one arg() call, which fills the markers in a single pass and so never
    // replaces anything inside the loop's own text. The body is quoted with $$, which the loop
    // must not contain. A pg_temp function exists only in the session that made it, so creation
    // and call have to share a connection, and there is no OR REPLACE, so each check needs its own
    // name.
    const QString created = m_db.execAdmin(QStringLiteral("CREATE FUNCTION pg_temp.%1() RETURNS text LANGUAGE plpgsql AS $$\n"
                                                          "DECLARE\n  r record;\n  n bigint;\n  v text := '';\n"
                                                          "BEGIN\n%2\n  RETURN v;\nEND $$")
                                               .arg(name, loop));
    // A body that does not compile is returned like a fault, so the caller's comparison fails and
    // shows the database's message.
    if (!created.isEmpty())
        return created;
    return m_db.scalarAdmin(QStringLiteral("SELECT pg_temp.%1()").arg(name)).toString();
}

QString TestDemoData::checksum(const TestDatabase &db) const
{
    QStringList sums;
    // Each row is turned into text whole, so a change in any column changes the sum. Sorting by
    // that text makes the sum independent of the order in which the rows are stored.
    for (const char *table : {"kovra_fin.cliente", "kovra_ven.pedido", "kovra_ven.item_pedido", "kovra_mat.nota_saida",
                              "kovra_mat.item_entrada", "kovra_fis.empresa"})
        sums << db.scalarAdmin(QStringLiteral("SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM %1 t")
                                   .arg(QLatin1String(table)))
                    .toString();
    // The sums keep the order of the table list, so the position of the one that differs tells
    // which table changed.
    return sums.join(QLatin1Char(' '));
}

void TestDemoData::sameSeedAndDaySameRows()
{
    // m_db holds the size the environment asked for, so the comparison is meant only for a run on
    // the demo size.
    if (demoSize() != QLatin1String("demo"))
        QSKIP("the same seed is compared on the demo size: both sizes share the generator's choices");
    // A second database of its own, loaded from nothing, so nothing is carried over from the first
    // load.
    TestDatabase again;
    QVERIFY2(again.isValid(), qPrintable(again.error()));
    const QString error = again.loadDemo(QLatin1String(demoDay));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(checksum(again), checksum(m_db));
}

// Provides the core application without a display; QImage decodes the logos without a GUI
// application.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
