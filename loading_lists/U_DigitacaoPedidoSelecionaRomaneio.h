#pragma once

#include "framework/C_Single_Form5.h"

class QLabel;
class SpeedButton;
class TCF_AdicionaPedidoRomaneio;
class TNumEdit;

// "Selecione o Romaneio": names an existing loading list, typed or looked up,
// when the user adding orders declines to create a new one. Offered are the
// lists without a seal created in the last 90 days (by date) whose creator
// works in the list's sales region (region mode) or in the sales team of one
// of its orders (team mode); whether a list was sent is not looked at.
//
// On OK the number goes to the loading-list form in use (target) as its
// current list, marked as picked; cancela tells the caller whether it did.
class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoSelecionaRomaneio(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoSelecionaRomaneio() override;

    // "R" by sales region, anything else by sales team.
    QString vFiltroDigitacaoPedido;
    // False after a successful OK only.
    bool cancela = true;
    // The loading-list form that receives the chosen list.
    TCF_AdicionaPedidoRomaneio *target = nullptr;

    QLabel *Label1;
    TNumEdit *NumEdit1;
    SpeedButton *SpeedButton1;
    SpeedButton *SpeedButton3;

    void FormCreate(QObject *Sender) override;
    virtual void SpeedButton1Click(QObject *Sender);
    void B_SairClick(QObject *Sender) override;
    virtual void SpeedButton3Click(QObject *Sender);
    // Enter confirms like "&Ok".
    void FormKeyPress(QObject *Sender, QChar &Key) override;

    // The candidate lists' statement of the current mode.
    QString candidatos() const;
};

extern TF_DigitacaoPedidoSelecionaRomaneio *F_DigitacaoPedidoSelecionaRomaneio;
