/*
 * Both functions have empty bodies, so calling them changes nothing.
 */
#include "ServiceUnits.h"

void registerServiceUnits() {}

void unregisterServiceUnits() {}
