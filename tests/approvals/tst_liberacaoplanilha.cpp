// The release sheet by product: a posted row updates the release whose range
// holds the sheet's range or adds one; the user's bands aggregated per type;
// the company box decides where the sheet writes ("<Todas>" is refused);
// default products show with the table price; the default-products dialog;
// the lookups of the header and of the product column, the hint of the
// focused column, Tab or Enter ending a new row, and the group's menu.

#include "ApprovalsFixture.h"

#include "tests/support/ModalSteps.h"

#include "approvals/U_LiberacaoPrecoProduto.h"
#include "approvals/U_LiberacaoPrecoProdutoPadrao.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/NumEdit.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

Decimal d(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QDate dia(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

// What the next lookup offers (its column captions, then the number of
// rows), after choosing the row whose column coluna holds valor.
QPointer<QTimer> escolhe(QStringList &oferta, const QString &coluna, const QVariant &valor)
{
    return whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&oferta, coluna, valor](QWidget *) {
        ::Query &q = *F_PesquisaGlobal5->Query;
        for (int i = 0; i < q.fieldCount(); ++i)
            oferta << q.field(i).name();
        oferta << QString::number(q.recordCount());
        if (q.locate(coluna, valor))
            F_PesquisaGlobal5->B_OK->click();
        else
            F_PesquisaGlobal5->B_Cancela->click();
    });
}

// The index of the grid's column on field.
int colunaDe(const DataGrid &grade, const char *campo)
{
    int indice = 0;
    while (indice < grade.columnCount() && grade.columnFieldName(indice) != QLatin1String(campo))
        ++indice;
    return indice;
}

} // namespace

class TestLiberacaoPlanilha : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void atualizaOuInsere_data();
    void atualizaOuInsere();
    void doisUsuariosAoMesmoTempo();
    void alcadaAgregada_data();
    void alcadaAgregada();
    void gravaNaEmpresaDaCaixa();
    void todasNaoGrava();
    void redeGravaSemPesoMinimo();
    void produtosPadrao();
    void pesquisasDoCabecalho_data();
    void pesquisasDoCabecalho();
    void codigosDigitados_data();
    void codigosDigitados();
    void pesquisaDoProduto();
    void celulasDigitadas();
    void escDesfazACelula();
    void dicaDaColuna();
    void fimDeLinha_data();
    void fimDeLinha();
    void menuDoGrupo();
    void dataFinalEEmpresaAtualizam();
    void botoesDaGrade();
    void enterNasCelulas();
    void colunasDaGrade_data();
    void colunasDaGrade();

private:
    // Shows the sheet for client 1001 (agent 501, table "100") and the range.
    TF_LiberacaoPrecoProduto *abre(const QDate &inicio, const QDate &fim, qint64 empresa = 1);
    // The same on 01/03/2025, with the price table typed and the sheet run again.
    TF_LiberacaoPrecoProduto *abreNaTabela(const QString &tabela);
    // Replaces what the edit shows by texto, typed, and leaves it with Tab.
    static void digita(QWidget *edit, const QString &texto);
    // Appends the product at the price and posts; returns the message shown.
    QString lanca(TF_LiberacaoPrecoProduto *planilha, const QString &produto, const char *preco);

    std::unique_ptr<ApprovalsFixture> m_fx;
    // No box may block a test: every one is recorded, and an unexpected one fails.
    std::unique_ptr<MessageScript> m_caixas;
};

void TestLiberacaoPlanilha::init()
{
    m_fx = std::make_unique<ApprovalsFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_caixas = std::make_unique<MessageScript>();
}

void TestLiberacaoPlanilha::cleanup()
{
    QStringList inesperadas;
    for (const ShownMessage &m : m_caixas->shown())
        inesperadas << m.text;
    m_caixas.reset();
    QVERIFY2(inesperadas.isEmpty(), qPrintable(inesperadas.join(QLatin1Char('\n'))));
    if (F_LiberacaoPrecoProduto) {
        F_LiberacaoPrecoProduto->free();
        F_LiberacaoPrecoProduto = nullptr;
    }
    m_fx.reset();
}

TF_LiberacaoPrecoProduto *TestLiberacaoPlanilha::abre(const QDate &inicio, const QDate &fim, qint64 empresa)
{
    TF_LiberacaoPrecoProduto *planilha = createForm(nullptr, F_LiberacaoPrecoProduto);
    planilha->show();
    if (!QTest::qWaitForWindowExposed(planilha))
        return nullptr;
    planilha->dblEmpresa->setKeyValue(empresa);
    planilha->AdrockDateTimeEdit1->setDate(inicio);
    planilha->AdrockDateTimeEdit2->setDate(fim);
    planilha->activateWindow();
    if (!QTest::qWaitForWindowActive(planilha))
        return nullptr;
    // The client typed and left with Tab brings its agent along.
    digita(planilha->NumEdit2, QStringLiteral("1001"));
    if (planilha->NumEdit1->text() != QLatin1String("501"))
        return nullptr;
    planilha->b_executeClick(planilha->b_execute);
    return planilha;
}

void TestLiberacaoPlanilha::digita(QWidget *edit, const QString &texto)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Tab);
}

TF_LiberacaoPrecoProduto *TestLiberacaoPlanilha::abreNaTabela(const QString &tabela)
{
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    if (!planilha)
        return nullptr;
    // Typed and left with Tab, as the clerk does; "Execute" reads the sheet again.
    digita(planilha->NumEdit3, tabela);
    QTest::mouseClick(planilha->b_execute, Qt::LeftButton);
    return planilha;
}

