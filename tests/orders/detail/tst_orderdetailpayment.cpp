// The payment terms of the order detail's header: the payment condition's
// exit (allowed to the client's situation, with instalments, accepted by the
// price table), the charge species' exit (allowed by the condition, the
// client's or the agent's), the default species routine, and the defaults
// of condition and species the client brings to a new order.

#include "DetailFixture.h"
#include "tests/orders/OrderSession.h"

#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// These texts are compared whole with the last message the form shows, so spacing and punctuation
// count, down to the blank before the exclamation mark in kNotInTable.
const QString kNotAllowed = QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!");
const QString kNotInTable = QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
const QString kSpeciesCondition = QStringLiteral("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!");
const QString kSpeciesClient = QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente!");
const QString kSpeciesAgent = QStringLiteral("Essa Espécie Cobrança não é deste Representante!");

// A null field and an empty one both read as empty text, which lets the expected strings leave a
// part blank, as in "|BO||", without telling the two apart.
QString text(const Query &header, const char *column)
{
    const Field &f = header.fieldByName(QString::fromLatin1(column));
    return f.isNull() ? QString() : f.asString();
}

} // namespace

// One seeded session and one seeded order serve the whole class. initTestCase writes them once,
// the two exit tests go through runExit, and the other two build their own form. Test functions
// run in declaration order and once per data row, so a test that changes stored rows must restore
// them through a scope guard declared before the change. Otherwise later rows start from different
// data.
class TestOrderDetailPayment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void conditionExit_data();
    void conditionExit();
    void speciesExit_data();
    void speciesExit();
    void defaultSpecies_data();
    void defaultSpecies();
    void clientDefaults_data();
    void clientDefaults();

private:
    // Runs exit over the seeded order's header in edit after setup; returns
    // the message shown ("" none) and whether the exit refused.
    std::pair<QString, bool> runExit(const std::function<void(TF_DigitacaoPedidoDetalhe &, Query &)> &setup,
                                     const std::function<void(TF_DigitacaoPedidoDetalhe &)> &exit,
                                     const std::function<void(TF_DigitacaoPedidoDetalhe &, Query &)> &check);

    // Must outlive every form and query the tests open, since they work on the data of this
    // session; cleanupTestCase releases it after the last test.
    std::unique_ptr<HostSessionFixture> m_fx;
    // Key of the seeded order, which runExit and defaultSpecies open; clientDefaults starts a new
    // order instead.
    qint64 m_order = 0;
};

// A failure here keeps the tests from running at all. The SQL goes through admin as one batch
// whose empty result means success, and it inserts a row before those that refer to it: condition
// 3 before its instalment, table 4 before its list of conditions. Several expectations rest on
// these values, such as company default species 2 in defaultSpecies.
void TestOrderDetailPayment::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetailpayment_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    SeededOrder order(m_fx->test());
    m_order = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // Condition 1 has an instalment, 2 none; condition 3 ("60 DDL") has one
    // and is listed only by table "400" of type 'CA'; species 2 (card) pays
    // under condition 3 only.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias) VALUES (1, 1, 30);"
                 "INSERT INTO kovra_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao) "
                 "VALUES (3, 60, '60 DDL');"
                 "INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias) VALUES (3, 1, 60);"
                 "INSERT INTO kovra_fin.condicao_situacao (sequencial_situacao_cliente, sequencial_condicao_pagamento) VALUES (1, 3);"
                 "INSERT INTO kovra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco) "
                 "VALUES (4, '400', 'Tabela por Condição', 1, 'CA');"
                 "INSERT INTO kovra_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento) VALUES (4, 3);"
                 "INSERT INTO kovra_fin.especie_cobranca_condicao (id_especie_cobranca, sequencial_condicao_pagamento) VALUES (2, 3);"
                 "UPDATE kovra_ven.parametros SET id_especie_cobranca_padrao = 2;"
                 "INSERT INTO kovra_fin.cidade (id_cidade, descricao, uf, codigo_municipio_ibge) VALUES (1, 'Goiânia', 'GO', 5208707);"
                 "INSERT INTO kovra_fin.cep (cep, codigo_cidade) SELECT DISTINCT e.cep, 1 FROM kovra_ven.entidade e WHERE e.cep IS NOT NULL;"
                 "UPDATE kovra_fin.cliente c SET cep = (SELECT e.cep FROM kovra_ven.entidade e WHERE e.id_entidade = c.id_entidade),"
                 "       sequencial_regiao_venda = 10")),
             QString());
}

void TestOrderDetailPayment::cleanupTestCase()
{
    m_fx.reset();
}

