/*
 * Runs the load steps of the service clients and order screens in a fixed order, and undoes them
 * in exactly the reverse order.
 */
#include "ServiceUnits.h"

#include "OrderScreenUnits.h"

#include "services/U_CEP.h"
#include "services/partner/PartnerServices.h"
#include "tms/TransportManagementClients.h"

void registerServiceUnits()
{
    loadPartnerServices();
    registerWS_CEP();
    registerTransportManagementClients();
    registerOrderScreens();
}

void unregisterServiceUnits()
{
    unregisterOrderScreens();
    unregisterTransportManagementClients();
    unregisterWS_CEP();
    unloadPartnerServices();
}
