#include "OrderScreenUnits.h"

#include "approvals/ApprovalsDialogs.h"

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
    installApprovalsDialogs();
}

void unregisterOrderScreens()
{
    uninstallApprovalsDialogs();
}
