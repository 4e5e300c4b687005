// Leaving the client field of the order detail: the client checked against
// the order's agent and region by the company's scope, its data loaded, the
// region kept for the same client and replaced for another, and on a new
// order the category, price table and charge species the client brings.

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

// The refusal of a client that is not the agent's: kM1 is expected in the team scope ("E"), kM2 in
// the region scope ("R").
const QString kM1 = QStringLiteral("Este Cliente não é deste Representante!");
const QString kM2 = QStringLiteral("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!");
// The texts are compared whole, so the leading space, the \r breaks and the spaces around them
// belong to the expectation.
const QString kM3 = QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente "
                                   "ou informe uma região \r na tela de seleção de pedidos.");
const QString kUnknown = QStringLiteral("Cliente não cadastrado!");
const QString kM9 = QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");

} // namespace

// Plays the user's steps on a header in edit or insert: enter the client field, set the entity
// code, leave the field, then compare the last message and the header's columns. A refusal shows
// up as an Abort thrown by the exit. One database serves the whole class, so rows that change the
// registers restore them with a scope guard, and each test ends by cancelling the header so that
// the seeded order stays as it was.
class TestOrderDetailClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clientExit_data();
    void clientExit();
    void emptiedClient();
    void defaults_data();
    void defaults();
    void addresses_data();
    void addresses();
    void withoutAgent_data();
    void withoutAgent();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
    // The seeded order that most tests open: client 1001, region 10. defaults() starts a new one
    // instead.
    qint64 m_order = 0;
};

// The order is written before the registers are changed, then each client is given one distinct
// trait for the rows below. Client 1002's link is kept but marked with a deletion date, so the
// exit has to look at the mark and not only at the link. Every entity's postcode is tied to city
// 1, which has a national code, so the address checks pass unless a row breaks them; city 2 has no
// code and waits for addresses().
void TestOrderDetailClient::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetailclient_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    SeededOrder order(m_fx->test());
    m_order = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // Region 20 holds client 1003; client 1002 is the agent's only through a
    // removed link; client 1000 has no region; a fourth client is inactive.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome, sequencial_setor_venda) "
                 "VALUES (20, 'Região Norte', 1); "
                 "INSERT INTO kovra_fin.regiao_representante VALUES (20, 501); "
                 "UPDATE kovra_fin.cliente SET sequencial_regiao_venda = 10 WHERE codigo_cliente IN (1001, 1002); "
                 "UPDATE kovra_fin.cliente SET sequencial_regiao_venda = 20 WHERE codigo_cliente = 1003; "
                 "UPDATE kovra_fin.cliente_representante SET data_exclusao = DATE '2025-01-01', usuario_exclusao = 'X' "
                 "WHERE codigo_cliente = 1002; "
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cep) "
                 "VALUES (1004, 1004, 'Cliente Inativo Ltda', 'Inativo', 0, '74000-100'); "
                 "INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, uf, sequencial_regiao_venda) "
                 "VALUES (1004, 1004, 'Cliente Inativo Ltda', 'GO', 10); "
                 "INSERT INTO kovra_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (1004, 501); "
                 "INSERT INTO kovra_ven.categoria_pedido_representante VALUES (1, 501, 1); "
                 // Every client's entity and row with a postcode of a city the invoice knows.
                 "INSERT INTO kovra_fin.cidade (id_cidade, descricao, uf, codigo_municipio_ibge) VALUES "
                 "(1, 'Goiânia', 'GO', 5208707), (2, 'Sem Código', 'GO', NULL); "
                 "INSERT INTO kovra_fin.cep (cep, codigo_cidade) SELECT DISTINCT e.cep, 1 FROM kovra_ven.entidade e "
                 "WHERE e.cep IS NOT NULL; "
                 "UPDATE kovra_fin.cliente c SET cep = (SELECT e.cep FROM kovra_ven.entidade e WHERE e.id_entidade = c.id_entidade)")),
             QString());
}

void TestOrderDetailClient::cleanupTestCase()
{
    m_fx.reset();
}

