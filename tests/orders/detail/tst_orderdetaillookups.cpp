// The lookups of the order detail's header, opened by F3 in their fields: the
// client, the category, the price table, the charge species and the agent.
// Each case checks which rows the lookup offers for the header's values and
// the company's scope, and what the chosen row writes back into the header.

#include "DetailFixture.h"
#include "tests/orders/OrderSession.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "framework/C_PesquisaGlobal5.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

using KeyHandler = void (TF_DigitacaoPedidoDetalhe::*)(QObject *, int &, Qt::KeyboardModifiers);

class TestOrderDetailLookups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void client_data();
    void client();
    void clientChoice();
    void category_data();
    void category();
    void priceTable_data();
    void priceTable();
    void species_data();
    void species();
    void paymentCondition_data();
    void paymentCondition();
    void agent_data();
    void agent();
    void agentChoice();

private:
    // Presses F3 through handler with the lookup answered: records column of
    // every row offered, then chooses the row whose column is pick (cancels
    // when pick is empty). shown tells whether the lookup opened at all;
    // refused whether the key's handler let a refusal through (a button's
    // click handler ends its own).
    QStringList lookup(TF_DigitacaoPedidoDetalhe &form, KeyHandler handler, const QString &column, const QString &pick,
                       bool &shown, bool &refused, QStringList *captions = nullptr);

    std::unique_ptr<HostSessionFixture> m_fx;
    qint64 m_order = 0;
};

void TestOrderDetailLookups::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetaillookups_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    SeededOrder order(m_fx->test());
    m_order = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QCOMPARE(m_fx->admin(QStringLiteral(
                 // Region 11 beside the user's region 10; clients 1000 and 1001
                 // in region 10, 1002 in 11, 1003 in none.
                 "INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome, sequencial_setor_venda) "
                 "VALUES (11, 'Região Norte', 1); "
                 "UPDATE kovra_fin.cliente SET sequencial_regiao_venda = 10 WHERE codigo_cliente IN (1000, 1001); "
                 "UPDATE kovra_fin.cliente SET sequencial_regiao_venda = 11 WHERE codigo_cliente = 1002; "
                 // Agent 502 (region 11, which another user sees; team 200 of
                 // the user) and 503 (region 10, team 300 the user is not in).
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa) VALUES "
                 "(502, 502, 'Agente Norte Ltda', 'Agente 502', 1), (503, 503, 'Agente Centro Ltda', 'Agente 503', 1), "
                 "(1004, 1004, 'Mercado Zeta Ltda', 'Mercado Zeta', 1); "
                 "INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia) "
                 "VALUES (502, 502, 'Agente Norte Ltda', 'Agente 502'), (503, 503, 'Agente Centro Ltda', 'Agente 503'); "
                 "INSERT INTO kovra_fin.regiao_representante (sequencial_regiao_venda, codigo_representante) "
                 "VALUES (11, 502), (10, 503); "
                 "INSERT INTO kovra_fin.regiao_usuario (usuario, sequencial_regiao_venda) VALUES ('GERENTE', 11); "
                 "INSERT INTO kovra_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) "
                 "VALUES (2, 200, 'Equipe Duzentos'), (3, 300, 'Equipe Trezentos'); "
                 "INSERT INTO kovra_ven.equipe_venda_usuario (id_equipe_venda, username, visualiza_pedido_equipe) "
                 "VALUES (2, 'VENDEDOR1', 1), (3, 'GERENTE', 1); "
                 "INSERT INTO kovra_ven.equipe_venda_membro (id_equipe_venda, codigo_representante) VALUES (2, 502), (3, 503); "
                 // Client 1004 (region 10) served by agent 502; its link to
                 // agent 501 was removed.
                 "INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, tipo_pessoa, uf, "
                 "sequencial_situacao_cliente, sequencial_regiao_venda) "
                 "VALUES (1004, 1004, 'Mercado Zeta Ltda', 'Mercado Zeta', 'J', 'GO', 1, 10); "
                 "INSERT INTO kovra_fin.cliente_representante (codigo_cliente, codigo_representante, data_exclusao, "
                 "usuario_exclusao) VALUES (1004, 502, NULL, NULL), (1004, 501, TIMESTAMP '2025-01-02 10:00:00', 'GERENTE'); "
                 // Categories: 2 the client's; 3 the agent's but inactive; 4
                 // the agent's, kept to company 2; 5 the agent's, allowed to
                 // company 1 and the agent's default.
                 "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf) "
                 "VALUES (2, 'Frigorífico Filial S.A.', 'Filial', '11.222.333/0002-62', 'SP'); "
                 "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, ativa, "
                 "faturamento_produto_falta, permissao_empresa) VALUES (2, 'Venda Falta', 'V', 1, 1, 0), "
                 "(3, 'Inativa', 'V', 0, 0, 0), (4, 'Só Filial', 'V', 1, 0, 1), (5, 'Venda Atacado', 'V', 1, 0, 1); "
                 "INSERT INTO kovra_ven.categoria_pedido_empresa (sequencial_categoria_pedido, codigo_empresa) "
                 "VALUES (4, 2), (5, 1); "
                 "INSERT INTO kovra_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante, "
                 "\"default\") VALUES (1, 501, 0), (3, 501, 0), (4, 501, 0), (5, 501, 1); "
                 "INSERT INTO kovra_ven.categoria_pedido_cliente (sequencial_categoria_pedido, codigo_cliente, \"default\") "
                 "VALUES (2, 1001, 1); "
                 // Tables: 100 and 300 the client's own; 400 the agent's,
                 // cancelled; 500 the agent's, of company 2.
                 "INSERT INTO kovra_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao) VALUES (1001, 3, 0); "
                 "INSERT INTO kovra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, "
                 "tipo_preco, variacao_unidade_vendida, codigo_indice, cancelado) VALUES "
                 "(4, '400', 'Tabela Cancelada', 1, 'UN', 0, 1, 1), (5, '500', 'Tabela Filial', 2, 'UN', 0, 1, 0); "
                 "INSERT INTO kovra_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante) "
                 "VALUES (4, 501), (5, 501)")),
             QString());
}

