// Credit-limit change requests: the request the order detail asks for
// (DadosCliente with origin "PD", through the registry) with the client's
// credit figures, the list's permission check, period and client filters,
// an approved request that can no longer change, and the list's printout
// through the listing report.

#include "ApprovalsFixture.h"

#include "approvals/ApprovalsDialogs.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "orders/OrderDialogs.h"
#include "tests/support/ModalSteps.h"

#include "framework/NumEdit.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QLabel>
#include <QTest>

// The forms under test live in global pointers, so a test can reach them after the call that
// opened them has returned. init and cleanup surround each test and each data row, giving every
// row a new fixture and no form left from the row before.
class TestSolicitacaoCredito : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pedidoAbreSolicitacaoDoCliente_data();
    void pedidoAbreSolicitacaoDoCliente();
    void permissao_data();
    void permissao();
    void filtroDaLista_data();
    void filtroDaLista();
    void aprovadaNaoMuda();
    void impressaoDaLista();
    void novaPelosBotoes();
    void alteraEExcluiPelaLista();
    void clientesDigitadosComTab();

private:
    TF_Solicita_Alteracao_Limite_Credito *lista();

    // Made in init and released in cleanup after the forms are gone.
    std::unique_ptr<ApprovalsFixture> m_fx;
};

void TestSolicitacaoCredito::init()
{
    m_fx = std::make_unique<ApprovalsFixture>();
    // An empty error text means success, the same convention as admin() below. A failure returns
    // here, before the dialogs are installed.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Has to be undone by uninstallApprovalsDialogs in cleanup, as the registration outlives a
    // single test.
    installApprovalsDialogs();
}

void TestSolicitacaoCredito::cleanup()
{
    uninstallApprovalsDialogs();
    // The pointer may already be null: opening through the order's request releases the list by
    // itself, and some tests never open the detail.
    if (F_Solicita_Alteracao_Limite_Credito)
        F_Solicita_Alteracao_Limite_Credito->free();
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe)
        F_Solicita_Alteracao_Limite_Credito_Detalhe->free();
    // Freeing the detail must also clear its global pointer; a stale one would make the next test
    // use a deleted form.
    QCOMPARE(F_Solicita_Alteracao_Limite_Credito_Detalhe, nullptr);
    m_fx.reset();
}

// Creates the list through its global pointer, which is where cleanup later looks for it. The form
// is not shown by this, so tests that need real focus or mouse positions show it themselves.
TF_Solicita_Alteracao_Limite_Credito *TestSolicitacaoCredito::lista()
{
    return createForm(nullptr, F_Solicita_Alteracao_Limite_Credito);
}

// The figures are formatted texts in the order in which the test collects them from the detail.
// For the first branch the balance is the limit less the debt: 10.000,00 - 800,00 = 9.200,00.
void TestSolicitacaoCredito::pedidoAbreSolicitacaoDoCliente_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QStringList>("figuras"); // limit, tolerance, debt, pending, balance, per-order limit
    QTest::addColumn<bool>("rede");
    // Compared only when rede is true; for a client outside networks the field has to be hidden
    // instead.
    QTest::addColumn<QString>("limiteRede");
    // The trailing space in "CNPJ " and "CPF " is part of the label and is compared too.
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("cgc"); // the registration number as the detail shows it
    // Branch 1001: credit 10000.00, 800.00 open; its head office's per-order limit 5000.00.
    QTest::newRow("network branch") << 1001
                                    << QStringList{"10.000,00", "0,00", "800,00", "0,00", "9.200,00", "0,00"} << true
                                    << "5.000,00" << "CNPJ " << "33.444.555/0002-00";
    QTest::newRow("person outside networks") << 1003
                                             << QStringList{"3.000,00", "0,00", "0,00", "0,00", "3.000,00", "1.500,00"}
                                             << false << "0,00" << "CPF " << "123.456.789-09";
    // Branch 1002 registered by its digits alone: shown in the company's layout.
    QTest::newRow("network branch registered by digits")
        << 1002 << QStringList{"8.000,00", "0,00", "0,00", "0,00", "8.000,00", "0,00"} << true << "5.000,00" << "CNPJ "
        << "33.444.555/0003-82";
}

