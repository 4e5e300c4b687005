/*
 * Records the registrations made by registerPartnerServices() as text lines and compares them with
 * lines generated from the tables below. initTestCase() installs the recorder, loads the services
 * once and keeps the log in m_log; the tests then cut that log at fixed offsets, one block per
 * service. Port-type lines are compared in order, while the type lines of the risk and tracking
 * services are sorted first. Later tests query the registries themselves, not the log. The last
 * test unloads the services, so it has to stay behind the others, which Qt Test runs in the order
 * of their declaration.
 */
#include "services/partner/FreightPorts.h"
#include "services/partner/InterfacesPorts.h"
#include "services/partner/PartnerServices.h"
#include "services/partner/RiskPorts.h"
#include "services/partner/TrackingPorts.h"

#include "platform/soap/Registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace soap;

// The registration logs of the partner services, checked against the
// services' own descriptions: which calls, in which order, with which flags
// and attribute texts.

namespace {

// kSvc ends in a slash and kSivira does not, so the action templates below add a slash only for
// the latter.
const QString kSvc = QStringLiteral("http://tempuri.org/");
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
const QString kSivira = QStringLiteral("http://sivirafull.example/sivirafull/Service.asmx");
const QString kTransacional = QStringLiteral("http://transacional.example/");

// Builds the XML namespace of a data contract by appending the CLR namespace, unchanged, to kDc.
// The tracking rows hold nullptr as their namespace and do not pass through here.
QString dc(const char *clrNamespace)
{
    return kDc + QLatin1String(clrNamespace);
}

// ---- the risk-management contract ISMP

struct RiskOperation
{
    // Also the stem of the result: InsereSMP gives InsereSMPResult, both as ReturnName and as the
    // name of the result parameter.
    const char *name;
    const char *param;     // the request parameter after token, nullptr when none
    const char *paramNs;   // CLR namespace of its type
    const char *itemName;  // list parameters: their item elements
    const char *resultNs;  // CLR namespace of the result type
};

// The row order is part of the test, because riskPortLines() follows it and its output is compared
// unsorted. A new row also changes the counts 12 and 23, the block length of 174 and the offsets
// of the blocks behind it.
const RiskOperation kRiskOperations[] = {
    {"InsereSMP", "smp", "ApisulLog.Integracao.Modelo", nullptr, "ApisulLog.Integracao.Modelo.Retorno"},
    {"BuscaSMP", "buscaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"BuscaListaSMP", nullptr, nullptr, nullptr, "ApisulLog.Integracao.Modelo.Retorno"},
    {"CancelaSMP", "cancelaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"InserePontoSMP", "listPontoSMP", "ApisulLog.Integracao.Modelo", "SMPPontoModeloIntegracao",
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"FinalizaSMP", "finalizaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"BuscaTiposCarga", "buscaTiposCargaModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"BuscaTipoCarga", "buscaTipoCargaModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"BuscaSMPPlanoViagem", "buscaSMPPlanoViagem", "ApisulLog.Integracao.Modelo.Chamada", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"AtualizaPreSMPCarregamento", "preSMPModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"ReprogramaSMP", "reprogramacaoModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr,
     "ApisulLog.Integracao.Modelo.Retorno"},
    {"InserePreSMP", "preSMP", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", nullptr,
     "ApisulLog.Negocio.Integracao.Modelo.Retorno"},
};

struct TypeRow
{
    // Used for the class and, with Element appended, for the class of the global element in the
    // risk contract.
    const char *name;
    const char *ns;     // CLR namespace (risk) or none (tracking: the service namespace)
    const char *lists;  // its list elements with their item names, "Element=Item ..."
};

// Row order is free here, since the generated lines are sorted. The 44 rows give 88 class lines,
// two per row, and their lists entries give 29 item-name lines.
const TypeRow kRiskClasses[] = {
    {"BaseModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"SMPModeloIntegracao", "ApisulLog.Integracao.Modelo",
     "Motoristas=MotoristaModeloIntegracao Pontos=SMPPontoModeloIntegracao Rastreadores=RastreadorModeloIntegracao "
     "Veiculos=VeiculoModeloIntegracao"},
    {"PreSMPModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP",
     "Motoristas=PreSMPMotoristaModeloIntegracao Pontos=PreSMPPontoModeloIntegracao "
     "Rastreadores=PreSMPRastreadorModeloIntegracao Veiculos=PreSMPVeiculoModeloIntegracao"},
    {"PreSMPCarregamentoModeloIntegracao", "ApisulLog.Integracao.Modelo",
     "Pontos=SMPPontoModeloIntegracao Veiculos=VeiculoModeloIntegracao"},
    {"ReprogramaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo", "Pontos=SMPPontoReprogramacaoModeloIntegracao"},
    {"MotoristaModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"PreSMPMotoristaModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", ""},
    {"VeiculoModeloIntegracao", "ApisulLog.Integracao.Modelo", "Rastreadores=RastreadorModeloIntegracao"},
    {"PreSMPVeiculoModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", ""},
    {"RastreadorModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"PreSMPRastreadorModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", ""},
    {"SMPPontoModeloIntegracao", "ApisulLog.Integracao.Modelo",
     "Cargas=SMPPontoCargaModeloIntegracao Coordenadas=Coordenada Documentos=SMPPontoDocumentoSMPModeloIntegracao"},
    {"PreSMPPontoModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP",
     "Cargas=PreSMPPontoCargaModeloIntegracao Coordenadas=Coordenada"},
    {"SMPPontoReprogramacaoModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"SMPPontoCargaModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"PreSMPPontoCargaModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", ""},
    {"SMPPontoDocumentoSMPModeloIntegracao", "ApisulLog.Integracao.Modelo",
     "ListDocumentoSMP=SMPPontoDocumentoSMPModeloIntegracao"},
    {"Coordenada", "ApisulLog.Integracao.Modelo", ""},
    {"RetornoModelo", "ApisulLog.Modelo.Retorno", "MensagensErro=RetornoMensagem"},
    {"RetornoMensagemModelo", "ApisulLog.Modelo.Retorno", "MensagensAviso=RetornoMensagem MensagensSucesso=RetornoMensagem"},
    {"RetornoMensagem", "ApisulLog.Modelo.Retorno", ""},
    {"BuscaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", ""},
    {"CancelaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", ""},
    {"FinalizaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", ""},
    {"BuscaTiposCargaModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", ""},
    {"BuscaTipoCargaModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", ""},
    {"BuscaSMPPlanoViagemModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada",
     "BuscaSMPPlanoViagem=FiltroBuscaSMPPlanoViagem"},
    {"FiltroBuscaSMPPlanoViagem", "ApisulLog.Modelo.Filtro.SMPPlanoViagem", ""},
    {"RetornoInsereSMP", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoBuscaSMP", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoBuscaListaSMP", "ApisulLog.Integracao.Modelo.Retorno", "ListaResumidaSMPs=SMPResumidaModeloIntegracao"},
    {"RetornoCancelaSMP", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoInserePontoSMP", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoFinalizaSMP", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoBuscaTiposCarga", "ApisulLog.Integracao.Modelo.Retorno", "TiposCarga=TipoCargaModeloIntegracao"},
    {"RetornoBuscaTipoCarga", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoBuscaSMPPlanoViagem", "ApisulLog.Integracao.Modelo.Retorno",
     "ListaSMPPlanoViagem=SMPPlanoViagemModeloIntegracao"},
    {"RetornoAtualizaPreSMPCarregamento", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoReprogramaSMP", "ApisulLog.Integracao.Modelo.Retorno", ""},
    {"RetornoInserePreSMP", "ApisulLog.Negocio.Integracao.Modelo.Retorno", ""},
    {"TipoCargaModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"SMPResumidaModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"SMPPlanoViagemPontoInteresseModeloIntegracao", "ApisulLog.Integracao.Modelo", ""},
    {"SMPPlanoViagemModeloIntegracao", "ApisulLog.Integracao.Modelo",
     "Motoristas=MotoristaModeloIntegracao Pontos=SMPPontoModeloIntegracao "
     "PontosInteresse=SMPPlanoViagemPontoInteresseModeloIntegracao Veiculos=VeiculoModeloIntegracao"},
};

// These rows produce one RegisterXSInfo line each, 19 in all. Their lists field is not read, hence
// the nullptr.
const TypeRow kRiskArrays[] = {
    {"ArrayOfMotoristaModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfVeiculoModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfRastreadorModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPPontoModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPPontoReprogramacaoModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPPontoCargaModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPPontoDocumentoSMPModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfCoordenada", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfPreSMPMotoristaModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", nullptr},
    {"ArrayOfPreSMPVeiculoModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", nullptr},
    {"ArrayOfPreSMPRastreadorModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", nullptr},
    {"ArrayOfPreSMPPontoModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", nullptr},
    {"ArrayOfPreSMPPontoCargaModeloIntegracao", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", nullptr},
    {"ArrayOfRetornoMensagem", "ApisulLog.Modelo.Retorno", nullptr},
    {"ArrayOfFiltroBuscaSMPPlanoViagem", "ApisulLog.Modelo.Filtro.SMPPlanoViagem", nullptr},
    {"ArrayOfTipoCargaModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPResumidaModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPPlanoViagemModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
    {"ArrayOfSMPPlanoViagemPontoInteresseModeloIntegracao", "ApisulLog.Integracao.Modelo", nullptr},
};

// The port-type part of one declaration of ISMP, line for line.
QStringList riskPortLines()
{
    // The marker %operationName% survives arg(), which replaces only a percent sign followed by a
    // number. It belongs to the expected text: the registered template is expanded later, per
    // operation.
    QStringList out{QStringLiteral("RegisterInterface | ISMP | %1 | utf-8 |  | ").arg(kSvc),
                    QStringLiteral("RegisterDefaultSOAPAction | ISMP | %1ISMP/%operationName%").arg(kSvc),
                    QStringLiteral("RegisterInvokeOptions | ISMP | document")};
    // An operation gives a method line, a line for its request parameter if it has one, and a line
    // for its result. Eleven operations have a parameter and BuscaListaSMP has none, so the
    // parameter lines number 11 + 12 = 23.
    for (const RiskOperation &op : kRiskOperations) {
        const QString name = QLatin1String(op.name);
        out << QStringLiteral("RegisterMethodInfo | ISMP | %1 |  | [ReturnName=\"%1Result\"] | 5").arg(name);
        if (op.param) {
            // The bracket opened here is closed by the format string of the line that uses attr,
            // so that an item name can still be added in between.
            QString attr = QStringLiteral("[Namespace=\"%1\"").arg(dc(op.paramNs));
            // Only InserePontoSMP takes a list. Its text becomes the Namespace entry followed by
            // ArrayItemName="SMPPontoModeloIntegracao".
            if (op.itemName)
                attr += QStringLiteral(", ArrayItemName=\"%1\"").arg(QLatin1String(op.itemName));
            out << QStringLiteral("RegisterParamInfo | ISMP | %1 | %2 |  | %3] | 4")
                       .arg(name, QLatin1String(op.param), attr);
        }
        // The result is registered as a parameter too, after the request parameter, and this
        // happens even for an operation without one.
        out << QStringLiteral("RegisterParamInfo | ISMP | %1 | %1Result |  | [Namespace=\"%2\"] | 4")
                   .arg(name, dc(op.resultNs));
    }
    return out;
}

// Every type registration of one declaration of ISMP, without regard to
// order: the order of type registrations carries no meaning.
QStringList riskTypeLines()
{
    QStringList out;
    for (const TypeRow &t : kRiskClasses) {
        const QString name = QLatin1String(t.name);
        // The element class has its own name with the plain name in the fifth field, the name it
        // stands for in the XML. That field stays empty where the two names agree.
        out << QStringLiteral("RegisterXSClass | %1 | %2 | %1 |  | false | default").arg(name, dc(t.ns))
            << QStringLiteral("RegisterXSClass | %1Element | %2 | %1Element | %1 | false | default").arg(name, dc(t.ns));
        // An empty lists string must give no pairs at all. Without SkipEmptyParts it would give
        // one empty part, and p[1] below would be out of range.
        for (const QString &pair : QString::fromLatin1(t.lists).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList p = pair.split(QLatin1Char('='));
            // For SMPPontoModeloIntegracao the pair Coordenadas=Coordenada becomes a line saying
            // that the list element Coordenadas holds items called Coordenada.
            out << QStringLiteral("RegisterExternalPropName | %1 | %2 | [ArrayItemName=\"%3\"]").arg(name, p[0], p[1]);
        }
    }
    for (const TypeRow &a : kRiskArrays)
        out << QStringLiteral("RegisterXSInfo | %1 | %2 | %1 | ").arg(QLatin1String(a.name), dc(a.ns));
    // Whoever compares against this list has to sort the recorded lines as well.
    out.sort();
    return out;
}

// ---- the vehicle-tracking service

const TypeRow kTrackingClasses[] = {
    {"sgrRetornaReservasClienteResult", nullptr, ""},
    {"sgrRetornaReservasCliente", nullptr, "Table=Table1"},
    {"Table1", nullptr, ""},
    {"sgrAdicionarProgramacaoResult", nullptr, ""},
    {"sgrEditarProgramacaoResult", nullptr, ""},
    {"sgrCancelaProgramacaoResult", nullptr, ""},
    {"Retorno", nullptr, ""},
    {"programacao", nullptr, "destinatarios=DestinatarioProgramacao"},
    {"DestinatarioProgramacao", nullptr, ""},
    {"Viagem", nullptr, ""},
    {"Entrega", nullptr, ""},
    {"NotaFiscal", nullptr, ""},
    {"Item", nullptr, ""},
    {"Anomalia", nullptr, "ItensDevolvidos=ItemAnomalia"},
    {"ItemAnomalia", nullptr, ""},
    {"RetornoDevolucao", nullptr, "ItensDevolvidos=ItemDevolucao"},
    {"ItemDevolucao", nullptr, ""},
    {"CoordenadaRoteiro", nullptr, ""},
    {"RoteiroViagem", nullptr, "Coordenadas=CoordenadaRoteiro"},
    {"Indicadores", nullptr, ""},
    {"ViagemPlanejada", nullptr, "Entregas=EntregaPlanejada"},
    {"EntregaPlanejada", nullptr, ""},
    {"StatusVeiculo", nullptr, ""},
    {"NotaEntregue", nullptr, ""},
    {"Pessoa", nullptr, ""},
    {"Motorista", nullptr, ""},
    {"Cliente", nullptr, ""},
    {"Transportadora", nullptr, ""},
    {"Produto", nullptr, ""},
};

// Classes that are registered a second time as a global element, under their name plus Element.
// They must also appear in kTrackingClasses, which supplies the plain registration.
const char *const kTrackingClassTwins[] = {"sgrRetornaReservasClienteResult", "Retorno", "sgrCancelaProgramacaoResult",
                                           "StatusVeiculo"};
// Array types have no class of their own, so they are logged as RegisterXSInfo and not as
// RegisterXSClass.
const char *const kTrackingArrays[] = {"ArrayOfTable1",       "ArrayOfDestinatarioProgramacao", "ArrayOfEntrega",
                                       "ArrayOfNotaFiscal",   "ArrayOfItem",                    "ArrayOfItemAnomalia",
                                       "ArrayOfItemDevolucao", "ArrayOfCoordenadaRoteiro",      "ArrayOfEntregaPlanejada",
                                       "ArrayOfIndicadores",  "ArrayOfAnomalia",                "ArrayOfNotaEntregue",
                                       "ArrayOfRetornoDevolucao"};
// The arrays that also exist as a global element. They are a subset of kTrackingArrays and add a
// line to the one produced there.
const char *const kTrackingArrayTwins[] = {"ArrayOfAnomalia", "ArrayOfNotaEntregue", "ArrayOfRetornoDevolucao"};

QStringList trackingPortLines()
{
    // Only the SOAP port has an action template and the document option. The two HTTP ports
    // register an empty action, which fits requests that carry no SOAPAction header. The order
    // SOAP, GET, POST is checked.
    return {QStringLiteral("RegisterInterface | SiviraFullWebServiceSoap | %1 | utf-8 |  | ").arg(kSivira),
            QStringLiteral("RegisterDefaultSOAPAction | SiviraFullWebServiceSoap | %1/%operationName%").arg(kSivira),
            QStringLiteral("RegisterInvokeOptions | SiviraFullWebServiceSoap | document"),
            QStringLiteral("RegisterInterface | SiviraFullWebServiceHttpGet | %1 | utf-8 |  | ").arg(kSivira),
            QStringLiteral("RegisterDefaultSOAPAction | SiviraFullWebServiceHttpGet | "),
            QStringLiteral("RegisterInterface | SiviraFullWebServiceHttpPost | %1 | utf-8 |  | ").arg(kSivira),
            QStringLiteral("RegisterDefaultSOAPAction | SiviraFullWebServiceHttpPost | ")};
}

QStringList trackingTypeLines()
{
    QStringList out;
    // Unlike the risk contract, a row does not imply an element class; those come from the
    // separate lists of twins. The lines add up to 29 classes, 6 item names, 2 datasets, 4 class
    // twins, 13 arrays and 3 array twins, 57 in all.
    for (const TypeRow &t : kTrackingClasses) {
        const QString name = QLatin1String(t.name);
        // The service namespace applies to every row, so the ns field is not read.
        out << QStringLiteral("RegisterXSClass | %1 | %2 | %1 |  | false | default").arg(name, kSivira);
        for (const QString &pair : QString::fromLatin1(t.lists).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList p = pair.split(QLatin1Char('='));
            out << QStringLiteral("RegisterExternalPropName | %1 | %2 | [ArrayItemName=\"%3\"]").arg(name, p[0], p[1]);
        }
    }
    // The two local types named ReturnDataset, one per result.
    out << QStringLiteral("RegisterXSClass | ReturnDataset_Svc | %1 | ReturnDataset_Svc | ReturnDataset | false | default")
               .arg(kSivira)
        << QStringLiteral("RegisterXSClass | ReturnDataset_Local | %1 | ReturnDataset_Local | ReturnDataset | false | "
                          "default")
               .arg(kSivira);
    for (const char *t : kTrackingClassTwins)
        out << QStringLiteral("RegisterXSClass | %1Element | %2 | %1Element | %1 | false | default")
                   .arg(QLatin1String(t), kSivira);
    for (const char *a : kTrackingArrays)
        out << QStringLiteral("RegisterXSInfo | %1 | %2 | %1 | ").arg(QLatin1String(a), kSivira);
    // The fifth field holds the plain array name, under which the element appears in the XML.
    for (const char *a : kTrackingArrayTwins)
        out << QStringLiteral("RegisterXSInfo | %1Element | %2 | %1Element | %1").arg(QLatin1String(a), kSivira);
    out.sort();
    return out;
}

// ---- the freight-payment service and the registration-only port types

QStringList freightLines()
{
    // Compared without sorting, so here the order of the type lines counts as well. The encoding
    // field of the first line is empty, and the registry test below expects an empty encoding for
    // this port.
    return {QStringLiteral("RegisterInterface | WSTransacional | %1 |  |  | ").arg(kTransacional),
            QStringLiteral("RegisterDefaultSOAPAction | WSTransacional | "),
            QStringLiteral("RegisterInvokeOptions | WSTransacional | document"),
            QStringLiteral("RegisterMethodInfo | WSTransacional | execute |  | [ReturnName=\"return\"] | 9"),
            QStringLiteral("RegisterParamInfo | WSTransacional | execute | arg0 |  |  | 8"),
            QStringLiteral("RegisterParamInfo | WSTransacional | execute | return |  | [ArrayItemName=\"fields\"] | 8"),
            QStringLiteral("RegisterXSInfo | responseTO | %1 | responseTO | ").arg(kTransacional),
            QStringLiteral("RegisterXSClass | requestTO | %1 | requestTO |  | false | default").arg(kTransacional),
            QStringLiteral("RegisterExternalPropName | requestTO | fields | [ArrayItemName=\"fields\"]"),
            QStringLiteral("RegisterXSClass | fieldTO | %1 | fieldTO |  | false | default").arg(kTransacional)};
}

QStringList interfaceLines()
{
    // Also compared in exact order: 3, 5, 4, 3 and 2 lines for the five port types. IKWQ and
    // ATMWebSvrPortType have no RegisterInvokeOptions line, and so the registry reports them as
    // not document style.
    return {
        // LeitorCarnesWS (WSIntegracaoSafeTrace)
        QStringLiteral("RegisterInterface | LeitorCarnesWS | http://leitorcarnes.example/ | UTF-8 |  | "),
        QStringLiteral("RegisterDefaultSOAPAction | LeitorCarnesWS | "),
        QStringLiteral("RegisterInvokeOptions | LeitorCarnesWS | document"),
        // InvoiceCareServicesSoap (InvoiceCareServices1)
        QStringLiteral("RegisterInterface | InvoiceCareServicesSoap | %1 | utf-8 |  | ").arg(kSvc),
        QStringLiteral("RegisterDefaultSOAPAction | InvoiceCareServicesSoap | %1%operationName%").arg(kSvc),
        QStringLiteral("RegisterInvokeOptions | InvoiceCareServicesSoap | document"),
        QStringLiteral("RegisterXSInfo | ObterDadosNFeResult | %1 | ObterDadosNFeResult | ").arg(kSvc),
        QStringLiteral("RegisterXSInfo | ObterListagemNFeResult | %1 | ObterListagemNFeResult | ").arg(kSvc),
        // IKWQ (WS_MDE): RPC, no document option
        QStringLiteral("RegisterInterface | IKWQ | urn:U_KWQ-IKWQ | utf-8 |  | "),
        QStringLiteral("RegisterDefaultSOAPAction | IKWQ | urn:U_KWQ-IKWQ#%operationName%"),
        QStringLiteral("RegisterXSClass | NFeStruct | urn:U_KWQ | NFeStruct |  | false | default"),
        QStringLiteral("RegisterXSInfo | NFeStructArray | urn:U_KWQ | NFeStructArray | "),
        // VisiLog_Rotas_PRO_WSSoap (U_RoterizacaoVisilogWS)
        QStringLiteral("RegisterInterface | VisiLog_Rotas_PRO_WSSoap | %1 | utf-8 |  | ").arg(kSvc),
        QStringLiteral("RegisterDefaultSOAPAction | VisiLog_Rotas_PRO_WSSoap | %1%operationName%").arg(kSvc),
        QStringLiteral("RegisterInvokeOptions | VisiLog_Rotas_PRO_WSSoap | document"),
        // ATMWebSvrPortType (U_AverbacaoSeguroATM): RPC in Latin-1
        QStringLiteral("RegisterInterface | ATMWebSvrPortType | urn:ATMWebSvr | ISO-8859-1 |  | "),
        QStringLiteral("RegisterDefaultSOAPAction | ATMWebSvrPortType | urn:ATMWebSvr#%operationName%"),
    };
}

// Takes its argument by value, so the caller's lines keep their recorded order for the checks that
// depend on it.
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

// Where a type class's list elements are registered: right after the class.
void checkItemNamesFollowTheirClass(const QStringList &lines)
{
    // The class named by the latest RegisterXSClass line, or empty once another kind of line has
    // come in between. A failed check leaves only this helper: the test is marked as failed, but
    // its caller goes on.
    QString current;
    for (const QString &l : lines) {
        // Fields are separated by a bar with a space on either side; the first is the kind of
        // registration and the second the type it concerns.
        const QStringList parts = l.split(QStringLiteral(" | "));
        if (parts[0] == QLatin1String("RegisterXSClass"))
            current = parts[1];
        else if (parts[0] == QLatin1String("RegisterExternalPropName"))
            QVERIFY2(parts[1] == current, qPrintable(l));
        else
            current.clear();
    }
}

} // namespace

class TestPartnerRegistration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // First among the tests, as it checks the length of the log and the start of every block that
    // the others cut out by offset.
    void servicesRegisterInLoadOrder();
    void riskContractOfEachModule_data();
    void riskContractOfEachModule();
    void riskContractIsRegisteredTwiceIdentically();
    void trackingService();
    void freightPaymentService();
    void registrationOnlyInterfaces();

    void registriesHoldOneDescriptionPerService();
    // Keep this slot last: it unloads the services and leaves ListaCamposBoleto cleared.
    void secondRegistrationRegistersNothing();

private:
    // The observer is installed as a plain pointer to this member, so the recorder has to outlive
    // its use; cleanupTestCase() takes it out again.
    RegistrationRecorder m_recorder;
    // The log of the first load, filled once and only read afterwards.
    QStringList m_log;
};

void TestPartnerRegistration::initTestCase()
{
    // The observer must be in place before the services load, since registrations made earlier
    // would be absent from the log and shift every offset.
    setRegistrationObserver(&m_recorder);
    registerPartnerServices();
    // Taking the lines also empties the recorder. The last test relies on this when it expects an
    // empty list after a second registration.
    m_log = m_recorder.takeLines();
}

void TestPartnerRegistration::cleanupTestCase()
{
    // Removes the pointer to m_recorder before the test object is destroyed.
    setRegistrationObserver(nullptr);
}

void TestPartnerRegistration::servicesRegisterInLoadOrder()
{
    // ApisulLogProd 174, the tracking service 64, WSTransacional 10, the five
    // declared port types 17, ApisulLog 174.
    QCOMPARE(m_log.size(), 174 + 64 + 10 + 17 + 174);
    QCOMPARE(m_log.at(0), QStringLiteral("RegisterInterface | ISMP | %1 | utf-8 |  | ").arg(kSvc));
    // section() with 0 and 1 keeps the first two fields, the kind of registration and the port
    // name, and so leaves namespace and encoding to the detailed tests.
    QCOMPARE(m_log.at(174).section(QStringLiteral(" | "), 0, 1),
             QStringLiteral("RegisterInterface | SiviraFullWebServiceSoap"));
    QCOMPARE(m_log.at(174 + 64).section(QStringLiteral(" | "), 0, 1), QStringLiteral("RegisterInterface | WSTransacional"));
    QCOMPARE(m_log.at(174 + 64 + 10).section(QStringLiteral(" | "), 0, 1),
             QStringLiteral("RegisterInterface | LeitorCarnesWS"));
    // The second risk module begins with the very same line as the first, which shows that its
    // declaration is logged again in full.
    QCOMPARE(m_log.at(174 + 64 + 10 + 17), m_log.at(0));
}

void TestPartnerRegistration::riskContractOfEachModule_data()
{
    // The column holds the index of the module's first line in m_log: 0 for ApisulLogProd and 174
    // + 64 + 10 + 17 = 265 for ApisulLog.
    QTest::addColumn<int>("first");
    QTest::newRow("ApisulLogProd") << 0;
    QTest::newRow("ApisulLog") << 174 + 64 + 10 + 17;
}

void TestPartnerRegistration::riskContractOfEachModule()
{
    QFETCH(int, first);
    const QStringList lines = m_log.mid(first, 174);
    const QStringList port = riskPortLines();
    // Three lines for the port, twelve for the methods and 23 for the parameters, 38 together.
    QCOMPARE(port.size(), 3 + 12 + 23);
    // Method and parameter lines have to match position by position, so this comparison is not
    // sorted.
    QCOMPARE(lines.mid(0, port.size()), port);

    const QStringList types = lines.mid(port.size());
    QCOMPARE(sorted(types), riskTypeLines());
    // The remaining 136 lines are 19 arrays, 88 classes and 29 item names. With the 38 port lines
    // they make up the 174 of the block.
    QCOMPARE(types.size(), 19 + 88 + 29);
    // Gets the lines as recorded, because sorting would destroy the neighbourhood it checks.
    checkItemNamesFollowTheirClass(types);
    // A type class comes before its element class.
    for (const TypeRow &t : kRiskClasses) {
        // A regular expression must match the whole line here, hence the trailing wildcard. The
        // escaped bar after the name keeps a class from matching its own Element line.
        const qsizetype cls = types.indexOf(QRegularExpression(QStringLiteral("RegisterXSClass \\| %1 \\|.*").arg(t.name)));
        const qsizetype element =
            types.indexOf(QRegularExpression(QStringLiteral("RegisterXSClass \\| %1Element \\|.*").arg(t.name)));
        // An absent element line gives index -1 and fails too, because cls is at least 0.
        QVERIFY2(cls >= 0 && cls < element, t.name);
    }
}

void TestPartnerRegistration::riskContractIsRegisteredTwiceIdentically()
{
    const QStringList prod = m_log.mid(0, 174);
    const QStringList log = m_log.mid(174 + 64 + 10 + 17);
    // Sorted on both sides, so the two modules may register their types in different orders but
    // must register the same lines, equally often.
    QCOMPARE(sorted(log), sorted(prod));

    // Whichever declaration a lookup finds, it finds one description.
    const RegisteredInterface ismp = invokableRegistry().find(partner::risk::xs::ISMP);
    // The twelve operations are present once, although the log holds the declaration twice; the
    // second one did not append to the first.
    QCOMPARE(ismp.methods.size(), 12);
    QVERIFY(ismp.document);
    // The result counts as a parameter: BuscaListaSMP has nothing else, and InserePontoSMP has
    // listPontoSMP in addition.
    QCOMPARE(ismp.method(u"BuscaListaSMP")->params.size(), 1);
    QCOMPARE(ismp.method(u"InserePontoSMP")->params.size(), 2);
    QCOMPARE(ismp.method(u"InserePontoSMP")->param(u"listPontoSMP")->attributes.arrayItemName,
             QStringLiteral("SMPPontoModeloIntegracao"));
    // Compares addresses: the lookup by namespace and name must return the very descriptor that
    // the contract code defines.
    QCOMPARE(remotableTypeRegistry().findClass(dc("ApisulLog.Integracao.Modelo"), u"SMPModeloIntegracao"),
             &partner::risk::xs::SMPModeloIntegracao_class);
    // Reads back what a RegisterExternalPropName line has put into the registry, looked up by
    // class and list element.
    QCOMPARE(remotableTypeRegistry().arrayItemName(partner::risk::xs::SMPPontoModeloIntegracao_class, u"Coordenadas"),
             QStringLiteral("Coordenada"));
    // Expands the action template for one operation. The port address only serves to construct the
    // client, as no operation is called.
    QCOMPARE(partner::risk::ISMP(QUrl(QStringLiteral("http://127.0.0.1:9/"))).soapAction(u"AtualizaPreSMPCarregamento"),
             QStringLiteral("http://tempuri.org/ISMP/AtualizaPreSMPCarregamento"));
}

void TestPartnerRegistration::trackingService()
{
    // The tracking block follows the first risk module, 7 port lines and 57 type lines long.
    const QStringList lines = m_log.mid(174, 64);
    const QStringList port = trackingPortLines();
    QCOMPARE(lines.mid(0, port.size()), port);
    const QStringList types = lines.mid(port.size());
    // Types are compared sorted, as for the risk contract, while the port lines above must keep
    // their order.
    QCOMPARE(sorted(types), trackingTypeLines());
    checkItemNamesFollowTheirClass(types);
    // No method, parameter or result names are registered for this service.
    for (const QString &l : lines)
        QVERIFY2(!l.startsWith(QLatin1String("RegisterMethodInfo")) && !l.startsWith(QLatin1String("RegisterParamInfo")),
                 qPrintable(l));
}

void TestPartnerRegistration::freightPaymentService()
{
    // Starts at 174 + 64 = 238, behind the first risk module and the tracking service.
    QCOMPARE(m_log.mid(174 + 64, 10), freightLines());
}

void TestPartnerRegistration::registrationOnlyInterfaces()
{
    // Starts at 248 and ends right before the second risk module at 265.
    QCOMPARE(m_log.mid(174 + 64 + 10, 17), interfaceLines());
}

void TestPartnerRegistration::registriesHoldOneDescriptionPerService()
{
    const InvokableRegistry &ports = invokableRegistry();
    struct Expect
    {
        // The descriptor is both the key for the registry lookup and the source of the first
        // operation's name.
        const InterfaceType *port;
        // True exactly for the ports whose log contains a RegisterInvokeOptions line with
        // document.
        bool document;
        const char *action; // of the first operation
        // Kept as registered, with its case: LeitorCarnesWS has UTF-8 where others have utf-8, and
        // WSTransacional has none.
        const char *encoding;
    };
    // An empty action is a valid expectation. The HTTP ports, WSTransacional and LeitorCarnesWS
    // register an empty template, so their operations have no action text.
    const Expect expected[] = {
        {&partner::tracking::xs::SiviraFullWebServiceSoap, true,
         "http://sivirafull.example/sivirafull/Service.asmx/sgrImportarProgramacao", "utf-8"},
        {&partner::tracking::xs::SiviraFullWebServiceHttpGet, false, "", "utf-8"},
        {&partner::tracking::xs::SiviraFullWebServiceHttpPost, false, "", "utf-8"},
        {&partner::freight::xs::WSTransacional, true, "", ""},
        {&partner::interfaces::xs::LeitorCarnesWS, true, "", "UTF-8"},
        {&partner::interfaces::xs::InvoiceCareServicesSoap, true, "http://tempuri.org/ObterDadosNFe", "utf-8"},
        {&partner::interfaces::xs::IKWQ, false, "urn:U_KWQ-IKWQ#AS_ApplyUpdates", "utf-8"},
        {&partner::interfaces::xs::VisiLog_Rotas_PRO_WSSoap, true, "http://tempuri.org/getRotas", "utf-8"},
        {&partner::interfaces::xs::ATMWebSvrPortType, false, "urn:ATMWebSvr#averbaCTe", "ISO-8859-1"},
    };
    for (const Expect &e : expected) {
        const RegisteredInterface r = ports.find(*e.port);
        // A lookup without a match is recognised by its null type, so this has to be checked
        // before the other members are compared.
        QVERIFY2(r.type, qPrintable(e.port->name.toString()));
        QCOMPARE(r.document, e.document);
        QCOMPARE(r.wsdlEncoding, QLatin1String(e.encoding));
        RemoteInterface client(*e.port, QUrl(QStringLiteral("http://127.0.0.1:9/")));
        // Ties the template to a real operation name: for VisiLog_Rotas_PRO_WSSoap the prefix kSvc
        // and the first method getRotas give the expected action.
        QCOMPARE(client.soapAction(e.port->methods[0].name), QLatin1String(e.action));
    }
    // The operations of the HTTP bindings are those of the SOAP port of the same name.
    QCOMPARE(partner::tracking::xs::SiviraFullWebServiceHttpGet.methodCount, 11);
    // Both HTTP ports offer 11 operations, fewer than the 27 of the SOAP port.
    QCOMPARE(partner::tracking::xs::SiviraFullWebServiceHttpPost.methodCount, 11);
    QCOMPARE(partner::tracking::xs::SiviraFullWebServiceSoap.methodCount, 27);
    QCOMPARE(partner::interfaces::xs::ATMWebSvrPortType.method(u"averbaATM")->paramCount, 49);
    QCOMPARE(partner::interfaces::xs::IKWQ.methodCount, 9);

    const RemotableTypeRegistry &types = remotableTypeRegistry();
    // Classes are found through findClass() and arrays through findType(); both take the XML
    // namespace and the name. Retorno and ArrayOfAnomalia are checked together with their element
    // twins, which must be registered in their own right.
    QCOMPARE(types.findClass(kSivira, u"Retorno"), &partner::tracking::xs::Retorno_class);
    QVERIFY(types.isRegistered(partner::tracking::xs::RetornoElement_class));
    QCOMPARE(types.findType(kSivira, u"ArrayOfAnomalia"), &partner::tracking::xs::ArrayOfAnomalia);
    QVERIFY(types.isRegistered(partner::tracking::xs::ArrayOfAnomaliaElement));
    QCOMPARE(types.findClass(QStringLiteral("urn:U_KWQ"), u"NFeStruct"), &partner::interfaces::xs::NFeStruct_class);
    // For this class the list element and its items share the name fields.
    QCOMPARE(types.arrayItemName(partner::freight::xs::requestTO_class, u"fields"), QStringLiteral("fields"));
}

void TestPartnerRegistration::secondRegistrationRegistersNothing()
{
    // The recorder is still installed and was emptied in initTestCase(), so any registration made
    // by this call would show up in the next line.
    registerPartnerServices();
    QCOMPARE(m_recorder.takeLines(), QStringList());
    // Unloading counts the guards back and removes nothing: the port types
    // stay registered, and with the first registration still counted a new
    // load registers nothing either.
    unloadPartnerServices();
    QVERIFY(invokableRegistry().find(partner::interfaces::xs::ATMWebSvrPortType).type);
    // Loading again after an unload must stay silent too, because the registry has kept its
    // entries.
    loadPartnerServices();
    QCOMPARE(m_recorder.takeLines(), QStringList());
    // ListaCamposBoleto follows loading and unloading: it is set after the load and cleared by the
    // final unload. The registry does not follow, and ISMP can still be found afterwards.
    QVERIFY(ListaCamposBoleto);
    unloadPartnerServices();
    QVERIFY(!ListaCamposBoleto);
    QVERIFY(invokableRegistry().find(partner::risk::xs::ISMP).type);
}

// These tests need a core application only, no display. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPartnerRegistration)
#include "tst_partnerregistration.moc"