// The check runs after a refusal too, so a test can state which values a refused exit leaves in
// the header. It must come before cancel, which drops the edited values. A failed comparison
// inside a lambda returns from that lambda alone, so the cancel and the caller's own comparisons
// still run.
std::pair<QString, bool> TestOrderDetailPayment::runExit(
    const std::function<void(TF_DigitacaoPedidoDetalhe &, Query &)> &setup,
    const std::function<void(TF_DigitacaoPedidoDetalhe &)> &exit,
    const std::function<void(TF_DigitacaoPedidoDetalhe &, Query &)> &check)
{
    HeaderInDetail detail;
    detail.list.origemValue = QStringLiteral("CA");
    // When the order can't be opened, neither setup nor check runs; the error text is returned in
    // place of the message, so the caller's comparison fails and prints it.
    if (!detail.open(m_order))
        return {detail.error(), false};
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    Query &header = detail.header();
    setup(form, header);
    MessageScript script;
    bool refused = false;
    // Abort is how an exit refuses. Another exception is not taken for a refusal and leaves
    // runExit.
    try {
        exit(form);
    } catch (const Abort &) {
        refused = true;
    }
    // With several messages the last one counts.
    const QString shown = script.count() ? script.last().text : QString();
    check(form, header);
    // The edit is dropped rather than posted, so each data row starts from the same stored order.
    header.cancel();
    return {shown, refused};
}

// Codes and keys differ: code 30 is condition 1, 3060 is condition 2 and 60 is condition 3. The
// last column joins description and key with a bar, so "|" means both are empty.
void TestOrderDetailPayment::conditionExit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // DESCRICAO_CONDICAO_PAGAMENTO SEQUENCIAL_CONDICAO_PAGAMENTO

    QTest::newRow("allowed, with instalments, a 'UN' table") << "30" << "100" << QString() << "30 DDL|1";
    QTest::newRow("a code no condition has") << "99" << "100" << kNotAllowed << "|";
    QTest::newRow("a \"0\" no condition has is taken as it is") << "0" << "100" << QString() << "30 DDL|1";
    // The situation's conditions count only with instalments: refused as not allowed.
    QTest::newRow("no instalments") << "3060" << "100" << kNotAllowed << "30/60 DDL|2";
    // Code 60 leads to condition 3, which passes each step: it is linked to situation 1, has one
    // instalment and is listed by table "400".
    QTest::newRow("a 'CA' table that lists it") << "60" << "400" << QString() << "60 DDL|3";
    // Condition 1 is allowed to the client and has an instalment, so the table is what refuses it:
    // "400" lists condition 3 alone. The description and key found are still expected in the
    // header.
    QTest::newRow("a 'CA' table that does not list it") << "30" << "400" << kNotInTable << "30 DDL|1";
}

void TestOrderDetailPayment::conditionExit()
{
    QFETCH(QString, code);
    QFETCH(QString, table);
    QFETCH(QString, message);
    QFETCH(QString, written);

    const auto [shown, refused] = runExit(
        [&](TF_DigitacaoPedidoDetalhe &, Query &header) {
            header.fieldByName(QStringLiteral("NUMERO_TABELA")).setAsString(table);
            header.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).setAsString(code);
        },
        [](TF_DigitacaoPedidoDetalhe &form) { form.DBEdit6Exit(form.DBEdit6); },
        [&](TF_DigitacaoPedidoDetalhe &, Query &header) {
            // For code "0" just the message and the refusal are compared, not the description and
            // key.
            if (code != QLatin1String("0"))
                QCOMPARE(text(header, "DESCRICAO_CONDICAO_PAGAMENTO") + QLatin1Char('|') + text(header, "SEQUENCIAL_CONDICAO_PAGAMENTO"),
                         written);
        });
    QCOMPARE(shown, message);
    // A message and a refusal must come together: a warning that lets the user go on would fail
    // here, and so would a silent refusal.
    QCOMPARE(refused, !message.isEmpty());
}