void TestOrderDetailLookups::cleanupTestCase()
{
    m_fx.reset();
}

void TestOrderDetailLookups::init()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET tabela_preco_descentralizada = 0, "
                                        "busca_especie_cobranca_venda = 0; "
                                        "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 0 WHERE username = 'VENDEDOR1'; "
                                        "DELETE FROM kovra_fin.especie_cobranca_condicao")),
             QString());
}

QStringList TestOrderDetailLookups::lookup(TF_DigitacaoPedidoDetalhe &form, KeyHandler handler, const QString &column,
                                           const QString &pick, bool &shown, bool &refused, QStringList *captions)
{
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    const auto drop = qScopeGuard([] {
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
    });
    QStringList offered;
    shown = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        shown = true;
        Query &rows = *F_PesquisaGlobal5->Query;
        if (captions)
            for (int i = 0; i < rows.fieldCount(); ++i)
                if (rows.field(i).isVisible())
                    *captions << rows.field(i).displayLabel();
        for (rows.first(); !rows.eof(); rows.next())
            offered << rows.fieldByName(column).asString().trimmed();
        if (pick.isEmpty()) {
            F_PesquisaGlobal5->B_Cancela->click();
            return;
        }
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(column).asString().trimmed() == pick)
                break;
        F_PesquisaGlobal5->B_OK->click();
    }, 3000);
    refused = false;
    int key = Qt::Key_F3;
    try {
        (form.*handler)(nullptr, key, Qt::NoModifier);
    } catch (const Abort &) {
        refused = true;
    }
    if (!shown)
        delete step; // the lookup never opened: the wait ends here
    return offered;
}

// The client lookup: by the agent's scope its active clients; by region the
// agent's clients of the order's region, else of the agent's regions; every
// client when the order has no agent yet.
void TestOrderDetailLookups::client_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("withAgent");
    QTest::addColumn<qint64>("region");
    // Entity codes by trade name: 1003 "Açougue do João", 1001 "Boa Compra
    // Centro", 1000 "Boa Compra Matriz", 1002 "Boa Compra Norte", 1004
    // "Mercado Zeta".
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("team scope: the agent's clients, a removed link left out")
        << "E" << true << qint64(10) << QStringList{"1003", "1001", "1000", "1002"};
    QTest::newRow("team scope without agent: every client")
        << "E" << false << qint64(10) << QStringList{"1003", "1001", "1000", "1002", "1004"};
    QTest::newRow("region scope: the agent's clients of the order's region")
        << "R" << true << qint64(10) << QStringList{"1001", "1000"};
    QTest::newRow("region scope, another region") << "R" << true << qint64(11) << QStringList{"1002"};
    QTest::newRow("region scope without region: the agent's regions")
        << "R" << true << qint64(0) << QStringList{"1001", "1000"};
    QTest::newRow("region scope without agent: every client")
        << "R" << false << qint64(10) << QStringList{"1003", "1001", "1000", "1002", "1004"};
}