// Opens the request as the order detail does, inspects the modal detail from within, saves it and
// then checks the stored row. The dialog blocks the caller, so the inspection is armed beforehand
// and its findings are copied into locals that are compared after the call returns.
void TestSolicitacaoCredito::pedidoAbreSolicitacaoDoCliente()
{
    QFETCH(int, cliente);
    QFETCH(QStringList, figuras);
    QFETCH(bool, rede);
    QFETCH(QString, limiteRede);
    QFETCH(QString, rotulo);
    QFETCH(QString, cgc);
    // Runs for every row but matters for client 1002, whose number must still appear as
    // "33.444.555/0003-82".
    QCOMPARE(m_fx->admin("UPDATE kovra_fin.cliente SET cgc = '33444555000382' WHERE codigo_cliente = 1002"), QString());
    QStringList vistas;
    QString cgcVisto;
    // Starts as the opposite of the expected value, and the two lock flags below start false, so a
    // step that never ran cannot pass for a correct form.
    bool redeVisivel = !rede;
    QString rotuloVisto;
    bool codigoTravado = false;
    bool novoTravado = false;
    QString legenda;
    // The QPointer becomes null once the step's timer is deleted; waiting for that later proves
    // that the step was carried out.
    QPointer<QTimer> passo = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
        [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *d) {
            // This order must match the one of the expected list: limit, tolerance, debt, pending,
            // balance, per-order limit.
            for (DBText *t : {d->dbLimiteCreditoC, d->dbTolLimiteCreditoC, d->dbDebitoC, d->dbPedPendenteC, d->dbSaldoC,
                              d->dbLimitePedidoC})
                vistas << t->text();
            redeVisivel = d->dbLimitePedidoR->isVisibleTo(d);
            if (rede)
                QCOMPARE(d->dbLimitePedidoR->text(), limiteRede);
            rotuloVisto = d->lblCGC->text();
            cgcVisto = d->DBE_CGC->text();
            // The order has already fixed the client, so neither typing a code nor looking one up
            // may change it.
            codigoTravado = !d->DBE_Codigo->isEnabled() && !d->B_ProcuraCliente->isEnabled();
            // Starting another request is blocked both on the button and on its menu counterpart.
            novoTravado = !d->B_Novo->isEnabled() && !d->Novo1->isEnabled();
            // The caption shows whole beside the frame's icon and three buttons.
            if (d->width() < d->fontMetrics().horizontalAdvance(d->windowTitle()) + 100)
                legenda = QStringLiteral("%1 is too narrow for its caption").arg(d->width());
            // The detail edits the current record of the list's own table, so values set here are
            // what its save button stores.
            Query &t = *F_Solicita_Alteracao_Limite_Credito->MainTable;
            t.fieldByName("VALOR_SOLICITADO").setAsDecimal(*Decimal::fromString(u"15000.50"));
            t.fieldByName("MOTIVO").setAsString(QStringLiteral("Compra de fim de ano"));
            // Nothing else in this step closes the dialog, so saving must also end it, or the call
            // below would not return.
            d->B_Grava->click();
        });
    // Returns only after the detail has closed; the step above has to be armed by then.
    OrderDialogs::creditRequest()(cliente, QStringLiteral("PD"), QVariant());
    QTRY_VERIFY(!passo);
    QCOMPARE(vistas, figuras);
    QCOMPARE(redeVisivel, rede);
    QCOMPARE(rotuloVisto, rotulo);
    QCOMPARE(cgcVisto, cgc);
    QVERIFY(codigoTravado);
    QVERIFY(novoTravado);
    // An empty text means that the caption fitted; otherwise the text reports the width found.
    QCOMPARE(legenda, QString());
    // The list was released when the detail returned.
    QCOMPARE(F_Solicita_Alteracao_Limite_Credito, nullptr);
    // Joins the row into one text for a single comparison; as || with a NULL gives NULL, an
    // unfilled column would fail it too. The date is tested as within 120 seconds of the server's
    // clock, since its exact value cannot be known.
    QCOMPARE(m_fx->scalar("SELECT codigo_cliente || '|' || origem || '|' || situacao || '|' || usuario || '|'"
                          " || valor_solicitado || '|' || motivo || '|' || (abs(extract(epoch FROM data - now())) < 120)"
                          " FROM kovra_fin.limite_solicitacao")
                 .toString(),
             QStringLiteral("%1|PD|P|VENDEDOR1|15000.5|Compra de fim de ano|t").arg(cliente));
}

