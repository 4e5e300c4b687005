#pragma once

// The ordered checks and derivations of an order header before it is
// posted. The order list's header dataset calls it from its BeforePost; the
// rules read the header, the company and its parameters through the list.
// A refusal raises (Abort after the user was told, Error otherwise) and the
// caller's transaction is rolled back by the caller, undoing every statement
// an earlier step ran (the reserved invoice number, the SEFAZ rows, the
// store-network rows).

#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

class OrderListSeam;

// What the checks read of the open order detail and what they move on it
// after a refusal. TF_DigitacaoPedidoDetalhe answers it (OrderRulesDetail.h);
// tests answer it with a small fake.
class OrderHeaderDetail
{
public:
    virtual ~OrderHeaderDetail() = default;

    // Controls that take the focus after a refusal.
    enum class FocusTarget { Category, SalesTeam, Agent, SpeciesUnlocked, ExportPort, ReturnNote, DeliveryDate };
    virtual void focusAfterRefusal(FocusTarget target) = 0;

    // The reserved invoice-number panel shows (by category).
    virtual bool reservedNumberPanelVisible() const = 0;
    // The price table may still be chosen (B_TabelaPreco enabled).
    virtual bool priceTableChoosable() const = 0;
    // The charge species comes from the client's own list.
    virtual bool speciesFromClient() const = 0;
    // The credit and per-order checks of the header (0 pending, no item).
    virtual bool UltrapassouLimiteCredito() = 0;
    virtual bool UltrapassouLimitePedido() = 0;
    // Discount ceilings; zero is no ceiling.
    virtual Decimal promocionalAte() const = 0;
    virtual Decimal especialAte() const = 0;
    virtual Decimal financeiroAte() const = 0;
    // The delivery place chosen in the detail, null when none.
    virtual QVariant chosenDeliveryPlace() const = 0;
    virtual void setCategoriaOk(bool ok) = 0;
    // An existing item is being changed through the item dialog.
    virtual bool changingItem() const = 0;
    // The export tab shows, and the order has items.
    virtual bool exportTabVisible() const = 0;
    virtual bool hasItems() const = 0;
    // The category asks for the client's SEFAZ check.
    virtual bool ativaConsultaSEFAZ(qint64 categoria) = 0;
    // Shows the client's SEFAZ stamp ('H', 'B', 'N').
    virtual void showSefazStamp(const QString &stamp) = 0;
    // The return-note panel shows (the category asks for it).
    virtual bool returnNotePanelVisible() const = 0;
};

// What the checks ask of the order list beyond its seam: its state between
// posts and the routines of the list that other work owns.
class OrderHeaderListHooks
{
public:
    virtual ~OrderHeaderListHooks() = default;

    // The current edit only ticks the grid's selection column: no checks.
    virtual bool vSelecao() const { return false; }
    // The user already refused to go on with a duplicate order (reset by the
    // list after each post).
    virtual bool vValidouDuplicidadePedido() const = 0;
    virtual void setValidouDuplicidadePedido(bool refused) = 0;
    // The reservation of the order's invoice number (may refuse).
    virtual void geraRegistroNumeroReservado() = 0;
    // The SEFAZ check of the order's client: 'H', 'B' or 'N'.
    virtual QString ConsultaSefazCliente(qint64 codigoCliente, qint64 codigoEmpresa) = 0;
    // The SEFAZ check of the remittance client, stamping the header.
    virtual void ConsultaClienteNotaRemessaSituacaoSEFAZ() = 0;
};

// The list's caption, on the ICMS-group refusal box.
inline QString orderListCaption()
{
    return QStringLiteral("Digitação Pedido Venda");
}

// Runs the checks for the header row of list.header(), reading the detail
// through F_DigitacaoPedidoDetalhe; raises Error when no order detail is
// open. The order list passes itself twice: it answers both interfaces.
void orderHeaderBeforePost(OrderListSeam &list, OrderHeaderListHooks &hooks);

// The same with the detail given.
void orderHeaderBeforePost(OrderListSeam &list, OrderHeaderListHooks &hooks, OrderHeaderDetail &detail);