// Zero in clientSpecies stands for a client without a species of its own, which turns the check to
// the agent's species. Zero in condition skips the check against the condition.
void TestOrderDetailPayment::speciesExit_data()
{
    QTest::addColumn<int>("species");
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("clientSpecies"); // especie_pagamento_cliente
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");   // DESCRICAO TIPO DESCR_VALOR_MIN_PARCELA DESCRICAO_CARTAO_SITUACAO

    QTest::newRow("the client's slip, its minimum instalment")
        << 1 << 1 << 1 << QString() << "Boleto Bancário|BO|50,00|";
    // Species 2 is linked to condition 3, not 1. The description is emptied, while the type is
    // expected to stay "BO" rather than become the card's "CT".
    QTest::newRow("a card the condition does not allow: description cleared")
        << 2 << 1 << 1 << kSpeciesCondition << "|BO||";
    // Here the condition accepts the card and the client check refuses it, so the card's
    // description, type and minimum are already filled in when the message appears.
    QTest::newRow("a card the condition allows, not the client's") << 2 << 3 << 1 << kSpeciesClient << "Cartão de Crédito|CT|Não há|";
    QTest::newRow("a card of the agent: the link awaited")
        << 2 << 3 << 0 << QString() << "Cartão de Crédito|CT|Não há|Aguardando geração do link.";
    QTest::newRow("no condition yet: only whose species it is") << 3 << 0 << 0 << kSpeciesAgent << "|BO||";
}

void TestOrderDetailPayment::speciesExit()
{
    QFETCH(int, species);
    QFETCH(int, condition);
    QFETCH(int, clientSpecies);
    QFETCH(QString, message);
    QFETCH(QString, written);

    // Declared before the insert, so species 3 is removed even when a comparison returns early;
    // each data row inserts it again.
    const auto undo = qScopeGuard([this] { m_fx->admin(QStringLiteral("DELETE FROM kovra_fin.especie_cobranca WHERE id_especie_cobranca = 3")); });
    // Species 3 is added without a link to a condition, client or agent, which is what the last
    // data row needs to be refused as not the agent's.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) "
                                        "VALUES (3, 'Depósito', 'CA')")),
             QString());
    // Filled inside the check, because the form no longer exists once runExit has returned.
    bool panel = false;
    const auto [shown, refused] = runExit(
        [&](TF_DigitacaoPedidoDetalhe &form, Query &header) {
            form.especie_pagamento_cliente = clientSpecies;
            header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(qint64(condition));
            header.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(qint64(species));
            // Cleared first, so that a description found afterwards must come from the exit.
            header.fieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")).clear();
        },
        [](TF_DigitacaoPedidoDetalhe &form) { form.DBEdit11Exit(form.DBEdit11); },
        [&](TF_DigitacaoPedidoDetalhe &form, Query &header) {
            // isHidden looks at the panel's own state; isVisible would also be false whenever its
            // window is not shown.
            panel = !form.pnlSituacaoPagamento->isHidden();
            QCOMPARE(QStringList({text(header, "DESCRICAO_ESPECIE_COBRANCA"), text(header, "TIPO_ESPECIE_COBRANCA"),
                                  text(header, "DESCR_VALOR_MIN_PARCELA"), text(header, "DESCRICAO_CARTAO_SITUACAO")})
                         .join(QLatin1Char('|')),
                     written);
        });
    QCOMPARE(shown, message);
    QCOMPARE(refused, !message.isEmpty());
    // The panel belongs to an accepted card. Client species 1 gives "|CT|" with a message, so no
    // panel; client species 0 gives "|CT|" without one, so the panel shows.
    QCOMPARE(panel, message.isEmpty() && written.contains(QLatin1String("|CT|")));
}

// The rows go down the order of fallback: the client's species, its last invoiced order, then the
// company's default. The last two expect species 2 under condition 1, though that species pays
// under condition 3, so these fallbacks are not narrowed by the condition.
void TestOrderDetailPayment::defaultSpecies_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("condition");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("species");

    QTest::newRow("the client's own species") << 1001 << 1 << QString() << 1;
    QTest::newRow("the client's default among two")
        << 1001 << 3
        << "INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) VALUES (1001, 2, 1);"
           "UPDATE kovra_fin.especie_cobranca_cliente SET padrao = 0 WHERE id_especie_cobranca = 1"
        << 2;
    // Both orders are invoiced ('F'); the February one, with species 2, wins over the January one
    // with species 1.
    QTest::newRow("no species of its own: its last invoiced order's")
        << 1003 << 1
        << "INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante, "
           "sequencial_regiao_venda, sequencial_categoria_pedido, situacao, id_especie_cobranca, data_emissao, data_criacao) VALUES "
           "(9001, 9001, 1, 1003, 501, 10, 1, 'F', 1, DATE '2025-01-10', TIMESTAMP '2025-01-10 10:00:00'),"
           "(9002, 9002, 1, 1003, 501, 10, 1, 'F', 2, DATE '2025-02-10', TIMESTAMP '2025-02-10 10:00:00')"
        << 2;
    QTest::newRow("nothing at all: the company's default") << 1003 << 1 << QString() << 2;
}

