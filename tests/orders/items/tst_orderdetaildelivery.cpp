// The order detail's delivery data against the seeded registers: the default
// freight modality of a new order (the NF-e layout's allowed modalities, the
// company's and the client's defaults), the price table's currency index,
// the remittance client linked to the order's agent, the return invoice, the
// export port, the delivery place and the agent's single sales team.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/C_PesquisaGlobal5.h"

#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include <memory>

namespace {

// The order list with the descriptive columns the delivery fields fill, and
// a record of the remittance client's SEFAZ checks it was asked for.
class DeliveryList : public OrderListStandIn
{
public:
    // The four descriptive columns are spliced in after the statement's first line, each ending in
    // a comma so that the columns after them still parse. Typed NULLs make them exist as empty
    // text fields, which the handlers can fill and the tests can read by name. The statement has
    // to be replaced here, before open() runs it.
    DeliveryList()
    {
        QStringList lines = headerStatement();
        lines.insert(1, QStringLiteral("       CAST(NULL AS VARCHAR(100)) AS RAZAO_CLIENTE_REMESSA,"
                                       " CAST(NULL AS VARCHAR(60)) AS DESCRICAO_PORTO,"
                                       " CAST(NULL AS VARCHAR(60)) AS DESC_ENTRADA_DEV,"
                                       " CAST(NULL AS VARCHAR(20)) AS NRO_NOTA_DEV,"));
        header().sql().setLines(lines);
    }
    // Replaces the list's SEFAZ query with a counter, so remittanceClient() can tell whether an
    // exit handler asked for the check, and how often, without anything being queried.
    void ConsultaClienteNotaRemessaSituacaoSEFAZ() override { ++remittanceChecks; }
    int remittanceChecks = 0;
};

} // namespace

// One seeded session, made in initTestCase(), serves all the slots, so a setting changed by one
// data row is still there for the next. Tests therefore write each setting they depend on, put it
// back, or insert rows with ON CONFLICT DO NOTHING. The forms are not shown here: handlers are
// called directly or through click() on a control.
class TestOrderDetailDelivery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultFreightModality_data();
    void defaultFreightModality();
    void currencyIndex_data();
    void currencyIndex();
    void remittanceClient_data();
    void remittanceClient();
    void returnInvoice_data();
    void returnInvoice();
    void exportPort();
    void deliveryPlace();
    void agentsSingleTeam_data();
    void agentsSingleTeam();
    void deliveryDateBox();
    void dateEditColourFollowsTheBox_data();
    void dateEditColourFollowsTheBox();
    void placeLookupButton_data();
    void placeLookupButton();

private:
    // Returns the key of the new order. A failed write is only logged here, so callers test key >
    // 0 before they use it.
    qint64 seed();
    // The form keeps a pointer to the list's header and does not own it, so the list must outlive
    // the form. The tests declare the list first, which destroys the form before it.
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> openForm(OrderListStandIn &list);
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderDetailDelivery::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetaildelivery_"));
    // A failure here makes Qt Test skip the test functions, so none of them runs on a session that
    // did not open.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderDetailDelivery::cleanupTestCase()
{
    m_fx.reset();
}

