#pragma once

#include "C_AdicionaPedidoRomaneio.h"

// "Adiciona Pedido ao Romaneio": the loading-list form of companies that do
// not work with loading orders. It lists only closed orders, may be limited
// to the orders the order list shows, keeps Marchant orders out of mixed
// batches, numbers the list in display order (orders without a number last),
// checks the clients at SEFAZ only when the company asks for it, and reverses
// the loading order at sending when the company delivers in reverse.
class TF_AdicionaPedidoRomaneio : public TCF_AdicionaPedidoRomaneio
{
    Q_OBJECT
public:
    explicit TF_AdicionaPedidoRomaneio(QObject *owner = nullptr);
    ~TF_AdicionaPedidoRomaneio() override;

    void FormCreate(QObject *Sender) override;
};

extern TF_AdicionaPedidoRomaneio *F_AdicionaPedidoRomaneio;
