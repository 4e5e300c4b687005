#include "OrderScreenUnits.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
}

void unregisterOrderScreens()
{
    OrderDialogs::itemDialog().uninstall();
}
