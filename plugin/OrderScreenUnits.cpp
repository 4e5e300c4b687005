#include "OrderScreenUnits.h"

#include "approvals/ApprovalsDialogs.h"
#include "loading_lists/LoadingListsInstall.h"
#include "order_dialogs/CheckoutCartao.h"
#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDetailSpare.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderListOpener.h"
#include "orders/OrderListSefaz.h"
#include "orders/OrderRulesCheckout.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhePedido.h"
#include "services/Cielo.API.Checkout.h"
#include "services/U_SEFAZ.h"

#include <memory>

namespace {

// The order-side dialogs reach the card checkout through these; each call
// runs on a checkout object of its own.
CheckoutCartao checkoutDoPedido()
{
    const auto operacao = [](QString (TCieloCheckout::*chamada)(const QString &, QString &)) {
        return [chamada](const QString &idPedido, QString &json) {
            TCieloCheckout checkout;
            return (checkout.*chamada)(idPedido, json);
        };
    };
    return CheckoutCartao{operacao(&TCieloCheckout::ConsultarPagamentoIDLink),
                          operacao(&TCieloCheckout::CancelarTransacao),
                          operacao(&TCieloCheckout::ExcluirLinkPagamento), &TCieloCheckout::getCamposJsonString};
}

} // namespace

// One block per module that installs forms, in the order the modules load;
// they are removed in the opposite order.
void registerOrderScreens()
{
    // The order list: the summary's road into an order (the detail built
    // ahead once the orders window shows), and the list's SEFAZ lookup form
    // (F_SEFAZ), created with the list and freed with it.
    setOrderDetailOpener(openOrderFromSummary, prepareOrderDetail);
    setOrderListSefazFactory([](QObject *owner) -> std::unique_ptr<OrderListSefazLookup> {
        return std::make_unique<SefazFormLookup<TF_SEFAZ>>(F_SEFAZ, owner);
    });
    // The card checkout the order detail calls when a card order is closed:
    // a checkout object of its own for each call.
    OrderCheckout::install(
        [](const QString &id, QString &json) { return TCieloCheckout().CriarLinkPagamento(id, json); },
        [](const QString &id, QString &json) { return TCieloCheckout().ExcluirLinkPagamento(id, json); });
    // The order-side dialogs: the item dialog, cuts, distribution,
    // cancellation (with the card void), move, print, stock balance.
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
    registerOrderSideDialogs();
    instalaCheckoutCartao(checkoutDoPedido());
    installApprovalsDialogs();
    LoadingLists::install();
}

void unregisterOrderScreens()
{
    LoadingLists::uninstall();
    uninstallApprovalsDialogs();
    instalaCheckoutCartao({});
    unregisterOrderSideDialogs();
    OrderDialogs::itemDialog().uninstall();
    OrderCheckout::uninstall();
    setOrderListSefazFactory({});
    setOrderDetailOpener({});
}