void TestOrderDetailLookups::client()
{
    QFETCH(QString, scope);
    QFETCH(bool, withAgent);
    QFETCH(qint64, region);
    QFETCH(QStringList, offered);
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = scope;
    Query &header = detail.header();
    if (!withAgent) {
        header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).clear();
        header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).clear();
    }
    header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setValue(region);
    MessageScript script;
    bool shown = false;
    bool refused = false;
    const QStringList rows =
        lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown, QStringLiteral("Código"), QString(), shown, refused);
    QVERIFY(shown);
    QVERIFY(!refused);
    QCOMPARE(rows, offered);
    // Cancelled: the header keeps its client.
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value().toLongLong(), qint64(1001));
    QCOMPARE(script.count(), 0);
    header.cancel();
}

// The chosen client is written into the header and its exit loads it.
void TestOrderDetailLookups::clientChoice()
{
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    Query &header = detail.header();
    MessageScript script;
    bool shown = false;
    bool refused = false;
    lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown, QStringLiteral("Código"), QStringLiteral("1000"), shown,
           refused);
    QVERIFY(shown);
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value().toLongLong(), qint64(1000));
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value().toLongLong(), qint64(1000));
    header.cancel();
}

// The category lookup by the company's filter: the agent's, the client's, or
// both in the filter's order; active categories the company may use.
void TestOrderDetailLookups::category_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("description"); // after the choice
    QTest::addColumn<bool>("returnNote");     // the return-note panel shown
    QTest::addColumn<QStringList>("captions"); // the columns the lookup shows
    const QStringList one{"Código", "Descrição", "Padrão"};
    const QStringList both{"Código", "Descrição", "Padrão", "Principal", "Tipo"};
    QTest::newRow("the agent's: its default first") << 0 << "5" << QStringList{"5", "1"} << "Venda Atacado" << false << one;
    QTest::newRow("the client's") << 1 << "2" << QStringList{"2"} << "Venda Falta" << true << one;
    QTest::newRow("both, the agent's first") << 2 << "" << QStringList{"5", "1", "2"} << "Venda Mercado Interno" << false << both;
    QTest::newRow("both, the client's first") << 3 << "" << QStringList{"2", "5", "1"} << "Venda Mercado Interno" << false << both;
}

void TestOrderDetailLookups::category()
{
    QFETCH(int, filter);
    QFETCH(QString, pick);
    QFETCH(QStringList, offered);
    QFETCH(QString, description);
    QFETCH(bool, returnNote);
    QFETCH(QStringList, captions);
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltroCategoriaVenda = filter;
    Query &header = detail.header();
    MessageScript script;
    bool shown = false;
    bool refused = false;
    QStringList shownCaptions;
    const QStringList rows = lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit3KeyDown, QStringLiteral("Código"), pick, shown,
                                    refused, &shownCaptions);
    QVERIFY(shown);
    QVERIFY(!refused);
    QCOMPARE(rows, offered);
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(script.count(), 0);
    QCOMPARE(header.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).value().toLongLong(),
             pick.isEmpty() ? qint64(1) : pick.toLongLong());
    QCOMPARE(header.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).asString(), description);
    QCOMPARE(form.pnlNotaDevolucao->isVisibleTo(&form), returnNote);
    header.cancel();
}

// The price-table lookup: the client's own tables when it has any, else the
// agent's tables not cancelled (the order's company's only when tables are
// kept per company).
void TestOrderDetailLookups::priceTable_data()
{
    QTest::addColumn<qint64>("client");
    QTest::addColumn<int>("perCompany");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("description"); // after the choice
    QTest::newRow("the client's own tables") << qint64(1001) << 0 << "300" << QStringList{"100", "300"} << "Tabela Mix";
    QTest::newRow("the client's own, whatever the company rule")
        << qint64(1001) << 1 << "" << QStringList{"100", "300"} << "Tabela Varejo";
    QTest::newRow("no own tables: the agent's, cancelled left out")
        << qint64(1003) << 0 << "200" << QStringList{"100", "200", "300", "500"} << "Tabela por Quantidade";
    QTest::newRow("no own tables, tables per company")
        << qint64(1003) << 1 << "" << QStringList{"100", "200", "300"} << "Tabela Varejo";
}