qint64 TestOrderDetailDelivery::seed()
{
    SeededOrder order(m_fx->test());
    // One item is enough for these tests: 10 kg at 38.50, with the other order columns left as
    // SeededOrder sets them.
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

std::unique_ptr<TF_DigitacaoPedidoDetalhe> TestOrderDetailDelivery::openForm(OrderListStandIn &list)
{
    auto form = std::make_unique<TF_DigitacaoPedidoDetalhe>();
    // MainTable must point at the header before bindOrderList() ties the form to the list.
    form->MainTable = &list.header();
    form->bindOrderList();
    return form;
}

// The expected lists put the company's and the client's default modalities first, in ascending
// order, then the remaining allowed ones, also ascending. The modality proposed is the head of
// that list. In these rows the charge box stays enabled for a proposed 0 or 3 and is disabled for
// 1 or 9.
void TestOrderDetailDelivery::defaultFreightModality_data()
{
    QTest::addColumn<QString>("versaoXml");   // the company's NF-e layout (SQL literal)
    QTest::addColumn<int>("fretePadrao");     // the company's default modality
    QTest::addColumn<QString>("doCliente");   // the client's modality and charge ("NULL, NULL", "3, 1")
    QTest::addColumn<QString>("offered");     // the combo's modalities in their order
    QTest::addColumn<int>("proposed");
    QTest::addColumn<int>("cobrar");          // COBRAR_FRETE_VENDA proposed
    QTest::addColumn<bool>("boxEnabled");

    QTest::newRow("layout 3 offers neither 3 nor 4") << "'3.10'" << 0 << "NULL, NULL" << "0 1 2 9" << 0 << 0 << true;
    // With a null layout the list is cut as for 3.10, without 3 and 4. The company's 1 moves ahead
    // of 0, giving 1 0 2 9, and is proposed.
    QTest::newRow("no layout reads as 0") << "NULL" << 1 << "NULL, NULL" << "1 0 2 9" << 1 << 0 << false;
    QTest::newRow("layout 4 offers all") << "'4.00'" << 9 << "NULL, NULL" << "9 0 1 2 3 4" << 9 << 0 << false;
    // Company 0 and client 3 both lead the list, 0 before 3, so 0 is proposed. The client's charge
    // of 1 belongs to modality 3, which was not chosen, so the charge stays 0.
    QTest::newRow("client's and company's: the lower") << "'4.00'" << 0 << "3, 1" << "0 3 1 2 4 9" << 0 << 0 << true;
    // Company 9 and client 3: now the client's 3 is the lower one, heads the list and is proposed,
    // and its charge of 1 comes with it.
    QTest::newRow("the client's own with its charge") << "'4.00'" << 9 << "3, 1" << "3 9 0 1 2 4" << 3 << 1 << true;
}

void TestOrderDetailDelivery::defaultFreightModality()
{
    QFETCH(QString, versaoXml);
    QFETCH(int, fretePadrao);
    QFETCH(QString, doCliente);
    QFETCH(QString, offered);
    QFETCH(int, proposed);
    QFETCH(int, cobrar);
    QFETCH(bool, boxEnabled);
    // The values go in as SQL text: the layout carries its own quotes or is NULL, and doCliente
    // holds both client columns, so "3, 1" sets modality 3 and charge 1. Each row writes all of
    // these columns, because the previous row's values are still stored. Client 1001 must be the
    // one SeedKeys::Client names, or the client's defaults would not reach the order.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET versao_xml_nfe = %1, frete_padrao = %2; "
                                        "UPDATE kovra_fin.cliente SET (codigo_modalidade_frete, cobrar_frete_venda) = (%3) "
                                        "WHERE codigo_cliente = 1001")
                             .arg(versaoXml)
                             .arg(fretePadrao)
                             .arg(doCliente)),
             QString());
    DeliveryList list;
    QVERIFY2(list.open(0), qPrintable(list.error()));
    auto form = openForm(list);
    // A row appended to a list opened with key 0 plays the new order. Client, company and FECHADO
    // are filled in before the call, since the defaults are worked out for this row.
    list.header().append();
    list.header().fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(SeedKeys::Client);
    list.header().fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(SeedKeys::Company);
    list.header().fieldByName(QStringLiteral("FECHADO")).setValue(0);
    // Starting from an enabled box means that the rows expecting it disabled show that the call
    // itself did it.
    form->chkCobrarFrete->setEnabled(true);
    form->CarregaModalidadeFretePadrao();

    QStringList codes;
    // Reads the modalities in the order of the dataset behind the combo, because the order is part
    // of what is tested: the defaults have to come first.
    for (form->Q_ModalidadePadrao->first(); !form->Q_ModalidadePadrao->eof(); form->Q_ModalidadePadrao->next())
        codes << form->Q_ModalidadePadrao->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).asString();
    QCOMPARE(codes.join(QLatin1Char(' ')), offered);
    QCOMPARE(list.header().fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).asInteger(), proposed);
    QCOMPARE(list.header().fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).asInteger(), cobrar);
    QCOMPARE(form->chkCobrarFrete->isEnabled(), boxEnabled);
    QCOMPARE(form->chkCobrarFrete->isChecked(), cobrar == 1);
}