QString TestLiberacaoPlanilha::lanca(TF_LiberacaoPrecoProduto *planilha, const QString &produto, const char *preco)
{
    MessageScript script;
    Query &q = *planilha->Q_Produtos;
    if (!q.locate(QStringLiteral("CODIGO_PRODUTO"), produto)) {
        q.append();
        planilha->DTVProdutoCODIGO_PRODUTOPropertiesValidate(produto);
    } else {
        q.edit();
    }
    q.fieldByName(QStringLiteral("PRECO_LIBERADO")).setAsDecimal(d(preco));
    try {
        q.post();
    } catch (const Abort &) {
    }
    return script.last().text;
}

void TestLiberacaoPlanilha::atualizaOuInsere_data()
{
    QTest::addColumn<QString>("guardadoDe");
    QTest::addColumn<QString>("guardadoAte"); // "" = the single day
    QTest::addColumn<QString>("planilhaDe");
    QTest::addColumn<QString>("planilhaAte");
    QTest::addColumn<bool>("mostra");
    QTest::addColumn<int>("liberacoes");
    QTest::addColumn<QString>("faixaFinal"); // the range stored for the sheet's release
    QTest::newRow("inside: updated, the range becomes the sheet's")
        << "2025-03-01" << "2025-03-31" << "2025-03-10" << "2025-03-15" << true << 1 << "2025-03-10 2025-03-15";
    QTest::newRow("end outside: a second release")
        << "2025-03-01" << "2025-03-31" << "2025-03-25" << "2025-04-05" << false << 2 << "2025-03-25 2025-04-05";
    QTest::newRow("single day, same day") << "2025-03-10" << "" << "2025-03-10" << "2025-03-10" << true << 1
                                          << "2025-03-10 2025-03-10";
    QTest::newRow("single day, the day after") << "2025-03-10" << "" << "2025-03-11" << "2025-03-11" << false << 2
                                               << "2025-03-11 2025-03-11";
}

void TestLiberacaoPlanilha::atualizaOuInsere()
{
    QFETCH(QString, guardadoDe);
    QFETCH(QString, guardadoAte);
    QFETCH(QString, planilhaDe);
    QFETCH(QString, planilhaAte);
    QFETCH(bool, mostra);
    QFETCH(int, liberacoes);
    QFETCH(QString, faixaFinal);
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa,"
                                        " codigo_cliente, codigo_representante, sequencial_tabela_preco, sequencial_produto,"
                                        " preco_anterior, preco_liberado, data_vencimento, data_vencimento_final)"
                                        " VALUES (900, 1, 1001, 501, 1, 1, 38.50, 37.90, DATE '%1', %2)")
                             .arg(guardadoDe, guardadoAte.isEmpty() ? QStringLiteral("NULL")
                                                                    : QStringLiteral("DATE '%1'").arg(guardadoAte))),
             QString());
    QCOMPARE(m_fx->bands(QStringLiteral("P:0-10")), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(dia(planilhaDe), dia(planilhaAte));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    QCOMPARE(q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1005")), mostra);
    if (mostra)
        QCOMPARE(q.fieldByName(QStringLiteral("PRECO_LIBERADO")).asDecimal(), d("37.90"));

    QCOMPARE(lanca(planilha, QStringLiteral("1005"), "37.10"), QString());
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), liberacoes);
    QCOMPARE(m_fx->scalar("SELECT to_char(data_vencimento, 'YYYY-MM-DD') || ' ' || to_char(data_vencimento_final,"
                          " 'YYYY-MM-DD') FROM kovra_ven.liberacao_preco WHERE preco_liberado = 37.10")
                 .toString(),
             faixaFinal);
    if (liberacoes == 2)
        QCOMPARE(Decimal::fromVariant(
                     m_fx->scalar("SELECT preco_liberado FROM kovra_ven.liberacao_preco WHERE id_liberacao_preco = 900")),
                 d("37.90"));
}

