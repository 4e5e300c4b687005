// The price-release rules that need no database: the reference price of a
// price row, the discount of a release, the two authority checks (the
// dialog's, band by band, and the sheet's, the last aggregated band
// deciding) with their messages, and "Valor Tabela" of an agreement.

#include "approvals/LiberacaoPrecoRegras.h"

#include <QTest>

namespace {

// Dereferences the parse result without testing it, so it takes well-formed decimal literals with
// a point, such as "33.33".
Decimal d(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Bands written "P:0-3,V:2-9" (type, minimum, maximum), in the given order.
QList<FaixaLiberacao> faixas(const QString &texto)
{
    // An empty text yields an empty list, which the tables below use for a user with no band. As
    // '-' separates the two limits, a negative limit cannot be written in this notation.
    QList<FaixaLiberacao> lista;
    // Skipping empty parts matters for the empty text: it would otherwise produce one empty part,
    // and at(1) below would be out of range.
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList tipoLimites = parte.split(QLatin1Char(':'));
        const QStringList limites = tipoLimites.at(1).split(QLatin1Char('-'));
        // The text puts the type first, but the aggregate takes minimum, maximum, type. "P:3.01-6"
        // splits into "P" and "3.01-6", then into 3.01 and 6, and is stored as {3.01, 6, "P"}.
        lista << FaixaLiberacao{*Decimal::fromString(limites.at(0)), *Decimal::fromString(limites.at(1)), tipoLimites.at(0)};
    }
    return lista;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. A column's name and type must therefore match the QFETCH or QTEST that reads
// it.
class TestLiberacaoRegras : public QObject
{
    Q_OBJECT
private slots:
    void precoReferencia_data();
    void precoReferencia();
    void sextaFaixa();
    void desconto_data();
    void desconto();
    void alcadaDoDialogo_data();
    void alcadaDoDialogo();
    void alcadaDaPlanilha_data();
    void alcadaDaPlanilha();
    void permissaoLidaSoQuandoPrecisa();
    void valorTabelaAcordo_data();
    void valorTabelaAcordo();
};

// The columns hold what varies between cases; the price, the discount and the bands are fixed in
// the test itself. A zero increase or limit leaves the price as it is.
void TestLiberacaoRegras::precoReferencia_data()
{
    QTest::addColumn<int>("variacao");
    QTest::addColumn<int>("permiteDesconto");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("acrescimo");
    QTest::addColumn<int>("precisao");
    QTest::addColumn<QString>("limite");
    QTest::addColumn<QString>("esperado");
    // Row: price 20.00, discount 10 %, bands up to 10, 50, 100 (then unset)
    // adding 1, 2, 3 and, beyond, band 4's 4.
    QTest::newRow("fixed price ignores the discount and bands") << 0 << 1 << "500" << "0" << 0 << "0" << "20.00";
    // 20.00 less 10 % is 18.00, and the first band adds 1. A quantity of exactly 10 still belongs
    // to the band whose limit is 10.
    QTest::newRow("first band") << 1 << 1 << "10" << "0" << 0 << "0" << "19.00";
    // Just over the first limit, the second band adds 2 to the discounted 18.00.
    QTest::newRow("second band") << 1 << 1 << "10.001" << "0" << 0 << "0" << "20.00";
    // 18.00 + 3 = 21.00, with the quantity equal to the third limit.
    QTest::newRow("third band, upper bound inclusive") << 1 << 1 << "100" << "0" << 0 << "0" << "21.00";
    // The band after the last set limit is unset: the last set band holds
    // every larger quantity.
    QTest::newRow("beyond the last limit: the last set band") << 1 << 1 << "101" << "0" << 0 << "0" << "21.00";
    // With the discount switched off the band still applies: 20.00 + 1.
    QTest::newRow("no table discount without its switch") << 1 << 0 << "10" << "0" << 0 << "0" << "21.00";
    // 20.00 + round(20 * 3.333 %, 2) = 20 + 0.67 (0.6666 away from zero)
    QTest::newRow("condition increase rounded to its precision") << 0 << 0 << "0" << "3.333" << 2 << "0" << "20.67";
    // 20.00 - round(20 * 2.5 %, 0) = 20 - 1 (0.5 rounds away from zero)
    QTest::newRow("condition discount limit, halves away from zero") << 0 << 0 << "0" << "0" << 0 << "2.5" << "19";
    // Increase and limit are both taken from the original 20.00: 20 + 2.0 - 1.0 = 21.0. Taking 5 %
    // of the increased price instead would give 22 - 1.1 = 20.9.
    QTest::newRow("both") << 0 << 0 << "0" << "10" << 1 << "5" << "21.0";
}

void TestLiberacaoRegras::precoReferencia()
{
    QFETCH(int, variacao);
    QFETCH(int, permiteDesconto);
    QFETCH(QString, quantidade);
    QFETCH(QString, acrescimo);
    QFETCH(int, precisao);
    QFETCH(QString, limite);
    QFETCH(QString, esperado);
    LinhaPrecoVariacao linha;
    linha.PRECO = d("20.00");
    linha.DESCONTO = d("10");
    linha.PERMITE_DESCONTO = permiteDesconto;
    linha.VARIACAO_UNIDADE_VENDIDA = variacao;
    // Limits 4 and 5 stay unset, which is what the row with quantity 101 relies on.
    linha.FAIXA[0] = d("10");
    linha.FAIXA[1] = d("50");
    linha.FAIXA[2] = d("100");
    linha.VLR_DESCONTO_FAIXA[0] = d("1");
    linha.VLR_DESCONTO_FAIXA[1] = d("2");
    linha.VLR_DESCONTO_FAIXA[2] = d("3");
    linha.VLR_DESCONTO_FAIXA[3] = d("4");
    // Bands 4 and 6 carry amounts that must not be picked here. For quantity 101 they would give
    // 18 + 4 = 22 or 18 + 9 = 27 instead of the expected 21.
    linha.VLR_DESCONTO_FAIXA[5] = d("9");
    linha.ACRESCIMO = *Decimal::fromString(acrescimo);
    linha.PRECISAO = precisao;
    linha.LIMITE_DESCONTO = *Decimal::fromString(limite);
    const PrecoReferencia r = calculaPrecoReferencia(linha, *Decimal::fromString(quantidade));
    // The expected text is parsed first, so the comparison is between decimals and not between
    // their spellings.
    QCOMPARE(r.PRECO, *Decimal::fromString(esperado));
}

// With all five limits set, a quantity beyond the fifth takes band 6.
void TestLiberacaoRegras::sextaFaixa()
{
    LinhaPrecoVariacao linha;
    linha.PRECO = d("10");
    linha.VARIACAO_UNIDADE_VENDIDA = 1;
    // Limits become 10, 20, 30, 40, 50 and the band amounts 1 to 5, leaving no unset limit to stop
    // at.
    for (int i = 0; i < 5; ++i) {
        linha.FAIXA[i] = Decimal(10 * (i + 1));
        linha.VLR_DESCONTO_FAIXA[i] = Decimal(i + 1);
    }
    // A negative amount shows that a band can also lower the price.
    linha.VLR_DESCONTO_FAIXA[5] = d("-0.5");
    // Exactly 50 is still the fifth band: 10 + 5 = 15.
    QCOMPARE(calculaPrecoReferencia(linha, d("50")).PRECO, d("15"));
    // Past the last limit the sixth amount applies: 10 - 0.5 = 9.5.
    QCOMPARE(calculaPrecoReferencia(linha, d("50.5")).PRECO, d("9.5"));
}

void TestLiberacaoRegras::desconto_data()
{
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("liberado");
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("valor");
    QTest::newRow("5 %") << "10.00" << "9.50" << "5" << "0.50";
    // 1/3 of 100 %: 33.3333... to 33.33.
    QTest::newRow("a third") << "3" << "2" << "33.33" << "1";
    // 0.125 % exactly: halves go to the even neighbour.
    QTest::newRow("half to even, percentage") << "80" << "79.9" << "0.12" << "0.10";
    // The difference 0.005 lies halfway between 0.00 and 0.01 and goes to the even 0.00. The
    // percentage comes from the unrounded difference: 0.005 / 10.005 is about 0.04998 %, hence
    // 0.05 and not 0.
    QTest::newRow("half to even, value") << "10.005" << "10" << "0.05" << "0";
    // 98.87 has no exact binary form; decimal arithmetic has to give exactly 1.13 for both
    // results.
    QTest::newRow("no binary rounding: 1.13") << "100" << "98.87" << "1.13" << "1.13";
}

void TestLiberacaoRegras::desconto()
{
    QFETCH(QString, anterior);
    QFETCH(QString, liberado);
    // The previous price comes first and is the base of the percentage: 0.50 off 10.00 is 5 %.
    const DescontoLiberacao r = CalculaDesconto(*Decimal::fromString(anterior), *Decimal::fromString(liberado));
    QFETCH(QString, percentual);
    QFETCH(QString, valor);
    QCOMPARE(r.percentual, *Decimal::fromString(percentual));
    QCOMPARE(r.valor, *Decimal::fromString(valor));
}

// The three results are separate: whether the check ran, whether the release may go on, and
// whether it goes on outside the bands thanks to the user's flag. A refusal leaves foraAlcada
// false and carries a message.
void TestLiberacaoRegras::alcadaDoDialogo_data()
{
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("liberado");
    QTest::addColumn<QString>("bandas");
    QTest::addColumn<bool>("permite");
    QTest::addColumn<bool>("verificado");
    QTest::addColumn<bool>("permitido");
    QTest::addColumn<bool>("foraAlcada");
    QTest::addColumn<QString>("mensagem");
    // Two refusals exist: this one when the user has no band whatsoever, and the next, completed
    // with the refused amount, when bands exist but none covers the discount.
    const QString semPermissao = QStringLiteral("Usuário não tem permissão para liberação de preço.");
    const QString recusa = QStringLiteral("Usuário não tem permissão de liberação de preço de ");
    QTest::newRow("price not lowered: nothing checked") << "10.00" << "10.00" << "" << false << false << true << false << "";
    QTest::newRow("price raised: nothing checked") << "10.00" << "12.00" << "P:0-1" << false << false << true << false << "";
    QTest::newRow("no band, no flag") << "10.00" << "9.50" << "" << false << true << false << false << semPermissao;
    // The flag turns the refusal into a permitted release marked as out of authority, without a
    // message.
    QTest::newRow("no band, flag: out of authority") << "10.00" << "9.50" << "" << true << true << true << true << "";
    // The 5 % discount misses the first band and falls in the second, so one matching band is
    // enough.
    QTest::newRow("second band covers") << "10.00" << "9.50" << "P:0-3,P:3.01-6" << false << true << true << false << "";
    QTest::newRow("bounds inclusive") << "10.00" << "9.50" << "P:5-5" << false << true << true << false << "";
    QTest::newRow("only band too small, no flag") << "10.00" << "9.50" << "P:0-3" << false << true << false << false
                                                   << recusa + "5%";
    QTest::newRow("only band too small, flag") << "10.00" << "9.50" << "P:0-3" << true << true << true << true << "";
    // 0.70 off 10.00 is 7 %, above the first band and below the second. Here the bands are tested
    // separately; the sheet's check below gets them already merged.
    QTest::newRow("gap between bands refuses") << "10.00" << "9.30" << "P:0-5,P:10-15" << false << true << false << false
                                                << recusa + "7%";
    // 0.20 off 8.00 is 2.5 %, written with a decimal comma.
    QTest::newRow("decimal percentage in the message") << "8.00" << "7.80" << "P:0-1" << false << true << false << false
                                                        << recusa + "2,5%";
    // The released price, not the discount, under the value band.
    QTest::newRow("value band names the released price") << "10.00" << "9.00" << "V:0-0.50" << false << true << false
                                                          << false << recusa + "R$ 9,0000";
    // The discount of 1.00 equals the band's maximum, which is inclusive for value bands too.
    QTest::newRow("value band covers the value") << "10.00" << "9.00" << "V:0-1" << false << true << true << false << "";
}

void TestLiberacaoRegras::alcadaDoDialogo()
{
    QFETCH(QString, anterior);
    QFETCH(QString, liberado);
    QFETCH(QString, bandas);
    QFETCH(bool, permite);
    // The flag is handed over as a function and not as a value, so that the check can leave it
    // unread.
    const ResultadoAlcada r = VerificaAlcada(*Decimal::fromString(anterior), *Decimal::fromString(liberado), faixas(bandas),
                                             [permite] { return permite; });
    // QTEST compares with the named column of the current row, so the expected results need no
    // QFETCH.
    QTEST(r.verificado, "verificado");
    QTEST(r.permitido, "permitido");
    QTEST(r.foraAlcada, "foraAlcada");
    QTEST(r.mensagem, "mensagem");
}

// The bands given here stand for the aggregated result; the merging itself is not exercised.
void TestLiberacaoRegras::alcadaDaPlanilha_data()
{
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("liberado");
    QTest::addColumn<QString>("bandas"); // as aggregated, ordered by minimum
    QTest::addColumn<bool>("permitido");
    QTest::addColumn<QString>("mensagem");
    const QString recusa = QStringLiteral("Usuário não tem permissão de liberação de preço de ");
    // [0, 5] and [10, 15] aggregate into [0, 15]: 7 % is within.
    QTest::newRow("aggregated percent band covers a gap") << "10.00" << "9.30" << "P:0-15" << true << "";
    // Percent [0, 5] then value [2, 9]: the value band alone decides.
    QTest::newRow("3 % of value 1.00: the value band refuses") << "33.3333" << "32.3333" << "P:0-5,V:2-9" << false
                                                                << recusa + "R$ 32,3333";
    // 3.00 off 15.00 is 20 %, far above the percent band, yet 3.00 lies in [2, 9] and that last
    // band decides.
    QTest::newRow("20 % of value 3.00: the value band covers") << "15.00" << "12.00" << "P:0-5,V:2-9" << true << "";
    QTest::newRow("no band") << "10.00" << "9.00" << "" << false
                             << QStringLiteral("Usuário não tem permissão para liberação de preço.");
}

void TestLiberacaoRegras::alcadaDaPlanilha()
{
    QFETCH(QString, anterior);
    QFETCH(QString, liberado);
    QFETCH(QString, bandas);
    // The flag reads false throughout, so a permitted row owes its result to the bands.
    const ResultadoAlcada r = VerificaAlcadaPlanilha(*Decimal::fromString(anterior), *Decimal::fromString(liberado),
                                                     faixas(bandas), [] { return false; });
    QTEST(r.permitido, "permitido");
    QTEST(r.mensagem, "mensagem");
}

// Counts how often the permission function is called: it must be consulted when the bands fail to
// cover a lowered price, and not before.
void TestLiberacaoRegras::permissaoLidaSoQuandoPrecisa()
{
    int leituras = 0;
    // Counting through a reference keeps the total right even if the function object is copied on
    // its way.
    auto permite = [&leituras] {
        ++leituras;
        return true;
    };
    // 0.1 off 10 is 1 %, covered by the band; the next call raises the price. Neither needs the
    // flag.
    VerificaAlcada(d("10"), d("9.9"), faixas("P:0-5"), permite);
    VerificaAlcada(d("10"), d("11"), {}, permite);
    QCOMPARE(leituras, 0);
    // 5 off 10 is 50 %, outside the band, so the flag is read, and once is enough.
    VerificaAlcada(d("10"), d("5"), faixas("P:0-5"), permite);
    QCOMPARE(leituras, 1);
}

void TestLiberacaoRegras::valorTabelaAcordo_data()
{
    QTest::addColumn<int>("acrescido");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("texto");
    // 12.345 - 1.2345 = 11.1105, to 2 places 11.11.
    QTest::newRow("added discount") << 1 << "10" << "12.345" << "11,1100";
    // 12.50 - 0.125 = 12.375: half to even gives 12.38 (8 is even).
    QTest::newRow("half to even") << 1 << "1" << "12.50" << "12,3800";
    // Without the added discount nothing is rounded to 2 places: the four decimals survive, and
    // the text gains the thousands point.
    QTest::newRow("not added: the price itself") << 0 << "10" << "1234.5678" << "1.234,5678";
}

void TestLiberacaoRegras::valorTabelaAcordo()
{
    QFETCH(int, acrescido);
    QFETCH(QString, desconto);
    QFETCH(QString, preco);
    // The result is a text with four decimals even where the value was rounded to two, as in
    // "11,1100".
    QTEST(ValorTabelaAcordo(acrescido, *Decimal::fromString(desconto), *Decimal::fromString(preco)), "texto");
}

// The rules need no window, so the test runs without a GUI application. The moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLiberacaoRegras)
#include "tst_liberacaoregras.moc"
