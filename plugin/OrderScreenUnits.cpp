#include "OrderScreenUnits.h"

#include "orders/OrderRulesCheckout.h"
#include "services/Cielo.API.Checkout.h"

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
    // The card checkout the order detail calls when a card order is closed:
    // a checkout object of its own for each call.
    OrderCheckout::install(
        [](const QString &id, QString &json) { return TCieloCheckout().CriarLinkPagamento(id, json); },
        [](const QString &id, QString &json) { return TCieloCheckout().ExcluirLinkPagamento(id, json); });
}

void unregisterOrderScreens()
{
    OrderCheckout::uninstall();
}
