#pragma once

#include "framework/C_Single_Form5.h"

class QTableView;
class SpeedButton;

// The design of the multiple-choice pick dialogs: "Selecionar &Tudo" and "&Ok"
// on the tool bar after the exit button, and a plain data grid in which
// several rows can be chosen at once and whose titles can be clicked.
class TCF_RExpedicaoLinhas : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TCF_RExpedicaoLinhas(QObject *owner = nullptr);

    SpeedButton *SpeedButton1;
    SpeedButton *SpeedButton2;
    QTableView *DBGrid1;
};
