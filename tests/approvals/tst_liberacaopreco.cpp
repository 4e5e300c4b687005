// The price release: the save rules of the release list (authority bands and
// the employee's flag, the order of the checks), and the release detail
// opened as the order detail opens it, through the registry, from an order
// item: a new release takes every field of the item's record, an existing
// one only the released price; the reference price and "Valor Tabela".

#include "ApprovalsFixture.h"

#include "approvals/ApprovalsDialogs.h"
#include "approvals/U_LiberacaoPreco.h"
#include "approvals/U_LiberacaoPrecoDetalhe.h"
#include "platform/ui/DataGrid.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportDocument.h"
#include "approvals/U_LiberacaoPrecoProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/TLiberacaoTelaPedido.h"
#include "tests/support/ModalSteps.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

namespace {

// Brings a value read with scalar() into Decimal, so prices are compared as amounts and not as
// text: the database may print 38.5 where the test writes 38.50.
Decimal dec(const QVariant &v)
{
    return Decimal::fromVariant(v);
}

// The parsed result is dereferenced without a check, so the text must be a valid number with a dot
// as decimal separator, as in "36.575".
Decimal d(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// The record an order item of client 1001, agent 501, table "100" and
// condition 30 hands over for product 1005 at 37.00.
TLiberacaoTelaPedido registroDoItem()
{
    TLiberacaoTelaPedido r;
    r.CODIGO_CLIENTE = 1001;
    r.CODIGO_EMPRESA = 1;
    r.CODIGO_REPRESENTANTE = 501;
    // The key and the number of the table go together: 1 with "100", 2 with "200". A test that
    // moves the item to another table has to change both.
    r.SEQUENCIAL_TABELA_PRECO = 1;
    r.NUMERO_TABELA = QStringLiteral("100");
    // This is the product's code; the release stores its key instead, which is 1 for this product.
    r.CODIGO_PRODUTO = 1005;
    // Against the reference price of 38.50 this is a discount of 1.50, about 3.9 %, so a band of
    // "P:0-5" lets it be saved without a message.
    r.PRECO_LIBERADO = d("37.00");
    r.DATA = QDate(2025, 7, 1);
    // The forecast quantity of the release. On a table priced by quantity, with bands up to 50 and
    // up to 200, 120 falls in the second one.
    r.PESO_MINIMO_LIBERACAO = d("120");
    r.SEQUENCIAL_CONDICAO_PAGAMENTO = 1;
    r.CODIGO_CONDICAO_PAGAMENTO = QStringLiteral("30");
    // umaLiberacaoPorItemComDoisUsuarios() writes the same 77 in its SQL, because the two releases
    // must meet on one order item.
    r.SEQUENCIAL_ITEM_PEDIDO = 77;
    return r;
}

} // namespace

// Each test gets its own fixture and owner form from init(). The release list is reached through
// the global F_LiberacaoPreco, which cleanup() has to leave null for the next test.
class TestLiberacaoPreco : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void regrasDaGravacao_data();
    void regrasDaGravacao();
    void novaLiberacaoDoItemCopiaOsCampos();
    void liberacaoExistenteFicaComOsSeus();
    void umaLiberacaoPorItemComDoisUsuarios();
    void precoReferenciaPorQuantidade();
    void valorTabelaDoAcordo();
    void pesquisasComF3_data();
    void pesquisasComF3();
    void chavesDeComissaoECusto();
    void codigosDigitados();
    void saidasComTab();
    void listaPelosBotoes();
    void listaAlteraEExclui();
    void saidaComEscSemAlteracao_data();
    void saidaComEscSemAlteracao();

private:
    std::unique_ptr<ApprovalsFixture> m_fx;
    // Owner of the forms a test opens. It is declared after m_fx, so on destruction it goes first,
    // while the fixture still exists.
    std::unique_ptr<Form> m_dono;
};

void TestLiberacaoPreco::init()
{
    // The fixture reports a failed setup as text in error(), and an empty text means it is ready.
    m_fx = std::make_unique<ApprovalsFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_dono = std::make_unique<Form>();
    // A plain form takes the place of the order detail: it carries that form's object name and is
    // passed as the owner to priceRelease() and createForm().
    m_dono->setObjectName(QStringLiteral("F_DigitacaoPedidoDetalhe"));
    // Has to run before a test calls OrderDialogs::priceRelease(), which is how the order side
    // reaches the release detail.
    installApprovalsDialogs();
}

// Takes things down in the reverse of the order they depend on each other: the dialogs'
// registration, the list, its owner and last the fixture with the database.
void TestLiberacaoPreco::cleanup()
{
    uninstallApprovalsDialogs();
    if (F_LiberacaoPreco)
        F_LiberacaoPreco->free();
    // Freeing the list must also clear the global pointer. A stale one would be taken for an open
    // list by the next test.
    QCOMPARE(F_LiberacaoPreco, nullptr);
    m_dono.reset();
    m_fx.reset();
}

