#pragma once

#include "C_Global_Form5.h"

class QAction;
class QMenu;
class SpeedButton;

// The base of single screens and most dialogs: the exit button, Esc to leave
// and Enter moving to the next control.
//
// Its handlers are virtual: a descendant that declares a handler of the same
// name gets it bound in place of the base's, and calls the base's version
// (TF_Single_Form5::FormShow(Sender)) where it wants the inherited step.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QObject *owner = nullptr);

    SpeedButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    // Closes the form (a modal form ends with the Cancel result).
    virtual void B_SairClick(QObject *Sender);
    // Esc: clicks B_Sair, so Esc does whatever the screen made of B_Sair.
    virtual void Sair1Click(QObject *Sender);
    // Lets the application process pending events.
    virtual void FormCreate(QObject *Sender);
    // Remembers the form's name as the current form name.
    virtual void FormShow(QObject *Sender);
    virtual void FormDestroy(QObject *Sender);
    // Enter as Tab; plain data grids, memos and grid sites keep Enter.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
};