// Both rows for country 5860 change the index, to the table's 2 or to 0 when the table has none.
// Country 1058 must leave it untouched, and that is why its expected value is the 77 set by the
// test.
void TestOrderDetailDelivery::currencyIndex_data()
{
    QTest::addColumn<int>("pais");
    QTest::addColumn<QString>("tabela");  // the table's index (SQL literal)
    QTest::addColumn<qint64>("index");

    QTest::newRow("country 5860: the table's index") << 5860 << "2" << qint64(2);
    QTest::newRow("country 5860, table without index") << 5860 << "NULL" << qint64(0);
    QTest::newRow("other countries keep what they had") << 1058 << "2" << qint64(77);
}

void TestOrderDetailDelivery::currencyIndex()
{
    QFETCH(int, pais);
    QFETCH(QString, tabela);
    QFETCH(qint64, index);
    // The index is written to price table 1, so the seeded order has to use that table for the
    // first row to give 2.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET codigo_pais_empresa = %1; "
                                        "UPDATE kovra_ven.tabela_preco SET codigo_indice = %2 WHERE sequencial_tabela_preco = 1")
                             .arg(pais)
                             .arg(tabela)),
             QString());
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    // 77 is a marker that differs from both table results, 2 and 0. A call that does nothing is
    // therefore told apart from one that sets 0.
    CodigoIndiceTabelaPreco = 77;
    form->ValidaIndiceDolar();
    QCOMPARE(CodigoIndiceTabelaPreco, index);
    // The index is a global that outlives the form, so it is reset along with the country and the
    // price table's index; the later tests then start from the same values.
    CodigoIndiceTabelaPreco = 0;
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET codigo_pais_empresa = 1058; "
                                        "UPDATE kovra_ven.tabela_preco SET codigo_indice = 1 WHERE sequencial_tabela_preco = 1")),
             QString());
}

// An empty razao marks a refusal. The second row keeps client 1002's link to the agent but gives
// it a deletion date, which must count as having no link; the third uses a code that has no
// client.
void TestOrderDetailDelivery::remittanceClient_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QString>("link");     // administrator SQL on the client's link to agent 501
    QTest::addColumn<QString>("razao");    // empty: refused
    QTest::addColumn<int>("checks");

    QTest::newRow("a client of the order's agent") << 1002 << QString() << "Rede Boa Compra Loja Norte Ltda" << 1;
    QTest::newRow("a link deleted") << 1002
                                    << "UPDATE kovra_fin.cliente_representante SET data_exclusao = DATE '2025-01-01' "
                                       "WHERE codigo_cliente = 1002"
                                    << QString() << 0;
    QTest::newRow("no client at all") << 9999 << QString() << QString() << 0;
}

void TestOrderDetailDelivery::remittanceClient()
{
    QFETCH(int, cliente);
    QFETCH(QString, link);
    QFETCH(QString, razao);
    QFETCH(int, checks);
    if (!link.isEmpty())
        QCOMPARE(m_fx->admin(link), QString());
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    // The panel is shown first so that a refusal has something to hide. The later check uses
    // isHidden(), which reports the widget's own hidden flag; isVisible() would be false in any
    // case while the form is not shown.
    form->tabRemessaContaOrdemPanelSituacaoSEFAZ->show();
    list.header().edit();
    list.header().fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).setValue(cliente);
    MessageScript script;
    // The exit handler is called directly, as no focus moves in this test. It reads the code just
    // set in the header, which had to be in edit mode to accept it.
    form->DBEdit15Exit(form->DBEdit15);
    QCOMPARE(list.header().fieldByName(QStringLiteral("RAZAO_CLIENTE_REMESSA")).asString(), razao);
    QCOMPARE(list.remittanceChecks, checks);
    if (razao.isEmpty()) {
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Cliente não Encontrado"));
        // A refusal also empties the code that was typed, so the order is not left with a client
        // it cannot use.
        QVERIFY(list.header().fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).isNull());
        QVERIFY(form->tabRemessaContaOrdemPanelSituacaoSEFAZ->isHidden());
    } else {
        QCOMPARE(script.count(), 0);
    }
    // This has no WHERE, so it clears the deletion date of all client links, not just that of
    // client 1002. It undoes the second row before the third one runs.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.cliente_representante SET data_exclusao = NULL")), QString());
}