// Each row gives the user's authority, an optional change to the data, the values of the release
// and the expected outcome. Several rows break two rules at once, and the message expected shows
// which check comes first. Messages are compared exactly, down to the trailing spaces some of them
// carry.
void TestLiberacaoPreco::regrasDaGravacao_data()
{
    QTest::addColumn<QString>("bandas");
    QTest::addColumn<bool>("permite");
    QTest::addColumn<QString>("preparo");   // run as the administrator first
    QTest::addColumn<QString>("preco");     // released price ("" = none); reference 38.50
    QTest::addColumn<QString>("tabela");    // "Número Tabela"
    QTest::addColumn<bool>("comProduto");
    QTest::addColumn<QString>("mensagem");  // "" = saved
    QTest::addColumn<int>("foraAlcada");
    const QString recusa = QStringLiteral("Usuário não tem permissão de liberação de preço de ");
    // 40.00 is more than 38.50, so there is no discount to authorise and the save passes with
    // neither band nor flag.
    QTest::newRow("price above the reference: no band needed") << "" << false << "" << "40.00" << "100" << true << "" << 0;
    // 36.575 is 38.50 less exactly 5 %. The first band ends at 3, the second runs from 3.01 to 6
    // and covers it, so one fitting band among several is enough.
    QTest::newRow("a band covers 5 %") << "P:0-3,P:3.01-6" << false << "" << "36.575" << "100" << true << "" << 0;
    QTest::newRow("band too small, no flag") << "P:0-3" << false << "" << "36.575" << "100" << true << recusa + "5%" << 0;
    // The same 5 % beyond a 3 % band, but with the employee's flag: the release is saved and
    // marked as out of authority instead of being refused.
    QTest::newRow("band too small, flag: out of authority") << "P:0-3" << true << "" << "36.575" << "100" << true << ""
                                                            << 1;
    // The discount is 38.50 - 34.65 = 3.85, over the 0.50 the band allows. The refusal quotes the
    // released price, where a percentage band quotes the percentage.
    QTest::newRow("value band names the released price") << "V:0-0.50" << false << "" << "34.65" << "100" << true
                                                         << recusa + "R$ 34,6500" << 0;
    // A user with no band at all gets a general refusal without any figure, unlike one whose band
    // is too small.
    QTest::newRow("no band, no flag") << "" << false << "" << "30.00" << "100" << true
                                      << "Usuário não tem permissão para liberação de preço." << 0;
    // With the employee's row deleted there is no flag to read, and the outcome must be the same
    // as with the flag off.
    QTest::newRow("no band, no employee row") << "" << false << "DELETE FROM kovra_rh.funcionario WHERE username = 'VENDEDOR1'"
                                              << "30.00" << "100" << true
                                              << "Usuário não tem permissão para liberação de preço." << 0;
    // A covered discount still meets the checks after the authority.
    QTest::newRow("covered, yet the table is checked") << "P:0-6" << false << "" << "36.575" << "999" << true
                                                       << "Tabela de Preço não existente ou não permitida para a empresa "
                                                          "selecionada! "
                                                       << 0;
    // With decentralised price tables switched on, table "100" is handed to company 2 while the
    // release is made for company 1. The price of 40.00 needs no authority, so only the table
    // check can refuse it.
    QTest::newRow("table of another company") << "" << false
                                               << "UPDATE kovra_ven.parametros SET tabela_preco_descentralizada = 1;"
                                                  "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia,"
                                                  " cnpj, uf) VALUES (2, 'Outra', 'Outra', '1', 'GO');"
                                                  "UPDATE kovra_ven.tabela_preco SET codigo_empresa = 2 WHERE numero_tabela = '100'"
                                               << "40.00" << "100" << true
                                               << "Tabela de Preço não existente ou não permitida para a empresa "
                                                  "selecionada! "
                                               << 0;
    // Both the client and the product are wrong here, and the client's message has to win.
    QTest::newRow("inactive client before the missing product")
        << "" << false << "UPDATE kovra_ven.entidade SET ativa = 0 WHERE codigo_entidade = 1001" << "40.00" << "100"
        << false << "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! " << 0;
    QTest::newRow("inactive agent") << "" << false << "UPDATE kovra_ven.entidade SET ativa = 0 WHERE codigo_entidade = 501"
                                    << "40.00" << "100" << true
                                    << "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                       "Entidades! "
                                    << 0;
    // Product and price are both absent. Only the product is reported, because the first failed
    // check ends the save.
    QTest::newRow("missing product before the missing price") << "" << false << "" << "" << "100" << false
                                                              << "Não foi informado o produto. Por favor, verifique!" << 0;
    QTest::newRow("missing price") << "" << false << "" << "" << "100" << true
                                   << "Não foi informado o Preço Liberado. Por favor, verifique!" << 0;
    // Table "200" prices by quantity and the test never fills the forecast quantity. The price is
    // above the reference, so authority does not get in the way.
    QTest::newRow("quantity-priced table without quantity") << "" << false << "" << "40.00" << "200" << true
                                                            << "A Tabela de Preço informada exige que seja informado a "
                                                               "Quantidade Prevista. Por favor verifique."
                                                            << 0;
}

