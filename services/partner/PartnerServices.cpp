/*
 * Fans the library's load and unload out to the partner modules' registration routines and to the
 * field maps, with unloading running in the opposite order to loading.
 */
#include "PartnerServices.h"

#include "services/partner/FreightRegistration.h"
#include "services/partner/InterfacesRegistration.h"
#include "services/partner/RiskRegistration.h"
#include "services/partner/TrackingRegistration.h"

void registerPartnerServices()
{
    partner::risk::registerApisulLogProd();
    partner::tracking::registerSiviraFullWebService();
    partner::freight::registerWSTransacional();
    partner::interfaces::registerWSIntegracaoSafeTrace();
    partner::interfaces::registerInvoiceCareServices1();
    partner::interfaces::registerWS_MDE();
    partner::interfaces::registerU_RoterizacaoVisilogWS();
    partner::interfaces::registerU_AverbacaoSeguroATM();
    partner::risk::registerApisulLog();
}

void unregisterPartnerServices()
{
    // The exact reverse of the list in registerPartnerServices. A module added there needs its
    // counterpart here, or its guard counter is not counted back.
    partner::risk::unregisterApisulLog();
    partner::interfaces::unregisterU_AverbacaoSeguroATM();
    partner::interfaces::unregisterU_RoterizacaoVisilogWS();
    partner::interfaces::unregisterWS_MDE();
    partner::interfaces::unregisterInvoiceCareServices1();
    partner::interfaces::unregisterWSIntegracaoSafeTrace();
    partner::freight::unregisterWSTransacional();
    partner::tracking::unregisterSiviraFullWebService();
    partner::risk::unregisterApisulLogProd();
}

void loadPartnerServices()
{
    registerPartnerServices();
    buildFieldMaps();
}

void unloadPartnerServices()
{
    // The maps were built last, so they go first; this deletes them, and pointers taken from them
    // end here.
    releaseFieldMaps();
    unregisterPartnerServices();
}