// Only the first row meets both conditions, an open invoice and a category that asks for the
// bulletin. The others break one condition each, so a refusal can be traced to that condition.
void TestOrderDetailDelivery::returnInvoice_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("boletim");  // the category asks for a return bulletin
    QTest::addColumn<bool>("accepted");

    QTest::newRow("open, of a bulletin category") << "A" << 1 << true;
    QTest::newRow("closed") << "F" << 1 << false;
    QTest::newRow("cancelled") << "C" << 1 << false;
    QTest::newRow("of a category without bulletin") << "A" << 0 << false;
}

void TestOrderDetailDelivery::returnInvoice()
{
    QFETCH(QString, situacao);
    QFETCH(int, boletim);
    QFETCH(bool, accepted);
    // Each data row reuses invoice 700 and category 1, so the old ones are deleted first, the
    // invoice before the category it refers to. Then %1 fills the category's bulletin flag and %2
    // the invoice's situation.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "DELETE FROM kovra_mat.nota_entrada WHERE sequencial_nota_entrada = 700; "
                 "DELETE FROM kovra_mat.categoria_nota_entrada; "
                 "INSERT INTO kovra_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                 "solicitar_boletim_ocorrencia) VALUES (1, 'Devolução', %1); "
                 "INSERT INTO kovra_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, tipo_entrada, numero_nota, "
                 "nota_entrada, serie, data_emissao, data_livro, data_entrada, codigo_cliente, situacao, "
                 "sequencial_categoria_entrada) VALUES (700, 1, 'D', 4512, 4512, '1', DATE '2025-06-20', "
                 "DATE '2025-06-21', DATE '2025-06-21', 1001, '%2', 1)")
                             .arg(boletim)
                             .arg(situacao)),
             QString());
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    list.header().edit();
    // The header holds the invoice's key, 700. The number the user sees is 4512, and it is the
    // number that must appear in both descriptive fields.
    list.header().fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).setValue(700);
    MessageScript script;
    if (accepted) {
        form->DBNotaDevolucaoExit(form->DBNotaDevolucao);
        QCOMPARE(script.count(), 0);
        QCOMPARE(list.header().fieldByName(QStringLiteral("DESC_ENTRADA_DEV")).asString(), QStringLiteral("Nota: 4512 Série: 1"));
        QCOMPARE(list.header().fieldByName(QStringLiteral("NRO_NOTA_DEV")).asString(), QStringLiteral("4512"));
    } else {
        // A refusal shows its message and then throws Abort, which stops whatever the caller would
        // do next. The throw is caught here so that the message and the still empty description
        // can be checked afterwards.
        QVERIFY_THROWS_EXCEPTION(Abort, form->DBNotaDevolucaoExit(form->DBNotaDevolucao));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente "
                                                    "informado neste pedido! Por favor Verifique!"));
        QVERIFY(list.header().fieldByName(QStringLiteral("DESC_ENTRADA_DEV")).isNull());
    }
}

// A port code brings its description; a code without a port empties it, silently.
void TestOrderDetailDelivery::exportPort()
{
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.porto (sequencial_porto, descricao, uf) "
                                        "VALUES (5, 'Porto de Santos', 'SP') ON CONFLICT DO NOTHING")),
             QString());
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    list.header().edit();
    MessageScript script;
    list.header().fieldByName(QStringLiteral("SEQUENCIAL_PORTO")).setValue(5);
    form->DBEdit14Exit(form->DBEdit14);
    QCOMPARE(list.header().fieldByName(QStringLiteral("DESCRICAO_PORTO")).asString(), QStringLiteral("Porto de Santos"));
    // Code 6 follows code 5 on the same record, so the description is already filled. An empty one
    // afterwards shows that the handler cleared it, not that it was blank from the start.
    list.header().fieldByName(QStringLiteral("SEQUENCIAL_PORTO")).setValue(6);
    form->DBEdit14Exit(form->DBEdit14);
    QCOMPARE(list.header().fieldByName(QStringLiteral("DESCRICAO_PORTO")).asString(), QString());
    QCOMPARE(script.count(), 0);
}

