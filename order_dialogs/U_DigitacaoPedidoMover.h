#pragma once

#include "framework/C_Single_Form5.h"

class DataSource;
class DBLookupComboBox;
class Query;
class QLabel;
class SpeedButton;

// "Mover Pedido": moves the order list's chosen order to another company of
// the user (the database cancels it here and copies it there), or, with
// vDesfazer, undoes such a move from the copy: the copy goes and the order in
// the first company gets back the situation it had.
class TF_DigitacaoPedidoMover : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoMover(QObject *owner = nullptr);

    // False moves the order; true undoes an earlier move of this copy.
    bool vDesfazer = false;

    SpeedButton *B_Confirmar;
    Query *Q_Empresa;
    DataSource *DS_Empresa;
    DBLookupComboBox *ComboEmpresa;
    QLabel *lblEmpresa;
    QLabel *lblPedido;
    QLabel *lblAgente;
    QLabel *lblCliente;
    QLabel *lblCategoria;
    QLabel *lblTotalPedido;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    virtual void B_ConfirmarClick(QObject *Sender);

private:
    void MostraDadosPedido();
    void Move();
    void Desfaz();
};

extern TF_DigitacaoPedidoMover *F_DigitacaoPedidoMover;
