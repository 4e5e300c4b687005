#include "ServiceUnits.h"

#include "services/U_CEP.h"
#include "services/partner/PartnerServices.h"
#include "tms/TransportManagementClients.h"

void registerServiceUnits()
{
    loadPartnerServices();
    registerWS_CEP();
    registerTransportManagementClients();
}

void unregisterServiceUnits()
{
    unregisterTransportManagementClients();
    unregisterWS_CEP();
    unloadPartnerServices();
}
