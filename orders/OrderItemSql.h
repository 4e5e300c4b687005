#pragma once

// The item dataset's statements as the item save chain uses them, and the
// price row of a product for one sale (Q_PPL_TABELA_PRECO), which the save
// chain, the grid's minimum-price column and the calculate button open.

#include "platform/core/Decimal.h"
#include "platform/db/StatementBatch.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <vector>

class Query;
class UpdateSql;

namespace OrderItemSql {

// Sets the item query's text and the update object's statements (the order
// detail's own, OrderDetailStatements) and turns cached updates on, as the
// form's design does.
void prepare(Query &items, UpdateSql &update);

// The price row of a product for one sale, 15 parameters.
QStringList priceRowQuery();

} // namespace OrderItemSql

// The arguments of the price row, in the order AbrePrecoTabelaItem takes them.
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

// The arguments of one price row, by which the rows read in one pass are
// kept. Two keys are equal when their dates read the same as ISO text with
// milliseconds (the same day and moment of it, both local, both UTC or both
// at the same offset in minutes, or both invalid) and every figure has the
// same digits at the same scale, that is when the figures' texts are.
struct PriceRowKey
{
    qint64 day = 0;      // Julian day
    int moment = 0;      // milliseconds into the day
    int zone = 0;        // 0 invalid, 1 local, 2 UTC, 3 an offset from UTC
    int offset = 0;      // minutes east of UTC (zone 3)
    std::array<Decimal, 14> figures;

    friend bool operator==(const PriceRowKey &a, const PriceRowKey &b);
};
size_t qHash(const PriceRowKey &key, size_t seed = 0);
PriceRowKey priceRowKey(const OrderItemPriceArgs &args);

// Closes the price-row query, binds the arguments and opens it (the query
// gets its statement the first time).
void AbrePrecoTabelaItem(Query &ppl, const OrderItemPriceArgs &args);

// Reads the price rows of several sales, the rows of args[i] going to onRows
// with i, in order: the statements AbrePrecoTabelaItem would run for each,
// sent together where the database layer can (Database::runEach). Leaves the
// query closed, with its statement and the last arguments bound, for the
// next AbrePrecoTabelaItem or the item dialog's own opening (untouched when
// args is empty).
void readPriceRows(Query &ppl, const std::vector<const OrderItemPriceArgs *> &args, const BatchReader &onRows);