// "Outro" shows the chosen place's lines; ticking "Endereço Principal" again
// leaves the order without a place of its own.
void TestOrderDetailDelivery::deliveryPlace()
{
    // placeLookupButton() inserts the same place 31 with the same values into the shared database.
    // ON CONFLICT DO NOTHING lets the two tests run in either order.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, "
                                        "numero, bairro, cidade, cep, uf) VALUES (31, 1001, 'Rua 9', '100', 'Setor Sul', "
                                        "'Goiânia', '74000-000', 'GO') ON CONFLICT DO NOTHING")),
             QString());
    const qint64 key = seed();
    QVERIFY(key > 0);
    // The place is stored after the order exists and before the list opens, so that the header is
    // read with it.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_local_entrega = 31 WHERE sequencial_pedido = %1")
                             .arg(key)),
             QString());
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    form->check_outro->setChecked(true);
    // In Qt, setChecked() does not emit clicked(), so the click handler is called by hand after
    // the tick.
    form->check_outroClick(form->check_outro);
    QVERIFY(!form->check_enderecoprincipal->isChecked());
    QVERIFY(form->DBLookupComboBox2->isEnabled());
    QCOMPARE(form->lb_bairro_local_entrega->text(), QStringLiteral("Bairro: Setor Sul"));
    QCOMPARE(form->lb_uf_local_entrega->text(), QStringLiteral("UF: GO"));

    form->check_enderecoprincipal->setChecked(true);
    form->check_enderecoprincipalClick(form->check_enderecoprincipal);
    QVERIFY(!form->check_outro->isChecked());
    QVERIFY(!form->check_outro->isEnabled());
    // Going back to the main address must clear the order's place key as well as the labels;
    // otherwise the order would still be saved with place 31.
    QVERIFY(list.header().fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).isNull());
    QCOMPARE(form->lb_bairro_local_entrega->text(), QString());
}

// The result is a team's code, not its id, and it is empty both when the agent has no team and
// when there are several. Agent 0 works as a wildcard: it still gives 100, since the user has a
// single team.
void TestOrderDetailDelivery::agentsSingleTeam_data()
{
    QTest::addColumn<qint64>("agent");
    QTest::addColumn<bool>("secondTeam");  // the agent is in a second team of the user
    QTest::addColumn<QString>("team");

    QTest::newRow("one team") << qint64(SeedKeys::Agent) << false << "100";
    QTest::newRow("agent 0 matches every member") << qint64(0) << false << "100";
    QTest::newRow("two teams: none") << qint64(SeedKeys::Agent) << true << QString();
    QTest::newRow("an agent of no team") << qint64(777) << false << QString();
}

void TestOrderDetailDelivery::agentsSingleTeam()
{
    QFETCH(qint64, agent);
    QFETCH(bool, secondTeam);
    QFETCH(QString, team);
    // The second team needs all three rows to count: the team, the session user's access to it and
    // the agent's membership. Its id is 2 and its code 200, so a mix-up of the two would show.
    if (secondTeam)
        QCOMPARE(m_fx->admin(QStringLiteral(
                     "INSERT INTO kovra_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) VALUES (2, 200, 'Equipe Duzentos'); "
                     "INSERT INTO kovra_ven.equipe_venda_usuario (id_equipe_venda, username) VALUES (2, 'VENDEDOR1'); "
                     "INSERT INTO kovra_ven.equipe_venda_membro (id_equipe_venda, codigo_representante) VALUES (2, 501)")),
                 QString());
    DeliveryList list;
    QVERIFY2(list.open(0), qPrintable(list.error()));
    auto form = openForm(list);
    QCOMPARE(form->RetornaEquipeVendaRepresentante(agent), team);
    // Removes the second team, members and users before the team they refer to, so that the next
    // row finds a single team again.
    if (secondTeam)
        QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_ven.equipe_venda_membro WHERE id_equipe_venda = 2; "
                                            "DELETE FROM kovra_ven.equipe_venda_usuario WHERE id_equipe_venda = 2; "
                                            "DELETE FROM kovra_ven.equipe_venda WHERE id_equipe_venda = 2")),
                 QString());
}

