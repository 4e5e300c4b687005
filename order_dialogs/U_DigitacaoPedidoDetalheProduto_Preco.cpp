// The item's arithmetic: which unit price it gets from the price row, its
// average weight and units, and its total, with the edits that recompute them.

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "ItemDialogSql.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderItemSql.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <optional>

namespace {

// A tie goes to the even digit: at 2 places 2.345 becomes 2.34 and 2.355 becomes 2.36.
constexpr auto HalfEven = Decimal::Rounding::HalfEven;

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A price of the row, rounded to 4 places; null and missing read as 0.
Decimal preco(const Query &row, const char *column)
{
    const Field *field = row.findField(QString::fromLatin1(column));
    if (!field || field->isNull())
        return Decimal();
    // A tie at the fifth place goes to the even digit, so 12.34565 is taken as 12.3456.
    return field->asDecimal().rounded(4, HalfEven);
}

// The caption of lbMedia as the price resolution reads it: a plain number with
// the decimal comma; a caption with thousands separators is no number.
std::optional<Decimal> numeroDaLegenda(const QString &caption)
{
    const QString text = caption.trimmed();
    // "1,250" reads as 1.25, while "1.234,567" and an empty caption give no value, which
    // RetornaPrecoUnitario treats as a factor of 1.
    if (text.isEmpty() || text.contains(QLatin1Char('.')))
        return std::nullopt;
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::fromString(plain);
}

// Insert counts as editing too: a new row accepts values just as one opened for change does.
bool emEdicao(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}

Decimal valorDecimal(const Field &field)
{
    return field.isNull() ? Decimal() : field.asDecimal();
}

} // namespace

// The first positive price wins in the order released, agreement, promotion, table. With table 10,
// promotion 8 and agreement 9 the result is 9, although the promotion is lower. The parameters
// stand in another order, promotion before agreement, and since all five share one type a swapped
// pair would compile unnoticed.
PrecoResolvido escolhePrecoUnitario(const Decimal &minimo, const Decimal &tabela, const Decimal &liberado,
                                    const Decimal &promocao, const Decimal &acordo)
{
    PrecoResolvido r;
    // A positive minimum replaces the table price outright, whether higher or lower, and is then
    // also the "Valor Tabela" shown in the description.
    r.precoTabela = minimo > Decimal() ? minimo : tabela;
    const QString valorTabela = formatDecimal(QStringLiteral("###,###,##0.0000"), r.precoTabela);
    if (liberado > Decimal()) {
        r.preco = liberado;
        r.descricao = S("(*Preço Liberado*) - Valor Tabela: ") + valorTabela;
    } else if (acordo > Decimal()) {
        r.preco = acordo;
        r.descricao = S("(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: ") + valorTabela;
    } else if (promocao > Decimal()) {
        r.preco = promocao;
        r.descricao = S("(*Preço Promocional*) - Valor Tabela: ") + valorTabela;
    } else {
        // The plain table price carries no description, which leaves the label empty; with no
        // positive price at all this is what is returned, normally 0.
        r.preco = r.precoTabela;
    }
    return r;
}