// Two conditions must hold together: the sales parameter is on and the user's row grants the
// right. The SQL of a row prepares one combination, and an empty message stands for permission.
void TestSolicitacaoCredito::permissao_data()
{
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("mensagem");
    // The parameter is on here, and still its message is expected: a missing user row is reported
    // like a parameter that is off, not like a missing right.
    QTest::newRow("no row for the user: the sales parameter")
        << "UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1"
        << "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
           "Crédito\" estiver marcado. Por favor, verifique!";
    // The user's right is granted, so it is the parameter alone that refuses.
    QTest::newRow("parameter off") << "INSERT INTO kovra_ven.permissao_analise_credito VALUES (1, 'VENDEDOR1', 1)"
                                   << "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas "
                                      "\"Ativar Controle de Análise de Crédito\" estiver marcado. Por favor, verifique!";
    // Parameter on and row present, but with the right at 0: this combination gets the message
    // about the user's permission.
    QTest::newRow("no right to ask") << "UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1;"
                                        "INSERT INTO kovra_ven.permissao_analise_credito VALUES (1, 'VENDEDOR1', 0)"
                                     << "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por "
                                        "favor, verifique em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de "
                                        "Crédito.";
    QTest::newRow("allowed") << "UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1;"
                                "INSERT INTO kovra_ven.permissao_analise_credito VALUES (1, 'VENDEDOR1', 1)"
                             << "";
}

void TestSolicitacaoCredito::permissao()
{
    QFETCH(QString, preparo);
    QFETCH(QString, mensagem);
    QCOMPARE(m_fx->admin(preparo), QString());
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    // Must exist before the check, so that the message goes to the script and not to a box waiting
    // for a user.
    MessageScript script;
    QCOMPARE(l->ValidaPermissaoCredito(), mensagem.isEmpty());
    // In the allowed row no message appears, and last() is then expected to give an empty text.
    QCOMPARE(script.last().text, mensagem);
}

void TestSolicitacaoCredito::filtroDaLista_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    // Zero means no client filter.
    QTest::addColumn<double>("cliente");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("nome");
    // Requests: 1 of 1001 on 2025-03-10 09:00, 2 of 1003 on 2025-03-11 00:00,
    // 3 of 1001 on 2025-03-11 00:01. The final date plus one day is the
    // midnight that ends the final day, and it is in.
    QTest::newRow("the final day's whole day and its closing midnight") << "2025-03-10" << "2025-03-10" << 0.0
                                                                     << QList<int>{1, 2} << "< Todos >";
    // Requests 1 and 3 belong to client 1001; request 2 lies in the period too but is another
    // client's.
    QTest::newRow("one client") << "2025-03-01" << "2025-03-31" << 1001.0 << QList<int>{1, 3}
                                << "Rede Boa Compra Loja Centro Ltda";
    // The period runs from 2025-03-11 00:00 to the next midnight, which takes in 2 and 3 and
    // leaves out 1. The unknown code does not narrow it.
    QTest::newRow("unknown client: every client") << "2025-03-11" << "2025-03-11" << 4242.0 << QList<int>{2, 3}
                                                  << "< Todos >";
}