// A new release of client 1001, agent 501 and product 1005 saved as the
// release detail saves it.
void TestLiberacaoPreco::regrasDaGravacao()
{
    QFETCH(QString, bandas);
    QFETCH(bool, permite);
    QFETCH(QString, preparo);
    QFETCH(QString, preco);
    QFETCH(QString, tabela);
    QFETCH(bool, comProduto);
    QFETCH(QString, mensagem);
    QFETCH(int, foraAlcada);
    // bands() and admin() return the error text, and an empty string means success.
    QCOMPARE(m_fx->bands(bandas, permite), QString());
    // Runs after bands(), so that the row deleting the employee has the last word over what
    // bands() prepared.
    if (!preparo.isEmpty())
        QCOMPARE(m_fx->admin(preparo), QString());

    TF_LiberacaoPreco *lista = createForm(m_dono.get(), F_LiberacaoPreco);
    // The company is chosen and the list searched first, so that MainTable is open on company 1
    // when the record is inserted.
    lista->DBLookupComboBox1->setKeyValue(1);
    lista->B_LocalizaClick(lista->B_Localiza);
    Query &t = *lista->MainTable;
    t.insert();
    // The fields are filled directly and not through the detail's edits, so none of the exit
    // handlers runs and the checks of Grava() are met on their own.
    t.fieldByName("CODIGO_ENTIDADE_CLIENTE").setValue(1001);
    t.fieldByName("CODIGO_CLIENTE").setValue(1001);
    t.fieldByName("CODIGO_ENTIDADE_REPRESENTANTE").setValue(501);
    t.fieldByName("CODIGO_REPRESENTANTE").setValue(501);
    t.fieldByName("NUMERO_TABELA").setAsString(tabela);
    const bool quantidade = tabela == QLatin1String("200");
    // The table "999" also gets key 1, a table that exists. Its row is refused all the same, so a
    // valid key does not make up for an unknown number.
    t.fieldByName("SEQUENCIAL_TABELA_PRECO").setValue(quantidade ? 2 : 1);
    t.fieldByName("VARIACAO_UNIDADE_VENDIDA").setValue(quantidade ? 1 : 0);
    // Left out, the product stays null, which is what the missing product rows need. The released
    // price below works the same way.
    if (comProduto)
        t.fieldByName("SEQUENCIAL_PRODUTO").setValue(1);
    // The reference price the discount is measured from. It is set by hand because nothing here
    // looks it up before the save.
    t.fieldByName("PRECO_ANTERIOR").setAsDecimal(d("38.50"));
    if (!preco.isEmpty())
        t.fieldByName("PRECO_LIBERADO").setAsDecimal(*Decimal::fromString(preco));
    // Filled on purpose although table "100" does not depend on the condition: the check after the
    // save expects it to have been cleared.
    t.fieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").setValue(1);
    // The key is already there after insert() and before the save, so the stored row can be looked
    // up by it even when the save is refused.
    const qint64 id = qint64(t.fieldByName("ID_LIBERACAO_PRECO").asFloat());

    // Has to exist before Grava() runs, so that it catches the message boxes the save shows.
    MessageScript script;
    // The detail is never shown in this test, so it is given the list's dataset by hand.
    lista->Detalhe->MainTable = &t;
    bool gravou = true;
    // Grava() reports a refusal by throwing Abort after its message. Any other exception is a real
    // failure and is left to escape.
    try {
        lista->Detalhe->Grava();
    } catch (const Abort &) {
        gravou = false;
    }
    // When no box was shown the last text is empty, which matches the rows that expect a save.
    QCOMPARE(script.last().text, mensagem);
    QCOMPARE(gravou, mensagem.isEmpty());
    const QString onde = QStringLiteral(" FROM kovra_ven.liberacao_preco WHERE id_liberacao_preco = %1").arg(id);
    if (!gravou) {
        QCOMPARE(m_fx->scalar("SELECT count(*)" + onde).toInt(), 0);
        // A refused record stays in insert state, so the user can correct it and save again. It is
        // cancelled here, before cleanup() frees the form.
        QCOMPARE(t.state(), DatasetState::Insert);
        t.cancel();
        return;
    }
    QCOMPARE(m_fx->scalar("SELECT liberado_preco_fora_alcada" + onde).toInt(), foraAlcada);
    // The reference price is the table's; a table of one price takes no condition.
    QCOMPARE(dec(m_fx->scalar("SELECT preco_anterior" + onde)), d("38.50"));
    // The condition set to 1 above comes back null, so the save itself clears it for this table.
    QVERIFY(m_fx->scalar("SELECT sequencial_condicao_pagamento" + onde).isNull());
    QCOMPARE(m_fx->scalar("SELECT usuario" + onde).toString(), QStringLiteral("VENDEDOR1"));
}

void TestLiberacaoPreco::novaLiberacaoDoItemCopiaOsCampos()
{
    // The band covers the record's discount of about 3.9 %, so authority raises no message in this
    // test.
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    const TLiberacaoTelaPedido registro = registroDoItem();
    QStringList visto;
    Decimal anterior;
    MessageScript script;
    // The step is armed before the dialog opens, because priceRelease() does not return until the
    // dialog is closed. The QPointer turns null once the step has run, and the test waits for that
    // afterwards.
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        // The detail has no data of its own: it edits the current record of the list's MainTable,
        // so the fields are read there.
        Query &t = *F_LiberacaoPreco->MainTable;
        visto << t.fieldByName("CODIGO_CLIENTE").asString() << t.fieldByName("CLIENTE").asString()
              << t.fieldByName("CODIGO_REPRESENTANTE").asString() << t.fieldByName("TABELA_PRECO").asString()
              << t.fieldByName("PRODUTO").asString();
        // The item's record sets no reference price. 38.50 comes from the price table, looked up
        // while the detail opens.
        anterior = t.fieldByName("PRECO_ANTERIOR").asDecimal();
        // Only the released price and the switches stay open.
        QVERIFY(!dialogo->DBEdit1->isEnabled());
        QVERIFY(!dialogo->DBEdit2->isEnabled());
        QVERIFY(!dialogo->SpeedButton8->isEnabled());
        QVERIFY(dialogo->DBEdit4->isEnabled());
        QVERIFY(!dialogo->B_Novo->isEnabled());
        dialogo->B_Grava->click();
    });
    // Owner, company, release and item record: 0 as the release asks for a new one, while the key
    // of a stored release opens that one.
    OrderDialogs::priceRelease()(*m_dono, 1, 0, &registro);
    QTRY_VERIFY(!passo);
    QCOMPARE(visto, QStringList({"1001", "Boa Compra Centro", "501", "Tabela Varejo", "Alcatra Bovina"}));
    QCOMPARE(anterior, d("38.50"));
    // No box at all: the price was within authority, and closing after the save asked nothing.
    QCOMPARE(script.count(), 0);
    // The record handed over is emptied once used, so it cannot leak into a release opened later
    // from the same detail.
    QVERIFY(F_LiberacaoPreco->Detalhe->vLiberacaoTelaPedido.empty());

    // The whole row is read as one text. In SQL a null in any part makes the entire text null, so
    // the condition, the one column expected to be null, is wrapped in coalesce. Amounts appear
    // without trailing zeros, 38.50 as 38.5.
    const QString linha = m_fx->scalar(
        "SELECT codigo_empresa || '|' || codigo_cliente || '|' || codigo_representante || '|' || sequencial_tabela_preco"
        " || '|' || coalesce(sequencial_condicao_pagamento::text, '-') || '|' || sequencial_produto || '|' || preco_anterior"
        " || '|' || preco_liberado || '|' || to_char(data_vencimento, 'YYYY-MM-DD') || '|' || peso_minimo_liberacao"
        " || '|' || sequencial_item_pedido || '|' || liberado_preco_fora_alcada || '|' || venda_liberada"
        " FROM kovra_ven.liberacao_preco").toString();
    // Table "100" has one price for any condition: no condition is stored;
    // the forecast quantity is stored whatever the table.
    QCOMPARE(linha, QStringLiteral("1|1001|501|1|-|1|38.5|37|2025-07-01|120|77|0|0"));
}

