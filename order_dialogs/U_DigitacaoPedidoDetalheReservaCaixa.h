#pragma once

// "Detalhe - Seleção de Caixas": the candidate boxes of the item's product.
// "&Reservar" reserves every marked box, whatever the item misses.

#include "C_DigitacaoPedidoDetalheReserva.h"

class TF_DigitacaoPedidoDetalheReservaCaixa : public TCF_DigitacaoPedidoDetalheReserva
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalheReservaCaixa(QObject *owner = nullptr);

    void B_GravaClick(QObject *Sender) override;
};

extern TF_DigitacaoPedidoDetalheReservaCaixa *F_DigitacaoPedidoDetalheReservaCaixa;
