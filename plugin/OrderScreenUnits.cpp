#include "OrderScreenUnits.h"

// One line per module that installs forms, in the order the modules load.
void registerOrderScreens()
{
}

void unregisterOrderScreens()
{
}