void TestLiberacaoPreco::liberacaoExistenteFicaComOsSeus()
{
    // Every stored value differs from what the item record or the price table would give, the
    // reference being 38.00 and not 38.50, so any field overwritten by mistake shows in the final
    // comparison.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente,"
                         " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                         " data_vencimento, comissao, altera_comissao, peso_minimo_liberacao, sequencial_item_pedido)"
                         " VALUES (500, 1, 1001, 501, 1, 1, 38.00, 36.90, DATE '2025-06-01', 2.5, 1, 80, 12)"),
             QString());
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    // Only three fields are filled. The quantity of 999 and item 99 act as markers that must not
    // turn up in the stored release.
    TLiberacaoTelaPedido registro;
    // 37.25 against the stored reference of 38.00 is a discount of about 2 %, inside the band.
    registro.PRECO_LIBERADO = d("37.25");
    registro.PESO_MINIMO_LIBERACAO = d("999");
    registro.SEQUENCIAL_ITEM_PEDIDO = 99;
    Decimal precoNaTela;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        // Read before the save, to show that the new price is put on the screen on opening and not
        // only written at the end.
        precoNaTela = F_LiberacaoPreco->MainTable->fieldByName("PRECO_LIBERADO").asDecimal();
        // The table of a stored release cannot be changed. Either way of locking the edit is
        // accepted.
        QVERIFY(dialogo->DBEdit5->isReadOnly() || !dialogo->DBEdit5->isEnabled());
        dialogo->B_Grava->click();
    });
    // 500 is the key of the release inserted above, so this opens it for change.
    OrderDialogs::priceRelease()(*m_dono, 1, 500, &registro);
    QTRY_VERIFY(!passo);
    QCOMPARE(precoNaTela, d("37.25"));
    QCOMPARE(m_fx->scalar("SELECT preco_liberado || '|' || preco_anterior || '|' || peso_minimo_liberacao || '|'"
                          " || sequencial_item_pedido || '|' || comissao || '|' || to_char(data_vencimento, 'YYYY-MM-DD')"
                          " FROM kovra_ven.liberacao_preco WHERE id_liberacao_preco = 500")
                 .toString(),
             QStringLiteral("37.25|38|80|12|2.5|2025-06-01"));
    // The save updated the row in place and did not add a second release.
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 1);
}

// Two "Liberar Preço de Venda" on the same order item: the other user's save
// is in flight (its release of item 77 added, not committed) when this one
// saves. This save waits for it and is refused: one release for the item.
void TestLiberacaoPreco::umaLiberacaoPorItemComDoisUsuarios()
{
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    const TLiberacaoTelaPedido registro = registroDoItem();
    MessageScript script;
    // Set inside the step and checked after the dialog is gone, when its visibility can no longer
    // be asked.
    bool aberta = false;
    {
        // The order of the statements matters: the order item's row is locked first and the
        // release added after it. The inner scope ends this other user's save before the stored
        // releases are counted.
        OtherUsersSave outro(m_fx->fx->test(),
                             {QStringLiteral("SELECT 1 FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = 77 FOR UPDATE"),
                              QStringLiteral("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa,"
                                             " codigo_cliente, codigo_representante, sequencial_tabela_preco, sequencial_produto,"
                                             " preco_anterior, preco_liberado, data_vencimento, peso_minimo_liberacao,"
                                             " sequencial_item_pedido, usuario)"
                                             " VALUES (900, 1, 1001, 501, 1, 1, 38.50, 36.90, DATE '2025-07-01', 120, 77,"
                                             " 'VENDEDOR2')")});
        QCOMPARE(outro.error(), QString());
        QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
            dialogo->B_Grava->click();
            // The refusal must leave the dialog open, so that the user still sees what was typed.
            aberta = dialogo->isVisible();
            // Queued only after the refused save, so that this answer goes to the question B_Sair
            // raises and not to the refusal's own box.
            script.answer(ModalResult::No); // the refused release is not saved on the way out
            dialogo->B_Sair->click();
        });
        OrderDialogs::priceRelease()(*m_dono, 1, 0, &registro);
        QTRY_VERIFY(!passo);
    }
    QVERIFY(aberta);
    // The exact number is left open, since both the refusal and the question on leaving may be
    // counted.
    QVERIFY(script.count() >= 1);
    // Only the other user's release may remain: key 900 at its price of 36.90, with no trace of
    // the 37.00 tried here.
    QCOMPARE(m_fx->scalar("SELECT string_agg(id_liberacao_preco || ' ' || preco_liberado, ', ') FROM kovra_ven.liberacao_preco")
                 .toString(),
             QStringLiteral("900 36.9"));
}

// Table "200" prices by quantity: up to 50 the price gains -1, up to 200 -2.
void TestLiberacaoPreco::precoReferenciaPorQuantidade()
{
    QCOMPARE(m_fx->admin("UPDATE kovra_ven.item_preco SET faixa1 = 50, vlr_desconto_faixa = -1, faixa2 = 200,"
                         " vlr_desconto_faixa2 = -2 WHERE sequencial_tabela_preco = 2 AND sequencial_produto = 1"),
             QString());
    // A wide band keeps authority out of this test. 34.00 against a reference of 35.00 is a
    // discount of under 3 %.
    QCOMPARE(m_fx->bands("P:0-50"), QString());
    TLiberacaoTelaPedido registro = registroDoItem();
    // Key and number are changed together, so that the record points to table "200" throughout.
    registro.SEQUENCIAL_TABELA_PRECO = 2;
    registro.NUMERO_TABELA = QStringLiteral("200");
    registro.PRECO_LIBERADO = d("34.00");
    bool quantidadeVisivel = false;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        // Read while the dialog is up, since a panel of a closed dialog no longer counts as
        // visible.
        quantidadeVisivel = dialogo->Panel2->isVisible();
        dialogo->B_Grava->click();
    });
    OrderDialogs::priceRelease()(*m_dono, 1, 0, &registro);
    QTRY_VERIFY(!passo);
    QVERIFY(quantidadeVisivel);
    // 37.00 - 2 for a forecast of 120.
    QCOMPARE(dec(m_fx->scalar("SELECT preco_anterior FROM kovra_ven.liberacao_preco")), d("35"));
}

