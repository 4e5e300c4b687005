/*
 * Decides whether an item's unit price may be posted and which table figures go onto the item with
 * it. OrderItemPriceRow::read turns the open query row into plain decimals. priceOrderItem tests
 * the price against the FIFO floor, then follows one of three paths (below-table items, discount
 * condition, price table); the last two, unless they stop earlier, end with the maximum check. A
 * refusal fills in message and focus and returns at once, while an approval warning lets the
 * result stand. normalizedUnitPrice is a separate step that takes the FIFO price found here.
 */
#include "OrderItemPricing.h"

#include "OrderItemDecimals.h"

#include "platform/db/Query.h"

namespace {

Decimal R4(const Decimal &x)
{
    return ArredondaDecimais(4, x);
}

// Cuts where R4 rounds: 1.23456 gives 1.2345 here and 1.2346 there. Which of the two a rule uses
// decides prices that lie just under a floor.
Decimal T4(const Decimal &x)
{
    return TruncaDecimais(4, x);
}

QString floorMessage(const Decimal &floor)
{
    return QStringLiteral("Valor unitário não pode ser menor que %1 !").arg(decimalText(floor, 4));
}

// A floor: the price (already rounded the way the rule says) may not be below it.
bool belowFloor(OrderItemPricingResult &result, const Decimal &floor, const Decimal &price)
{
    // A price equal to the floor passes, and a floor of 0 stops no price of 0 or more.
    if (price >= floor)
        return false;
    result.refused = true;
    result.message = floorMessage(floor);
    result.focus = OrderItemFocus::UnitPrice;
    return true;
}

void applyMaximum(OrderItemPricingResult &result, const OrderItemPricingInput &input, const OrderItemPriceRow &row)
{
    // checkMaximumPrice expects figures already at 4 places, so the rounding is done here.
    const OrderItemMaximumCheck check = checkMaximumPrice(R4(input.valorUnitario), R4(row.precoLiberado),
                                                          R4(row.precoMaximo), input.idCampanhaFifo,
                                                          input.aprovacaoPorPrecoMaximo);
    if (!check.applies)
        return;
    if (check.refused) {
        result.refused = true;
        result.message = check.message;
        result.focus = OrderItemFocus::Default;
    } else {
        result.approvalWarnings << check.message;
    }
}

} // namespace

OrderItemPriceRow OrderItemPriceRow::read(const Query &ppl)
{
    auto number = [&ppl](const char *name) { return ppl.fieldByName(QLatin1String(name)).asDecimal(); };
    OrderItemPriceRow row;
    row.vendaLiberada = number("VENDA_LIBERADA");
    row.precoFifo = number("PRECO_FIFO");
    row.precoTabela = number("PRECO_TABELA");
    row.precoLiberado = number("PRECO_LIBERADO");
    row.precoAcordo = number("PRECO_ACORDO");
    row.precoMaximo = number("PRECO_MAXIMO");
    row.precoMinimo = number("PRECO_MINIMO");
    row.precoMinimoTabela = number("PRECO_MINIMO_TABELA");
    row.tabelaPrecoBase = number("TABELA_PRECO_BASE");
    row.numeroTabelaBase = ppl.fieldByName(QStringLiteral("NUMERO_TABELA_BASE")).asString();
    // The flag comes from the column being null, not from its value; priceOrderItem refuses the
    // item when it is false and a base table is set.
    row.produtoNaTabelaBase = !ppl.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_BASE")).isNull();
    row.precoBase = number("PRECO_BASE");
    row.precoPromocao = number("PRECO_PROMOCAO");
    row.pesoMinimoNegociado = number("PESO_MINIMO_NEGOCIADO");
    return row;
}

OrderItemMaximumCheck checkMaximumPrice(const Decimal &vu, const Decimal &liberado, const Decimal &maximo,
                                        qint64 idCampanhaFifo, const std::function<bool()> &aprovacaoPorPrecoMaximo)
{
    OrderItemMaximumCheck check;
    // The category is read whatever the outcome: the form keeps the last
    // answer in necessitaAprovacao.
    const bool aprovacao = aprovacaoPorPrecoMaximo ? aprovacaoPorPrecoMaximo() : false;
    // A zero price and an item of a FIFO campaign are never held to the maximum. A maximum of 0
    // does not mean "no limit": a positive price is above it and goes on to the released price.
    if (vu.isZero() || R4(maximo) >= vu || idCampanhaFifo != 0)
        return check;
    Decimal limite = maximo;
    // A released price above 0 takes over as the limit once the maximum is exceeded. With maximum
    // 10 and released 12, a price of 11 passes, while 12.5 is stopped and the message names
    // 12.0000.
    if (liberado > 0) {
        if (R4(liberado) >= vu)
            return check;
        limite = liberado;
    }
    check.applies = true;
    if (aprovacao) {
        check.message = QStringLiteral("O valor máximo permitido é de ") + currencyText(limite, 4)
                        + QStringLiteral(". O Pedido será enviado para Aprovação!");
    } else {
        check.refused = true;
        check.message = QStringLiteral("O valor máximo permitido é de ") + currencyText(limite, 4);
    }
    return check;
}

