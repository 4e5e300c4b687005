#pragma once

// The rules the price-release forms share: the reference price of a table,
// product and payment condition; whether a payment condition is admissible
// for a client and a table; and the authority check of a lowered price, in
// the release dialog's form (bands taken one by one) and in the release
// sheet's (bands aggregated per type, the last one deciding).
//
// Prices, percentages and band bounds are exact decimals throughout. The
// authority is checked here, in the forms: the database does not enforce it.

#include "platform/core/Decimal.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The reference price of a product in a table for a payment condition and,
// when the table's price depends on it, a quantity.
struct PrecoReferencia
{
    Decimal PRECO;
    Decimal PRECO_CUSTO;
    int VENDA_LIBERADA = 0;
};

// One price row as KOVRA_VEN.V_TABELA_PRECO_VARIACAO and the table's
// condition give it (nulls read as 0, except the band limits, which stay
// unset).
struct LinhaPrecoVariacao
{
    Decimal PRECO;
    bool precoNulo = false;
    Decimal DESCONTO;
    int PERMITE_DESCONTO = 0;
    int VARIACAO_UNIDADE_VENDIDA = 0;
    std::optional<Decimal> FAIXA[5];
    Decimal VLR_DESCONTO_FAIXA[6];
    Decimal PRECO_CUSTO;
    int VENDA_LIBERADA = 0;
    Decimal ACRESCIMO;
    int PRECISAO = 0;
    Decimal LIMITE_DESCONTO;
};

// The reference price of one row for the quantity: the table price (less the
// row's discount and plus the quantity band's value when the price depends
// on the quantity), plus the condition's increase and less its discount
// limit, each rounded to the condition's precision, halves away from zero.
PrecoReferencia calculaPrecoReferencia(const LinhaPrecoVariacao &linha, const Decimal &quantidade);

// Reads the row of the table and product (with the condition's figures) and
// computes its reference price; nothing when the table has no such product.
std::optional<PrecoReferencia> PrecoReferenciaTabela(qint64 sequencialTabelaPreco, qint64 sequencialProduto,
                                                      qint64 sequencialCondicaoPagamento, const Decimal &quantidade);

// The SELECT of the payment conditions admissible for a client code and a
// price table: the conditions of the client's situation that the table
// allows ('CA': listed for the table, 'CO': priced in it, 'UN': any). It
// lists SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO
// and PRINCIPAL; the client and the table are written in as whole numbers.
QString SqlCondicoesAdmissiveis(qint64 codigoCliente, qint64 sequencialTabelaPreco);

// True when the condition is admissible for the client and the table.
bool CondicaoAdmissivel(qint64 codigoCliente, qint64 sequencialTabelaPreco, qint64 sequencialCondicaoPagamento);

// One authority band of a user.
struct FaixaLiberacao
{
    Decimal PERCENTUAL_MINIMO;
    Decimal PERCENTUAL_MAXIMO;
    QString TIPO_FAIXA; // "V": a value in currency; anything else: a percentage
};

// The connected user's bands, ordered by their minimum (null bounds read 0).
QList<FaixaLiberacao> FaixasUsuario();
// The same aggregated per type: the lowest minimum and the highest maximum
// of each type, ordered by that minimum.
QList<FaixaLiberacao> FaixasUsuarioAgregadas();
// PERMITE_PREC_FORA_FX_LIBERACAO of the connected user's employee row (0
// without a row), read anew at every call.
bool PermitePrecoForaFaixa();

// The discount of a release with reference price A and released price L:
// the percentage and the value, each rounded to 2 places, halves to even.
struct DescontoLiberacao
{
    Decimal percentual;
    Decimal valor;
};
DescontoLiberacao CalculaDesconto(const Decimal &precoAnterior, const Decimal &precoLiberado);

// The outcome of an authority check.
struct ResultadoAlcada
{
    bool verificado = false;  // false: the price was not lowered, nothing checked
    bool permitido = true;    // false: the save must stop (the message says why)
    bool coberto = false;     // a band covered the discount
    bool foraAlcada = false;  // allowed only by the employee's flag
    QString mensagem;         // the warning to show; empty when none
};

// The release dialog's check: the first band (in the given order) whose
// bounds hold its measure (the value for type "V", else the percentage)
// covers; past the last band the employee's flag decides. The flag is read
// through permite only when needed.
ResultadoAlcada VerificaAlcada(const Decimal &precoAnterior, const Decimal &precoLiberado,
                               const QList<FaixaLiberacao> &faixas, const std::function<bool()> &permite);

// The release sheet's check: every band is tested, but only the last one
// decides.
ResultadoAlcada VerificaAlcadaPlanilha(const Decimal &precoAnterior, const Decimal &precoLiberado,
                                       const QList<FaixaLiberacao> &faixas, const std::function<bool()> &permite);

// The amount named by the refusal "Usuário não tem permissão de liberação de
// preço de ": the released price as "R$ ##,###,##0.0000" for a value band,
// else the percentage as plain text and "%".
QString TextoValorRecusado(const FaixaLiberacao &faixa, const Decimal &precoLiberado, const Decimal &percentual);

// "Valor Tabela" of the commercial agreement: the price less the fixed
// discount, rounded to 2 places (halves to even), when the discount is added
// (acrescido 1); the price itself otherwise; formatted "##,###,##0.0000".
QString ValorTabelaAcordo(int acrescido, const Decimal &desconto, const Decimal &preco);