void TestLiberacaoPreco::valorTabelaDoAcordo()
{
    // A commercial agreement of 10 % for client 1001 is what makes the agreement box appear in the
    // detail.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, desconto_instrucao,"
                         " desconto_instrucao_acrescido) VALUES (1, 1001, 10, 1)"),
             QString());
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    const TLiberacaoTelaPedido registro = registroDoItem();
    QString valorTabela;
    QString desconto;
    bool visivel = false;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        // The labels are copied while the dialog is open and compared after it has closed, so a
        // mismatch cannot leave the modal loop hanging.
        valorTabela = dialogo->lblVlrValorTabela->text();
        desconto = dialogo->dblblDescontoFixo->text();
        visivel = dialogo->grpAcordoComercial->isVisible();
        dialogo->B_Sair->click();
    });
    MessageScript script;
    // Leaving a new release filled from the item raises the question about saving. No discards it,
    // and the count at the end confirms that nothing was stored.
    script.answer(ModalResult::No);
    OrderDialogs::priceRelease()(*m_dono, 1, 0, &registro);
    QTRY_VERIFY(!passo);
    QVERIFY(visivel);
    // The agreement's percentage is shown with two decimals and the resulting price with four,
    // both with a comma.
    QCOMPARE(desconto, QStringLiteral("10,00"));
    // 38.50 less 10 %.
    QCOMPARE(valorTabela, QStringLiteral("34,6500"));
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
}

// Each of the five lookups appears twice, once by F3 and once by its button. The first column of
// the result tells which lookup really opened, though agent, client and product share the caption
// "Código".
void TestLiberacaoPreco::pesquisasComF3_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("botao");  // the lookup's button clicked with the mouse; none: F3 in the edit
    QTest::addColumn<QString>("coluna"); // the lookup's first caption
    QTest::newRow("agent") << "DBEdit3" << "" << "Código";
    QTest::newRow("client") << "DBEdit1" << "" << "Código";
    QTest::newRow("table") << "DBEdit5" << "" << "Número Tabela";
    QTest::newRow("condition") << "DBEdit6" << "" << "Descrição";
    QTest::newRow("product") << "DBEdit2" << "" << "Código";
    QTest::newRow("agent's button") << "DBEdit3" << "SpeedButton2" << "Código";
    QTest::newRow("client's button") << "DBEdit1" << "SpeedButton8" << "Código";
    QTest::newRow("table's button") << "DBEdit5" << "SpeedButton3" << "Número Tabela";
    QTest::newRow("condition's button") << "DBEdit6" << "SpeedButton4" << "Descrição";
    QTest::newRow("product's button") << "DBEdit2" << "SpeedButton1" << "Código";
}

// A new release opened from the order detail without an item: F3 in a code
// edit, or a click on its button, opens its lookup; the lookup cancelled with Esc changes nothing, so
// "Sair" leaves the release without asking about it, and the order detail is
// back with nothing saved.
void TestLiberacaoPreco::pesquisasComF3()
{
    QFETCH(QString, edit);
    QFETCH(QString, botao);
    QFETCH(QString, coluna);
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    DialogoPesquisa pesquisa;
    QString primeira;
    // Stays false when the edit or button is disabled. The lookup is then skipped and the test
    // fails after the dialog has closed, instead of waiting for a window that never comes.
    bool habilitada = false;
    // Declared outside the dialog's step because a second step, for the lookup, is armed from
    // within the first.
    QPointer<QTimer> passoPesquisa;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        auto *alvo = dialogo->findChild<DBEdit *>(edit);
        QVERIFY(alvo);
        auto *botaoDaPesquisa = botao.isEmpty() ? nullptr : dialogo->findChild<SpeedButton *>(botao);
        QVERIFY(botao.isEmpty() || botaoDaPesquisa);
        habilitada = botaoDaPesquisa ? botaoDaPesquisa->isEnabled() : alvo->isEnabled();
        if (habilitada) {
            // Armed before the key or click that opens the lookup, since that call may not come
            // back until the lookup is closed. The window is found by its object name.
            passoPesquisa = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *janela) {
                ::Query &q = *F_PesquisaGlobal5->Query;
                // A query without columns gives an empty name, which fails the comparison below
                // instead of reading a field that is not there.
                primeira = q.fieldCount() > 0 ? q.field(0).name() : QString();
                QTest::keyClick(janela, Qt::Key_Escape);
            });
            if (botaoDaPesquisa) {
                QTest::mouseClick(botaoDaPesquisa, Qt::LeftButton);
            } else {
                alvo->setFocus();
                QTest::keyClick(alvo, Qt::Key_F3);
            }
            // The lookup has to be finished before the dialog is left, otherwise B_Sair would be
            // clicked underneath it.
            QTRY_VERIFY(!passoPesquisa);
        }
        dialogo->B_Sair->click();
    });
    MessageScript script;
    // No question is expected. The answer is there so that an unwanted one is closed and then
    // caught by the count of zero.
    script.answer(ModalResult::No);
    // Without an item record the release starts empty, and its code edits are open for typing.
    OrderDialogs::priceRelease()(*m_dono, 1, 0, nullptr);
    QTRY_VERIFY(!passo);
    QCOMPARE(script.count(), 0);
    QVERIFY(habilitada);
    QCOMPARE(primeira, coluna);
    // The detail belongs to the list and outlives its closing, so it can still be asked whether it
    // is hidden.
    QVERIFY(!F_LiberacaoPreco->Detalhe->isVisible());
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
}

