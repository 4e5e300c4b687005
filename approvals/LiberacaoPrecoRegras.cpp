/*
 * Works out reference prices and decides whether the connected user may grant a lowered price.
 * PrecoReferenciaTabela reads one price row and hands it to calculaPrecoReferencia, which needs no
 * database. For the authority checks the caller fetches the bands and passes them in with a
 * function that reads the employee's flag. Both checks measure a lowered price with
 * CalculaDesconto and end covered, allowed outside the bands, or refused with a message. No state
 * is kept between calls.
 */
#include "LiberacaoPrecoRegras.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

const Decimal cem(100);

// v / 100, exact.
Decimal porCento(const Decimal &v)
{
    return v * Decimal(1, 2);
}

QString numero(qint64 v)
{
    return QString::number(v);
}

// A SELECT given here must name its columns PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO and TIPO_FAIXA.
// The rows keep the query's order, which matters because the checks give the last band a role of
// its own.
QList<FaixaLiberacao> leFaixas(const QString &sql)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(sql);
    q.open();
    QList<FaixaLiberacao> faixas;
    for (; !q.eof(); q.next()) {
        FaixaLiberacao f;
        f.PERCENTUAL_MINIMO = q.fieldByName(QStringLiteral("PERCENTUAL_MINIMO")).asDecimal();
        f.PERCENTUAL_MAXIMO = q.fieldByName(QStringLiteral("PERCENTUAL_MAXIMO")).asDecimal();
        f.TIPO_FAIXA = q.fieldByName(QStringLiteral("TIPO_FAIXA")).asString();
        faixas << f;
    }
    return faixas;
}

// The bounds carry PERCENTUAL in their names for both kinds of band, but a "V" band is compared
// with the discount in currency. A drop from 50.00 to 46.00 is 4.00 or 8%: a "V" band of 0 to 5
// holds it, a percentage band of 0 to 5 does not. The result refers into d, so d must outlive it.
const Decimal &medida(const FaixaLiberacao &faixa, const DescontoLiberacao &d)
{
    return faixa.TIPO_FAIXA == QLatin1String("V") ? d.valor : d.percentual;
}

// Both bounds belong to the band. The measure is already rounded to 2 places, so a discount of
// 5.004% counts as 5.00 and fits a band ending at 5.
bool cobre(const FaixaLiberacao &faixa, const DescontoLiberacao &d)
{
    const Decimal &m = medida(faixa, d);
    return faixa.PERCENTUAL_MINIMO <= m && m <= faixa.PERCENTUAL_MAXIMO;
}

ResultadoAlcada semFaixa(const std::function<bool()> &permite)
{
    ResultadoAlcada r;
    r.verificado = true;
    if (permite()) {
        r.foraAlcada = true;
    } else {
        r.permitido = false;
        r.mensagem = QStringLiteral("Usuário não tem permissão para liberação de preço.");
    }
    return r;
}

ResultadoAlcada coberto()
{
    ResultadoAlcada r;
    r.verificado = true;
    r.coberto = true;
    return r;
}

// The employee's flag turns a refusal into a release marked foraAlcada, which the list form stores
// in LIBERADO_PRECO_FORA_ALCADA. The last band is passed in just for the wording of the message.
ResultadoAlcada ultimaNaoCobre(const FaixaLiberacao &ultima, const Decimal &precoLiberado, const DescontoLiberacao &d,
                               const std::function<bool()> &permite)
{
    ResultadoAlcada r;
    r.verificado = true;
    if (permite()) {
        r.foraAlcada = true;
    } else {
        r.permitido = false;
        r.mensagem = QStringLiteral("Usuário não tem permissão de liberação de preço de ")
                     + TextoValorRecusado(ultima, precoLiberado, d.percentual);
    }
    return r;
}

} // namespace

