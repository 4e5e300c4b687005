#pragma once

#include "C_Single_Form5.h"

class PrintDialog;

// The base of query screens: search, details, print and chart buttons after
// the exit button. Only the search button is bound here; the screens bind the
// others.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QObject *owner = nullptr);

    QFrame *ToolButton1;
    SpeedButton *B_Localiza;
    SpeedButton *b_detalhe;
    SpeedButton *b_imprime;
    SpeedButton *b_grafico;
    PrintDialog *PrintDialog1;

    // Takes the focus away from the focused control, so that it finishes its
    // edit and runs its exit handler before a search. Screens call it first.
    virtual void B_LocalizaClick(QObject *Sender);
};