// "Altera Comissão" and "Altera Preço Custo" ticked with the mouse open
// their edits; unticked, the edit closes and its value goes back to zero.
void TestLiberacaoPreco::chavesDeComissaoECusto()
{
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    const TLiberacaoTelaPedido registro = registroDoItem();
    QStringList estados;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        // Notes whether DBEdit7, the commission, and DBEdit8, the cost price, are enabled, as "1
        // 0" for the first open and the second closed.
        auto estado = [&] {
            estados << QStringLiteral("%1 %2").arg(dialogo->DBEdit7->isEnabled()).arg(dialogo->DBEdit8->isEnabled());
        };
        estado();
        QTest::mouseClick(dialogo->AdrockDBCheckBox1, Qt::LeftButton);
        QTest::mouseClick(dialogo->cxDBCheckBox1, Qt::LeftButton);
        estado();
        // Selecting everything first makes the typed digits replace the value shown instead of
        // being added to it.
        QTest::keyClick(dialogo->DBEdit7, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialogo->DBEdit7, QStringLiteral("3"));
        QTest::keyClick(dialogo->DBEdit8, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialogo->DBEdit8, QStringLiteral("20"));
        // Closes the cost price again after 20 was typed in it, while the commission stays open
        // with its 3.
        QTest::mouseClick(dialogo->cxDBCheckBox1, Qt::LeftButton);
        estado();
        QTest::mouseClick(dialogo->B_Grava, Qt::LeftButton);
    });
    MessageScript script;
    OrderDialogs::priceRelease()(*m_dono, 1, 0, &registro);
    QTRY_VERIFY(!passo);
    QCOMPARE(estados, QStringList({"0 0", "1 1", "1 0"}));
    QCOMPARE(script.count(), 0);
    // Commission on with 3 and cost price off with 0: the 20 typed before the box was unticked
    // must not reach the table. A null cost price is read as 0 here.
    QCOMPARE(m_fx->scalar("SELECT altera_comissao || '|' || comissao || '|' || altera_preco_custo || '|'"
                          " || coalesce(preco_custo_liberado, 0) FROM kovra_ven.liberacao_preco")
                 .toString(),
             QStringLiteral("1|3|0|0"));
}

// A new release typed in from the keyboard: each code left with Tab is
// resolved into its name and the table and condition are suggested.
void TestLiberacaoPreco::codigosDigitados()
{
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    QStringList nomes;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        // Focus moves, and with them the handlers that run on leaving an edit, depend on the
        // window being active, so the test waits for it before typing.
        dialogo->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialogo));
        // The agent is entered before the client. Leaving the client is the last step, and by then
        // the table has to be suggested.
        for (auto [edit, codigo] : {std::pair{dialogo->DBEdit3, "501"}, std::pair{dialogo->DBEdit1, "1001"}}) {
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromLatin1(codigo));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        // Agent's name, client's name and the table suggested, none of which was typed.
        nomes << dialogo->DBText3->text() << dialogo->DBText1->text() << dialogo->DBEdit5->text();
        QTest::mouseClick(dialogo->B_Sair, Qt::LeftButton);
    });
    MessageScript script;
    script.answer(ModalResult::No);
    OrderDialogs::priceRelease()(*m_dono, 1, 0, nullptr);
    QTRY_VERIFY(!passo);
    QCOMPARE(nomes, QStringList({"Agente 501", "Boa Compra Centro", "100"}));
    // Exactly one box: the typed codes changed the record, so leaving asks about saving, and
    // nothing else may have been shown on the way.
    QCOMPARE(script.count(), 1);
}

// A new release typed in from the keyboard: leaving the product and then
// the minimum weight with Tab prices it by the weight's band, leaving the
// date reads the table again (changed meanwhile), and a released price outside
// the user's band is warned about as it is left, before any save.
void TestLiberacaoPreco::saidasComTab()
{
    // Table "200" sells product 1005 at 37.00, 1 less up to 50 and 2 less up to 200.
    const QString faixas = QStringLiteral("UPDATE kovra_ven.item_preco SET faixa1 = 50, vlr_desconto_faixa = -1, faixa2 = 200,"
                                          " vlr_desconto_faixa2 = %1 WHERE sequencial_tabela_preco = 2 AND sequencial_produto = 1");
    // The discount of the second band is left open in the SQL text, so the same statement can
    // change it again while the dialog is open.
    QCOMPARE(m_fx->admin(faixas.arg(-2)), QString());
    QCOMPARE(m_fx->bands("P:0-5"), QString());
    QStringList vistos;
    MessageScript script;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *dialogo) {
        dialogo->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialogo));
        // Enters an edit, replaces its content and leaves with Tab. With an empty text the value
        // is left alone and only the leaving takes place.
        auto digitaESai = [](QWidget *edit, const QString &texto) {
            edit->setFocus();
            if (!texto.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, texto);
            }
            QTest::keyClick(edit, Qt::Key_Tab);
        };
        digitaESai(dialogo->DBEdit3, QStringLiteral("501"));
        digitaESai(dialogo->DBEdit1, QStringLiteral("1001"));
        // Typed after the client, because leaving the client suggests a table and this one has to
        // replace it.
        digitaESai(dialogo->DBEdit5, QStringLiteral("200"));
        digitaESai(dialogo->DBEdit2, QStringLiteral("1005"));
        // No weight has been given yet, so the first band applies: 37.00 - 1 = 36.
        vistos << dialogo->DBText4->text();
        digitaESai(dialogo->DBEdit9, QStringLiteral("120"));
        // 120 lies above 50 and within 200, so the second band applies: 37.00 - 2 = 35.
        vistos << dialogo->DBText4->text();
        // Changes the table behind the open dialog. Only a fresh read on leaving the date can show
        // 37.00 - 4 = 33; a price kept from before would still be 35.
        QCOMPARE(m_fx->admin(faixas.arg(-4)), QString());
        digitaESai(dialogo->AdrockDBDateTimeEdit1, QString());
        vistos << dialogo->DBText4->text();
        // The count is taken before the price is typed, so that an earlier box cannot pass for the
        // warning.
        const int antes = script.count();
        script.answer(ModalResult::Ok);
        // 20 against the current reference of 33 is a discount of 13, or 39.39 %, far beyond the
        // band of 5 %.
        digitaESai(dialogo->DBEdit4, QStringLiteral("20"));
        vistos << (script.count() > antes ? script.last().text : QStringLiteral("(no warning)"));
        // Queued after the warning was answered, for the question about unsaved changes on
        // leaving.
        script.answer(ModalResult::No);
        QTest::mouseClick(dialogo->B_Sair, Qt::LeftButton);
    });
    OrderDialogs::priceRelease()(*m_dono, 1, 0, nullptr);
    QTRY_VERIFY(!passo);
    QCOMPARE(vistos, QStringList({"36,0000", "35,0000", "33,0000",
                                  QString::fromUtf8("Usuário não tem permissão de liberação de preço de 39,39%")}));
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
}