// Take PRECO 10.00 with a 5% DESCONTO allowed, FAIXA limits 10 and 50 and the rest unset,
// VLR_DESCONTO_FAIXA2 at -0.20 and quantity 30. The price becomes 9.50 - 0.20 = 9.30. An ACRESCIMO
// of 3 adds 0.279, rounded to 0.28 at PRECISAO 2, and a LIMITE_DESCONTO of 10 takes off 0.93, so
// the reference is 8.65.
PrecoReferencia calculaPrecoReferencia(const LinhaPrecoVariacao &linha, const Decimal &quantidade)
{
    const Decimal semDesconto = linha.PRECO;
    const Decimal comDesconto =
        linha.PERMITE_DESCONTO == 1 ? linha.PRECO * (Decimal(1) - porCento(linha.DESCONTO)) : linha.PRECO;
    Decimal preco;
    if (linha.VARIACAO_UNIDADE_VENDIDA == 1) {
        // The first band that holds the quantity; a band whose next limit is
        // unset holds every quantity beyond the bands before it.
        int faixa = 5;
        // With limits 10 and 50 and no third, quantity 80 stops at index 1 because the next limit
        // is unset, the same band as quantity 30. Index 5, the sixth value, is left for quantities
        // above a set fifth limit.
        for (int i = 0; i < 5; ++i) {
            const bool cabe = linha.FAIXA[i] && quantidade <= *linha.FAIXA[i];
            const bool proximaAberta = i < 4 && !linha.FAIXA[i + 1];
            if (cabe || proximaAberta) {
                faixa = i;
                break;
            }
        }
        preco = comDesconto + linha.VLR_DESCONTO_FAIXA[faixa];
    } else {
        preco = semDesconto;
    }
    Decimal referencia = preco;
    if (!linha.ACRESCIMO.isZero())
        referencia += porCento(preco * linha.ACRESCIMO).rounded(linha.PRECISAO);
    // Taken from preco, not from the price already increased, so the two percentages do not
    // compound.
    if (!linha.LIMITE_DESCONTO.isZero())
        referencia -= porCento(preco * linha.LIMITE_DESCONTO).rounded(linha.PRECISAO);
    return PrecoReferencia{referencia, linha.PRECO_CUSTO, linha.VENDA_LIBERADA};
}