void TestOrderDetailLookups::priceTable()
{
    QFETCH(qint64, client);
    QFETCH(int, perCompany);
    QFETCH(QString, pick);
    QFETCH(QStringList, offered);
    QFETCH(QString, description);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET tabela_preco_descentralizada = %1").arg(perCompany)),
             QString());
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    Query &header = detail.header();
    header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(client);
    MessageScript script;
    bool shown = false;
    bool refused = false;
    QStringList captions;
    QStringList rows = lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown, QStringLiteral("Número"), pick, shown,
                              refused, &captions);
    QVERIFY(shown);
    QVERIFY(!refused);
    // Own tables or the agent's, the clerk reads the same two captions.
    QCOMPARE(captions, (QStringList{"Descrição", "Número"}));
    rows.sort();
    QCOMPARE(rows, offered);
    QCOMPARE(script.count(), 0);
    QCOMPARE(header.fieldByName(QStringLiteral("NUMERO_TABELA")).asString(), pick.isEmpty() ? QStringLiteral("100") : pick);
    QVERIFY2(header.fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).asString().startsWith(description),
             qPrintable(header.fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).asString()));
    header.cancel();
}

// The charge-species lookup: the client's species when it has its own, else
// the agent's, either only where the payment condition allows them; none at
// all is told; no lookup when the company chooses the species.
void TestOrderDetailLookups::species_data()
{
    QTest::addColumn<int>("companyChooses");
    QTest::addColumn<bool>("clientsOwn");
    QTest::addColumn<QString>("conditionRule"); // rows of especie_cobranca_condicao
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("species"); // ID_ESPECIE_COBRANCA afterwards
    const QString noClient =
        QStringLiteral("As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!");
    const QString noAgent =
        QStringLiteral("As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, verifique!");
    QTest::newRow("the client's") << 0 << true << QString() << "" << QStringList{"1"} << QString() << qint64(1);
    QTest::newRow("the agent's") << 0 << false << QString() << "2" << QStringList{"1", "2"} << QString() << qint64(2);
    QTest::newRow("the agent's the condition allows")
        << 0 << false << "(2, 2)" << "" << QStringList{"1"} << QString() << qint64(1);
    QTest::newRow("the client's, none the condition allows")
        << 0 << true << "(1, 2)" << "" << QStringList() << noClient << qint64(1);
    QTest::newRow("the agent's, none the condition allows")
        << 0 << false << "(1, 2), (2, 2)" << "" << QStringList() << noAgent << qint64(1);
    QTest::newRow("the company chooses: no lookup") << 1 << false << QString() << "" << QStringList() << QString() << qint64(1);
}

void TestOrderDetailLookups::species()
{
    QFETCH(int, companyChooses);
    QFETCH(bool, clientsOwn);
    QFETCH(QString, conditionRule);
    QFETCH(QString, pick);
    QFETCH(QStringList, offered);
    QFETCH(QString, message);
    QFETCH(qint64, species);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET busca_especie_cobranca_venda = %1").arg(companyChooses)),
             QString());
    if (!conditionRule.isEmpty())
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.especie_cobranca_condicao (id_especie_cobranca, "
                                            "sequencial_condicao_pagamento) VALUES ")
                             + conditionRule),
                 QString());
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.especie_pagamento_cliente = clientsOwn ? 1 : 0;
    Query &header = detail.header();
    MessageScript script;
    bool shown = false;
    bool refused = false;
    QStringList rows =
        lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit11KeyDown, QStringLiteral("Código"), pick, shown, refused);
    rows.sort();
    // The button's handler ends a refusal itself: the message tells it.
    QCOMPARE(shown, !offered.isEmpty());
    QCOMPARE(rows, offered);
    QVERIFY(!refused);
    QCOMPARE(script.last().text, message);
    QCOMPARE(header.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value().toLongLong(), species);
    if (!pick.isEmpty())
        QCOMPARE(header.fieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")).asString(),
                 QStringLiteral("Cartão de Crédito"));
    header.cancel();
}

// The payment-condition lookup takes the typed price-table number as a bound
// value: a quote offers nothing instead of changing the statement, and a NUL
// character, which cut it (the user saw the raw "unterminated quoted
// string"), is refused before it reaches the field.
void TestOrderDetailLookups::paymentCondition_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<bool>("offersTheTables"); // the same rows as the order's own table
    QTest::newRow("the order's table") << "100" << true;
    QTest::newRow("a quote in the typed number") << "100' OR '1' = '1" << false;
    QTest::newRow("a NUL character in the typed number") << QStringLiteral("1") + QChar(0) + QStringLiteral("00'") << true;
}