// The release list driven by its own controls: the company picked in its box
// and "Localiza" clicked list the company's releases, a click on a column's
// title sorts by it, "Novo" opens the detail on a new release, the batch sheet
// opens from its button and "Print" previews the listing.
void TestLiberacaoPreco::listaPelosBotoes()
{
    // The two releases differ in client, product and key, so that the order before and after
    // sorting can be told apart.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente,"
                         " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                         " data_vencimento) VALUES (900, 1, 1003, 501, 1, 1, 38.50, 37.90, DATE '2025-07-01'),"
                         " (901, 1, 1001, 501, 1, 2, 13.90, 13.10, DATE '2025-07-02')"),
             QString());
    MessageScript script;
    TF_LiberacaoPreco *lista = createForm(m_dono.get(), F_LiberacaoPreco);
    lista->show();
    // The clicks below use positions inside the grid's header, which are settled only once the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(lista));
    QStringList vistos;
    // Walks the whole dataset to list the keys in their present order, then returns to the record
    // that was current, so that looking does not change what the next click acts on.
    auto ids = [&] {
        QStringList r;
        Query &q = *lista->MainTable;
        const Bookmark onde = q.bookmark();
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName("ID_LIBERACAO_PRECO").asString();
        q.gotoBookmark(onde);
        return r.join(QLatin1Char(' '));
    };
    lista->DBLookupComboBox1->setFocus();
    // One key press in the empty box picks the first company, as a user would without opening the
    // list.
    QTest::keyClick(lista->DBLookupComboBox1, Qt::Key_Down);
    QTest::mouseClick(lista->B_Localiza, Qt::LeftButton);
    vistos << ids();
    QHeaderView *titulos = lista->DBGrid1->horizontalHeader();
    // Position of the product column in the grid. The click is aimed at the middle of its title,
    // away from the edges where a drag would resize the column.
    const int produto = 2;
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(produto) + titulos->sectionSize(produto) / 2,
                             titulos->height() / 2));
    vistos << ids();

    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *d) {
        // The price edit of a new release is empty, so nothing follows the label. The parameter d
        // hides the helper of the same name inside this step.
        vistos << QStringLiteral("novo: ") + d->DBEdit4->text();
        QTest::mouseClick(d->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    // The same pointer is used for the next dialog, which is possible because the wait above has
    // confirmed that the previous step is over.
    passo = whenModal<TF_LiberacaoPrecoProduto>([&](TF_LiberacaoPrecoProduto *planilha) {
        vistos << planilha->windowTitle();
        planilha->close();
    });
    QTest::mouseClick(lista->SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    QString impresso;
    passo = whenModal<PreviewDialog>([&](PreviewDialog *preview) {
        // Gathers the text of all pages, so a client is found on whichever page it was printed.
        for (const ReportPage &page : preview->viewer()->document().pages)
            impresso += page.texts().join(QLatin1Char('\n'));
        preview->close();
    });
    QTest::mouseClick(lista->B_Print, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    // Every client the list shows is on the listing.
    QStringList clientes;
    lista->MainTable->first();
    for (Query &q = *lista->MainTable; !q.eof(); q.next())
        clientes << q.fieldByName("CLIENTE").asString();
    lista->MainTable->first();
    // The list must hold two clients and neither name may be empty, because an empty text counts
    // as contained in any other and would prove nothing.
    bool todos = clientes.size() == 2;
    for (const QString &c : clientes)
        todos = todos && !c.isEmpty() && impresso.contains(c);
    vistos << QString::number(todos);
    // Any message shown along the way is added to the list, so an unexpected one breaks the
    // comparison and appears in its output.
    for (const ShownMessage &m : script.shown())
        vistos << m.text;
    // Before sorting the list shows 901 first. Sorted by product, 900 comes first.
    QCOMPARE(vistos, QStringList({"901 900", "900 901", "novo: ", QString::fromUtf8("Planilha de Liberação"), "1"}));
}

// A release changed from the list by a double click on its row and by
// "Altera", and deleted with "Exclui" after the question.
void TestLiberacaoPreco::listaAlteraEExclui()
{
    // Commission and cost price are stored as 0 and not left null, so that opening a release has
    // no empty value to fill in.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente,"
                         " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                         " data_vencimento, comissao, preco_custo_liberado)"
                         " VALUES (900, 1, 1003, 501, 1, 1, 38.50, 37.90, DATE '2025-07-01', 0, 0),"
                         " (901, 1, 1001, 501, 1, 2, 13.90, 13.10, DATE '2025-07-02', 0, 0)"),
             QString());
    MessageScript script;
    TF_LiberacaoPreco *lista = createForm(m_dono.get(), F_LiberacaoPreco);
    lista->show();
    QVERIFY(QTest::qWaitForWindowExposed(lista));
    Query &q = *lista->MainTable;
    // Both rows are there without choosing a company or clicking "Localiza": the list fills itself
    // when shown.
    QCOMPARE(q.recordCount(), 2);
    DataGrid *grade = lista->DBGrid1;
    // Finds the point to click for a release. It moves the dataset to that record as a side
    // effect, and turns the record number, counted from 1, into the grid's row, counted from 0. A
    // release not found gives a point outside the grid.
    auto celula = [&](qint64 id) {
        if (!q.locate(QStringLiteral("ID_LIBERACAO_PRECO"), double(id)))
            return QPoint(-1, -1);
        return grade->visualRect(grade->model()->index(q.recNo() - 1, 1)).center();
    };
    QStringList vistos;
    // Arms the step for the detail, runs the action that opens it and waits for the step to end.
    // The step notes which release was opened, and at what price, then leaves without a change.
    auto abre = [&](const std::function<void()> &acao) {
        QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *d) {
            vistos << QStringLiteral("%1 %2").arg(d->MainTable ? d->MainTable->fieldByName("ID_LIBERACAO_PRECO").asString() : "-",
                                                   d->DBEdit4->text());
            QTest::mouseClick(d->B_Sair, Qt::LeftButton);
        });
        acao();
        QTRY_VERIFY(!passo);
    };
    // "Altera" opens the row chosen.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula(901));
    abre([&] { QTest::mouseClick(lista->B_Altera, Qt::LeftButton); });
    // The row double-clicked opens that release for change.
    const QPoint linha = celula(900);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, linha);
    abre([&] { QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, linha); });
    // Lets go of the button after the dialog has closed, so that the grid does not start the next
    // click with a press pending.
    QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, linha);
    QCOMPARE(vistos, (QStringList{QStringLiteral("901 13,1000"), QStringLiteral("900 37,9000")}));
    // Opening a release and leaving it untouched must return the dataset to browsing, with no
    // question asked on either visit.
    QCOMPARE(q.state(), DatasetState::Browse);
    QCOMPARE(script.count(), 0);

    // "Exclui" asks first; No keeps the release, Yes deletes it.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula(900));
    // Answers are used in the order given: No for the first click on "Exclui", Yes for the second.
    script.answer(ModalResult::No).answer(ModalResult::Yes);
    QTest::mouseClick(lista->B_Exclui, Qt::LeftButton);
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 2);
    QTest::mouseClick(lista->B_Exclui, Qt::LeftButton);
    QCOMPARE(script.count(), 2);
    QCOMPARE(script.last().text, QStringLiteral("Deseja excluir registro?"));
    QCOMPARE(m_fx->scalar("SELECT string_agg(id_liberacao_preco::text, ' ') FROM kovra_ven.liberacao_preco").toString(),
             QStringLiteral("901"));
    // The list has dropped the deleted release too, without a new search.
    QCOMPARE(q.recordCount(), 1);
}

