#pragma once

#include <QStringList>

// The SQL with which the order screens derive an order's figures and status
// from its header, items and invoices: the pieces the order list's header
// query is built from, and the order detail's status query. The texts are
// the system's Oracle SQL; each select item stands on one line.
namespace OrderStatusSql {

// Select items computed per order from the header row aliased PEDIDO, for
// each branch of the order list's query: VALOR_TOTAL, PESO, QUANTIA_ITENS,
// COUNT_EXPEDIDO, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, MODO_EMBARQUE,
// NOTA_SAIDA, RESTANTE_MIX_PRODUTO, PEDIDO_MINIMO, ESPCOB_CLIENTE,
// CORTE_AUTOMATICO_PEDIDO, V_PEDIDO_PLATAFORMA, PEDIDO_MIX, TOTAL_DESCONTOS.
QStringList orderListDerivedColumns();

// Select items of the level around the branches, over the header columns and
// the derived ones above (unqualified): SITUACAO_PED,
// DESCRICAO_SITUACAO_SINTEGRA, DESCR_SITUACAO_SEFAZ_REMESSA,
// DESCRICAO_CARTAO_SITUACAO, SITUACAO_PEDIDO, CONDICAO_PEDIDO,
// DESCRICAO_SITUACAO_PRODUCAO.
QStringList orderListStatusColumns();

// The order detail's status query (Q_BuscaSituacao) of the order
// :SEQUENCIAL_PEDIDO: its inner figures and SITUACAO_PED, SITUACAO_PEDIDO and
// CONDICAO_PEDIDO. It words an approved order whose items are all expedited
// with a quantity or weight recorded "Em Expedição", where the order list
// says "Expedido"; it has no rule for the client's charge species, and only
// a cancelled order escapes "Incompleto".
QStringList orderDetailStatusQuery();

// The count an item stands for in a mix order: CALCULA_FATOR of the price
// table `table` for the item `it`'s product and its units: the expedited
// units (the quantity when none), a unit item's quantity, a weight item's
// quantity over its unit weight (its average stock weight, else the
// product's net weight; the net weight when that is 0, 1 when that is
// missing or 0 too). `pr` is the item's product. The detail's items sum it
// (TOTAL_QUANTIDADE_ITEM) and the order list's header derives the remainder
// from the same sum, so the two never disagree.
QString mixItemCount(const QString &it, const QString &pr, const QString &table);

} // namespace OrderStatusSql
