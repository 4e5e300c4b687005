#include "OrderScreenUnits.h"

#include "order_dialogs/OrderDialogUnits.h"

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
    registerOrderSideDialogs();
}

void unregisterOrderScreens()
{
    unregisterOrderSideDialogs();
}
