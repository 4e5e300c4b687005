/*
 * Passes load and unload on to the four generated registration routines, unloading in reverse of
 * loading order.
 */
#include "TransportManagementClients.h"

#include "tms/TmsRegistration.h"

void registerTransportManagementClients()
{
    tms::registerICargas();
    tms::registerINFe();
    tms::registerICTe();
    tms::registerIMDFe();
}

void unregisterTransportManagementClients()
{
    tms::unregisterIMDFe();
    tms::unregisterICTe();
    tms::unregisterINFe();
    tms::unregisterICargas();
}
