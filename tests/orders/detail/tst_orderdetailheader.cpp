// The order header's fields on the detail, left as the user leaves them:
// the price table (blocked tables, the client's tables before the agent's,
// the currency index of country 5860) and the category (allowed by the
// company's filter, the return note it may require) and the agent (by the
// company's region or team scope, and an inactive agent refused).

#include "DetailFixture.h"
#include "tests/orders/OrderSession.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "framework/C_PesquisaGlobal5.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QFrame>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The messages are compared whole with what the form shows, accents and punctuation included, so a
// change of wording there has to be repeated here.
const QString kBlocked = QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!");
const QString kNotOwned = QStringLiteral("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
const QString kNoCategory = QStringLiteral(
    "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está ativa!");

} // namespace

// Drives the exit handlers of the order detail's header fields and checks the message, the refusal
// and what was written to the header. The session and order are created once, init() restores the
// shared price-table and country settings before each row, and tests that change other data undo
// it with a scope guard. Most tests open the header through HeaderInDetail, set a column and run
// the field's exit through leave(), which turns an Abort into a flag. They then cancel the header
// so that typed values are not saved.
class TestOrderDetailHeader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void priceTable_data();
    void priceTable();
    void category_data();
    void category();
    void agent_data();
    void agent();
    void categoryTabs_data();
    void categoryTabs();
    void purchaseOrderNumber_data();
    void purchaseOrderNumber();
    void conditionLookup();

private:
    // Runs exit on the order's header after column was typed; returns the
    // message shown ("" when none) and whether the exit refused.
    QString leave(TF_DigitacaoPedidoDetalhe &form, const char *column, const QVariant &value,
                  const std::function<void()> &exit, bool &refused);

    // Owns the database session shared by all tests; reset in cleanupTestCase().
    std::unique_ptr<HostSessionFixture> m_fx;
    // Key of the single order all tests open, 0 until initTestCase() has written it.
    qint64 m_order = 0;
};

// Builds the cases the rows rely on. Category 1 belongs to the agent, category 2 to the client and
// invoices missing goods, and category 3 is the agent's but inactive. Agent 503 is linked to
// region 10 so that the region check passes and the inactive check is reached. Agent 501 gets the
// sale type V while the other two have T, which lets the agent rows see whose value landed in
// FORMA_PEDIDO.
void TestOrderDetailHeader::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetailheader_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    SeededOrder order(m_fx->test());
    m_order = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // A second category, the client's only; the agent's category 1.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, ativa, "
                 "faturamento_produto_falta) VALUES (2, 'Venda Falta', 'V', 1, 1), (3, 'Inativa', 'V', 0, 0); "
                 "INSERT INTO kovra_ven.categoria_pedido_representante VALUES (1, 501, 1), (3, 501, 0); "
                 "INSERT INTO kovra_ven.categoria_pedido_cliente VALUES (2, 1001, 1); "
                 "INSERT INTO kovra_fin.indice (codigo_indice, descricao) VALUES (7, 'DOLAR') ON CONFLICT DO NOTHING; "
                 // Agent 502 works in no region; agent 503's entity is inactive.
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa) VALUES "
                 "(502, 502, 'Agente Sem Região Ltda', 'Agente 502', 1), (503, 503, 'Agente Inativo Ltda', 'Agente 503', 0); "
                 "INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, "
                 "venda_padrao) VALUES (502, 502, 'Agente Sem Região Ltda', 'Agente 502', 'T'), "
                 "(503, 503, 'Agente Inativo Ltda', 'Agente 503', 'T'); "
                 "INSERT INTO kovra_fin.regiao_representante VALUES (10, 503); "
                 "UPDATE kovra_fin.representante SET venda_padrao = 'V' WHERE codigo_representante = 501")),
             QString());
}

void TestOrderDetailHeader::cleanupTestCase()
{
    m_fx.reset();
}