// Reopens the order detail's price row for this item and returns the price chosen from it. It does
// not write VALOR_UNITARIO, which is left to the caller, but it does change v_preco_tabela and the
// description label, and it may run CalculaPesoMedio.
Decimal TF_DigitacaoPedidoDetalheProduto::RetornaPrecoUnitario()
{
    lb_descricao_preco->clear();
    Query &linha = item();
    Query &header = cabecalho();

    Decimal fator(1);
    // The average weight is taken from the label's text, so the format CalculaPesoMedio gives that
    // caption matters here. A caption of 0 or less triggers one recalculation; if it is still not
    // positive, or is no number, the factor stays 1.
    std::optional<Decimal> lido = numeroDaLegenda(lbMedia->text());
    if (lido && *lido <= Decimal()) {
        CalculaPesoMedio();
        lido = numeroDaLegenda(lbMedia->text());
    }
    if (lido && *lido > Decimal())
        fator = *lido;

    Query &row = detalhe().priceRow();
    // The row is shared with the order detail, so it is closed before its parameters change, and
    // every parameter is set again rather than trusted to hold the right value.
    row.close();
    // The order detail gives its price row the statement when it first opens
    // it; the dialog may be the first to ask.
    if (row.sql().lines().isEmpty())
        row.sql().setLines(OrderItemSql::priceRowQuery());
    auto set = [&row](const char *name, const QVariant &value) { row.paramByName(QString::fromLatin1(name)).setValue(value); };
    auto fromHeader = [&header](const char *column) { return header.fieldByName(QString::fromLatin1(column)).value(); };
    row.paramByName(QStringLiteral("SEQ_TABELA_PRECO")).setAsDecimal(vSequencialTabelaPreco);
    set("SEQ_PRODUTO", sequencial_produto);
    // The company selected in the list goes before the one on the order header, provided that
    // query is open and has a row.
    Query &empresa = lista().company();
    set("CODIGO_EMPRESA", empresa.isActive() && !empresa.isEmpty() ? empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()
                                                                    : fromHeader("CODIGO_EMPRESA"));
    set("CODIGO_CLIENTE", fromHeader("CODIGO_CLIENTE"));
    set("SEQ_CONDICAO_PAGAMENTO", fromHeader("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    set("DATA", fromHeader("DATA_EMISSAO"));
    set("SEQUENCIAL_LINHA", m_sequencialLinha);
    set("SEQUENCIAL_REGIAO_VENDA", fromHeader("SEQUENCIAL_REGIAO_VENDA"));
    set("CODIGO_REPRESENTANTE", fromHeader("CODIGO_REPRESENTANTE"));
    set("SEQ_ESPECIE_COBRANCA", fromHeader("ID_ESPECIE_COBRANCA"));
    set("ID_SECAO_COMERCIAL", fromHeader("ID_SECAO_COMERCIAL"));
    set("SEQUENCIAL_ITEM_PEDIDO", linha.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
    set("ID_CAMPANHA_FIFO", linha.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).value());
    // One of two measures goes to the statement and the other is sent as 0, so that a value from
    // an earlier call cannot linger. For a negotiated product mix it is the larger of the items'
    // total and the planned quantity: 80 against 100 sends 100.
    if (lista().vExibirQtdeNegociadaMixProduto()) {
        const Decimal totalItens = valorDecimal(linha.fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")));
        const Decimal prevista = valorDecimal(header.fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")));
        row.paramByName(QStringLiteral("PESO")).setAsDecimal(Decimal());
        row.paramByName(QStringLiteral("QUANTIDADE_PREVISTA")).setAsDecimal(totalItens > prevista ? totalItens : prevista);
    } else {
        // Otherwise the item's weight is sent. A quantity of 10 that is not of type "P", with the
        // caption "2,500", gives 25; type "P" is already a weight and is not multiplied.
        Decimal peso = valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
        if (linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() != QLatin1String("P"))
            peso = peso * fator;
        row.paramByName(QStringLiteral("QUANTIDADE_PREVISTA")).setAsDecimal(Decimal());
        row.paramByName(QStringLiteral("PESO")).setAsDecimal(peso);
    }
    row.open();

    const PrecoResolvido r = escolhePrecoUnitario(preco(row, "PRECO_MINIMO"), preco(row, "PRECO_TABELA"),
                                                  preco(row, "PRECO_LIBERADO"), preco(row, "PRECO_PROMOCAO"),
                                                  preco(row, "PRECO_ACORDO"));
    // Kept apart from the returned price, so the table price stays known when a released,
    // agreement or promotional price is used.
    v_preco_tabela = r.precoTabela;
    lb_descricao_preco->setText(r.descricao);
    return r.preco;
}

// Works out xPeso, MediaPeso, MediaQuantidade and the caption of lbMedia, from the shipped figures
// when the item has been shipped and otherwise from the product's weight. Valor_Total multiplies
// by xPeso and RetornaPrecoUnitario reads the caption, so both depend on what is left here.
void TF_DigitacaoPedidoDetalheProduto::CalculaPesoMedio()
{
    xPeso = Decimal();
    MediaPeso = Decimal();
    MediaQuantidade = 0;
    Query &linha = item();
    Query &header = cabecalho();
    const bool unidade = linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("U");
    const bool pesadoEmKg = linha.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString() == QLatin1String("KG");

    ItemDialogSql expedido({QStringLiteral("SELECT NVL(SUM(QUANTIDADE_PESO),0) W, NVL(SUM(QUANTIDADE_EXPEDIDO),0) V"),
                            QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")});
    Query &fig = expedido.bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"),
                               linha.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value())
                     .open();
    const Decimal W = fig.isEmpty() ? Decimal() : valorDecimal(fig.fieldByName(QStringLiteral("W")));
    const Decimal V = fig.isEmpty() ? Decimal() : valorDecimal(fig.fieldByName(QStringLiteral("V")));
    // Both start from the stored weight and keep it if no product weight turns up below and
    // reserved stock is not in use.
    xPeso = W;
    MediaPeso = W;

    // Real figures go before estimates, but both must be other than 0: the weight is divided by
    // the quantity below, and a zero would say nothing about the average.
    if (valorDecimal(linha.fieldByName(QStringLiteral("EXPEDIDO_ITEM"))) == Decimal(1) && !W.isZero() && !V.isZero()) {
        if (!unidade) {
            lbDescMedia->setText(S("Unidade Média :"));
            // The count is rounded to a whole number with ties to even, so 12.5 shows as 12.
            MediaQuantidade = int(*V.rounded(0, HalfEven).units64());
            lbMedia->setText(formatFloat(QStringLiteral(",0"), MediaQuantidade));
        } else {
            lbDescMedia->setText(S("Peso Médio :"));
            if (pesadoEmKg) {
                // 25.5 shipped in 10 units gives 2.55, kept to 10 places for the total while the
                // caption shows "2,550".
                xPeso = W.divided(V, 10, HalfEven);
                lbMedia->setText(formatDecimal(QStringLiteral(",0.000"), xPeso));
            } else {
                // A unit not sold by KG shows zero on purpose of the caption's other reader:
                // RetornaPrecoUnitario then finds no positive number and uses the factor 1.
                lbMedia->setText(QStringLiteral("0,000"));
            }
        }
        return;
    }

    const QString codigo = linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    const bool reservado = lista().parameters().isActive() && !lista().parameters().isEmpty()
                           && valorDecimal(lista().parameters().fieldByName(QStringLiteral("UTILIZA_ESTOQUE_RESERVADO")))
                                  == Decimal(1);
    // Returns the raw value so that a null weight can be told from a weight of 0; it serves both
    // the normal case and the fallback for reserved stock.
    auto pesoLiquido = [&codigo]() {
        return ItemDialogSql({QStringLiteral("SELECT PESO_LIQUIDO FROM KOVRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO")})
            .bind(QStringLiteral("CODIGO_PRODUTO"), codigo)
            .value();
    };
    QVariant P;
    if (!reservado) {
        P = pesoLiquido();
    } else {
        // With reserved stock the weight depends on company, warehouse and moment, and the date is
        // the server's, so the workstation's clock has no influence.
        P = ItemDialogSql({QStringLiteral("SELECT KOVRA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(P.SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA,"),
                           QStringLiteral("       :DATA, :CODIGO_ALMOXARIFADO) FROM KOVRA_VEN.PRODUTO P"),
                           QStringLiteral(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO")})
                .bind(QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value())
                .bind(QStringLiteral("DATA"), DataHoraServidor())
                .bind(QStringLiteral("CODIGO_ALMOXARIFADO"), Codigo_Almoxarifado)
                .bind(QStringLiteral("CODIGO_PRODUTO"), codigo)
                .value();
    }
    // A null leaves the values set earlier in place, while a 0 overwrites them.
    if (!P.isNull()) {
        xPeso = Decimal::fromVariant(P);
        MediaPeso = xPeso;
    }
    // When the stock weight is null or 0 the product's net weight steps in. MediaPeso then holds
    // the weight of the whole quantity: 2.5 for 4 gives 10, while xPeso stays 2.5.
    if (reservado && (P.isNull() || Decimal::fromVariant(P).isZero())) {
        const QVariant liquido = pesoLiquido();
        xPeso = liquido.isNull() ? Decimal() : Decimal::fromVariant(liquido);
        MediaPeso = xPeso * valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
    }

    if (!unidade) {
        lbDescMedia->setText(S("Unidade Média :"));
        const Decimal quantidade = valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
        // Guards the division: without a positive weight there is no count, and without a positive
        // quantity the minimum of 1 below must not apply.
        if (xPeso <= Decimal() || quantidade <= Decimal()) {
            MediaQuantidade = 0;
        } else {
            // ArredondaInteiro of the quotient taken as a 4-place currency value:
            // halves and more go up.
            const Decimal q = quantidade.divided(xPeso, 4, HalfEven);
            // 10 divided by 4 is 2.5, which leaves 0.5 and counts as 3, where ties to even would
            // give 2; 10 divided by 3 is 3.3333 and counts as 3.
            const Decimal inteiro = q.truncated(0);
            MediaQuantidade = int(*inteiro.units64()) + ((q - inteiro) >= *Decimal::fromString(u"0.5") ? 1 : 0);
            // A positive quantity is at least one unit: 0.5 at a weight of 2 gives 0.25, which
            // would otherwise show as 0.
            if (MediaQuantidade == 0)
                MediaQuantidade = 1;
        }
        lbMedia->setText(formatFloat(QStringLiteral(",0"), MediaQuantidade));
    } else {
        lbDescMedia->setText(S("Peso Médio :"));
        lbMedia->setText(pesadoEmKg ? formatDecimal(QStringLiteral(",0.000"), xPeso) : QStringLiteral("0,000"));
    }
}

// Total = price x quantity, x average weight for units priced by KG, less the discount percentage.
// With price 10, 4 units, weight 2.5 and discount 5, G is 100 and the total 95. CalculaPesoMedio
// has to run first, because xPeso may belong to an earlier product or quantity.
void TF_DigitacaoPedidoDetalheProduto::Valor_Total()
{
    CalculaPesoMedio();
    Query &linha = item();
    Decimal G = valorDecimal(linha.fieldByName(QStringLiteral("VALOR_UNITARIO")))
                * valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
    if (linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() != QLatin1String("P")
        && linha.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString() == QLatin1String("KG"))
        G = G * xPeso;
    const Decimal desconto = valorDecimal(linha.fieldByName(QStringLiteral("DESCONTO")));
    const Decimal descontado = desconto * G;
    // Dividing by 100 moves the point two places, so two more places than the product has keep the
    // discount exact and rounding is left to the last step.
    const Decimal T = G - descontado.divided(Decimal(100), descontado.scale() + 2);
    // The row is put into edit if it was not, so a caller that just wants the figure still leaves
    // the item open for change.
    if (!emEdicao(linha))
        linha.edit();
    // A total in foreign currency keeps all its places; otherwise it is rounded to 2, ties to
    // even.
    linha.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(moedaEstrangeira() ? T : T.rounded(2, HalfEven));
}

Decimal TF_DigitacaoPedidoDetalheProduto::Truncar(const Decimal &Valor, bool moedaEstrangeira)
{
    const Decimal I = Valor.truncated(0);
    const Decimal R = Valor - I;
    // The small addition lifts values just short of a half: 2.344999 gives C = 34.5 and so goes up
    // to 2.35.
    const Decimal C = R * Decimal(100) + *Decimal::fromString(u"0.0001");
    const Decimal D = C.truncated(0);
    const Decimal E = ((C - D) * Decimal(10)).truncated(0);
    if (E >= Decimal(5)) {
        if (moedaEstrangeira)
            return Valor;
        // The cent is added to the whole sum, so it carries over: 2.999 gives 2 + 0.99 + 0.01 =
        // 3.00.
        return I + D.divided(Decimal(100), 2) + *Decimal::fromString(u"0.01");
    }
    return I + D.divided(Decimal(100), 2);
}

// Cuts after 3 places without rounding: 1.2349 becomes 1234.9, then 1234, then 1.234.
Decimal TF_DigitacaoPedidoDetalheProduto::Trunca(const Decimal &vr)
{
    return (vr * Decimal(1000)).truncated(0).divided(Decimal(1000), 3);
}

// ---- Edits that recompute ---------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::QuantidadeEnter(QObject *)
{
    Query &linha = item();
    vUnidadeMedida = linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("U")
                         ? QStringLiteral("UN")
                         : QStringLiteral("KG");
    // Without a product a quantity has no meaning, so the focus goes to the product code, provided
    // that control can take it.
    if (linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString().isEmpty() && Codigo_Produto->isEnabled()
        && Codigo_Produto->isVisible())
        setActiveControl(Codigo_Produto);
    // QuantidadeExit compares against this value to tell whether the quantity was changed, so it
    // has to be taken on entering.
    Old_quantidade = valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
}

// Reprices and totals the item after its quantity has changed. Whether the price is looked up
// again depends on the order's settings, and the total is recomputed in each of those cases.
void TF_DigitacaoPedidoDetalheProduto::QuantidadeExit(QObject *)
{
    if (activeControl())
        VerificaExpedicao();
    Query &linha = item();
    New_quantidade = valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
    // Passing through the field without a change leaves the price and total alone, so a price
    // typed by hand survives.
    if (!emEdicao(linha) || Old_quantidade == New_quantidade)
        return;
    // False when AlteraPreco is set and the header's CONDICAO_DESCONTO_ACRESCER is not 1; the
    // price already in the item is then kept.
    auto semAlteraPreco = [this] {
        return !(AlteraPreco && valorDecimal(cabecalho().fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER"))) != Decimal(1));
    };
    Field &valor = linha.fieldByName(QStringLiteral("VALOR_UNITARIO"));
    // With quantities negotiated per item the price depends on the quantity, so it is looked up on
    // every change, without asking semAlteraPreco.
    if (lista().vQtdeNegociadaPorItem()) {
        valor.setAsDecimal(RetornaPrecoUnitario());
    } else {
        // A new item is priced here if vExigeInfQtdeAuxiliar is 1; an existing one just when it
        // has no price yet. A price of 0 is not null and counts as present.
        const bool resolve = inserindo() ? detalhe().vExigeInfQtdeAuxiliar() == 1 : valor.isNull();
        if (resolve && semAlteraPreco())
            valor.setAsDecimal(RetornaPrecoUnitario());
    }
    // An item in a campaign gets its price again whatever was decided above, semAlteraPreco
    // included.
    if (valorDecimal(linha.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))) != Decimal())
        valor.setAsDecimal(RetornaPrecoUnitario());
    // Comes last because the total multiplies the price that may just have been replaced.
    Valor_Total();
}

// Leaving this field can finish the item: after the total is updated, a complete item under change
// is saved, and for another one the next item is started. With the export tab showing the item
// stays open, so its notes can still be entered.
void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(QObject *)
{
    Valor_Total();
    // An order of origin "BO", or either of the two edits being shown, ends it here with the total
    // alone.
    if (lista().origem() == QLatin1String("BO") || !DBEdit5->isHidden() || !DBEdit1->isHidden())
        return;
    Query &linha = item();
    if (valorDecimal(linha.fieldByName(QStringLiteral("VALOR_UNITARIO"))) > Decimal()
        && valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE"))) > Decimal()
        && !PageControl1->isTabVisible(PageControl1->indexOf(TabSheetExport))) {
        // podeAvancarProximoItem demands an enabled product code, so a disabled one first takes
        // over the state of its button; otherwise the next item would not be started.
        if (!Codigo_Produto->isEnabled())
            Codigo_Produto->setEnabled(B_Produto->isEnabled());
        if (editando())
            B_GravaClick(B_Grava);
        else
            AvancaProximoItem();
    }
}

// Needs a product in the row, an enabled code field and insert mode, so an empty new row does not
// lead to yet another one.
bool TF_DigitacaoPedidoDetalheProduto::podeAvancarProximoItem() const
{
    return !item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString().isEmpty() && Codigo_Produto->isEnabled()
           && inserindo();
}

void TF_DigitacaoPedidoDetalheProduto::AvancaProximoItem()
{
    // Does nothing, and shows no message, when the conditions do not hold; otherwise the next item
    // starts through the same button the user would press.
    if (podeAvancarProximoItem())
        B_Novo->click();
}

// ---- The unit group ---------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick(QObject *)
{
    // A quantity typed for the other unit means something else in this one.
    Query &linha = item();
    // The field becomes null rather than 0, though the calculations here read both as 0.
    if (emEdicao(linha))
        linha.fieldByName(QStringLiteral("QUANTIDADE")).clear();
}

// Brings what depends on the unit type into line once the choice is made: the description, the
// average weight with its caption, and the product name.
void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit(QObject *)
{
    Query &linha = item();
    if (!emEdicao(linha))
        return;
    linha.fieldByName(QStringLiteral("QUANTIDADE")).setDisplayFormat(QStringLiteral("###,###,##0.000"));
    // Every type other than "U" is described as kilos.
    linha.fieldByName(QStringLiteral("DESC_UNIDADE"))
        .setAsString(linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("U")
                         ? QStringLiteral("UNIDADE")
                         : QStringLiteral("QUILOS"));
    // The caption switches between average weight and number of units with the type, and
    // RetornaPrecoUnitario may read it next.
    CalculaPesoMedio();
    linha.fieldByName(QStringLiteral("NOME"))
        .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_PRODUTO"),
                             QString(), linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString()));
}