// Another user saves the same product's release at once: that save is in
// flight (its release added, not committed) when the sheet saves. The
// sheet's save waits for it and updates its release: one release.
void TestLiberacaoPlanilha::doisUsuariosAoMesmoTempo()
{
    QCOMPARE(m_fx->bands(QStringLiteral("P:0-10")), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(dia("2025-03-10"), dia("2025-03-15"));
    QVERIFY(planilha);
    {
        OtherUsersSave outro(m_fx->fx->test(),
                             {QStringLiteral("SELECT 1 FROM kovra_ven.produto WHERE sequencial_produto = 1 FOR UPDATE"),
                              QStringLiteral("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa,"
                                             " codigo_cliente, codigo_representante, sequencial_tabela_preco, sequencial_produto,"
                                             " preco_anterior, preco_liberado, data_vencimento, data_vencimento_final)"
                                             " VALUES (900, 1, 1001, 501, 1, 1, 38.50, 37.90, DATE '2025-03-10', DATE '2025-03-15')")});
        QCOMPARE(outro.error(), QString());
        QCOMPARE(lanca(planilha, QStringLiteral("1005"), "37.10"), QString());
    }
    QCOMPARE(m_fx->scalar("SELECT string_agg(id_liberacao_preco || ' ' || preco_liberado, ', ') FROM kovra_ven.liberacao_preco")
                 .toString(),
             QStringLiteral("900 37.1"));
}

void TestLiberacaoPlanilha::alcadaAgregada_data()
{
    QTest::addColumn<QString>("bandas");
    QTest::addColumn<QString>("preco"); // "Preço Tabela": the table's lowest price, 36.00
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("foraAlcada");
    // [0, 5] and [10, 15] count as [0, 15]: 7 % is within.
    QTest::newRow("a gap between bands of one type is ignored") << "P:0-5,P:10-15" << "33.48" << "" << 0;
    // Percent [0, 5] and value [2, 9]: the value band, last, decides.
    QTest::newRow("3 %, value 1.08: the value band refuses") << "P:0-5,V:2-9" << "34.92"
                                                             << "Usuário não tem permissão de liberação de preço de "
                                                                "R$ 34,9200"
                                                             << 0;
    QTest::newRow("20 %, value 7.20: the value band covers") << "P:0-5,V:2-9" << "28.80" << "" << 0;
}

void TestLiberacaoPlanilha::alcadaAgregada()
{
    QFETCH(QString, bandas);
    QFETCH(QString, preco);
    QFETCH(QString, mensagem);
    QFETCH(int, foraAlcada);
    QCOMPARE(m_fx->bands(bandas), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    QCOMPARE(lanca(planilha, QStringLiteral("1005"), preco.toLatin1().constData()), mensagem);
    const QVariant gravado = m_fx->scalar("SELECT liberado_preco_fora_alcada FROM kovra_ven.liberacao_preco");
    QCOMPARE(gravado.isNull(), !mensagem.isEmpty());
    if (mensagem.isEmpty())
        QCOMPARE(gravado.toInt(), foraAlcada);
}

// The sheet was shown for company 1; the user picks company 2 in the box:
// tables, lookups and the write follow the box.
void TestLiberacaoPlanilha::gravaNaEmpresaDaCaixa()
{
    QCOMPARE(m_fx->admin("INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf)"
                         " VALUES (2, 'Filial Norte S.A.', 'Filial', '11.222.333/0002-62', 'GO');"
                         "INSERT INTO kovra.usuario_empresa (username, codigo_empresa) VALUES ('VENDEDOR1', 2);"
                         "INSERT INTO kovra_ven.parametros (codigo_empresa) VALUES (2);"
                         "INSERT INTO kovra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao,"
                         " codigo_empresa, tipo_preco) VALUES (4, '400', 'Tabela Filial', 2, 'UN');"
                         "INSERT INTO kovra_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco,"
                         " sequencial_produto, preco) VALUES (40, 4, 1, 39.00);"
                         "INSERT INTO kovra_ven.tabela_preco_representante VALUES (4, 501)"),
             QString());
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1), 2);
    QVERIFY(planilha);
    QCOMPARE(planilha->NumEdit3->text(), QStringLiteral("400"));
    QCOMPARE(lanca(planilha, QStringLiteral("1005"), "38.00"), QString());
    QCOMPARE(m_fx->scalar("SELECT codigo_empresa || '|' || sequencial_tabela_preco || '|' || preco_anterior"
                          " FROM kovra_ven.liberacao_preco")
                 .toString(),
             QStringLiteral("2|4|39"));
}

void TestLiberacaoPlanilha::todasNaoGrava()
{
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    planilha->dblEmpresa->setKeyValue(0);
    QCOMPARE(planilha->dblEmpresa->text(), QStringLiteral("<Todas>"));
    QCOMPARE(lanca(planilha, QStringLiteral("1005"), "38.00"),
             QStringLiteral("Escolha a empresa da liberação: não é possível gravar para <Todas>."));
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
    QCOMPARE(planilha->Q_Produtos->state(), DatasetState::Insert);
}

void TestLiberacaoPlanilha::redeGravaSemPesoMinimo()
{
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    // "Rede" ticked: the network's releases keep no minimum weight, its column is locked.
    // On its box: the control is wider than its box and caption.
    QTest::mouseClick(planilha->CheckBox1, Qt::LeftButton, {}, QPoint(8, planilha->CheckBox1->height() / 2));
    QVERIFY(planilha->CheckBox1->isChecked());
    QVERIFY(planilha->DTVProduto->columnByFieldName(QStringLiteral("PESO_MINIMO_LIBERACAO"))->isReadOnly());
    Query &q = *planilha->Q_Produtos;
    q.append();
    planilha->DTVProdutoCODIGO_PRODUTOPropertiesValidate(QStringLiteral("1005"));
    q.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).setAsDecimal(d("300"));
    q.fieldByName(QStringLiteral("PRECO_LIBERADO")).setAsDecimal(d("38.00"));
    q.post();
    QCOMPARE(m_fx->scalar("SELECT coalesce(peso_minimo_liberacao::text, 'nulo') || '|' || rede"
                          " FROM kovra_ven.liberacao_preco")
                 .toString(),
             QStringLiteral("nulo|1"));
}

