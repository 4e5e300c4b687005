#pragma once

// The price rules an order item meets when it is posted: the FIFO campaign
// floor, the price floors (released or agreed price, base table, promotion,
// minimum price), the maximum price with its approval, and the unit price
// cut to 4 places. They decide on exact decimals from the item's price row
// (Q_PPL_TABELA_PRECO) and a few settings, and read nothing else, so every
// rule is a plain function of its inputs.

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Query;

// One row of KOVRA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO, the columns the
// item rules use.
struct OrderItemPriceRow
{
    Decimal vendaLiberada;
    Decimal precoFifo;
    Decimal precoTabela;
    Decimal precoLiberado;
    Decimal precoAcordo;
    Decimal precoMaximo;
    Decimal precoMinimo;
    Decimal precoMinimoTabela;
    Decimal tabelaPrecoBase;
    QString numeroTabelaBase;
    bool produtoNaTabelaBase = true;  // SEQUENCIAL_PRODUTO_BASE not null
    Decimal precoBase;
    Decimal precoPromocao;
    Decimal pesoMinimoNegociado;

    // The current row of an open price-row query; a missing column raises
    // the dataset's own error.
    static OrderItemPriceRow read(const Query &ppl);
};

// Where the item dialog puts the focus after a refusal.
enum class OrderItemFocus {
    Default,     // the dialog's own choice (product code while inserting, quantity while changing)
    UnitPrice,   // DBEdit3
    ProductCode, // Codigo_Produto
};

// The item and the settings the floors and the maximum are checked against.
struct OrderItemPricingInput
{
    Decimal valorUnitario;        // the posted unit price
    qint64 codigoProduto = 0;
    qint64 idCampanhaFifo = 0;
    bool itemAbaixoTabela = false;     // company parameter item_pedido_abaixo_tabela not 0
    bool condicaoDescontoAcrescer = false; // header CONDICAO_DESCONTO_ACRESCER = 1
    // ValidaTabelaPreco (CONFIG_KOVRA UTILIZA_TABELA_PRECO = 1); asked only
    // when the branch needs it.
    std::function<bool()> validaTabelaPreco;
    // Whether a price above the maximum only sends the order for approval
    // (the category needs approval and the invoicing method is "METODO_O");
    // asked by the maximum check each time it runs, as the form re-reads the
    // category there.
    std::function<bool()> aprovacaoPorPrecoMaximo;
};

// What the floors and the maximum decided.
struct OrderItemPricingResult
{
    bool refused = false;
    QString message;              // the warning of a refusal
    OrderItemFocus focus = OrderItemFocus::Default;
    bool clearQuantityAndPrice = false; // the FIFO refusal empties both
    QStringList approvalWarnings; // shown, the post goes on
    // Columns written on the item when set.
    std::optional<Decimal> valorUnitarioTabela;
    std::optional<Decimal> valorUnitarioMinimo;
    std::optional<Decimal> pesoMinimoNegociado;
    // The FIFO price found (0: none); the 4-place cut keeps a FIFO item's price
    // at it.
    Decimal precoFifo;
};

// The FIFO floor, then the floors and the maximum, in the order the item
// save runs them. Stops at the first refusal.
OrderItemPricingResult priceOrderItem(const OrderItemPricingInput &input, const OrderItemPriceRow &row);

// The maximum-price check alone (VerificaPrecoMaximo): vu, liberado and
// maximo already rounded to 4 places. Empty when the price passes; else the
// message, and refused tells whether the post stops or goes on for approval.
struct OrderItemMaximumCheck
{
    bool applies = false;
    bool refused = false;
    QString message;
};
OrderItemMaximumCheck checkMaximumPrice(const Decimal &vu, const Decimal &liberado, const Decimal &maximo,
                                        qint64 idCampanhaFifo, const std::function<bool()> &aprovacaoPorPrecoMaximo);

// The unit price as it is written: raised to the FIFO price when below it
// (FIFO items), else cut to 4 places.
Decimal normalizedUnitPrice(const Decimal &valorUnitario, const Decimal &precoFifo, qint64 idCampanhaFifo);