// The stored release is written as price, commission and forced sale, with "-" for null. Both rows
// expect "37.9 - -": neither a silent exit nor an answer of No may write anything.
void TestLiberacaoPreco::saidaComEscSemAlteracao_data()
{
    QTest::addColumn<bool>("marca");         // "Forçar Venda Liberada" ticked before Esc
    QTest::addColumn<QStringList>("caixas"); // the boxes leaving shows
    QTest::addColumn<QString>("guardado");   // the stored release afterwards

    QTest::newRow("a stored release shown and left untouched") << false << QStringList() << "37.9 - -";
    QTest::newRow("a ticked box") << true << QStringList({"Dados alterados. Deseja gravar o registro?"}) << "37.9 - -";
}

// A stored release opened with "&Altera" and left with Esc: one its show
// step only put in the screen's terms (a commission never written becomes 0)
// closes without the question about unsaved changes; a change of the user's
// still asks, and No leaves the release as it was.
void TestLiberacaoPreco::saidaComEscSemAlteracao()
{
    QFETCH(bool, marca);
    QFETCH(QStringList, caixas);
    QFETCH(QString, guardado);
    // The commission is left null on purpose. Showing the detail turns it into 0 on screen, and
    // that alone must not count as a change by the user.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente,"
                         " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                         " data_vencimento, comissao, preco_custo_liberado)"
                         " VALUES (900, 1, 1003, 501, 1, 1, 38.50, 37.90, DATE '2025-07-01', NULL, 0)"),
             QString());
    TF_LiberacaoPreco *lista = createForm(m_dono.get(), F_LiberacaoPreco);
    lista->show();
    QVERIFY(QTest::qWaitForWindowExposed(lista));
    // The list's own activation is handled before the detail opens over it:
    // arriving later, it would take the keys meant for the detail.
    lista->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(lista));
    QCOMPARE(lista->MainTable->recordCount(), 1);
    QStringList vistas;
    bool fechou = false;
    // The close runs once the key's handlers have returned: the boxes it
    // shows are answered here, the question with No.
    MessageScript script;
    // A box that only informs gets Ok, as No is not among its buttons; anything that offers a
    // choice gets No.
    script.answerWith([](const ShownMessage &m) {
        return m.buttons == MessageButtons::Ok ? int(ModalResult::Ok) : int(ModalResult::No);
    });
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *d) {
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Esc goes to the window the user sees active.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
        if (marca)
            QTest::mouseClick(d->DBChk_VendaLiberada, Qt::LeftButton);
        // The dialog may be destroyed by its own closing, so it is watched through a pointer that
        // turns null by itself.
        QPointer<QWidget> janela = d;
        // Taken after the click on the box, so that Esc starts from the control that really has
        // the focus. Without one, the dialog receives the key.
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : janela.data(), Qt::Key_Escape);
        // A loaded machine (the whole suite at once) can take seconds to run
        // the close the key started.
        fechou = QTest::qWaitFor([&] { return !janela || !janela->isVisible(); }, 10000);
        // If Esc did not close the dialog it is ended here, so that the modal call returns and the
        // test fails on fechou instead of hanging.
        if (janela && janela->isVisible())
            static_cast<TF_LiberacaoPrecoDetalhe *>(janela.data())->done(0);
    });
    // Does not return until the detail is closed, so everything in the step above happens during
    // this click.
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    // The boxes are joined into one text before comparing, so a failure shows their full wording
    // and not just a difference in number.
    for (const ShownMessage &m : script.shown())
        vistas << m.text;
    QCOMPARE(vistas.join(QStringLiteral(" | ")), caixas.join(QStringLiteral(" | ")));
    QVERIFY(fechou);
    // Null is written as "-" to tell it from 0: had the value put on screen been saved, the
    // commission would read "37.9 0 -". trim_scale removes trailing zeros, so 37.90 reads 37.9
    // whatever scale is stored.
    QCOMPARE(m_fx->scalar("SELECT trim_scale(preco_liberado) || ' ' || coalesce(trim_scale(comissao)::text, '-') || ' ' || "
                          "coalesce(venda_liberada::text, '-') FROM kovra_ven.liberacao_preco WHERE id_liberacao_preco = 900")
                 .toString(),
             guardado);
}

// The class is declared in this source file and uses Q_OBJECT, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestLiberacaoPreco)
#include "tst_liberacaopreco.moc"