void TestLiberacaoPlanilha::produtosPadrao()
{
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    // The default-products dialog adds product 4010 by its code.
    {
        FormPtr<TF_LiberacaoPrecoProdutoPadrao> padrao(createForm(nullptr, F_LiberacaoPrecoProdutoPadrao));
        padrao->FormShow(padrao.get());
        padrao->adicionaProduto(QStringLiteral("4010"));
        padrao->adicionaProduto(QStringLiteral("9999"));
        QCOMPARE(padrao->Q_ProdutosPadrao->recordCount(), 1);
        F_LiberacaoPrecoProdutoPadrao = nullptr;
    }
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    QVERIFY(q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("4010")));
    // Without a release: the table's lowest price, nothing released, not deletable.
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(), d("12.50"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_LIBERADO")).asDecimal(), Decimal());
    QCOMPARE(q.fieldByName(QStringLiteral("PADRAO")).asInteger(), 1);
    QVERIFY(!planilha->B_Exclui->isEnabled());
    // Posting it with no released price writes nothing, though the 100 %
    // discount passes the authority check first.
    QCOMPARE(lanca(planilha, QStringLiteral("4010"), "0"),
             QStringLiteral("Usuário não tem permissão de liberação de preço de 100%"));
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
    q.cancel();
    QCOMPARE(m_fx->bands("P:0-10,P:90-100"), QString());
    QCOMPARE(lanca(planilha, QStringLiteral("4010"), "0"), QString());
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);

    // Removed from the defaults, it leaves the sheet.
    {
        FormPtr<TF_LiberacaoPrecoProdutoPadrao> padrao(createForm(nullptr, F_LiberacaoPrecoProdutoPadrao));
        padrao->FormShow(padrao.get());
        MessageScript script;
        script.answer(ModalResult::Yes);
        padrao->B_ExcluiClick(padrao->B_Exclui);
        QCOMPARE(script.last().text, QStringLiteral("Deseja excluir registro?"));
        QCOMPARE(padrao->Q_ProdutosPadrao->recordCount(), 0);
        F_LiberacaoPrecoProdutoPadrao = nullptr;
    }
    planilha->b_executeClick(planilha->b_execute);
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("4010")));
}

void TestLiberacaoPlanilha::pesquisasDoCabecalho_data()
{
    QTest::addColumn<QString>("campo");    // the header field looked up
    QTest::addColumn<bool>("f3");          // through F3 in its edit, else its button
    QTest::addColumn<QString>("coluna");   // the column the pick is found by
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QStringList>("oferta"); // captions, then the rows offered
    QTest::addColumn<QString>("texto");    // the edit afterwards
    QTest::addColumn<QString>("rotulo");   // the name label afterwards

    const QStringList entidades{QStringLiteral("Código"), QStringLiteral("Fantasia"), QStringLiteral("Razão Social"),
                                QStringLiteral("CNPJ")};
    QTest::newRow("client: every client with an agent")
        << "cliente" << true << "Código" << QVariant(1003) << (QStringList(entidades) << QStringLiteral("4")) << "1003"
        << "Açougue do João";
    QTest::newRow("agent: the agents of client 1001")
        << "representante" << false << "Código" << QVariant(501) << (QStringList(entidades) << QStringLiteral("1")) << "501"
        << "Agente 501";
    QTest::newRow("table: the agent's tables of the company")
        << "tabela" << true << "Número Tabela" << QVariant(QStringLiteral("200"))
        << QStringList{QStringLiteral("Número Tabela"), QStringLiteral("Descrição"), QStringLiteral("3")} << "200"
        << "Tabela por Quantidade";
    QTest::newRow("condition: those the client may use with the table")
        << "condicao" << false << "Código" << QVariant(3060)
        << QStringList{QStringLiteral("Descrição"), QStringLiteral("Código"), QStringLiteral("2")} << "3060" << "30/60 DDL";
    QTest::newRow("agent through F3 in its edit")
        << "representante" << true << "Código" << QVariant(501) << (QStringList(entidades) << QStringLiteral("1")) << "501"
        << "Agente 501";
    QTest::newRow("condition through F3 in its edit")
        << "condicao" << true << "Código" << QVariant(3060)
        << QStringList{QStringLiteral("Descrição"), QStringLiteral("Código"), QStringLiteral("2")} << "3060" << "30/60 DDL";
}

void TestLiberacaoPlanilha::pesquisasDoCabecalho()
{
    QFETCH(QString, campo);
    QFETCH(bool, f3);
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QStringList, oferta);
    QFETCH(QString, texto);
    QFETCH(QString, rotulo);
    // Table "100" priced by condition: both of the client's conditions may be used with it.
    QCOMPARE(m_fx->admin("UPDATE kovra_ven.tabela_preco SET tipo_preco = 'CA' WHERE sequencial_tabela_preco = 1;"
                         "INSERT INTO kovra_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento)"
                         " VALUES (1, 1), (1, 2)"),
             QString());
    DialogoPesquisa dialogo;
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    QWidget *edit = nullptr;
    SpeedButton *botao = nullptr;
    QLabel *nome = nullptr;
    if (campo == QLatin1String("cliente"))
        edit = planilha->NumEdit2, botao = planilha->SpeedButton8, nome = planilha->Label5;
    else if (campo == QLatin1String("representante"))
        edit = planilha->NumEdit1, botao = planilha->SpeedButton2, nome = planilha->Label2;
    else if (campo == QLatin1String("tabela"))
        edit = planilha->NumEdit3, botao = planilha->SpeedButton3, nome = planilha->Label6;
    else
        edit = planilha->NumEdit4, botao = planilha->SpeedButton4, nome = planilha->Label9;

    QStringList oferecido;
    QPointer<QTimer> passo = escolhe(oferecido, coluna, valor);
    if (f3) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F3);
    } else {
        botao->click();
    }
    QTRY_VERIFY(!passo);
    QCOMPARE(oferecido, oferta);
    auto *numero = qobject_cast<TNumEdit *>(edit);
    QCOMPARE(numero ? QString::number(qint64(numero->Value())) : static_cast<QLineEdit *>(edit)->text(), texto);
    // The edit's exit step ran on the pick.
    QCOMPARE(nome->text(), rotulo);
}

