#pragma once

#include <QString>
#include <QtGlobal>

class Query;

// The re-invoicing routines: goods returned by a client (a return-occurrence
// bulletin, KOVRA_VEN.BOLETIM_OCORRENCIA_DEV) are invoiced again on a new
// order, which travels on a loading list already sent to expedition and stays
// linked to the bulletin (KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO).
//
// The order detail hands the routines its header dataset and calls
// GeraRomaneioRefaturamento; on any error it calls DesfazPedidoRefaturamento
// for the order and reports. Each routine is one transaction (its own when
// none is open, else the caller's): a failure leaves nothing of it behind.
class TF_RefaturamentoBoletim
{
public:
    TF_RefaturamentoBoletim() = default;

    // The order detail's header (Codigo_Empresa, Data_Emissao,
    // Sequencial_regiao_venda), set before GeraRomaneioRefaturamento.
    Query *pedido = nullptr;
    // The vehicle row: uf_placa, codigo_veiculo, placa_veiculo, placa_carreta,
    // placa_carreta2, numero_lacre, sequencial_transportadora.
    Query *veiculo = nullptr;
    // The bulletin row: id_boletim_ocorrencia_dev, PENDENTE_REFATURAMENTO,
    // DESC_RAFATURAMENTO.
    Query *boletim = nullptr;
    // When off, undoing a re-invoicing order clears the bulletin's pending flag.
    bool manterPendente = false;

    // Puts the order into the bulletin's reusable loading list (one whose
    // order is neither invoiced nor on a cancelled invoice), or into a new
    // list already released and sent, and links the three.
    void GeraRomaneioRefaturamento(double idBoletim, double sequencialPedido);
    // Removes the re-invoicing order: its links, items and header.
    void DesfazPedidoRefaturamento(double sequencialPedido);

    double BuscaRomaneioBoletim(double idBoletim);
    void VinculaPedidoBoletim(double romaneio, double sequencialPedido, double idBoletim);
    void AtualizaSituacaoRefaturamento();

    // "ABC1234" becomes "ABC 1234"; another plate stays as it is.
    static QString formataPlaca(const QString &placa);
};

extern TF_RefaturamentoBoletim *F_RefaturamentoBoletim;