// "Data Entrega" clicked: the date edit follows the box, unticking clears
// the date, and each click reads the credit position again for the date.
void TestOrderDetailDelivery::deliveryDateBox()
{
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    list.header().edit();
    list.header().fieldByName(QStringLiteral("DATA_ENTREGA")).setAsDateTime(QDateTime(QDate(2025, 7, 20), QTime()));
    // Unticking by code disables the date edit but neither clears the date nor reads the credit
    // position. The date set above is still there after the first click, and Q_Credito_Cliente is
    // still closed here.
    form->CheckBox1->setChecked(false);
    QVERIFY(!form->AdrockDBDateTimeEdit1->isEnabled());
    QVERIFY(!form->Q_Credito_Cliente->isActive());

    form->CheckBox1->click();
    QVERIFY(form->CheckBox1->isChecked());
    QVERIFY(form->AdrockDBDateTimeEdit1->isEnabled());
    QCOMPARE(list.header().fieldByName(QStringLiteral("DATA_ENTREGA")).asDateTime().date(), QDate(2025, 7, 20));
    QVERIFY(form->Q_Credito_Cliente->isActive());
    // An open query alone would not show that the right date was used, so the parameter is checked
    // too: the header's 20 July 2025, and null after the second click.
    QCOMPARE(form->Q_Credito_Cliente->params().paramByName(QStringLiteral("data_entrega")).asDateTime().date(),
             QDate(2025, 7, 20));

    form->CheckBox1->click();
    QVERIFY(!form->AdrockDBDateTimeEdit1->isEnabled());
    QVERIFY(list.header().fieldByName(QStringLiteral("DATA_ENTREGA")).isNull());
    QVERIFY(form->Q_Credito_Cliente->params().paramByName(QStringLiteral("data_entrega")).isNull());

    // Ticked by code (the save's delivery-date check does so), the edit can take the date.
    form->CheckBox1->setChecked(true);
    QVERIFY(form->AdrockDBDateTimeEdit1->isEnabled());
    // Drops the edited date, so nothing of this test is written to the order.
    list.header().cancel();
}

// A field's state and colour as the handlers set them, whatever changed the
// field's palette in between: "Data Entrega" clicked (each click sets the date
// edit's state twice, from the tick and from the click) and the payment
// condition's state asked again with no change. Each time the field has the
// palette that a twin gets from the plain steps (enabled as asked, its own
// palette with the field colour as Base in every group).
void TestOrderDetailDelivery::dateEditColourFollowsTheBox_data()
{
    // Names what happens to the palette halfway through. "parent" changes the panel and leaves the
    // field alone; the empty value is the plain run to compare with.
    QTest::addColumn<QString>("between");
    QTest::newRow("nothing") << "";
    QTest::newRow("palette reset") << "reset";
    QTest::newRow("base changed in the active group only") << "active";
    QTest::newRow("another role set") << "text";
    QTest::newRow("the panel gives another base") << "parent";
}

