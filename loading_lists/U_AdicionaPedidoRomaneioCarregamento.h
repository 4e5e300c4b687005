#pragma once

#include "C_AdicionaPedidoRomaneio.h"

// The loading-list form of companies that work with loading orders
// (UTILIZA_ORDEM_CARREGAMENTO): every order of a list keeps its place in the
// loading sequence, a batch must share the list's cost object, the clients
// are always checked at SEFAZ before sending, and a list with orders cannot
// be closed (it must be sent or emptied first).
class TF_AdicionaPedidoRomaneioCarregamento : public TCF_AdicionaPedidoRomaneio
{
    Q_OBJECT
public:
    explicit TF_AdicionaPedidoRomaneioCarregamento(QObject *owner = nullptr);
    ~TF_AdicionaPedidoRomaneioCarregamento() override;

    void FormCreate(QObject *Sender) override;
};

extern TF_AdicionaPedidoRomaneioCarregamento *F_AdicionaPedidoRomaneioCarregamento;
