#pragma once

#include "C_Single_Form5.h"

class QPlainTextEdit;

// Asks for the reason of releasing an order without the SINTEGRA/SEFAZ check.
// "&Ok" (the exit button, also Esc) confirms, "&Cancelar" gives up; a close
// by "&Ok" with an empty reason is refused with "Informe um Motivo!".
class TF_MotivoSintegra : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_MotivoSintegra(QObject *owner = nullptr);
    ~TF_MotivoSintegra() override;

    SpeedButton *SpeedButton1; // "&Cancelar"
    QPlainTextEdit *Memo1;

    // Closed by "&Ok" (or Esc) with a reason.
    bool ok = false;

    void FormShow(QObject *Sender) override;
    void B_SairClick(QObject *Sender) override;
    virtual void SpeedButton1Click(QObject *Sender);
    virtual void FormClose(QObject *Sender, CloseAction &Action);
};

extern TF_MotivoSintegra *F_MotivoSintegra;