void TestOrderDetailDelivery::dateEditColourFollowsTheBox()
{
    QFETCH(QString, between);
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    list.header().edit();
    // Changes the widget's own palette as the data row says. "reset" drops the field colour,
    // "active" spoils one colour group and leaves the others right, and "text" adds a role the
    // handlers do not set. In the other two rows setPalette() is not called at all, because even
    // an equal palette could alter the widget's state.
    const auto meddle = [&](QWidget &w) {
        QPalette p = w.palette();
        if (between == QLatin1String("reset"))
            p = QPalette();
        else if (between == QLatin1String("active"))
            p.setColor(QPalette::Active, QPalette::Base, Qt::yellow);
        else if (between == QLatin1String("text"))
            p.setColor(QPalette::Text, Qt::red);
        if (!between.isEmpty() && between != QLatin1String("parent"))
            w.setPalette(p);
    };
    // The twin is a child of the same panel, so one change to the parent reaches both widgets, and
    // calling this once for the pair is enough.
    const auto meddleParent = [&](QWidget &w) {
        if (between != QLatin1String("parent"))
            return;
        QPalette p = w.parentWidget()->palette();
        p.setColor(QPalette::Base, Qt::yellow);
        w.parentWidget()->setPalette(p);
    };
    // The reference result, reached without any shortcut: the state first, then the widget's own
    // palette with Base replaced. setColor() without a group sets the active, inactive and
    // disabled groups alike.
    const auto plainSteps = [](QWidget &twin, bool enabled) {
        twin.setEnabled(enabled);
        QPalette p = twin.palette();
        p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
        twin.setPalette(p);
    };
    // Equal colours are not enough. The resolve mask says which roles the widget set itself and
    // which it inherits, and so how it reacts when the panel's palette changes later;
    // WA_SetPalette tells whether it has a palette of its own.
    const auto same = [](QWidget &w, QWidget &twin, const QString &at) {
        QVERIFY2(w.isEnabled() == twin.isEnabled(), qPrintable(at));
        QVERIFY2(w.palette() == twin.palette(), qPrintable(at));
        QVERIFY2(w.palette().resolveMask() == twin.palette().resolveMask(), qPrintable(at));
        QVERIFY2(w.testAttribute(Qt::WA_SetPalette) == twin.testAttribute(Qt::WA_SetPalette), qPrintable(at));
    };

    QWidget &date = *form->AdrockDBDateTimeEdit1;
    // The twin lives on the stack but has the form's panel as parent. Being declared after the
    // form, it is destroyed first and leaves the panel before the form deletes its children.
    DBDateEdit dateTwin(date.parentWidget());
    dateTwin.setEnabled(date.isEnabled());
    dateTwin.setPalette(date.palette());
    // Each click flips the box, so clicks 0 and 1 cover both states on an untouched palette and
    // clicks 2 and 3 cover both after the change.
    for (int click = 0; click < 4; ++click) {
        if (click == 2) {
            meddle(date);
            meddle(dateTwin);
            meddleParent(date);
        }
        form->CheckBox1->click();
        plainSteps(dateTwin, form->CheckBox1->isChecked());
        same(date, dateTwin, QStringLiteral("click %1").arg(click));
        // A failing QVERIFY2 inside the lambda returns from the lambda alone, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
    }

    // The order's items decide the payment condition's state; asked again, it is the same.
    QWidget &condition = *form->DBEdit6;
    DBEdit conditionTwin(condition.parentWidget());
    // The first call settles the state that the order's items ask for, and the twin copies it. The
    // second call, after the palettes were changed, asks for the same state and must still bring
    // the field colour back.
    form->HabilitaCondicaoPagamento();
    const bool conditionFree = condition.isEnabled();
    conditionTwin.setEnabled(conditionFree);
    conditionTwin.setPalette(condition.palette());
    meddle(condition);
    meddle(conditionTwin);
    meddleParent(condition);
    form->HabilitaCondicaoPagamento();
    plainSteps(conditionTwin, conditionFree);
    same(condition, conditionTwin, QStringLiteral("payment condition"));
    list.header().cancel();
}

// Both places belong to client 1001. "chosen" takes the last one listed, so 32 with "Bairro:
// Centro" is expected; the cancelled lookup must list the same two and leave the place null.
void TestOrderDetailDelivery::placeLookupButton_data()
{
    QTest::addColumn<bool>("withClient");
    QTest::addColumn<bool>("choose");       // a place is chosen in the lookup (else it is cancelled)
    QTest::addColumn<QStringList>("offered"); // the places the lookup lists
    QTest::addColumn<QVariant>("place");      // SEQUENCIAL_LOCAL_ENTREGA afterwards
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<QString>("warning");

    const QStringList places{QStringLiteral("31"), QStringLiteral("32")};
    QTest::newRow("chosen") << true << true << places << QVariant(qint64(32)) << QStringLiteral("Bairro: Centro") << QString();
    QTest::newRow("cancelled") << true << false << places << QVariant() << QString() << QString();
    QTest::newRow("no client") << false << false << QStringList() << QVariant() << QString()
                               << QStringLiteral("É necessário informar o Cliente!");
}

