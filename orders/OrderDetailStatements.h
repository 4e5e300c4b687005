#pragma once

// The statements of the order detail's datasets, as the form holds them at
// design time (the system's Oracle SQL, one clause or select item a line).
// Each function returns the lines of one dataset's statement; the form puts
// them into its queries once, when it is built.
//
// Parameters are named with a leading colon and bound by type when the
// dataset opens; a text column (PEDIDO_CLIENTE, the team code) is always
// bound as text.

#include <QStringList>

namespace OrderDetailStatements {

// Q_Item_Pedido: the order's items (:V_INDICE_DOLAR, :SEQUENCIAL_PEDIDO)
// with their product, units, price table, the totals over the order that
// leave cancelled items out (VALOR_TOTAL_GERAL_PEDIDO, TOTAL_QUANTIDADE_ITEM,
// TOTAL_PRODUTO_ENCOMENDA) and NUM_LINHA (0 for the first item).
QStringList items();
// UpdQ_Item_Pedido: insert (36 columns), modify (35 columns, by the old key)
// and delete of KOVRA_VEN.ITEM_PEDIDO.
QStringList itemInsert();
QStringList itemModify();
QStringList itemDelete();
// Q_UpdateItemPedido: the modify statement in force when the company lets
// an item's commission be changed (26 columns, COMISSAO and
// QUANTIDADE_ORIGINAL among them).
QStringList itemModifyWithCommission();

// Q_Peso: the order's gross weight (:sequencial_pedido), cancelled items 0.
QStringList weight();
// Q_Cliente: the order's client by its entity code (:CODIGO_ENTIDADE); the
// stand-in's clients are the installation's, not a company's.
QStringList client();
// Q_Entidade: ID_ENTIDADE by :CODIGO_ENTIDADE.
QStringList entity();
// Q_Categoria: the flags of the category :SEQUENCIAL_CATEGORIA_PEDIDO.
QStringList category();
// Q_LocalEntrega: client address and delivery places (:CODIGO_CLIENTE,
// :SEQUENCIAL_LOCAL_ENTREGA (0 all), :LOCAL_ENTREGA (0 address only)).
QStringList deliveryPlaces();
// Q_ModalidadePadrao: freight modalities for :CODIGO_EMPRESA and
// :CODIGO_CLIENTE, the defaults first.
QStringList freightModalities();
// Q_VerificaTabelaPrecoCliente: the client's price tables (:codigo_cliente).
QStringList clientPriceTables();
// Q_TabelaPreco: a price table by :NUMERO_TABELA and :CODIGO_EMPRESA.
QStringList priceTable();
// Q_CALCULA_FATOR: the quantity factor of a table, product and quantity.
QStringList quantityFactor();
// Q_Valor: a value truncated at four places.
QStringList truncatedValue();
// Q_PercentualAgente: the agent's limit and commission type.
QStringList agentPercentage();
// Q_TipoComissao: the composition of the agent's commission type.
QStringList commissionType();
// Q_VerificaExpedicao: one row per lot of an item.
QStringList itemLots();
// Q_EspecieCobranca: kind and checkout link of a charge species.
QStringList chargeSpecies();
// Q_HistoricoReentrega: the order's redelivery history (:sequencial_pedido).
QStringList redeliveryHistory();
// Q_ItemComissao: the agent's account entries of the order (:sequencial_pedido).
QStringList commissionEntries();

} // namespace OrderDetailStatements
