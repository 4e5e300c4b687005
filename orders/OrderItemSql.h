#pragma once

// The statements of the order detail's item dataset (Q_Item_Pedido): the
// item query with its derived columns and the three statements of its update
// object (UpdQ_Item_Pedido). The form and the tests build the dataset from
// these, so both run the same texts.

#include <QStringList>

class Query;
class UpdateSql;

namespace OrderItemSql {

// The items of the order :SEQUENCIAL_PEDIDO with product, units and the
// totals over the order; :V_INDICE_DOLAR is the order's currency index.
QStringList itemQuery();
// Insert (36 columns), modify by the old key (35 columns) and delete.
QStringList itemInsert();
QStringList itemModify();
QStringList itemDelete();

// Sets the item query's text and the update object's statements, and turns
// cached updates on, as the form's design does.
void prepare(Query &items, UpdateSql &update);

} // namespace OrderItemSql

namespace OrderItemSql {

// The price row of a product for one sale (Q_PPL_TABELA_PRECO), 15 parameters.
QStringList priceRowQuery();

} // namespace OrderItemSql

// The arguments of the price row, in the order AbrePrecoTabelaItem takes them.
#include "platform/core/Decimal.h"

#include <QDateTime>

struct OrderItemPriceArgs
{
    Decimal tabela;
    Decimal produto;
    Decimal empresa;
    Decimal cliente;
    Decimal condicao;
    Decimal linha;
    Decimal regiao;
    Decimal representante;
    Decimal especie;
    Decimal secao;
    Decimal peso;
    Decimal quantidadePrevista;
    Decimal itemPedido;
    Decimal campanhaFifo;
    QDateTime data;
};

// Closes the price-row query, binds the arguments and opens it.
void AbrePrecoTabelaItem(Query &ppl, const OrderItemPriceArgs &args);