void TestOrderDetailPayment::defaultSpecies()
{
    QFETCH(int, client);
    QFETCH(int, condition);
    QFETCH(QString, setup);
    QFETCH(int, species);

    // Runs after every row, including those without setup, where the deletes find nothing.
    const auto undo = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("DELETE FROM kovra_ven.pedido WHERE sequencial_pedido IN (9001, 9002);"
                                   "DELETE FROM kovra_fin.especie_cobranca_cliente WHERE codigo_cliente = 1001 AND id_especie_cobranca = 2;"
                                   "UPDATE kovra_fin.especie_cobranca_cliente SET padrao = 1"));
    });
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    // Declared before the form, and so destroyed after it, because MainTable points into this
    // object's header.
    OrderListStandIn list;
    QVERIFY2(list.open(m_order), qPrintable(list.error()));
    TF_DigitacaoPedidoDetalhe form;
    form.MainTable = &list.header();
    QCOMPARE(form.buscaEspecieCobrancaPadrao(1, client, 1, condition), qint64(species));
}

// A new order of agent 501 for client 1001 with price table "100": the
// condition and species the client brings.
void TestOrderDetailPayment::clientDefaults_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("condition"); // CODIGO_CONDICAO_PAGAMENTO proposed
    QTest::addColumn<bool>("conditionLocked");
    QTest::addColumn<QString>("species");

    // Where the expected condition is empty, the lock column is not compared.
    QTest::newRow("two conditions, none principal: none proposed") << QString() << "" << false << "1";
    QTest::newRow("two conditions, the principal proposed, left open")
        << "UPDATE kovra_fin.condicao_situacao SET principal = 1 WHERE sequencial_condicao_pagamento = 2"
        << "3060" << false << "1";
    // Removing conditions 2 and 3 leaves condition 1, whose code is 30; with no choice left, its
    // edit is disabled.
    QTest::newRow("one condition: taken and locked")
        << "DELETE FROM kovra_fin.condicao_situacao WHERE sequencial_condicao_pagamento IN (2, 3)" << "30" << true << "1";
    QTest::newRow("no species of its own, the agent's single one")
        << "DELETE FROM kovra_fin.especie_cobranca_cliente WHERE codigo_cliente = 1001;"
           "DELETE FROM kovra_fin.especie_cobranca_repres WHERE id_especie_cobranca = 2"
        << "" << false << "1";
}

void TestOrderDetailPayment::clientDefaults()
{
    QFETCH(QString, setup);
    QFETCH(QString, condition);
    QFETCH(bool, conditionLocked);
    QFETCH(QString, species);

    // Undoes whichever setup ran: ON CONFLICT DO NOTHING puts deleted links back and passes over
    // those still there. Being declared before the detail, it runs once the form is gone.
    const auto undo = qScopeGuard([this] {
        m_fx->admin(QStringLiteral(
            "UPDATE kovra_fin.condicao_situacao SET principal = 0;"
            "INSERT INTO kovra_fin.condicao_situacao (sequencial_situacao_cliente, sequencial_condicao_pagamento) "
            "VALUES (1, 2), (1, 3) ON CONFLICT DO NOTHING;"
            "INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) VALUES (1001, 1, 1) "
            "ON CONFLICT DO NOTHING;"
            "INSERT INTO kovra_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo) "
            "VALUES (501, 2, 0) ON CONFLICT DO NOTHING"));
    });
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());

    HeaderInDetail detail;
    QVERIFY2(detail.openNew(), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    Query &header = detail.header();
    header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(qint64(1));
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).setValue(qint64(501));
    header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(qint64(501));
    // Enter runs before the client is written and Exit after it, the order in which a user's
    // typing would raise them. Company and agent are set earlier, so they are in place when the
    // client's exit looks for defaults.
    form.DBEdit4Enter(form.DBEdit4);
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).setValue(qint64(1001));
    MessageScript script;
    try {
        form.DBEdit4Exit(form.DBEdit4);
    } catch (const Abort &) {
        // No data row expects a refusal, so an Abort fails the test with the message shown.
        QFAIL(qPrintable(script.last().text));
    }
    QCOMPARE(text(header, "CODIGO_CONDICAO_PAGAMENTO"), condition);
    if (!condition.isEmpty()) {
        QCOMPARE(!form.DBEdit6->isEnabled(), conditionLocked);
        // The proposed code must bring its key along, not just the number the user sees.
        QVERIFY(!text(header, "SEQUENCIAL_CONDICAO_PAGAMENTO").isEmpty());
    }
    QCOMPARE(text(header, "ID_ESPECIE_COBRANCA"), species);
    header.cancel();
}

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestOrderDetailPayment)
#include "tst_orderdetailpayment.moc"