// QtTest calls this before each data row as well as before each plain test. It removes block
// occurrences and extra client tables, and puts country and currency index back to 1058 and 1. It
// does not put back the client's link to table 1, which priceTable() restores itself.
void TestOrderDetailHeader::init()
{
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_ven.ocorrencia_tabela_preco; "
                                        "DELETE FROM kovra_fin.cliente_tabela_preco WHERE codigo_cliente = 1001 "
                                        "AND sequencial_tabela_preco <> 1; "
                                        "UPDATE kovra.config_kovra SET codigo_pais_empresa = 1058; "
                                        "UPDATE kovra_ven.tabela_preco SET codigo_indice = 1")),
             QString());
    // A global that outlives the form: without this, the 7 left by the country 5860 row could show
    // up in a later comparison.
    CodigoIndiceTabelaPreco = 0;
}

// Message and refusal are reported separately, so a test can tell a warning from a refusal. An
// Abort still returns the text shown before it, because the return comes after the try block.
// Another exception comes back as "error: ..." with refused left false, which makes the caller's
// message comparison fail and print the cause.
QString TestOrderDetailHeader::leave(TF_DigitacaoPedidoDetalhe &form, const char *column, const QVariant &value,
                                     const std::function<void()> &exit, bool &refused)
{
    // Created before the value is set, so that messages raised by the assignment as well as by the
    // exit are captured.
    MessageScript script;
    form.MainTable->fieldByName(QString::fromLatin1(column)).setValue(value);
    refused = false;
    try {
        exit();
    } catch (const Abort &) {
        // Abort has its own handler ahead of the general one, so that a refusal is never reported
        // as an error.
        refused = true;
    } catch (const std::exception &e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
    return script.last().text;
}

// An empty message stands for acceptance, and priceTable() derives the expected refusal from it.
// The tables carry currency index 1 after init(), yet the rows outside country 5860 expect 0,
// which shows that the index is not taken over there.
void TestOrderDetailHeader::priceTable_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<qint64>("indice");

    QTest::newRow("the client's own table")
        << QString() << "100" << QString() << "Tabela Varejo" << qint64(0);
    // The release of 1 June is followed by a block on 20 June, and the later one decides. The next
    // row swaps the two letters to show that an old block does not count once released.
    QTest::newRow("latest occurrence a block: refused")
        << QStringLiteral("INSERT INTO kovra_ven.ocorrencia_tabela_preco VALUES "
                          "(1, 1, TIMESTAMP '2025-06-01 08:00', 'L'), (2, 1, TIMESTAMP '2025-06-20 08:00', 'B')")
        << "100" << kBlocked << QString() << qint64(0);
    QTest::newRow("blocked once, released since: accepted")
        << QStringLiteral("INSERT INTO kovra_ven.ocorrencia_tabela_preco VALUES "
                          "(1, 1, TIMESTAMP '2025-06-01 08:00', 'B'), (2, 1, TIMESTAMP '2025-06-20 08:00', 'L')")
        << "100" << QString() << "Tabela Varejo" << qint64(0);
    // The agent's tables are a fallback: as client 1001 still has its link to table 1, table 200
    // is refused even though the agent has it. The next row deletes that link and the same number
    // is accepted.
    QTest::newRow("the agent's table for a client with tables of its own: refused")
        << QString() << "200" << kNotOwned << QString() << qint64(0);
    QTest::newRow("the agent's table for a client without tables: accepted")
        << QStringLiteral("DELETE FROM kovra_fin.cliente_tabela_preco WHERE codigo_cliente = 1001")
        << "200" << QString() << "Tabela por Quantidade" << qint64(0);
    // The index's name is appended to the description: "Tabela Varejo" with index 7, DOLAR, gives
    // "Tabela Varejo - DOLAR". The global index becomes 7 as well.
    QTest::newRow("country 5860: the currency index and its name")
        << QStringLiteral("UPDATE kovra.config_kovra SET codigo_pais_empresa = 5860; "
                          "UPDATE kovra_ven.tabela_preco SET codigo_indice = 7 WHERE sequencial_tabela_preco = 1")
        << "100" << QString() << "Tabela Varejo - DOLAR" << qint64(7);
}