// The client's and the agent's codes typed and left with Tab: each shows its
// name, the client brings its agent along, and an unknown code shows none.
void TestLiberacaoPlanilha::codigosDigitados_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("representante"); // typed after the client; empty: left as it came
    QTest::addColumn<QString>("nomeCliente");
    QTest::addColumn<QString>("codigoRepresentante");
    QTest::addColumn<QString>("nomeRepresentante");
    QTest::newRow("the client brings its agent") << "1001" << "" << "Boa Compra Centro" << "501" << "Agente 501";
    QTest::newRow("another client, the same agent") << "1003" << "" << "Açougue do João" << "501" << "Agente 501";
    QTest::newRow("an unknown agent") << "1001" << "999" << "Boa Compra Centro" << "999" << "";
    QTest::newRow("an unknown client") << "999" << "501" << "" << "501" << "Agente 501";
}

void TestLiberacaoPlanilha::codigosDigitados()
{
    QFETCH(QString, cliente);
    QFETCH(QString, representante);
    QFETCH(QString, nomeCliente);
    QFETCH(QString, codigoRepresentante);
    QFETCH(QString, nomeRepresentante);
    TF_LiberacaoPrecoProduto *planilha = createForm(nullptr, F_LiberacaoPrecoProduto);
    planilha->show();
    planilha->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(planilha));
    digita(planilha->NumEdit2, cliente);
    if (!representante.isEmpty())
        digita(planilha->NumEdit1, representante);
    QCOMPARE(planilha->Label5->text(), nomeCliente);
    QCOMPARE(planilha->NumEdit1->text(), codigoRepresentante);
    QCOMPARE(planilha->Label2->text(), nomeRepresentante);
}

void TestLiberacaoPlanilha::pesquisaDoProduto()
{
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco_produto (id_liberacao_preco_produto, sequencial_produto)"
                         " VALUES (1, 1)"),
             QString());
    DialogoPesquisa dialogo;
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    const int linhas = q.recordCount();
    planilha->B_Adiciona->click();
    QCOMPARE(q.state(), DatasetState::Insert);
    // F3 elsewhere than the code column opens nothing.
    planilha->DTVProduto->setCurrentColumn(2);
    QTest::keyClick(planilha->DTVProduto, Qt::Key_F3);
    planilha->DTVProduto->setCurrentColumn(0);
    QStringList oferecido;
    QPointer<QTimer> passo = escolhe(oferecido, QStringLiteral("Código"), 4010);
    QTest::keyClick(planilha->DTVProduto, Qt::Key_F3);
    QTRY_VERIFY(!passo);
    // Only the product that is not a default one is offered.
    QCOMPARE(oferecido, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("1")}));
    QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("4010"));
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Linguiça Toscana Bandeja 700 g"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(), d("12.50"));
    q.cancel();
    QCOMPARE(q.recordCount(), linhas);

    // The button of the code cell's editor opens the same lookup.
    planilha->B_Adiciona->click();
    planilha->DTVProduto->setFocus();
    planilha->DTVProduto->setCurrentColumn(0);
    QTest::keyClick(planilha->DTVProduto, Qt::Key_F2);
    QWidget *celula = planilha->DTVProduto->indexWidget(planilha->DTVProduto->currentIndex());
    QVERIFY(celula);
    auto *botaoDaCelula = celula->findChild<QToolButton *>();
    QVERIFY(botaoDaCelula && botaoDaCelula->isVisible());
    oferecido.clear();
    passo = escolhe(oferecido, QStringLiteral("Código"), 4010);
    QTest::mouseClick(botaoDaCelula, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("4010"));
    q.cancel();

    // A code typed in the cell loads its product too.
    planilha->B_Adiciona->click();
    QVERIFY(planilha->DTVProduto->gridModel()->setData(planilha->DTVProduto->gridModel()->index(q.recNo() - 1, 0),
                                                       QStringLiteral("1005"), Qt::EditRole));
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Alcatra Bovina"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(), d("36.00"));
    q.cancel();
}

// The product code and the quantity are typed in the grid's cells as a
// clerk does: the editor opened with F2 or by typing, left with Tab. The code loads its product; on table "200", which prices by
// quantity, the typed quantity prices the row by its band; an unknown code
// is refused and leaves the row empty.
void TestLiberacaoPlanilha::celulasDigitadas()
{
    // Table "200" sells product 1005 at 37.00, 1 less up to 50 and 2 less up to 200.
    QCOMPARE(m_fx->admin("UPDATE kovra_ven.item_preco SET faixa1 = 50, vlr_desconto_faixa = -1, faixa2 = 200,"
                         " vlr_desconto_faixa2 = -2 WHERE sequencial_tabela_preco = 2 AND sequencial_produto = 1"),
             QString());
    TF_LiberacaoPrecoProduto *planilha = abreNaTabela(QStringLiteral("200"));
    QVERIFY(planilha);
    QCOMPARE(planilha->v_variacao_unidade_vendida, 1);
    Query &q = *planilha->Q_Produtos;
    DataGrid &grade = *planilha->DTVProduto;
    auto coluna = [&grade](const char *campo) { return colunaDe(grade, campo); };
    auto editor = [&grade]() { return grade.indexWidget(grade.currentIndex()); };

    planilha->B_Adiciona->click();
    grade.setFocus();
    grade.setCurrentColumn(coluna("CODIGO_PRODUTO"));
    QTest::keyClick(&grade, Qt::Key_F2);
    QVERIFY(editor());
    QTest::keyClicks(editor(), QStringLiteral("1005"));
    QTest::keyClick(editor(), Qt::Key_Tab);
    QVERIFY(!editor());
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Alcatra Bovina"));
    QVERIFY(!q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).isNull());

    // Each quantity typed in the weight cell prices the row by its band.
    auto digitaQuantidade = [&](Qt::Key primeira, const QString &resto) {
        grade.setCurrentColumn(coluna("PESO_MINIMO_LIBERACAO"));
        // The first key typed opens the cell's editor with it.
        QTest::keyClick(&grade, primeira);
        QWidget *celula = editor();
        if (!celula)
            return false;
        QTest::keyClicks(celula, resto);
        QTest::keyClick(celula, Qt::Key_Tab);
        return true;
    };
    QVERIFY(digitaQuantidade(Qt::Key_3, QStringLiteral("0")));
    QCOMPARE(q.state(), DatasetState::Insert);
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).asDecimal(), d("30"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(), d("36"));
    QVERIFY(digitaQuantidade(Qt::Key_1, QStringLiteral("20")));
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).asDecimal(), d("120"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(), d("35"));
    q.cancel();

    planilha->B_Adiciona->click();
    grade.setFocus();
    grade.setCurrentColumn(coluna("CODIGO_PRODUTO"));
    QTest::keyClick(&grade, Qt::Key_9);
    QVERIFY(editor());
    QTest::keyClicks(editor(), QStringLiteral("999"));
    QTest::keyClick(editor(), Qt::Key_Tab);
    QCOMPARE(m_caixas->last().text, QStringLiteral("Produto não encontrado!"));
    m_caixas = std::make_unique<MessageScript>();
    QVERIFY(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull() || q.state() == DatasetState::Browse);
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
    if (q.state() != DatasetState::Browse)
        q.cancel();
}