void TestSolicitacaoCredito::filtroDaLista()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(double, cliente);
    QFETCH(QList<int>, ids);
    QFETCH(QString, nome);
    // The three requests differ in situation and origin as well; the expected ids show that
    // neither is used as a filter.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario,"
                         " situacao, origem) VALUES (1, 1001, TIMESTAMP '2025-03-10 09:00', 'VENDEDOR1', 'P', 'MA'),"
                         " (2, 1003, TIMESTAMP '2025-03-11 00:00', 'VENDEDOR1', 'A', 'PD'),"
                         " (3, 1001, TIMESTAMP '2025-03-11 00:01', 'VENDEDOR1', 'C', 'PW')"),
             QString());
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    l->edtDataInicio->setDate(QDate::fromString(de, Qt::ISODate));
    l->edtDataFinal->setDate(QDate::fromString(ate, Qt::ISODate));
    l->edtCliente->setValue(cliente);
    MessageScript script;
    QTest::mouseClick(l->B_Localiza, Qt::LeftButton);
    // The first click is refused: it shows the message and sets the client back to 0. The search
    // over all clients is made by the second click. Comparing the double exactly is sound, as both
    // sides come from the same whole number.
    if (cliente == 4242.0) {
        QCOMPARE(script.last().text, QStringLiteral("Cliente não Cadastrado no Sistema!"));
        QCOMPARE(l->edtCliente->Value(), 0.0);
        QTest::mouseClick(l->B_Localiza, Qt::LeftButton);
    }
    QList<int> vistos;
    // Walks the list's own table from where the search left it, so the search must leave it on the
    // first record.
    for (Query &q = *l->MainTable; !q.eof(); q.next())
        vistos << q.fieldByName("ID_LIMITE_SOLICITACAO").asInteger();
    QCOMPARE(vistos, ids);
    QCOMPARE(l->lblNomeCliente->text(), nome);
}

// Opens an approved request from the list and records which controls are enabled while the modal
// detail is up, then checks them again after it has closed.
void TestSolicitacaoCredito::aprovadaNaoMuda()
{
    QCOMPARE(m_fx->admin("INSERT INTO kovra_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario,"
                         " situacao, origem, valor_solicitado, valor_aprovado) VALUES"
                         " (7, 1001, now(), 'VENDEDOR1', 'A', 'MA', 20000, 18000)"),
             QString());
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    QTest::mouseClick(l->B_Localiza, Qt::LeftButton);
    // No dates are set in this test, so the list's initial period must already include today for
    // the request to be found.
    QCOMPARE(l->MainTable->recordCount(), 1);
    QStringList estado;
    QPointer<QTimer> passo = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
        [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *d) {
            for (QWidget *w : {static_cast<QWidget *>(d->DBE_ValorSolicitado), static_cast<QWidget *>(d->DBM_Motivo),
                               static_cast<QWidget *>(d->B_Grava), static_cast<QWidget *>(d->DBE_Codigo)})
                estado << QStringLiteral("%1 %2").arg(w->objectName(), w->isEnabled() ? "on" : "off");
            // The situation is stored as 'A' and shown as "Aprovada".
            estado << d->DBT_InfoSituacao->text();
            // Leaving must close the detail without freeing it, because its controls are read
            // again below through the global pointer.
            d->B_Sair->click();
        });
    QTest::mouseClick(l->B_Altera, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    QCOMPARE(estado, QStringList({"DBE_ValorSolicitado off", "DBM_Motivo off", "B_Grava off", "DBE_Codigo off", "Aprovada"}));
    // Closing gives the next request its controls back.
    QVERIFY(F_Solicita_Alteracao_Limite_Credito_Detalhe->B_Grava->isEnabled());
    QVERIFY(F_Solicita_Alteracao_Limite_Credito_Detalhe->DBE_Codigo->isEnabled());
}