void TestOrderDetailHeader::priceTable()
{
    QFETCH(QString, setup);
    QFETCH(QString, numero);
    QFETCH(QString, message);
    QFETCH(QString, descricao);
    QFETCH(qint64, indice);
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    // Restored for the next row.
    const auto restore = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, "
                                   "padrao) VALUES (1001, 1, 1) ON CONFLICT DO NOTHING"));
    });

    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    // Emptied first, so a description found afterwards was written by the exit, and a refused
    // table is seen to leave none.
    detail.header().fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).clear();
    bool refused = false;
    const QString shown = leave(form, "NUMERO_TABELA", numero, [&] { form.DBEdit5Exit(form.DBEdit5); }, refused);
    QCOMPARE(shown, message);
    // Each message in these rows goes with a refusal, and an accepted table must show none.
    QCOMPARE(refused, !message.isEmpty());
    QCOMPARE(detail.header().fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).asString(), descricao);
    QCOMPARE(CodigoIndiceTabelaPreco, indice);
    detail.header().cancel();
}

// Filter 0 searches the agent's categories, 1 the client's, and 2 and 3 both, differing in which
// comes first. The rows for 2 and 3 pick the category of the side searched second, so they pass
// only if the search goes on after the first side finds nothing.
void TestOrderDetailHeader::category_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("returnNote"); // the return-note panel shown and required

    QTest::newRow("agent's filter, agent's category") << 0 << 1 << QString() << false;
    QTest::newRow("agent's filter, the client's category: refused") << 0 << 2 << kNoCategory << false;
    QTest::newRow("client's filter, the client's category needs a return note") << 1 << 2 << QString() << true;
    QTest::newRow("client's filter, the agent's category: refused") << 1 << 1 << kNoCategory << false;
    QTest::newRow("both, agent first: the client's category") << 2 << 2 << QString() << true;
    QTest::newRow("both, client first: the agent's category") << 3 << 1 << QString() << false;
    // Category 3 is linked to the agent, so the filter alone would let it through; it is refused
    // for being inactive.
    QTest::newRow("inactive category of the agent: refused") << 0 << 3 << kNoCategory << false;
}

void TestOrderDetailHeader::category()
{
    QFETCH(int, filter);
    QFETCH(int, category);
    QFETCH(QString, message);
    QFETCH(bool, returnNote);

    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    // Set on the form after opening, so that the row decides the filter whatever the opening
    // loaded.
    form.vFiltroCategoriaVenda = filter;
    // A note is put in beforehand so that its removal can be seen. It must survive in the two rows
    // where category 2 is accepted, and be gone in all others, refused rows included.
    detail.header().fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).setValue(qint64(77));
    bool refused = false;
    const QString shown = leave(form, "SEQUENCIAL_CATEGORIA_PEDIDO", qint64(category),
                                [&] { form.DBEdit3Exit(form.DBEdit3); }, refused);
    QCOMPARE(shown, message);
    QCOMPARE(refused, !message.isEmpty());
    // The form's own flag has to agree with the outcome, true exactly when no message was shown.
    QCOMPARE(form.Categoria_OK, message.isEmpty());
    QCOMPARE(!form.pnlNotaDevolucao->isHidden(), returnNote);
    // A category that does not invoice missing goods drops the return note.
    QCOMPARE(detail.header().fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).isNull(), !returnNote);
    // The description does not follow the refusal: category 2 under filter 0 is refused and still
    // has one. The inactive category 3 is the case that leaves it null.
    QCOMPARE(detail.header().fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).isNull(), category == 3);
    detail.header().cancel();
}