// Esc in the open editor of a weight cell closes it and keeps the weight
// the row had; the sheet stays open and the row stays in insertion.
void TestLiberacaoPlanilha::escDesfazACelula()
{
    TF_LiberacaoPrecoProduto *planilha = abreNaTabela(QStringLiteral("200"));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    DataGrid &grade = *planilha->DTVProduto;
    auto editor = [&grade]() { return grade.indexWidget(grade.currentIndex()); };
    planilha->B_Adiciona->click();
    grade.setFocus();
    grade.setCurrentColumn(colunaDe(grade, "PESO_MINIMO_LIBERACAO"));
    QTest::keyClick(&grade, Qt::Key_3);
    QVERIFY(editor());
    QTest::keyClick(editor(), Qt::Key_0);
    QTest::keyClick(editor(), Qt::Key_Tab);
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).asDecimal(), d("30"));
    grade.setCurrentColumn(colunaDe(grade, "PESO_MINIMO_LIBERACAO"));
    QTest::keyClick(&grade, Qt::Key_4);
    QWidget *celula = editor();
    QVERIFY(celula);
    QTest::keyClick(celula, Qt::Key_5);
    QTest::keyClick(celula, Qt::Key_Escape);
    QTRY_VERIFY(!editor());
    QVERIFY(planilha->isVisible());
    QCOMPARE(q.state(), DatasetState::Insert);
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).asDecimal(), d("30"));
    QCOMPARE(m_caixas->count(), 0);
    q.cancel();
}

void TestLiberacaoPlanilha::dicaDaColuna()
{
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    planilha->B_Adiciona->click();
    DataGrid &grade = *planilha->DTVProduto;
    const QString dica = QStringLiteral("* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente "
                                        "de estar bloqueada na tabela de preço");
    for (int coluna = 0; coluna < grade.columnCount(); ++coluna) {
        grade.setCurrentColumn(coluna);
        QCOMPARE(planilha->Panel1->text(), grade.columnFieldName(coluna) == QLatin1String("VENDA_LIBERADA") ? dica : QString());
    }
    planilha->Q_Produtos->cancel();
}

void TestLiberacaoPlanilha::fimDeLinha_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("coluna");   // where the key is pressed
    QTest::addColumn<bool>("digitando");   // typing the commission in the cell first
    QTest::addColumn<bool>("novaLinha");   // the row posted and a new one begun

    QTest::newRow("Tab in the commission column") << int(Qt::Key_Tab) << "COMISSAO" << false << true;
    QTest::newRow("Enter in the commission column") << int(Qt::Key_Return) << "COMISSAO" << false << true;
    QTest::newRow("Tab after typing the commission") << int(Qt::Key_Tab) << "COMISSAO" << true << true;
    QTest::newRow("Enter after typing the commission") << int(Qt::Key_Return) << "COMISSAO" << true << true;
    QTest::newRow("Tab in the released price") << int(Qt::Key_Tab) << "PRECO_LIBERADO" << false << false;
}

void TestLiberacaoPlanilha::fimDeLinha()
{
    QFETCH(int, tecla);
    QFETCH(QString, coluna);
    QFETCH(bool, digitando);
    QFETCH(bool, novaLinha);
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    DataGrid &grade = *planilha->DTVProduto;
    planilha->B_Adiciona->click();
    planilha->DTVProdutoCODIGO_PRODUTOPropertiesValidate(QStringLiteral("1005"));
    q.fieldByName(QStringLiteral("PRECO_LIBERADO")).setAsDecimal(d("37.00"));
    q.fieldByName(QStringLiteral("ALTERA_COMISSAO")).setValue(1);
    int indice = 0;
    while (grade.columnFieldName(indice) != coluna)
        ++indice;
    grade.setFocus();
    grade.setCurrentColumn(indice);
    QWidget *alvo = &grade;
    if (digitando) {
        grade.edit(grade.currentIndex());
        alvo = grade.indexWidget(grade.currentIndex());
        QVERIFY(alvo);
        QTest::keyClicks(alvo, QStringLiteral("2,5"));
    }
    QTest::keyClick(alvo, Qt::Key(tecla));
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), novaLinha ? 1 : 0);
    if (!novaLinha) {
        QCOMPARE(q.state(), DatasetState::Insert);
        QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("1005"));
        q.cancel();
        return;
    }
    QCOMPARE(m_fx->scalar("SELECT comissao FROM kovra_ven.liberacao_preco").toString(),
             digitando ? QStringLiteral("2.5") : QStringLiteral("0"));
    // A fresh row, its first column focused.
    QCOMPARE(q.state(), DatasetState::Insert);
    QVERIFY(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull());
    QCOMPARE(grade.currentColumn(), 0);
    q.cancel();
}