void TestOrderDetailClient::clientExit_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<int>("client");      // typed entity code (the order's client is 1001)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // CODIGO_CLIENTE NOME_CLIENTE SEQUENCIAL_REGIAO_VENDA, "" when refused

    // Compared as code, name and region: the client is the order's own, so region 10 stays.
    QTest::newRow("the same client keeps the order's region")
        << "R" << 1001 << QString() << "1001 Rede Boa Compra Loja Centro Ltda 10";
    // Region 20 was linked to agent 501 in initTestCase(), which puts client 1003 within the
    // agent's regions.
    QTest::newRow("another client of the agent's regions brings its region")
        << "R" << 1003 << QString() << "1003 João da Silva 20";
    QTest::newRow("a removed link: refused, the field emptied") << "R" << 1002 << kM2 << "";
    // The same client as in the row above; only the scope differs, and with it the message.
    QTest::newRow("team scope, a removed link") << "E" << 1002 << kM1 << "";
    // Refused, yet the client is already in the header. Client 1000 has no region of its own, so
    // the order's 10 is still there.
    QTest::newRow("a client without a region") << "E" << 1000 << kM3 << "1000 Rede Boa Compra Matriz Ltda 10";
    // The link and the region are in order, so the inactive entity (ativa = 0) is the only reason
    // left for a refusal.
    QTest::newRow("an inactive client: loaded, then refused") << "R" << 1004 << kM9 << "1004 Cliente Inativo Ltda 10";
    QTest::newRow("a code no client has, region scope") << "R" << 9999 << kUnknown << "";
    QTest::newRow("a code no client has, team scope") << "E" << 9999 << kUnknown << "";
}

void TestOrderDetailClient::clientExit()
{
    QFETCH(QString, scope);
    QFETCH(int, client);
    QFETCH(QString, message);
    QFETCH(QString, written);

    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    // The scope is set on the form after it is bound and before the exit, which is to judge the
    // client by it.
    form.vFiltro_digitacao_pedido = scope;
    Query &header = detail.header();
    // The enter event runs before the code changes, in the order a user's focus would give.
    form.DBEdit4Enter(form.DBEdit4);
    // Links client 1000 to the agent, so the missing region is the only thing left to refuse. ON
    // CONFLICT keeps the insert harmless if the link is already there, as the database is shared.
    if (client == 1000)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.cliente_representante (codigo_cliente, codigo_representante) "
                                            "VALUES (1000, 501) ON CONFLICT DO NOTHING")),
                 QString());
    MessageScript script;
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).setValue(qint64(client));
    bool refused = false;
    try {
        // Abort is the expected way out of a refusal and is caught ahead of std::exception, so
        // that a refusal is not reported as a failure.
        form.DBEdit4Exit(form.DBEdit4);
    } catch (const Abort &) {
        refused = true;
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Read even when nothing was shown; the rows without a message expect an empty text then.
    QCOMPARE(script.last().text, message);
    // Message and refusal go together: a message without an Abort fails here, and so does an Abort
    // without a message.
    QCOMPARE(refused, !message.isEmpty());
    if (!written.isEmpty()) {
        // For client 1003 this gives "1003 João da Silva 20". A null number would come out as 0
        // and so would not match.
        const QString got = QStringList{QString::number(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value().toLongLong()),
                                        header.fieldByName(QStringLiteral("NOME_CLIENTE")).asString(),
                                        QString::number(header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value().toLongLong())}
                                .join(QLatin1Char(' '));
        QCOMPARE(got, written);
    } else if (message == kM2) {
        // Only the kM2 row checks that the typed code was emptied; the other refusals without
        // loaded data are judged by message and Abort alone.
        QVERIFY(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).isNull());
    }
    // Drops the edit, so the next row finds the order with client 1001 again.
    header.cancel();
}

// Leaving the field empty is allowed: no message and no Abort, which would escape here because
// nothing catches it. The client's code and name go, but the region stays at 10.
void TestOrderDetailClient::emptiedClient()
{
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    Query &header = detail.header();
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).clear();
    MessageScript script;
    form.DBEdit4Exit(form.DBEdit4);
    QCOMPARE(script.count(), 0);
    QVERIFY(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).isNull());
    QVERIFY(header.fieldByName(QStringLiteral("NOME_CLIENTE")).isNull());
    QCOMPARE(header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value().toLongLong(), 10);
    header.cancel();
}