OrderItemPricingResult priceOrderItem(const OrderItemPricingInput &input, const OrderItemPriceRow &row)
{
    OrderItemPricingResult result;
    const Decimal &vu = input.valorUnitario;

    // The FIFO campaign floor, both sides rounded to 4 places.
    if (input.codigoProduto > 0 && input.idCampanhaFifo > 0)
        result.precoFifo = row.precoFifo;
    // Equality passes, and rounding can lift a price to the floor: with a FIFO price of 10,
    // 9.99996 rounds to 10.0000 and is accepted. normalizedUnitPrice later writes such a price as
    // 10.
    if (result.precoFifo > 0 && R4(vu) < R4(result.precoFifo)) {
        result.refused = true;
        result.message = QStringLiteral("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo "
                                        "(R$ %1 ) !")
                             .arg(decimalText(result.precoFifo, 4));
        result.clearQuantityAndPrice = true;
        result.focus = OrderItemFocus::Default;
        return result;
    }

    // Floors bind only items outside a FIFO campaign.
    const bool floors = input.idCampanhaFifo == 0;

    // This path skips the remaining floors and the maximum, so neither callback is asked.
    if (input.itemAbaixoTabela) {
        result.valorUnitarioTabela = row.precoMinimoTabela;
        return result;
    }

    if (input.condicaoDescontoAcrescer) {
        // A released price replaces the agreed price as the floor; the two are not combined. The
        // price is cut before it is compared, so 9.99996 counts as 9.9999 and fails a floor of 10.
        if (row.precoLiberado > 0) {
            result.pesoMinimoNegociado = row.pesoMinimoNegociado;
            if (floors && belowFloor(result, R4(row.precoLiberado), R4(T4(vu))))
                return result;
        } else if (floors && belowFloor(result, R4(row.precoAcordo), R4(T4(vu)))) {
            return result;
        }
        applyMaximum(result, input, row);
        return result;
    }

    // Without the callback, or when it answers false, the item passes with no table columns set
    // and no maximum check. The FIFO floor above has already been applied.
    if (!input.validaTabelaPreco || !input.validaTabelaPreco())
        return result;

    if (!row.tabelaPrecoBase.isZero()) {
        // This refusal does not depend on floors, so it also stops items of a FIFO campaign.
        if (!row.produtoNaTabelaBase) {
            result.refused = true;
            result.message = QStringLiteral("O Produto %1 não está informado na Tabela Base %2 .Verifique!")
                                 .arg(QString::number(input.codigoProduto), row.numeroTabelaBase);
            result.focus = OrderItemFocus::ProductCode;
            return result;
        }
        // The floors inside are tested only when the cut price is below the base price. At or
        // above it the item goes straight on to the columns and the maximum.
        if (R4(row.precoBase) > R4(T4(vu))) {
            if (row.precoLiberado <= 0) {
                // The promotion floor is tested first, with the price rounded rather than cut, so
                // 9.99996 passes a promotion of 10. The table price below is then tested with the
                // cut price, and the item has to clear both.
                if (floors && row.precoPromocao > 0 && belowFloor(result, R4(row.precoPromocao), R4(vu)))
                    return result;
                if (floors && belowFloor(result, R4(row.precoTabela), R4(T4(vu))))
                    return result;
            } else {
                // Set before the floor test, so a refusal by the released price carries the weight
                // too.
                result.pesoMinimoNegociado = row.pesoMinimoNegociado;
                // Here the released price is cut as well, unlike in the discount path, where it is
                // rounded: 9.99996 gives a floor of 9.9999 here and 10.0000 there.
                if (floors && belowFloor(result, R4(T4(row.precoLiberado)), R4(T4(vu))))
                    return result;
            }
        }
        result.pesoMinimoNegociado = row.pesoMinimoNegociado;
        result.valorUnitarioTabela = row.precoMinimoTabela;
        result.valorUnitarioMinimo = row.precoMinimo;
    } else {
        // With no base table the minimum price is the one floor, compared with the rounded price.
        if (floors && belowFloor(result, R4(row.precoMinimo), R4(vu)))
            return result;
        result.valorUnitarioTabela = row.precoMinimoTabela;
        result.pesoMinimoNegociado = row.pesoMinimoNegociado;
        result.valorUnitarioMinimo = row.precoMinimo;
    }
    // Runs after the columns are set, so a result refused by the maximum still holds them; look at
    // refused before using them.
    applyMaximum(result, input, row);
    return result;
}

Decimal normalizedUnitPrice(const Decimal &valorUnitario, const Decimal &precoFifo, qint64 idCampanhaFifo)
{
    // Catches a price that passed the FIFO floor only by rounding: 9.99996 against 10 becomes 10,
    // where the cut below would give 9.9999.
    if (valorUnitario < precoFifo && idCampanhaFifo > 0)
        return precoFifo;
    return TruncaDecimais(4, valorUnitario);
}