// The expected texts keep their carriage returns and trailing spaces, since the comparison is
// exact. The written column is the agent code, trade name and sale type joined by blanks, or empty
// when the exit wrote no agent.
void TestOrderDetailHeader::agent_data()
{
    QTest::addColumn<QString>("scope");      // FILTRO_DIGITACAO_PEDIDO
    QTest::addColumn<bool>("withRegion");    // the order keeps its region 10
    QTest::addColumn<QString>("team");       // the team code typed, "" none
    QTest::addColumn<int>("agent");          // the entity code typed
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");    // CODIGO_REPRESENTANTE NOME_FANTASIA FORMA_PEDIDO after the exit

    const QString a2 = QStringLiteral("Este representante não está relacionado com pelo a região de venda ou \rnão há "
                                      "permissões nas região de venda para o usuário ! ");
    const QString a3 = QStringLiteral("Este representante não está relacionado com pelo menos uma região de venda ou "
                                      "\rnão há permissões nas regiões de venda para o usuário ! ");
    const QString a4 = QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !");
    const QString a5 = QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");

    QTest::newRow("region scope, the order's region") << "R" << true << "" << 501 << QString() << "501 Agente 501 V";
    QTest::newRow("region scope, agent outside the user's regions") << "R" << true << "" << 502 << a2 << "";
    // Same agent as the row before, but with the order's region cleared the check looks for any
    // region at all and answers with a different message.
    QTest::newRow("region scope, no region, agent without any") << "R" << false << "" << 502 << a3 << "";
    QTest::newRow("team scope, a member of the user's team") << "E" << true << "" << 501 << QString() << "501 Agente 501 V";
    // Agent 501 passes the team check when no team is typed; naming team 999 narrows the search to
    // that team and the same agent is refused.
    QTest::newRow("team scope, another team typed") << "E" << true << "999" << 501 << a4 << "";
    // Agent 502 works in no region and was refused under scope R. With a scope that is neither R
    // nor E it is accepted, and its sale type T reaches the order.
    QTest::newRow("no scope: any agent") << "X" << true << "" << 502 << QString() << "502 Agente 502 T";
    // The inactive check comes after the agent's data has been written, so the header holds agent
    // 503 although the exit refuses. A caller that goes on after the refusal has to cancel or
    // correct it.
    QTest::newRow("inactive agent: written, then refused") << "R" << true << "" << 503 << a5 << "503 Agente 503 T";
}

void TestOrderDetailHeader::agent()
{
    QFETCH(QString, scope);
    QFETCH(bool, withRegion);
    QFETCH(QString, team);
    QFETCH(int, agent);
    QFETCH(QString, message);
    QFETCH(QString, written);

    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    // Replaces whatever scope the form holds after opening, so one seeded configuration serves all
    // rows.
    form.vFiltro_digitacao_pedido = scope;
    Query &header = detail.header();
    if (!withRegion)
        header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).clear();
    // No team is stored as null, not as empty text, so that the row means "none typed" to the
    // exit.
    header.fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setValue(team.isEmpty() ? QVariant() : QVariant(team));
    // The order already has an agent, so these columns are emptied first; otherwise the old agent
    // could pass for the result of the exit.
    for (const char *column : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
        header.fieldByName(QString::fromLatin1(column)).clear();
    bool refused = false;
    const QString shown = leave(form, "CODIGO_ENTIDADE_REPRESENTANTE", qint64(agent),
                                [&] { form.DBEdit1Exit(form.DBEdit1); }, refused);
    QCOMPARE(shown, message);
    QCOMPARE(refused, !message.isEmpty());
    // A null agent code yields an empty string, matching the refused rows that write nothing. For
    // agent 501 the result is "501 Agente 501 V".
    const QString got = header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).isNull()
                            ? QString()
                            : QStringList{QString::number(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value().toLongLong()),
                                          header.fieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE")).asString(),
                                          header.fieldByName(QStringLiteral("FORMA_PEDIDO")).asString()}
                                  .join(QLatin1Char(' '));
    QCOMPARE(got, written);
    header.cancel();
}