// The place button beside "Outro" lists the order client's places; the one
// chosen becomes the order's place and shows its lines; a cancelled lookup
// changes nothing; without a client only the warning shows.
void TestOrderDetailDelivery::placeLookupButton()
{
    QFETCH(bool, withClient);
    QFETCH(bool, choose);
    QFETCH(QStringList, offered);
    QFETCH(QVariant, place);
    QFETCH(QString, bairro);
    QFETCH(QString, warning);
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, "
                                        "numero, bairro, cidade, cep, uf) VALUES "
                                        "(31, 1001, 'Rua 9', '100', 'Setor Sul', 'Goiânia', '74000-000', 'GO'), "
                                        "(32, 1001, 'Avenida 3', '7', 'Centro', 'Anápolis', '75000-000', 'GO') "
                                        "ON CONFLICT DO NOTHING")),
             QString());
    const qint64 key = seed();
    QVERIFY(key > 0);
    DeliveryList list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    // The lookup form is reached through a global pointer. The guard deletes it and sets the
    // pointer to null on each way out, failed checks included, so the next data row does not find
    // a deleted form.
    const auto drop = qScopeGuard([] {
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
    });
    QVERIFY(form->B_Local_Entrega);
    QCOMPARE(form->B_Local_Entrega->parentWidget(), form->TbS_Local);
    // "Endereço Principal" takes the button away; "Outro" gives it back.
    form->check_enderecoprincipal->setChecked(true);
    form->check_enderecoprincipalClick(form->check_enderecoprincipal);
    QVERIFY(!form->B_Local_Entrega->isEnabled());
    form->check_outro->setChecked(true);
    // deliveryPlace() shows that "Endereço Principal" leaves this box disabled. click() does
    // nothing on a disabled button, so the box is ticked with setChecked() and its handler called
    // directly.
    form->check_outroClick(form->check_outro);
    QVERIFY(form->B_Local_Entrega->isEnabled());
    if (!withClient) {
        list.header().edit();
        // The client is removed after the button has been enabled, so the warning comes from the
        // button's own check and not from a disabled button.
        list.header().fieldByName(QStringLiteral("CODIGO_CLIENTE")).clear();
    }

    QStringList listed;
    // Prepared before the button is clicked, because it has to act inside the lookup that the
    // click opens: it notes the places listed, then confirms the last one or cancels. Without a
    // client no lookup is expected, so that row waits a shorter time.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        Query &rows = *F_PesquisaGlobal5->Query;
        for (rows.first(); !rows.eof(); rows.next())
            listed << rows.fieldByName(QStringLiteral("Local")).asString();
        if (choose) {
            rows.last();
            F_PesquisaGlobal5->B_OK->click();
        } else {
            F_PesquisaGlobal5->B_Cancela->click();
        }
    }, withClient ? 10000 : 1000);
    MessageScript script;
    form->B_Local_Entrega->click();
    // The step's pointer becomes null once its timer is gone. Waiting for that keeps the timer
    // from firing later, when the local variables it refers to no longer exist.
    QTRY_VERIFY_WITH_TIMEOUT(!step, 15000);
    QCOMPARE(listed, offered);
    QCOMPARE(list.header().fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).value().isNull(), place.isNull());
    if (!place.isNull())
        QCOMPARE(list.header().fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).value().toLongLong(),
                 place.toLongLong());
    QCOMPARE(form->lb_bairro_local_entrega->text(), bairro);
    if (warning.isEmpty()) {
        QCOMPARE(script.count(), 0);
    } else {
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, warning);
    }
    // Whether the header is still being edited depends on the row: removing the client puts it in
    // edit mode, while a cancelled lookup need not. The state is therefore asked before the
    // changes are dropped.
    if (list.header().state() != DatasetState::Browse)
        list.header().cancel();
}

QTEST_MAIN(TestOrderDetailDelivery)
#include "tst_orderdetaildelivery.moc"