// Prints the list and reads the texts out of the report document behind the preview, so no image
// or printer is involved.
void TestSolicitacaoCredito::impressaoDaLista()
{
    QCOMPARE(m_fx->admin("INSERT INTO kovra_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario,"
                         " situacao, origem, valor_solicitado, motivo) VALUES"
                         " (1, 1001, now(), 'VENDEDOR1', 'P', 'PD', 12345.6, 'Natal'),"
                         " (2, 1003, now(), 'VENDEDOR1', 'C', 'MA', 500, 'Reforma')"),
             QString());
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    QTest::mouseClick(l->B_Localiza, Qt::LeftButton);
    QStringList textos;
    // Armed before the print button is clicked, as the preview is modal; the step also closes it,
    // which lets the click return.
    QPointer<QTimer> passo = whenModal<PreviewDialog>([&](PreviewDialog *preview) {
        for (const ReportPage &page : preview->viewer()->document().pages)
            textos << page.texts();
        preview->close();
    });
    QTest::mouseClick(l->B_Print, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    // The line break between texts keeps a search from matching across two neighbouring cells.
    const QString tudo = textos.join(QLatin1Char('\n'));
    // The stored codes must appear in words: 'PD' as "Pedido Desktop", 'MA' as "Manual", 'P' as
    // "Pendente" and 'C' as "Recusada". The amount 12345.6 must read "12.345,60". Searching the
    // joined text leaves the layout free to change.
    for (const char *esperado : {"Solicitação de Limite de Crédito", "Pedido Desktop", "Manual",
                                 "Rede Boa Compra Loja Centro Ltda", "João da Silva", "12.345,60", "Natal", "Pendente",
                                 "Recusada", "Razão Social", "Situação"})
        QVERIFY2(tudo.contains(QString::fromUtf8(esperado)), esperado);
}

namespace {

// Picks the client of that code in the client lookup once it shows.
QPointer<QTimer> escolheCliente(int codigo)
{
    // Arm this before the click that opens the lookup. If the code is not found it cancels, so the
    // lookup does not stay open and the test goes on to fail at its own comparison.
    return whenVisible(QStringLiteral("F_PesquisaGlobal5"), [codigo](QWidget *) {
        if (F_PesquisaGlobal5->Query->locate(QStringLiteral("Código"), codigo))
            QTest::mouseClick(F_PesquisaGlobal5->B_OK, Qt::LeftButton);
        else
            QTest::mouseClick(F_PesquisaGlobal5->B_Cancela, Qt::LeftButton);
    });
}

} // namespace

// The list's client filter picked with its button, a new request with
// "Novo", its client with the detail's lookup button, the figures typed.
void TestSolicitacaoCredito::novaPelosBotoes()
{
    QCOMPARE(m_fx->admin("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1;"
                         "INSERT INTO kovra_ven.permissao_analise_credito VALUES (1, 'VENDEDOR1', 1)"),
             QString());
    DialogoPesquisa pesquisa;
    MessageScript script;
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    l->show();
    QVERIFY(QTest::qWaitForWindowExposed(l));
    // The filter gets client 1003 while the request below is made for 1001, so a mix-up between
    // the two would show in the stored row.
    QPointer<QTimer> filtro = escolheCliente(1003);
    QTest::mouseClick(l->B_ClienteSolicitaLimite, Qt::LeftButton);
    QTRY_VERIFY(!filtro);
    QCOMPARE(l->edtCliente->Value(), 1003.0);
    QCOMPARE(l->lblNomeCliente->text(), QStringLiteral("João da Silva"));

    QString cgc;
    // Declared outside the step, beside the text it fills, because the step creates it while the
    // detail is already open.
    QPointer<QTimer> passoCliente;
    QPointer<QTimer> passo = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
        [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *d) {
            // A step within a step: the lookup opens on top of the modal detail, so its own timer
            // is armed here and waited for before the detail's fields are read.
            passoCliente = escolheCliente(1001);
            QTest::mouseClick(d->B_ProcuraCliente, Qt::LeftButton);
            QTRY_VERIFY(!passoCliente);
            cgc = d->DBE_CGC->text();
            d->DBE_ValorSolicitado->setFocus();
            // The amount and the reason are typed key by key, unlike the test through the order,
            // which sets the table's fields directly.
            QTest::keyClicks(d->DBE_ValorSolicitado, QStringLiteral("2500"));
            d->DBM_Motivo->setFocus();
            QTest::keyClicks(d->DBM_Motivo, QStringLiteral("Safra"));
            QTest::mouseClick(d->B_Grava, Qt::LeftButton);
        });
    // Blocks until the step has saved and so closed the detail.
    QTest::mouseClick(l->B_Novo, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    QCOMPARE(cgc, QStringLiteral("33.444.555/0002-00"));
    // The origin is "MA" for a request started from the list, against "PD" for one from an order,
    // and the client is the one picked in the detail.
    QCOMPARE(m_fx->scalar("SELECT codigo_cliente || '|' || origem || '|' || valor_solicitado || '|' || motivo"
                          " FROM kovra_fin.limite_solicitacao")
                 .toString(),
             QStringLiteral("1001|MA|2500|Safra"));
    // The whole path, including opening the list and saving, has to pass without a message.
    QCOMPARE(script.count(), 0);
    l->close();
}

namespace {

// The right to ask for credit, so that the list stays open once shown.
QString permiteSolicitar(ApprovalsFixture &fx)
{
    // Both statements are needed, as the permission check refuses when either is missing. The
    // result is the error text, empty on success.
    return fx.admin("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1;"
                    "INSERT INTO kovra_ven.permissao_analise_credito VALUES (1, 'VENDEDOR1', 1)");
}

} // namespace

// A request double-clicked in the list opens for change; "Exclui" deletes
// the chosen one after the question.
void TestSolicitacaoCredito::alteraEExcluiPelaLista()
{
    QCOMPARE(permiteSolicitar(*m_fx), QString());
    // The dates are one minute apart, so the two requests never share a timestamp.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario,"
                         " situacao, origem, valor_solicitado, motivo) VALUES"
                         " (7, 1001, now() - interval '1 minute', 'VENDEDOR1', 'P', 'MA', 2000, 'Safra'),"
                         " (8, 1003, now(), 'VENDEDOR1', 'P', 'PD', 500, 'Reforma')"),
             QString());
    MessageScript script;
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    l->show();
    QVERIFY(QTest::qWaitForWindowExposed(l));
    Query &q = *l->MainTable;
    QCOMPARE(q.recordCount(), 2);
    DataGrid *grade = l->gridManutencaoCreditoDBBandedTableView1;
    // Gives the point to click for a request. Locating it also moves the table's current record.
    // Record numbers start at 1 and model rows at 0, hence the - 1. An unknown id gives (-1, -1),
    // a point outside the grid.
    auto celula = [&](int id) {
        if (!q.locate(QStringLiteral("ID_LIMITE_SOLICITACAO"), id))
            return QPoint(-1, -1);
        return grade->visualRect(grade->model()->index(q.recNo() - 1, 3)).center();
    };
    QString visto;
    QPointer<QTimer> passo = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
        [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *d) {
            // Collects name, reason and whether the code can be edited; "off" is expected, as an
            // existing request keeps its client.
            visto = d->DBE_RazaoSocial->text() + QLatin1Char('|') + d->DBM_Motivo->text() + QLatin1Char('|')
                    + (d->DBE_Codigo->isEnabled() ? "on" : "off");
            QTest::mouseClick(d->B_Sair, Qt::LeftButton);
        });
    // Computed once before the clicks, so that the whole mouse sequence lands on the same point.
    const QPoint linha = celula(8);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, linha);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, linha);
    QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, linha);
    QTRY_VERIFY(!passo);
    QCOMPARE(visto, QString::fromUtf8("João da Silva|Reforma|off"));

    // Chooses the request to delete; the detail opened before was for 8, which must survive.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula(7));
    // Answers are used in order: the first deletion is declined and must leave both rows, the
    // second is accepted.
    script.answer(ModalResult::No).answer(ModalResult::Yes);
    QTest::mouseClick(l->B_Exclui, Qt::LeftButton);
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_fin.limite_solicitacao").toInt(), 2);
    // The table still has to stand on request 7 after the refusal, since nothing is chosen again
    // here.
    QTest::mouseClick(l->B_Exclui, Qt::LeftButton);
    QCOMPARE(script.count(), 2);
    QCOMPARE(script.last().text, QStringLiteral("Deseja excluir registro?"));
    // Shows which request is left, not just how many, so deleting the wrong one would be noticed.
    QCOMPARE(m_fx->scalar("SELECT string_agg(id_limite_solicitacao::text, ' ') FROM kovra_fin.limite_solicitacao").toString(),
             QStringLiteral("8"));
    l->close();
}

