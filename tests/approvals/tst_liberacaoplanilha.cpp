// The release sheet by product: a posted row updates the release whose range
// holds the sheet's range or adds one; the user's bands aggregated per type;
// the company box decides where the sheet writes ("<Todas>" is refused);
// default products show with the table price; the default-products dialog.

#include "ApprovalsFixture.h"

#include "approvals/U_LiberacaoPrecoProduto.h"
#include "approvals/U_LiberacaoPrecoProdutoPadrao.h"

#include "framework/NumEdit.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

Decimal d(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QDate dia(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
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
    void alcadaAgregada_data();
    void alcadaAgregada();
    void gravaNaEmpresaDaCaixa();
    void todasNaoGrava();
    void redeGravaSemPesoMinimo();
    void produtosPadrao();

private:
    // Shows the sheet for client 1001 (agent 501, table "100") and the range.
    TF_LiberacaoPrecoProduto *abre(const QDate &inicio, const QDate &fim, qint64 empresa = 1);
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
    planilha->NumEdit2->setValue(1001);
    planilha->NumEdit2Exit(planilha->NumEdit2);
    planilha->b_executeClick(planilha->b_execute);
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
    planilha->CheckBox1->setChecked(true);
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

QTEST_MAIN(TestLiberacaoPlanilha)
#include "tst_liberacaoplanilha.moc"
