#pragma once

#include "framework/C_Single_Form5.h"

class DataGrid;
class DataSource;
class Query;

// "Histórico Transação Pagamento": the card-payment events recorded for one
// order (KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO), read-only, oldest first.
// The order detail creates it, passes the order with SetSequencialPedido and
// shows it modally.
class TF_HistoricoTransacaoPagamento : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_HistoricoTransacaoPagamento(QObject *owner = nullptr);

    // The order whose history is listed; call before showing the form.
    void SetSequencialPedido(double ASequencialPedido);

    Query *Q_HistoricoTransacaoPagamento;
    DataSource *DS_HistoricoTransacaoPagamento;
    DataGrid *cxGrid1;

    void FormShow(QObject *Sender) override;
    virtual void Q_HistoricoTransacaoPagamentoAfterOpen(Query &DataSet);

private:
    double VSequencialPedido = 0;
};

extern TF_HistoricoTransacaoPagamento *F_HistoricoTransacaoPagamento;
