#include "OrderScreenUnits.h"

#include "order_dialogs/CheckoutCartao.h"
#include "order_dialogs/OrderDialogUnits.h"
#include "services/Cielo.API.Checkout.h"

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

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
    registerOrderSideDialogs();
    instalaCheckoutCartao(checkoutDoPedido());
}

void unregisterOrderScreens()
{
    instalaCheckoutCartao({});
    unregisterOrderSideDialogs();
}