// What the category switches on the form: the export tab (and the port it
// needs), the remittance tab (and its client), the reserved invoice number.
void TestOrderDetailHeader::categoryTabs_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("export_");      // tab shown, port kept
    QTest::addColumn<bool>("remittance");  // tab shown, remittance client kept
    QTest::addColumn<bool>("reserved");    // reserved-number panel

    QTest::newRow("a plain sale: both tabs go with their data") << QString() << false << false << false;
    QTest::newRow("an export with remittance")
        << "UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', gerar_nota_remessa = 1 WHERE sequencial_categoria_pedido = 1"
        << true << true << false;
    // The category alone is not enough: init() has set the country to 1058, so the panel stays
    // hidden. The next row changes just the country and expects it shown.
    QTest::newRow("reserved numbers count in country 5860 only")
        << "UPDATE kovra_ven.categoria_pedido SET utiliza_numeracao_nf_reservada = 1 WHERE sequencial_categoria_pedido = 1"
        << false << false << false;
    QTest::newRow("country 5860, a category with reserved numbers")
        << "UPDATE kovra_ven.categoria_pedido SET utiliza_numeracao_nf_reservada = 1 WHERE sequencial_categoria_pedido = 1;"
           "UPDATE kovra.config_kovra SET codigo_pais_empresa = 5860"
        << false << false << true;
}

void TestOrderDetailHeader::categoryTabs()
{
    QFETCH(QString, setup);
    QFETCH(bool, export_);
    QFETCH(bool, remittance);
    QFETCH(bool, reserved);
    // init() resets the country but not the category's columns, so they are put back here, even
    // when a comparison fails halfway.
    const auto restore = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET sub_operacao = NULL, gerar_nota_remessa = NULL, "
                                   "utiliza_numeracao_nf_reservada = NULL WHERE sequencial_categoria_pedido = 1"));
    });
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());

    HeaderInDetail detail;
    // Has to be set before open(), so that the list already carries the value when the detail is
    // opened.
    detail.list.origemValue = QStringLiteral("CA");
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    // With the agent's filter, category 1 is always found, so the exit gets as far as switching
    // the tabs.
    form.vFiltroCategoriaVenda = 0;
    Query &header = detail.header();
    // Port and remittance client are filled in first, so that a category without export or
    // remittance can be seen to clear them.
    header.fieldByName(QStringLiteral("SEQUENCIAL_PORTO")).setValue(qint64(5));
    header.fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).setValue(qint64(1003));
    // Hidden beforehand, so that finding it shown means the exit showed it.
    form.pnlNumeroReservado->hide();
    bool refused = false;
    QCOMPARE(leave(form, "SEQUENCIAL_CATEGORIA_PEDIDO", qint64(1), [&] { form.DBEdit3Exit(form.DBEdit3); }, refused), QString());
    QVERIFY(!refused);
    QCOMPARE(form.isPageVisible(form.Tab_Exp), export_);
    QCOMPARE(header.fieldByName(QStringLiteral("SEQUENCIAL_PORTO")).isNull(), !export_);
    QCOMPARE(form.isPageVisible(form.tabRemessaContaOrdem), remittance);
    QCOMPARE(header.fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).isNull(), !remittance);
    QCOMPARE(!form.pnlNumeroReservado->isHidden(), reserved);
    header.cancel();
}

// The client's purchase-order number of a child order is written at once,
// as the text typed, unless the child order's invoice is authorised.
void TestOrderDetailHeader::purchaseOrderNumber_data()
{
    QTest::addColumn<bool>("child");
    QTest::addColumn<QString>("invoice"); // situation of the order's invoice, "" none
    QTest::addColumn<QString>("stored");

    QTest::newRow("a child order: at once, leading zeros and letters kept") << true << QString() << "00123-A";
    QTest::newRow("a child order with an invoice not yet authorised") << true << "G" << "00123-A";
    QTest::newRow("a child order whose invoice is authorised") << true << "A" << "S/N";
    QTest::newRow("any other order: with the header's save") << false << QString() << "S/N";
}

