#pragma once

// The clients of the transport-management platform's SOAP services: the load
// service ICargas and the invoice, CT-e and MDF-e services INFe, ICTe and
// IMDFe. Their contracts, port types and registration routines are generated
// from tms.soapschema (header TmsContracts.h, TmsPorts.h, TmsRegistration.h).

// Registers the four clients with the SOAP runtime, in the order ICargas,
// INFe, ICTe, IMDFe, each once per process behind its own guard counter.
// Called by the plug-in's load hook.
void registerTransportManagementClients();

// Counts the four guards back; nothing is unregistered. Called by the
// plug-in's unload hook.
void unregisterTransportManagementClients();
