#include "OrderItemSql.h"

#include "OrderDetailStatements.h"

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

void AbrePrecoTabelaItem(Query &ppl, const OrderItemPriceArgs &args)
{
    ppl.close();
    if (ppl.sql().lines().isEmpty())
        ppl.sql().setLines(OrderItemSql::priceRowQuery());
    auto number = [&ppl](const char *name, const Decimal &value) {
        ppl.paramByName(QLatin1String(name)).setAsDecimal(value);
    };
    number("SEQ_TABELA_PRECO", args.tabela);
    number("SEQ_PRODUTO", args.produto);
    number("CODIGO_EMPRESA", args.empresa);
    number("CODIGO_CLIENTE", args.cliente);
    number("SEQ_CONDICAO_PAGAMENTO", args.condicao);
    ppl.paramByName(QStringLiteral("DATA")).setAsDateTime(args.data);
    number("SEQUENCIAL_LINHA", args.linha);
    number("SEQUENCIAL_REGIAO_VENDA", args.regiao);
    number("CODIGO_REPRESENTANTE", args.representante);
    number("SEQ_ESPECIE_COBRANCA", args.especie);
    number("ID_SECAO_COMERCIAL", args.secao);
    number("PESO", args.peso);
    number("QUANTIDADE_PREVISTA", args.quantidadePrevista);
    number("SEQUENCIAL_ITEM_PEDIDO", args.itemPedido);
    number("ID_CAMPANHA_FIFO", args.campanhaFifo);
    ppl.open();
}

bool operator==(const PriceRowKey &a, const PriceRowKey &b)
{
    if (a.date != b.date)
        return false;
    for (size_t i = 0; i < a.figures.size(); ++i)
        if (a.figures[i].scale() != b.figures[i].scale() || a.figures[i] != b.figures[i])
            return false;
    return true;
}

size_t qHash(const PriceRowKey &key, size_t seed)
{
    seed = qHash(key.date, seed);
    // A figure beyond 64 bits shares the hash of zero; equality tells them apart.
    for (const Decimal &figure : key.figures)
        seed = qHashMulti(seed, figure.scale(), figure.units64().value_or(0));
    return seed;
}

PriceRowKey priceRowKey(const OrderItemPriceArgs &a, const QString &date)
{
    return PriceRowKey{date,
                       {a.tabela, a.produto, a.empresa, a.cliente, a.condicao, a.linha, a.regiao, a.representante,
                        a.especie, a.secao, a.peso, a.quantidadePrevista, a.itemPedido, a.campanhaFifo}};
}
