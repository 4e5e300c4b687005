#pragma once

// The registrations of the service units with the SOAP runtime: the partner
// services, then the transport-management clients ICargas, INFe, ICTe and
// IMDFe. The plug-in's load hook calls registerServiceUnits() first, before
// the start-up block; the unload hook calls unregisterServiceUnits() last.
void registerServiceUnits();
void unregisterServiceUnits();