void TestLiberacaoPlanilha::menuDoGrupo()
{
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    DataGrid &grade = *planilha->DTVProduto;
    grade.setFocus();
    // Ctrl+Ins adds a row as "&Incluir" does.
    QTest::keyClick(&grade, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(q.state(), DatasetState::Insert);
    q.cancel();
    // A release stored behind the sheet shows after F9 ("Execute").
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente,"
                         " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                         " data_vencimento, data_vencimento_final)"
                         " VALUES (900, 1, 1001, 501, 1, 1, 38.50, 37.90, DATE '2025-03-01', DATE '2025-03-31')"),
             QString());
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1005")));
    QTest::keyClick(&grade, Qt::Key_F9);
    QVERIFY(q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1005")));
    // Ctrl+Del deletes it as "&Excluir" does, after the question.
    QVERIFY(planilha->B_Exclui->isEnabled());
    {
        MessageScript script;
        script.answer(ModalResult::Yes);
        QTest::keyClick(&grade, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(script.last().text, QStringLiteral("Deseja excluir registro?"));
    }
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
    // Nothing to delete: the key does nothing, and asks nothing.
    QVERIFY(!planilha->B_Exclui->isEnabled());
    QTest::keyClick(&grade, Qt::Key_Delete, Qt::ControlModifier);
}

// Leaving the end date with Tab and choosing another company with the
// keyboard both refresh the sheet.
void TestLiberacaoPlanilha::dataFinalEEmpresaAtualizam()
{
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    planilha->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(planilha));
    Query &q = *planilha->Q_Produtos;
    const QString codigo = m_fx->scalar("SELECT codigo_produto FROM kovra_ven.produto WHERE sequencial_produto = 1").toString();
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), codigo));
    // A default product added meanwhile shows once the sheet is read again.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco_produto (id_liberacao_preco_produto, sequencial_produto)"
                         " VALUES (1, 1)"),
             QString());
    planilha->AdrockDateTimeEdit2->setFocus();
    QTRY_VERIFY(planilha->AdrockDateTimeEdit2->hasFocus() || planilha->AdrockDateTimeEdit2->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(q.locate(QStringLiteral("CODIGO_PRODUTO"), codigo));

    QCOMPARE(m_fx->admin("DELETE FROM kovra_ven.liberacao_preco_produto"), QString());
    const QVariant antes = planilha->dblEmpresa->keyValue();
    planilha->dblEmpresa->setFocus();
    QTest::keyClick(planilha->dblEmpresa, planilha->dblEmpresa->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
    QVERIFY(planilha->dblEmpresa->keyValue() != antes);
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), codigo));
}

