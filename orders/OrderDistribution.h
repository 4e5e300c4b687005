#pragma once

// The distribution of an order over a store network or into child orders:
// the statements of its rows, occupied columns and delivery dates, the row
// total a quantity cell is checked with, and the layout of the grid's quantity
// columns. The order detail's distribution tab and the store-selection and
// delivery-date dialogs share them.
//
// Every item of a distributed order has one row of KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE
// with 50 destination/quantity pairs; column n means the same destination in
// every row of the order.

#include "platform/core/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataGrid;
class Query;

namespace OrderDistribution {

constexpr int Colunas = 50;
// Width of one shown quantity column in the band "Distribuição".
constexpr int LarguraColuna = 80;
// Width of the fixed band of product columns.
constexpr int LarguraFixa = 531;

// Q_ItemDistribuicaoRede (parameter SEQUENCIAL_PEDIDO): every item of the
// order with its distribution row (null fields when it has none), the stores'
// trade names, the row and order totals and the item's quantity and weight.
QString sqlItemDistribuicaoRede();
// The update statement of its 50 quantities (UPD_ItemDistribuicaoRede).
QString sqlAtualizaQuantidades();
// Q_LocalizaColuna (parameter SEQUENCIAL_PEDIDO): one row (CODIGO_CLIENTE,
// COLUNA) per column used in some row of the order, the destination taken from
// the first such row.
QString sqlLocalizaColuna();
// The same restricted to one store (parameter CODIGO_CLIENTE too).
QString sqlLocalizaColunaCliente();
// Q_Entregas (parameter SEQUENCIAL_PEDIDO): the delivery dates numbered by
// date (ORDEM_ENTREGA, MAIOR_ENTREGA) with the order's client and its name.
QString sqlEntregas();

// The sum of the current row's 50 quantities (null as 0), with column coluna
// taken as novoValor (an empty or null value counts as 0).
Decimal totalDistribuido(const Query &distribuicao, const QVariant &novoValor, int coluna);

// The text the grid refuses an over-distributed quantity with.
QString textoExcedeQuantidade();

// Why the current row may not take novoValor in column coluna (empty: it
// may): a negative quantity, or a row total above the item's QUANTIDADE.
// Quantities compare as exact decimals.
QString recusaQuantidade(const Query &distribuicao, const QVariant &novoValor, int coluna);

// How the quantity columns show: the used columns in order, their captions,
// and the band's width (0: the band hidden).
struct Layout
{
    QList<int> colunas;
    QStringList titulos;
    int larguraBanda = 0;
};

// The layout from the first row of distribuicao (open): a network column shows
// the store code, a carriage return and the first 11 characters of its trade
// name; with entregas (child orders, open and in date order) the k-th used
// column shows the k-th delivery date as "DD/MM/YYYY".
Layout montaLayout(Query &distribuicao, Query *entregas);

// Shows the layout on the grid: the 50 columns QUANTIDADE_1..50 hidden but
// the used ones, captioned, and the band "Distribuição" with its width.
void aplicaLayout(DataGrid &grid, const Layout &layout);

} // namespace OrderDistribution