void TestOrderDetailHeader::purchaseOrderNumber()
{
    QFETCH(bool, child);
    QFETCH(QString, invoice);
    QFETCH(QString, stored);
    // The number is written straight to the database, so cancelling the header does not undo it;
    // the guard does. The electronic invoice is deleted before the outgoing note it refers to, the
    // reverse of the order in which they are inserted.
    const auto restore = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET pedido_cliente = 'S/N'; "
                                   "DELETE FROM kovra_nfe.nota_fiscal WHERE id_nota_fiscal = 77; "
                                   "DELETE FROM kovra_mat.nota_saida WHERE sequencial_nota_saida = 77"));
    });
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET pedido_cliente = 'S/N' WHERE sequencial_pedido = %1")
                             .arg(m_order)),
             QString());
    // The outgoing note ties number 77 to the order, and the electronic invoice ties the situation
    // to that note. Rows without an invoice leave both tables alone.
    if (!invoice.isEmpty())
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, sequencial_pedido, "
                                            "nr_nf, serie, data_emissao, situacao) VALUES (77, 1, %1, 77, '1', DATE '2025-07-02', 'I'); "
                                            "INSERT INTO kovra_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, tipo_documento, situacao) "
                                            "VALUES (77, 77, 1, '%2')")
                                 .arg(m_order)
                                 .arg(invoice)),
                 QString());
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    Query &header = detail.header();
    // A filled origin is what makes the order a child here. It points at the order itself, which
    // spares a second one, and exists just in the edited header.
    if (child)
        header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).setValue(m_order);
    // Set as text, because a conversion to a number would lose the leading zeros and the letter of
    // 00123-A.
    header.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).setAsString(QStringLiteral("00123-A"));
    form.DBEdit12Exit(form.DBEdit12);
    // Read from the database, not from the header, which holds the typed number in every row. The
    // header has not been saved at this point, so a new value can only come from the exit.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT pedido_cliente FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order))
                 .toString(),
             stored);
    header.cancel();
}

// F3 in the payment-condition field lists the conditions the client may use
// with the order's table; the one chosen is checked by the field's exit.
void TestOrderDetailHeader::conditionLookup()
{
    // Gives condition 1 an instalment of 30 days; condition 2 is left without, so that the lookup
    // has something to leave out.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias) "
                                        "VALUES (1, 1, 30)")),
             QString());
    // The lookup works through this global form, so it must exist before the key is pressed.
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    // Declared before detail, so it runs after the detail form is gone. Clearing the pointer keeps
    // the global from referring to a deleted form.
    const auto drop = qScopeGuard([] {
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
    });
    HeaderInDetail detail;
    QVERIFY2(detail.open(m_order), qPrintable(detail.error()));
    TF_DigitacaoPedidoDetalhe &form = detail.form();
    Query &header = detail.header();
    // Emptied so that the condition found at the end comes from the lookup and not from the seeded
    // order.
    header.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).clear();
    QStringList offered;
    // Registered before the key press, because it has to act while the search form is open: it
    // notes the rows offered and then confirms with OK. The list it fills is declared ahead of it
    // and outlives the step.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&offered](QWidget *) {
        Query &rows = *F_PesquisaGlobal5->Query;
        for (rows.first(); !rows.eof(); rows.next())
            offered << rows.fieldByName(QStringLiteral("Código")).asString();
        // The loop has run to the end of the rows, so the cursor goes back to the first one; OK
        // takes the current row.
        rows.first();
        F_PesquisaGlobal5->B_OK->click();
    });
    int key = Qt::Key_F3;
    MessageScript script;
    form.DBEdit6KeyDown(form.DBEdit6, key, Qt::NoModifier);
    // The pointer turns null once the step's timer is deleted, so this waits until the step has
    // run before its results are read.
    QTRY_VERIFY(!step);
    // Condition 2 has no instalments: only condition 1 ("30") is offered.
    QCOMPARE(offered, QStringList{QStringLiteral("30")});
    // No message means that the field's exit accepted the chosen condition. The description and
    // key checked next show that it was also resolved, from code 30 to "30 DDL" and key 1.
    QCOMPARE(script.count(), 0);
    QCOMPARE(header.fieldByName(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO")).asString(), QStringLiteral("30 DDL"));
    QCOMPARE(header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value().toLongLong(), qint64(1));
    header.cancel();
}

QTEST_MAIN(TestOrderDetailHeader)
#include "tst_orderdetailheader.moc"
