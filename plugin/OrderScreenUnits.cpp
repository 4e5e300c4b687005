#include "OrderScreenUnits.h"

#include "loading_lists/LoadingListsInstall.h"

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
    LoadingLists::install();
}

void unregisterOrderScreens()
{
    LoadingLists::uninstall();
}