void TestOrderDetailLookups::paymentCondition()
{
    QFETCH(QString, tabela);
    QFETCH(bool, offersTheTables);
    // Condition 1 has an instalment (the client's situation allows 1 and 2;
    // table "100" takes every condition).
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, "
                                        "numero_parcela, dias) SELECT 1, 1, 30 WHERE NOT EXISTS (SELECT 1 FROM "
                                        "kovra_ven.parcela_condicao WHERE sequencial_condicao_pagamento = 1)")),
             QString());
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    Query &header = detail.header();
    bool shown = false;
    bool refused = false;
    const QStringList own = lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown, QStringLiteral("Código"), QString(),
                                   shown, refused);
    QVERIFY(shown);
    QVERIFY(!own.isEmpty());
    if (tabela.contains(QChar(0))) {
        // A NUL never reaches the field: it is refused with the field's name,
        // and the lookup offers the order's own table as before.
        QVERIFY_THROWS_EXCEPTION(Error, header.fieldByName(QStringLiteral("NUMERO_TABELA")).setAsString(tabela));
    } else {
        header.fieldByName(QStringLiteral("NUMERO_TABELA")).setAsString(tabela);
    }
    MessageScript script;
    const QStringList rows = lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown, QStringLiteral("Código"), QString(),
                                    shown, refused);
    QVERIFY(shown);
    QVERIFY(!refused);
    QCOMPARE(script.count(), 0);
    QCOMPARE(rows, offersTheTables ? own : QStringList());
    header.cancel();
}

// The agent lookup: by team scope the agents of the user's teams (the typed
// team's only); by region the agents of the regions the user sees (every
// region with the right to see every order), of the order's region, serving
// the order's client.
void TestOrderDetailLookups::agent_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("team");
    QTest::addColumn<qint64>("region");
    QTest::addColumn<bool>("withClient");
    QTest::addColumn<int>("seesAll");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("the user's teams") << "E" << "" << qint64(0) << true << 0 << QStringList{"501", "502"};
    QTest::newRow("the typed team") << "E" << "200" << qint64(0) << true << 0 << QStringList{"502"};
    QTest::newRow("a team the user is not in") << "E" << "300" << qint64(0) << true << 0 << QStringList();
    QTest::newRow("the user's regions") << "R" << "" << qint64(0) << false << 0 << QStringList{"501", "503"};
    QTest::newRow("the user's regions, the client's agents") << "R" << "" << qint64(0) << true << 0 << QStringList{"501"};
    QTest::newRow("a region the user does not see") << "R" << "" << qint64(11) << false << 0 << QStringList();
    QTest::newRow("every region for who sees every order")
        << "R" << "" << qint64(11) << false << 1 << QStringList{"502"};
}

void TestOrderDetailLookups::agent()
{
    QFETCH(QString, scope);
    QFETCH(QString, team);
    QFETCH(qint64, region);
    QFETCH(bool, withClient);
    QFETCH(int, seesAll);
    QFETCH(QStringList, offered);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET visualizar_pedidos = %1 WHERE username = 'VENDEDOR1'")
                             .arg(seesAll)),
             QString());
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    detail.list.userRights().open();
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = scope;
    Query &header = detail.header();
    header.fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setValue(team.isEmpty() ? QVariant() : QVariant(team));
    header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setValue(region);
    if (!withClient)
        header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).clear();
    MessageScript script;
    bool shown = false;
    bool refused = false;
    QStringList rows =
        lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown, QStringLiteral("Código"), QString(), shown, refused);
    rows.sort();
    QVERIFY(shown);
    QVERIFY(!refused);
    QCOMPARE(rows, offered);
    QCOMPARE(script.count(), 0);
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).value().toLongLong(), qint64(501));
    header.cancel();
}

// The chosen agent is written into the header and its exit loads it.
void TestOrderDetailLookups::agentChoice()
{
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    detail.list.userRights().open();
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    Query &header = detail.header();
    header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).clear();
    MessageScript script;
    bool shown = false;
    bool refused = false;
    lookup(form, &TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown, QStringLiteral("Código"), QStringLiteral("503"), shown,
           refused);
    QVERIFY(shown);
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).value().toLongLong(), qint64(503));
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value().toLongLong(), qint64(503));
    header.cancel();
}

QTEST_MAIN(TestOrderDetailLookups)
#include "tst_orderdetaillookups.moc"