// A new order of agent 501 for client 1001: what the client brings by the
// company's category filter and by the client's and agent's tables.
void TestOrderDetailClient::defaults_data()
{
    QTest::addColumn<int>("filter");
    // SQL run before the order is opened; empty means the registers as initTestCase() left them.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("category");  // SEQUENCIAL_CATEGORIA_PEDIDO proposed ("" none)
    QTest::addColumn<QString>("table");     // NUMERO_TABELA proposed ("" none)
    // Compared only when a table is proposed, so its value has no effect in the row where table is
    // empty.
    QTest::addColumn<bool>("tableLocked");
    QTest::addColumn<QString>("species");   // ID_ESPECIE_COBRANCA proposed ("" none)

    // Category 1 is the default because initTestCase() linked it to agent 501 with a 1 as the last
    // value. With just one table for the client there is nothing to choose, hence the locked
    // field.
    QTest::newRow("agent's default category, the client's one table, its one species")
        << 0 << QString() << "1" << "100" << true << "1";
    QTest::newRow("client's categories: none linked, nothing proposed")
        << 1 << QString() << "" << "100" << true << "1";
    QTest::newRow("both, the client's default category")
        << 3 << QStringLiteral("INSERT INTO kovra_ven.categoria_pedido_cliente VALUES (1, 1001, 1)") << "1" << "100" << true
        << "1";
    // Leaves two candidates, the agent's category 1 and the client's 5, with the default mark on
    // neither, so the choice is the user's.
    QTest::newRow("both, agent first, several, none the default")
        << 2 << QStringLiteral("UPDATE kovra_ven.categoria_pedido_representante SET \"default\" = 0; "
                               "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, ativa) "
                               "VALUES (5, 'Bonificação', 'B', 1); "
                               "INSERT INTO kovra_ven.categoria_pedido_cliente VALUES (5, 1001, 0)")
        << "" << "100" << true << "1";
    // The added table has padrao 0, so 100 is still proposed; having a second table is what opens
    // the field.
    QTest::newRow("two client tables: the default proposed, the field open")
        << 0 << QStringLiteral("INSERT INTO kovra_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao) "
                               "VALUES (1001, 2, 0)")
        << "1" << "100" << false << "1";
    QTest::newRow("no client table, the agent has several: none proposed")
        << 0 << QStringLiteral("DELETE FROM kovra_fin.cliente_tabela_preco WHERE codigo_cliente = 1001")
        << "1" << "" << false << "1";
    QTest::newRow("two client species, the default proposed")
        << 0 << QStringLiteral("INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) "
                               "VALUES (1001, 2, 0)")
        << "1" << "100" << true << "1";
    // The update clears the mark on the first species as well as the new one, so no default
    // remains.
    QTest::newRow("two client species, none the default: none proposed")
        << 0 << QStringLiteral("INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) "
                               "VALUES (1001, 2, 0); UPDATE kovra_fin.especie_cobranca_cliente SET padrao = 0")
        << "1" << "100" << true << "";
}