// Client codes typed and left with Tab: the list's filter shows the name or
// refuses an unknown code; the detail's code fills the request's client.
void TestSolicitacaoCredito::clientesDigitadosComTab()
{
    QCOMPARE(permiteSolicitar(*m_fx), QString());
    MessageScript script;
    TF_Solicita_Alteracao_Limite_Credito *l = lista();
    l->show();
    QVERIFY(QTest::qWaitForWindowExposed(l));
    // Keyboard focus needs an active window, and the codes are looked up when the field loses
    // focus.
    l->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(l));
    // Types as a user would: it waits for the window and the focus, selects the old content with
    // Ctrl+A so that the new text replaces it, and leaves with Tab, which sets off the lookup of
    // the code.
    auto digita = [](QWidget *edit, const QString &texto) {
        QVERIFY(QTest::qWaitForWindowActive(edit->window()));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, texto);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    digita(l->edtCliente, QStringLiteral("1003"));
    QCOMPARE(l->lblNomeCliente->text(), QString::fromUtf8("João da Silva"));
    QCOMPARE(script.count(), 0);
    digita(l->edtCliente, QStringLiteral("4242"));
    QCOMPARE(script.last().text, QString::fromUtf8("Cliente não Cadastrado no Sistema!"));
    QCOMPARE(l->edtCliente->Value(), 0.0);
    QCOMPARE(l->lblNomeCliente->text(), QStringLiteral("< Todos >"));

    QStringList vistos;
    QPointer<QTimer> passo = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
        [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *d) {
            digita(d->DBE_Codigo, QStringLiteral("1003"));
            vistos << d->DBE_CGC->text() << d->DBE_RazaoSocial->text() << d->lblCGC->text();
            // Changing from a person to a company must refresh number, name and label together; a
            // label left at "CPF " would show up here.
            digita(d->DBE_Codigo, QStringLiteral("1001"));
            vistos << d->DBE_CGC->text() << d->DBE_RazaoSocial->text() << d->lblCGC->text();
            // Answers the question that leaving an unsaved request raises; it has to be queued
            // before the click.
            script.answer(ModalResult::No);
            QTest::mouseClick(d->B_Sair, Qt::LeftButton);
        });
    QTest::mouseClick(l->B_Novo, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    // Two groups of number, name and label, in the order typed. The outer parentheses keep the
    // macro from splitting the list at its commas.
    QCOMPARE(vistos, (QStringList{QStringLiteral("123.456.789-09"), QString::fromUtf8("João da Silva"), QStringLiteral("CPF "),
                                  QStringLiteral("33.444.555/0002-00"), QStringLiteral("Rede Boa Compra Loja Centro Ltda"),
                                  QStringLiteral("CNPJ ")}));
    // Answering No must discard the request that was begun.
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_fin.limite_solicitacao").toInt(), 0);
    l->close();
}

// Forms, focus and mouse events need a full GUI application here.
QTEST_MAIN(TestSolicitacaoCredito)
#include "tst_solicitacaocredito.moc"
