#pragma once

// The order items' save chain: what runs when an item row of the order
// detail (Q_Item_Pedido) is inserted, posted and deleted. The before-post
// checks the item in a fixed order and prices it against its price-table row
// (refusing with a message and a silent abort), the after-post writes the
// row at once and brings the order's weight, credit and distribution row
// along, and the delete takes the item's value off the order and removes the
// item with its export and distribution rows.
//
// The chain works on datasets and the database only; what it needs of the
// order detail (its fields, the credit checks, the refreshes) comes through
// OrderItemHost, which the form implements and tests replace. The item
// dialog is read through CurrentOrderItemDialog when one is open.

#include "platform/core/Decimal.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class OrderItemDialogSeam;
class OrderListSeam;
class Query;

// The order detail's fields the chain reads, as they stand when it runs.
struct OrderItemSettings
{
    int limiteItensPedido = 0;      // CONFIG_KOVRA limite_itens_pedido; 0 or less: no limit
    int codigoPaisEmpresa = 0;      // CONFIG_KOVRA codigo_pais_empresa
    int totalItensNota = 0;         // CONFIG_KOVRA total_itens_nota
    int exigeInfPedidoCompraXML = 0; // the client requires the purchase-order data
    int exigeInfQtdeAuxiliar = 0;   // the auxiliary quantity is required
    int sequencialLinha = 0;        // product line of the product typed
    bool modificaItem = false;      // an existing item is being changed
};

class OrderItemHost
{
public:
    virtual ~OrderItemHost() = default;

    // The edited order's header (the list's MainTable) and its items.
    virtual Query &header() = 0;
    virtual Query &items() = 0;
    // The price row of a product (Q_PPL_TABELA_PRECO, OrderItemSql::priceRowQuery).
    virtual Query &priceRow() = 0;
    // The order list: origin, company, parameters, mix flag.
    virtual OrderListSeam &list() = 0;
    virtual OrderItemSettings settings() = 0;

    // old_sequencial_produto, read and written.
    virtual qint64 oldSequencialProduto() = 0;
    virtual void setOldSequencialProduto(qint64 produto) = 0;
    // Clears vExecutouAtualizacaoLimiteCredCliente: the next credit refresh
    // runs the credit-history procedure again.
    virtual void clearCreditHistoryDone() = 0;
    virtual void setNecessitaAprovacao(bool value) = 0;

    // ValidaTabelaPreco and QuantidadeItensPedido of the order rules.
    virtual bool ValidaTabelaPreco() = 0;
    virtual Decimal QuantidadeItensPedido(qint64 seqPedido) = 0;
    // The agent data (Q_PercentualAgente) reopened for the header's agent.
    virtual void reopenAgent() = 0;
    // The client's invoicing method (CONFIG_KOVRA CALCULO_FATURAMENTO), read
    // when a new row is inserted.
    virtual QString calculoFaturamento() = 0;
    // Q_Credito_Cliente closed: the credit check that follows reads the
    // client row and its position anew.
    virtual void closeCreditPosition() = 0;
    // The client's TIPO_LIMITE_PEDIDO as read for this check: the client row
    // the credit check has just read, or, when the check read nothing (a
    // card order), Q_Cliente reopened for the header's client entity and
    // company.
    virtual QString clientLimitKind() = 0;
    // The credit checks: true when the value passes the limit.
    virtual bool UltrapassouLimiteCredito(const Decimal &valorPendente, bool atualizaItem) = 0;
    virtual bool UltrapassouLimitePedido(const Decimal &valorPendente) = 0;
    virtual bool UltrapassouLimiteDia(const Decimal &valorPendente) = 0;

    // After a write: the order's gross weight (Q_Peso) reopened; the payment
    // controls; the client's credit position refreshed.
    virtual void refreshWeight() = 0;
    virtual void HabilitaCondicaoPagamento() = 0;
    // The return-invoice panel (pnlNotaDevolucao) shows: the order's items
    // start in the manual shipping mode.
    virtual bool returnNotePanelVisible() = 0;
    virtual void refreshCredit() = 0;
    // Saves the header inside the transaction that is running, without
    // committing it (the delete of an item commits everything at once).
    virtual void saveHeaderInTransaction() = 0;
};

class OrderItemPosting
{
public:
    explicit OrderItemPosting(OrderItemHost &host);

    // Before insert: refuses a new item for a client blocked at SEFAZ and for
    // a mix order without its predicted quantity.
    void beforeInsert();
    // After insert: the new row's key and defaults; the credit position is
    // reopened.
    void afterInsert();
    // The ordered checks and the pricing; a refusal shows its message and
    // aborts (Abort), or raises an Error where the check says so.
    void beforePost();
    // Writes the row, then the header total, weight, credit, the automatic
    // cut notice and the distribution row.
    void afterPost();
    // Takes the item's value off the header, saves it and removes the item's
    // export and distribution rows, inside the running transaction.
    void beforeDelete();
    // Deletes the item row and refreshes what follows the items.
    void afterDelete();

    // Runs the delete of the current item (the record-edit base's delete,
    // through the item dialog). When it fails, the header's total gets back
    // the value it had, as the rolled-back transaction left it in the database.
    void deleteGuarded(const std::function<void()> &deleteAction);

    // The change of the header total the last accepted post carries
    // (applied by afterPost); nothing before a post was accepted.
    std::optional<Decimal> pendingTotalChange() const { return m_pendingTotal; }

private:
    OrderItemHost &m_host;
    std::optional<Decimal> m_pendingTotal;
    Decimal m_oldQuantity;
};
