#pragma once

#include "framework/C_Single_Form5.h"

class DataSource;
class DBLookupComboBox;
class Query;
class SpeedButton;

// "Motivo Cancelamento Pedido": asks the reason of an order's cancellation,
// undoes the order's card payment at the checkout when it is paid by card
// through the checkout integration, then cancels the order
// (kovra_ven.pkg_pedido.cancelar) and closes.
//
// A card payment that cannot be undone stops the cancellation with the
// checkout's own answer on the screen: a void the checkout refuses, or a card
// species without the checkout integration. The order then stays as it was.
class TF_DigitacaoPedidoCancelamento : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoCancelamento(QObject *owner = nullptr);

    // The order to cancel (SEQUENCIAL_PEDIDO); set before showing.
    double pedido = 0;

    SpeedButton *btnConfirmar;
    Query *Q_Motivo;
    DataSource *DS_Motivo;
    Query *Q_Pedido;
    DBLookupComboBox *cmbMotivo;

    void FormShow(QObject *Sender) override;
    virtual void btnConfirmarClick(QObject *Sender);

private:
    // True when the order may be cancelled: nothing to undo at the checkout,
    // or the payment was undone.
    bool CancelaPagamentoCartao(const QString &sequencialPedido);
};

extern TF_DigitacaoPedidoCancelamento *F_DigitacaoPedidoCancelamento;