void TestOrderDetailClient::defaults()
{
    QFETCH(int, filter);
    QFETCH(QString, setup);
    QFETCH(QString, category);
    QFETCH(QString, table);
    QFETCH(bool, tableLocked);
    QFETCH(QString, species);

    // The registers as every row expects them, put back after the row.
    const auto undo = qScopeGuard([this] {
        // Runs on every way out, including a QCOMPARE that returns early or a setup that failed.
        // The client's category links are deleted before category 5, which one of them uses. As
        // the guard is declared before the detail, the form and its queries are gone by the time
        // this runs.
        m_fx->admin(QStringLiteral(
            "DELETE FROM kovra_ven.categoria_pedido_cliente; DELETE FROM kovra_ven.categoria_pedido WHERE sequencial_categoria_pedido = 5; "
            "UPDATE kovra_ven.categoria_pedido_representante SET \"default\" = 1; "
            "DELETE FROM kovra_fin.cliente_tabela_preco WHERE codigo_cliente = 1001; "
            "INSERT INTO kovra_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao) VALUES (1001, 1, 1); "
            "DELETE FROM kovra_fin.especie_cobranca_cliente WHERE codigo_cliente = 1001; "
            "INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) VALUES (1001, 1, 1)"));
    });
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());

    HeaderInDetail detail;
    QVERIFY2(detail.openNew(), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    form.vFiltroCategoriaVenda = filter;
    Query &header = detail.header();
    // An insert starts empty, so what an existing order would bring is filled in by hand: the
    // company, the agent under both its codes, and the payment condition.
    header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(qint64(1));
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).setValue(qint64(501));
    header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(qint64(501));
    header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(qint64(1));
    form.DBEdit4Enter(form.DBEdit4);
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).setValue(qint64(1001));
    MessageScript script;
    try {
        form.DBEdit4Exit(form.DBEdit4);
    } catch (const Abort &) {
        // No row here expects a refusal, so an Abort fails the test with the message the user
        // would have seen.
        QFAIL(qPrintable(script.last().text));
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Turns a null field into "", which is how the rows write "nothing proposed".
    const auto text = [&](const char *column) {
        const Field &f = header.fieldByName(QString::fromLatin1(column));
        return f.isNull() ? QString() : f.asString();
    };
    QCOMPARE(text("SEQUENCIAL_CATEGORIA_PEDIDO"), category);
    // The table's number, not its key: the client's default table has key 1 and number 100.
    QCOMPARE(text("NUMERO_TABELA"), table);
    // Locked means DBEdit5 is disabled.
    if (!table.isEmpty())
        QCOMPARE(!form.DBEdit5->isEnabled(), tableLocked);
    QCOMPARE(text("ID_ESPECIE_COBRANCA"), species);
    header.cancel();
}

// The addresses the invoice needs: the entity's postcode and city, the
// client row's, each city with its national code. Each refusal stops the
// exit after the defaults, with the client's data loaded.
void TestOrderDetailClient::addresses_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    const QString cr = QStringLiteral("\r");
    QTest::newRow("complete") << QString() << QString();
    QTest::newRow("entity without postcode")
        << "UPDATE kovra_ven.entidade SET cep = NULL WHERE id_entidade = 1001"
        << "Verifique o cadastro de entidade!" + cr + "CEP da entidade do cliente não informado!";
    // The new postcode has no row in kovra_fin.cep, so no city can be found for it.
    QTest::newRow("entity's postcode without city")
        << "UPDATE kovra_ven.entidade SET cep = '75000-000' WHERE id_entidade = 1001"
        << "Verifique o cadastro de CEP!" + cr + "Cidade não informada para o CEP da entidade do cliente!" + cr + "CEP: 75000-000";
    // The entity and the postcode stay valid; only the city behind it changes, to number 2, which
    // was created without a national code.
    QTest::newRow("entity's city without national code")
        << "UPDATE kovra_fin.cep SET codigo_cidade = 2 WHERE cep = '74000-100'"
        << "Verifique o cadastro de cidade!" + cr + "Código do município no IBGE não informado!" + cr + "Cidade: 2 - Sem Código";
    QTest::newRow("client row without postcode")
        << "UPDATE kovra_fin.cliente SET cep = NULL WHERE codigo_cliente = 1001"
        << "Verifique o detalhe do cliente no cadastro de entidade!" + cr + "CEP do cliente não informado!";
    // The entity keeps its good postcode, so its checks pass and the client row's are reached.
    // City 99 is not among the cities added in initTestCase().
    QTest::newRow("client row's postcode without city")
        << "INSERT INTO kovra_fin.cep (cep, codigo_cidade) VALUES ('75000-000', 99); "
           "UPDATE kovra_fin.cliente SET cep = '75000-000' WHERE codigo_cliente = 1001"
        << "Verifique o cadastro de CEP!" + cr + "Cidade não informada para o CEP do cliente!" + cr + "CEP: 75000-000";
}

