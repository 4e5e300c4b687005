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

} // namespace OrderStatusSql
