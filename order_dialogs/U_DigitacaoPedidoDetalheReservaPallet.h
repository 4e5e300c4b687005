#pragma once

// "Detalhe - Seleção de Pallet": the candidate pallets of the item's product,
// with their smallest production and validity dates and the units they hold.
// "&Reservar" reserves the marked pallets up to what the item still misses.

#include "C_DigitacaoPedidoDetalheReserva.h"

class TF_DigitacaoPedidoDetalheReservaPallet : public TCF_DigitacaoPedidoDetalheReserva
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalheReservaPallet(QObject *owner = nullptr);

    // Asks, then visits the marked pallets in the query's order while the
    // item misses units: each gets a reservation of its units, or of what is
    // missing when that is less. Refreshes the item dialog's figures and
    // closes, also when an insert fails (the failure then goes on).
    void B_GravaClick(QObject *Sender) override;

private:
    void reserva();
};

extern TF_DigitacaoPedidoDetalheReservaPallet *F_DigitacaoPedidoDetalheReservaPallet;