// "Produtos Padrão" clicked: a product added and removed in its dialog with
// its buttons shows on the sheet and leaves it; "Excluir" clicked deletes the
// chosen row's release after the question.
void TestLiberacaoPlanilha::botoesDaGrade()
{
    QCOMPARE(m_fx->bands("P:0-10"), QString());
    DialogoPesquisa dialogo;
    TF_LiberacaoPrecoProduto *planilha = abre(QDate(2025, 3, 1), QDate(2025, 3, 1));
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("4010")));
    MessageScript script;
    QStringList oferta;
    QStringList vistos;
    QPointer<QTimer> pesquisa;
    QPointer<QTimer> passo = whenModal<TF_LiberacaoPrecoProdutoPadrao>([&](TF_LiberacaoPrecoProdutoPadrao *padrao) {
        pesquisa = escolhe(oferta, QStringLiteral("Código"), 4010);
        QTest::mouseClick(padrao->B_Adiciona, Qt::LeftButton);
        QTRY_VERIFY(!pesquisa);
        vistos << padrao->Q_ProdutosPadrao->fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
        QTest::mouseClick(padrao->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(planilha->b_produtos, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    QCOMPARE(vistos, QStringList{QStringLiteral("4010")});
    QVERIFY(q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("4010")));

    // Removed in the dialog (No first keeps it), it leaves the sheet.
    script.answer(ModalResult::No).answer(ModalResult::Yes);
    passo = whenModal<TF_LiberacaoPrecoProdutoPadrao>([&](TF_LiberacaoPrecoProdutoPadrao *padrao) {
        QTest::mouseClick(padrao->B_Exclui, Qt::LeftButton);
        vistos << QString::number(padrao->Q_ProdutosPadrao->recordCount());
        QTest::mouseClick(padrao->B_Exclui, Qt::LeftButton);
        vistos << QString::number(padrao->Q_ProdutosPadrao->recordCount());
        QTest::mouseClick(padrao->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(planilha->b_produtos, Qt::LeftButton);
    QTRY_VERIFY(!passo);
    QCOMPARE(vistos, (QStringList{QStringLiteral("4010"), QStringLiteral("1"), QStringLiteral("0")}));
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("4010")));

    // A stored release's row chosen and deleted with the button.
    QCOMPARE(m_fx->admin("INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente,"
                         " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                         " data_vencimento, data_vencimento_final)"
                         " VALUES (900, 1, 1001, 501, 1, 1, 38.50, 37.90, DATE '2025-03-01', DATE '2025-03-31')"),
             QString());
    QTest::mouseClick(planilha->b_execute, Qt::LeftButton);
    QVERIFY(q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1005")));
    DataGrid &grade = *planilha->DTVProduto;
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(grade.model()->index(q.recNo() - 1, 1)).center());
    QVERIFY(planilha->B_Exclui->isEnabled());
    script.answer(ModalResult::Yes);
    QTest::mouseClick(planilha->B_Exclui, Qt::LeftButton);
    QCOMPARE(script.last().text, QStringLiteral("Deseja excluir registro?"));
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra_ven.liberacao_preco").toInt(), 0);
    QVERIFY(!q.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1005")));
}


// Enter in the code, weight and price cells' editors gives the cell what was
// typed, as Tab does, and the cell's validation runs: the product loads, the
// weight prices the row by its band. The editor hands its text over once the
// key has gone through it (the event loop runs, as it does between a user's
// keys), and the focus stays in the cell.
void TestLiberacaoPlanilha::enterNasCelulas()
{
    // Table "200" sells product 1005 at 37.00, 1 less up to 50 and 2 less up to 200.
    QCOMPARE(m_fx->admin("UPDATE kovra_ven.item_preco SET faixa1 = 50, vlr_desconto_faixa = -1, faixa2 = 200,"
                         " vlr_desconto_faixa2 = -2 WHERE sequencial_tabela_preco = 2 AND sequencial_produto = 1"),
             QString());
    TF_LiberacaoPrecoProduto *planilha = abreNaTabela(QStringLiteral("200"));
    QVERIFY(planilha);
    planilha->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(planilha));
    Query &q = *planilha->Q_Produtos;
    DataGrid &grade = *planilha->DTVProduto;
    auto editor = [&grade]() { return grade.indexWidget(grade.currentIndex()); };
    // The cell's editor opened with F2, the text typed and Enter pressed;
    // gives the column focused afterwards.
    auto digita = [&](const char *campo, const QString &texto) {
        grade.setCurrentColumn(colunaDe(grade, campo));
        QTest::keyClick(&grade, Qt::Key_F2);
        QWidget *celula = editor();
        if (!celula)
            return QStringLiteral("no editor");
        QTest::keyClick(celula, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(celula, texto);
        QTest::keyClick(celula, Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return !editor(); }, 1000))
            return QStringLiteral("the editor stayed open");
        return grade.columnFieldName(grade.currentColumn());
    };

    planilha->B_Adiciona->click();
    grade.setFocus();
    QCOMPARE(digita("CODIGO_PRODUTO", QStringLiteral("1005")), QStringLiteral("CODIGO_PRODUTO"));
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Alcatra Bovina"));
    QCOMPARE(digita("PESO_MINIMO_LIBERACAO", QStringLiteral("30")), QStringLiteral("PESO_MINIMO_LIBERACAO"));
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).asDecimal(), d("30"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(), d("36"));
    QCOMPARE(digita("PRECO_LIBERADO", QStringLiteral("37,50")), QStringLiteral("PRECO_LIBERADO"));
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_LIBERADO")).asDecimal(), d("37.50"));
    QCOMPARE(q.state(), DatasetState::Insert);
    q.cancel();
}

void TestLiberacaoPlanilha::colunasDaGrade_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("peso"); // the weight column's caption

    QTest::newRow("a table by quantity counts the forecast") << "200" << "Qtde Prevista";
    QTest::newRow("a table by weight") << "100" << QString::fromUtf8("Peso Mínimo");
}

// The grid's columns as the sheet shows them: the weight column captioned
// for the table's kind, the two flags as check boxes a click ticks, the
// commission flag without a caption.
void TestLiberacaoPlanilha::colunasDaGrade()
{
    QFETCH(QString, tabela);
    QFETCH(QString, peso);
    TF_LiberacaoPrecoProduto *planilha = abreNaTabela(tabela);
    QVERIFY(planilha);
    Query &q = *planilha->Q_Produtos;
    DataGrid &grade = *planilha->DTVProduto;
    auto coluna = [&grade](const char *campo) { return colunaDe(grade, campo); };
    QCOMPARE(grade.columnCaption(coluna("PESO_MINIMO_LIBERACAO")), peso);
    QCOMPARE(grade.columnCaption(coluna("ALTERA_COMISSAO")), QString());
    planilha->B_Adiciona->click();
    planilha->DTVProdutoCODIGO_PRODUTOPropertiesValidate(QStringLiteral("1005"));
    QStringList marcadas;
    for (const char *campo : {"VENDA_LIBERADA", "ALTERA_COMISSAO"}) {
        QCOMPARE(grade.column(coluna(campo))->editor(), DataGridColumn::Editor::CheckBox);
        const QRect celula = grade.visualRect(grade.model()->index(grade.currentRow(), coluna(campo)));
        QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, celula.center());
        marcadas << q.fieldByName(QLatin1String(campo)).asString();
    }
    QCOMPARE(marcadas, QStringList({"1", "1"}));
    q.cancel();
}

QTEST_MAIN(TestLiberacaoPlanilha)
#include "tst_liberacaoplanilha.moc"