void TestOrderDetailClient::addresses()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);

    const auto undo = qScopeGuard([this] {
        // The entity and the client row leave 75000-000 before that postcode is deleted; the last
        // update brings every postcode back to city 1.
        m_fx->admin(QStringLiteral("UPDATE kovra_ven.entidade SET cep = '74000-100' WHERE id_entidade = 1001; "
                                   "UPDATE kovra_fin.cliente SET cep = '74000-100' WHERE codigo_cliente = 1001; "
                                   "DELETE FROM kovra_fin.cep WHERE cep = '75000-000'; UPDATE kovra_fin.cep SET codigo_cidade = 1"));
    });
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    Query &header = detail.header();
    form.DBEdit4Enter(form.DBEdit4);
    // The client code is not changed in this test, so the name is emptied first. Finding it filled
    // at the end proves that the exit loaded the client's data, in the refused rows too.
    header.fieldByName(QStringLiteral("NOME_CLIENTE")).clear();
    MessageScript script;
    bool refused = false;
    try {
        form.DBEdit4Exit(form.DBEdit4);
    } catch (const Abort &) {
        refused = true;
    }
    // The complete row shows no message, so the count is checked before the last one is read.
    QCOMPARE(script.count() ? script.last().text : QString(), message);
    QCOMPARE(refused, !message.isEmpty());
    QCOMPARE(header.fieldByName(QStringLiteral("NOME_CLIENTE")).asString(), QStringLiteral("Rede Boa Compra Loja Centro Ltda"));
    header.cancel();
}

// An order without an agent: the client chosen brings its name and region;
// the agents that serve it there decide whether it is taken.
void TestOrderDetailClient::withoutAgent_data()
{
    // All rows run in the region scope with no agent on the order.
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // CODIGO_CLIENTE NOME_CLIENTE SEQUENCIAL_REGIAO_VENDA REGIAO_VENDA

    QTest::newRow("a client of the agent's region") << 1001 << QString() << "1001|Rede Boa Compra Loja Centro Ltda|10|Região Centro";
    // The name and region of client 1003 are expected although it is refused, so the check for an
    // agent comes after the data is loaded.
    QTest::newRow("a region the user works in has no agent of the client")
        << 1003 << QStringLiteral("Não existe Representante relacionado com este cliente!") << "1003|João da Silva|20|Região Norte";
    // Nothing is loaded for an unknown code, so the four columns still describe the order's own
    // client.
    QTest::newRow("a code no client has: the order's client stays")
        << 9999 << kUnknown << "1001|Rede Boa Compra Loja Centro Ltda|10|Região Centro";
}

void TestOrderDetailClient::withoutAgent()
{
    QFETCH(int, client);
    QFETCH(QString, message);
    QFETCH(QString, written);

    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    Query &header = detail.header();
    // Emptied in the edit only; the stored order keeps its agent.
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).clear();
    form.DBEdit4Enter(form.DBEdit4);
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).setValue(qint64(client));
    MessageScript script;
    bool refused = false;
    try {
        form.DBEdit4Exit(form.DBEdit4);
    } catch (const Abort &) {
        refused = true;
    }
    QCOMPARE(script.count() ? script.last().text : QString(), message);
    QCOMPARE(refused, !message.isEmpty());
    const auto f = [&](const char *column) { return header.fieldByName(QString::fromLatin1(column)).asString(); };
    // Joined with a bar because names hold spaces. The region's name is compared beside its
    // number, so a new number left with the old name would fail, for example 20 with "Região
    // Centro".
    QCOMPARE(QStringList({f("CODIGO_CLIENTE"), f("NOME_CLIENTE"), f("SEQUENCIAL_REGIAO_VENDA"), f("REGIAO_VENDA")}).join(QLatin1Char('|')),
             written);
    // The agent stays empty.
    QVERIFY(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).isNull());
    // Drops the emptied agent together with the client, so the next row opens the order with both.
    header.cancel();
}

QTEST_MAIN(TestOrderDetailClient)
#include "tst_orderdetailclient.moc"