std::optional<PrecoReferencia> PrecoReferenciaTabela(qint64 sequencialTabelaPreco, qint64 sequencialProduto,
                                                      qint64 sequencialCondicaoPagamento, const Decimal &quantidade)
{
    Query q(QStringLiteral("Data_Base"));
    // The condition is outer-joined: without a TABELA_PRECO_CONDICAO row its three figures read 0
    // and neither increase nor limit is applied. Testing the condition in the WHERE would lose
    // such products.
    q.sql().setText(QStringLiteral(
        "SELECT /*PRG#295*/ V.PRECO, NVL(V.DESCONTO, 0) DESCONTO, NVL(V.PERMITE_DESCONTO, 0) PERMITE_DESCONTO,\n"
        "       NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,\n"
        "       V.FAIXA1, V.FAIXA2, V.FAIXA3, V.FAIXA4, V.FAIXA5,\n"
        "       NVL(V.VLR_DESCONTO_FAIXA, 0) VLR_DESCONTO_FAIXA, NVL(V.VLR_DESCONTO_FAIXA2, 0) VLR_DESCONTO_FAIXA2,\n"
        "       NVL(V.VLR_DESCONTO_FAIXA3, 0) VLR_DESCONTO_FAIXA3, NVL(V.VLR_DESCONTO_FAIXA4, 0) VLR_DESCONTO_FAIXA4,\n"
        "       NVL(V.VLR_DESCONTO_FAIXA5, 0) VLR_DESCONTO_FAIXA5, NVL(V.VLR_DESCONTO_FAIXA6, 0) VLR_DESCONTO_FAIXA6,\n"
        "       NVL(V.PRECO_CUSTO, 0) PRECO_CUSTO, V.VENDA_LIBERADA,\n"
        "       NVL(TPC.ACRESCIMO, 0) ACRESCIMO, NVL(TPC.PRECISAO, 0) PRECISAO,\n"
        "       NVL(TPC.LIMITE_DESCONTO, 0) LIMITE_DESCONTO\n"
        "  FROM KOVRA_VEN.V_TABELA_PRECO_VARIACAO V\n"
        "  LEFT OUTER JOIN KOVRA_VEN.TABELA_PRECO_CONDICAO TPC\n"
        "    ON TPC.SEQUENCIAL_TABELA_PRECO = V.SEQUENCIAL_TABELA_PRECO\n"
        "   AND TPC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        " WHERE V.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
        "   AND V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
    q.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(sequencialCondicaoPagamento);
    q.paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setValue(sequencialTabelaPreco);
    q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(sequencialProduto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    auto dec = [&q](const char *name) { return q.fieldByName(QLatin1String(name)).asDecimal(); };
    LinhaPrecoVariacao linha;
    linha.precoNulo = q.fieldByName(QStringLiteral("PRECO")).isNull();
    linha.PRECO = dec("PRECO");
    linha.DESCONTO = dec("DESCONTO");
    linha.PERMITE_DESCONTO = q.fieldByName(QStringLiteral("PERMITE_DESCONTO")).asInteger();
    linha.VARIACAO_UNIDADE_VENDIDA = q.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger();
    // An unset limit must stay apart from 0, since it marks the open end of the bands.
    for (int i = 0; i < 5; ++i) {
        const Field &f = q.fieldByName(QStringLiteral("FAIXA%1").arg(i + 1));
        if (!f.isNull())
            linha.FAIXA[i] = f.asDecimal();
    }
    // The first column has no number; the others run from 2 to 6, one ahead of the array index.
    linha.VLR_DESCONTO_FAIXA[0] = dec("VLR_DESCONTO_FAIXA");
    for (int i = 1; i < 6; ++i)
        linha.VLR_DESCONTO_FAIXA[i] = q.fieldByName(QStringLiteral("VLR_DESCONTO_FAIXA%1").arg(i + 1)).asDecimal();
    linha.PRECO_CUSTO = dec("PRECO_CUSTO");
    linha.VENDA_LIBERADA = q.fieldByName(QStringLiteral("VENDA_LIBERADA")).asInteger();
    linha.ACRESCIMO = dec("ACRESCIMO");
    linha.PRECISAO = q.fieldByName(QStringLiteral("PRECISAO")).asInteger();
    linha.LIMITE_DESCONTO = dec("LIMITE_DESCONTO");
    return calculaPrecoReferencia(linha, quantidade);
}

// The client's situation supplies the candidate conditions, and the table's TIPO_PRECO then
// filters them; a type outside the three named here yields no rows. The text has no bind
// parameters or ORDER BY, so it can be wrapped as a subquery, as CondicaoAdmissivel does.
QString SqlCondicoesAdmissiveis(qint64 codigoCliente, qint64 sequencialTabelaPreco)
{
    return QStringLiteral(
               "SELECT CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO,\n"
               "       NVL(CS.PRINCIPAL, 0) PRINCIPAL\n"
               "  FROM KOVRA_FIN.CLIENTE C\n"
               "  JOIN KOVRA_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
               "  JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
               "  JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = %2\n"
               " WHERE C.CODIGO_CLIENTE = %1\n"
               "   AND ((T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM KOVRA_VEN.TABELA_PRECO_CONDICAO TPC\n"
               "                                          WHERE TPC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
               "                                            AND TPC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))\n"
               "     OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_PRECO IP\n"
               "                                          WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
               "                                            AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))\n"
               "     OR T.TIPO_PRECO = 'UN')")
        .arg(numero(codigoCliente), numero(sequencialTabelaPreco));
}

bool CondicaoAdmissivel(qint64 codigoCliente, qint64 sequencialTabelaPreco, qint64 sequencialCondicaoPagamento)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("SELECT COUNT(*) QTDE FROM (") + SqlCondicoesAdmissiveis(codigoCliente, sequencialTabelaPreco)
                    + QStringLiteral(") A WHERE A.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(sequencialCondicaoPagamento);
    q.open();
    return q.fieldByName(QStringLiteral("QTDE")).asInteger() > 0;
}

// USER is the database login; both sides are trimmed so that padding does not break the match. The
// id settles the order of bands with equal minimums, and so which band is last.
QList<FaixaLiberacao> FaixasUsuario()
{
    return leFaixas(QStringLiteral(
        "SELECT /*PRG#295*/ NVL(F.PERCENTUAL_MINIMO, 0) PERCENTUAL_MINIMO, NVL(F.PERCENTUAL_MAXIMO, 0) PERCENTUAL_MAXIMO,\n"
        "       F.TIPO_FAIXA\n"
        "  FROM KOVRA_VEN.FAIXA_LIBERACAO_PRECO F\n"
        "  JOIN KOVRA_VEN.FAIXA_LIBERACAO_PRECO_USER U ON U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO\n"
        " WHERE TRIM(U.USUARIO) = TRIM(USER)\n"
        " ORDER BY NVL(F.PERCENTUAL_MINIMO, 0), F.ID_FAIXA_LIBERACAO_PRECO"));
}

// Bands of one type merge into one: 0 to 5 and 10 to 15 become 0 to 15.
QList<FaixaLiberacao> FaixasUsuarioAgregadas()
{
    return leFaixas(QStringLiteral(
        "SELECT /*PRG #6575*/ MIN(NVL(F.PERCENTUAL_MINIMO, 0)) PERCENTUAL_MINIMO,\n"
        "       MAX(NVL(F.PERCENTUAL_MAXIMO, 0)) PERCENTUAL_MAXIMO, F.TIPO_FAIXA\n"
        "  FROM KOVRA_VEN.FAIXA_LIBERACAO_PRECO F\n"
        "  JOIN KOVRA_VEN.FAIXA_LIBERACAO_PRECO_USER U ON U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO\n"
        " WHERE TRIM(U.USUARIO) = TRIM(USER)\n"
        " GROUP BY F.TIPO_FAIXA\n"
        " ORDER BY 1"));
}

bool PermitePrecoForaFaixa()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("SELECT PERMITE_PREC_FORA_FX_LIBERACAO FROM KOVRA_RH.FUNCIONARIO\n"
                                   " WHERE USERNAME = TRIM(USER)"));
    q.open();
    return !q.isEmpty() && q.fieldByName(QStringLiteral("PERMITE_PREC_FORA_FX_LIBERACAO")).asInteger() != 0;
}

// precoAnterior must not be 0, as it is the divisor. Going from 200.00 to 199.75 gives a value of
// 0.25 and a percentage of 0.125, which half-even rounding turns into 0.12.
DescontoLiberacao CalculaDesconto(const Decimal &precoAnterior, const Decimal &precoLiberado)
{
    const Decimal diferenca = precoAnterior - precoLiberado;
    DescontoLiberacao d;
    d.valor = diferenca.rounded(2, Decimal::Rounding::HalfEven);
    // Divided with room to spare, then rounded once, as the percentage is
    // rounded once.
    d.percentual = (diferenca * cem).divided(precoAnterior, 20).rounded(2, Decimal::Rounding::HalfEven);
    return d;
}

// An equal or higher price is returned as unchecked before the division, which also takes care of
// a reference of 0 with a released price of 0 or more.
ResultadoAlcada VerificaAlcada(const Decimal &precoAnterior, const Decimal &precoLiberado,
                               const QList<FaixaLiberacao> &faixas, const std::function<bool()> &permite)
{
    if (precoAnterior <= precoLiberado)
        return {};
    const DescontoLiberacao d = CalculaDesconto(precoAnterior, precoLiberado);
    if (faixas.isEmpty())
        return semFaixa(permite);
    for (const FaixaLiberacao &faixa : faixas)
        if (cobre(faixa, d))
            return coberto();
    return ultimaNaoCobre(faixas.last(), precoLiberado, d, permite);
}

// Looks at the last band alone. With a "V" band of 0 to 5 followed by a percentage band of 1 to 6,
// the drop from 50.00 to 46.00 is covered in VerificaAlcada by the first band, but its 8% falls
// outside here.
ResultadoAlcada VerificaAlcadaPlanilha(const Decimal &precoAnterior, const Decimal &precoLiberado,
                                       const QList<FaixaLiberacao> &faixas, const std::function<bool()> &permite)
{
    if (precoAnterior <= precoLiberado)
        return {};
    const DescontoLiberacao d = CalculaDesconto(precoAnterior, precoLiberado);
    if (faixas.isEmpty())
        return semFaixa(permite);
    if (cobre(faixas.last(), d))
        return coberto();
    return ultimaNaoCobre(faixas.last(), precoLiberado, d, permite);
}

QString TextoValorRecusado(const FaixaLiberacao &faixa, const Decimal &precoLiberado, const Decimal &percentual)
{
    if (faixa.TIPO_FAIXA == QLatin1String("V"))
        return formatDecimal(QStringLiteral("R$ ##,###,##0.0000"), precoLiberado.rounded(4));
    return floatToText(percentual.toDouble()) + QLatin1Char('%');
}

// With acrescido 1, 12.3450 less 10% is 11.1105, which becomes 11.11 before it is formatted with
// four places. Otherwise the price keeps its own decimals up to the fourth.
QString ValorTabelaAcordo(int acrescido, const Decimal &desconto, const Decimal &preco)
{
    const Decimal valor =
        acrescido == 1 ? (preco - porCento(preco * desconto)).rounded(2, Decimal::Rounding::HalfEven) : preco;
    return formatDecimal(QStringLiteral("##,###,##0.0000"), valor.rounded(4));
}
