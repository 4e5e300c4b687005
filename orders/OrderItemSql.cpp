#include "OrderItemSql.h"

#include "OrderDetailStatements.h"

#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QHash>

namespace OrderItemSql {

void prepare(Query &items, UpdateSql &update)
{
    items.sql().setLines(OrderDetailStatements::items());
    update.insertSql().setLines(OrderDetailStatements::itemInsert());
    update.modifySql().setLines(OrderDetailStatements::itemModify());
    update.deleteSql().setLines(OrderDetailStatements::itemDelete());
    items.setCachedUpdates(true);
    items.setUpdateObject(&update);
}

} // namespace OrderItemSql

namespace OrderItemSql {

QStringList priceRowQuery()
{
    return {QStringLiteral("SELECT PPL.*"),
            QStringLiteral("  FROM TABLE(KOVRA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO,"),
            QStringLiteral("       :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA,"),
            QStringLiteral("       :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL,"),
            QStringLiteral("       :PESO, :QUANTIDADE_PREVISTA, :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL")};
}

} // namespace OrderItemSql

namespace {

// Gives the price-row query its statement the first time and binds the
// arguments into its parameters; with the arguments bound just before
// (previous), only those that differ from them.
void bindPriceRow(Query &ppl, const OrderItemPriceArgs &args, const OrderItemPriceArgs *previous = nullptr)
{
    if (ppl.sql().lines().isEmpty())
        ppl.sql().setLines(OrderItemSql::priceRowQuery());
    // The parameters in the order the statement names them, which is the
    // order its parameters stand in: a grid's pass binds 15 per item.
    static const std::array<QString, 15> names{
        QStringLiteral("SEQ_TABELA_PRECO"),        QStringLiteral("SEQ_PRODUTO"),
        QStringLiteral("CODIGO_EMPRESA"),          QStringLiteral("CODIGO_CLIENTE"),
        QStringLiteral("SEQ_CONDICAO_PAGAMENTO"),  QStringLiteral("DATA"),
        QStringLiteral("SEQUENCIAL_LINHA"),        QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("CODIGO_REPRESENTANTE"),    QStringLiteral("SEQ_ESPECIE_COBRANCA"),
        QStringLiteral("ID_SECAO_COMERCIAL"),      QStringLiteral("PESO"),
        QStringLiteral("QUANTIDADE_PREVISTA"),     QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("ID_CAMPANHA_FIFO")};
    Params &params = ppl.params();
    const auto param = [&params](int i) -> Param & {
        if (i < params.count() && params.at(i).name() == names[i])
            return params.at(i);
        return params.paramByName(names[i]);
    };
    const auto figures = [](const OrderItemPriceArgs &a) {
        return std::array<const Decimal *, 15>{&a.tabela,   &a.produto, &a.empresa,       &a.cliente, &a.condicao,
                                               nullptr,     &a.linha,   &a.regiao,        &a.representante,
                                               &a.especie,  &a.secao,   &a.peso,          &a.quantidadePrevista,
                                               &a.itemPedido, &a.campanhaFifo};
    };
    const std::array<const Decimal *, 15> now = figures(args);
    std::array<const Decimal *, 15> before{};
    if (previous)
        before = figures(*previous);
    // A date that reads as the one before: the same moment and kind of zone
    // (and offset, for a zone that is neither local time nor UTC).
    const auto plainZone = [](Qt::TimeSpec zone) { return zone == Qt::LocalTime || zone == Qt::UTC; };
    const bool sameDate = previous && previous->data.timeSpec() == args.data.timeSpec()
        && previous->data.date() == args.data.date() && previous->data.time() == args.data.time()
        && (plainZone(args.data.timeSpec()) || previous->data.offsetFromUtc() == args.data.offsetFromUtc());
    for (int i = 0; i < int(names.size()); ++i) {
        if (now[i]) {
            // The same digits at the same scale bind the same text.
            if (!before[i] || before[i]->scale() != now[i]->scale() || *before[i] != *now[i])
                param(i).setAsDecimal(*now[i]);
        } else if (!sameDate) {
            param(i).setAsDateTime(args.data);
        }
    }
}

} // namespace

void AbrePrecoTabelaItem(Query &ppl, const OrderItemPriceArgs &args)
{
    ppl.close();
    bindPriceRow(ppl, args);
    ppl.open();
}

void readPriceRows(Query &ppl, const std::vector<const OrderItemPriceArgs *> &args, const BatchReader &onRows)
{
    if (args.empty())
        return;
    ppl.close();
    if (ppl.sql().lines().isEmpty())
        ppl.sql().setLines(OrderItemSql::priceRowQuery());
    // The price-row routine is declared STABLE: it writes nothing.
    // An execution bound right after the one before it changes only what
    // differs from that one's arguments.
    int bound = -1;
    ppl.database().runEach(
        ppl.sql().text(), ppl.params(), int(args.size()),
        [&](int i, Params &) {
            bindPriceRow(ppl, *args[size_t(i)], i > 0 && bound == i - 1 ? args[size_t(i) - 1] : nullptr);
            bound = i;
        },
        onRows, true);
}

bool operator==(const PriceRowKey &a, const PriceRowKey &b)
{
    if (a.day != b.day || a.moment != b.moment || a.zone != b.zone || a.offset != b.offset)
        return false;
    for (size_t i = 0; i < a.figures.size(); ++i)
        if (a.figures[i].scale() != b.figures[i].scale() || a.figures[i] != b.figures[i])
            return false;
    return true;
}

size_t qHash(const PriceRowKey &key, size_t seed)
{
    seed = qHashMulti(seed, key.day, key.moment, key.zone, key.offset);
    // A figure beyond 64 bits shares the hash of zero; equality tells them apart.
    for (const Decimal &figure : key.figures)
        seed = qHashMulti(seed, figure.scale(), figure.units64().value_or(0));
    return seed;
}

PriceRowKey priceRowKey(const OrderItemPriceArgs &a)
{
    // The parts the date's ISO text shows, without writing the text.
    qint64 day = 0;
    int moment = 0, zone = 0, offset = 0;
    if (a.data.isValid()) {
        day = a.data.date().toJulianDay();
        moment = a.data.time().msecsSinceStartOfDay();
        switch (a.data.timeSpec()) {
        case Qt::LocalTime: zone = 1; break;
        case Qt::UTC: zone = 2; break;
        default:
            zone = 3;
            offset = a.data.offsetFromUtc() / 60;
            break;
        }
    }
    return PriceRowKey{day, moment, zone, offset,
                       {a.tabela, a.produto, a.empresa, a.cliente, a.condicao, a.linha, a.regiao, a.representante,
                        a.especie, a.secao, a.peso, a.quantidadePrevista, a.itemPedido, a.campanhaFifo}};
}
