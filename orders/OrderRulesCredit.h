#pragma once

// The client's credit position on the order detail and the three limit
// checks that the item save, the header save, the re-invoicing and the cuts
// ask before an order grows: the credit limit (with the category's
// tolerance), the per-order limit (the client's, else its head office's) and
// the per-day limit. The position comes online from the client package, or
// from the replicated credit history that a procedure refreshes once per
// visit of the order.
//
// The per-order and per-day checks fail closed: an error reading the limit
// reaches the caller and the order is not accepted. The history procedure
// never commits the caller's transaction: inside a save it runs in a
// savepoint, and commits only the transaction it started itself.

#include "platform/core/Decimal.h"

#include <QStringList>

class Query;

class OrderCredit
{
public:
    // The datasets the position lives in: the order header (read), the
    // position (its statement is set here at every refresh), the client row
    // (Q_Cliente), the category flags (Q_Categoria), the day's other orders
    // (Q_Pedidos_Dia) and the items (their LIMITE_CREDITO_CLIENTE is written
    // when a check runs for an item). The client and category statements and
    // the day statement are set here when the dataset has none.
    OrderCredit(Query &header, Query &position, Query &client, Query &category, Query &dayOrders, Query *items);

    // 1 in the company's parameter: the position comes from the replicated history.
    bool replicated = false;
    // The history procedure already ran in this visit of the order.
    bool historyRefreshed = false;
    // Pause between the tries of the history procedure.
    int retryPauseMs = 1000;

    // Reopens the client row and the position for the header's client.
    // Without a client row the position stays closed.
    void refresh();
    // UltrapassouLimiteCredito: true when the category blocks by limit, the
    // client is blocked by its limit and the pending value passes what is
    // available. Card orders answer false.
    bool exceedsCredit(const Decimal &pending, bool updateItem);
    // UltrapassouLimitePedido: the order's value plus pending passes the limit.
    bool exceedsOrderLimit(const Decimal &pending);
    // UltrapassouLimiteDia: the day's other orders plus this one plus pending
    // pass the limit (card orders included).
    bool exceedsDayLimit(const Decimal &pending);

    // The per-order limit in force: the client's when positive, none when
    // negative, else the head office's when positive; 0 means none.
    Decimal orderLimit();

    static QStringList onlineStatement();
    static QStringList replicatedStatement();
    static QStringList dayStatement();
    static QStringList clientStatement();
    static QStringList categoryStatement();

private:
    bool cardOrder() const;
    void refreshHistory();

    Query &m_header;
    Query &m_position;
    Query &m_client;
    Query &m_category;
    Query &m_dayOrders;
    Query *m_items;
};
