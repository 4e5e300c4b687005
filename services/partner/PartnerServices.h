#pragma once

#include "DeDadosParaJSON.h"

// The partner services whose contracts the library registers with the SOAP
// runtime without calling them: the risk-management service ISMP (declared by
// the modules ApisulLogProd and ApisulLog), the vehicle-tracking service
// (SOAP and its HTTP GET and POST bindings), the freight-payment service
// WSTransacional and five more declared port types; and the dataset-to-JSON
// field maps. Contracts, port types and registration routines are generated
// from the schema files of this folder (RiskContracts.h, TrackingPorts.h,
// FreightRegistration.h, InterfacesPorts.h ...).

// Registers the partner services, each module once per process behind its
// own guard counter, in the modules' load order: ApisulLogProd, the tracking
// service, WSTransacional, WSIntegracaoSafeTrace, InvoiceCareServices1,
// WS_MDE, U_RoterizacaoVisilogWS, U_AverbacaoSeguroATM, and ApisulLog last.
void registerPartnerServices();
// Counts the modules' guards back; nothing is unregistered.
void unregisterPartnerServices();

// The plug-in's load hook: registers the partner services, then builds the
// field maps.
void loadPartnerServices();
// The plug-in's unload hook: releases the field maps and counts the
// registration guards back (the registrations stay).
void unloadPartnerServices();
