#pragma once

#include "framework/C_Consult_Form5.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LimitedMemo.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class RadioGroup;
class SpeedButton;
class TNumEdit;

// A date box whose date is also a property ("date"), so that a host that
// knows only the meta-object (its demo driver) can set it.
class SummaryDateEdit : public DateEdit
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate USER true)
public:
    explicit SummaryDateEdit(QWidget *parent = nullptr) : DateEdit(parent) {}
};

// The filter panel of the sales summary: companies, period, sales groups,
// region, team, agent, client, client network, agreement and returns
// options, categories, operation kind and product lines, each code field with
// its lookup or pick button and its value label. The screen binds the
// handlers; this class only lays the controls out, in their tab order.
class TCF_ResumoVendasLinhaProduto : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TCF_ResumoVendasLinhaProduto(QObject *owner = nullptr);

    QFrame *Panel_Filtro;
    LimitedMemo *dbeEmpresa;
    SpeedButton *SpeedButton10;
    QLabel *Label19;
    SummaryDateEdit *AdrockDateTimeEdit1;
    SummaryDateEdit *AdrockDateTimeEdit2;
    LimitedMemo *dbeGrupoVenda;
    SpeedButton *SpeedButton8;
    QLabel *Label16;
    TNumEdit *NumEdit1;
    SpeedButton *SpeedButton1;
    QLabel *Label5;
    TNumEdit *NumEdit6;
    SpeedButton *SpeedButton9;
    QLabel *Label18;
    TNumEdit *NumEdit2;
    SpeedButton *SpeedButton2;
    QLabel *Label6;
    TNumEdit *NumEdit3;
    SpeedButton *SpeedButton5;
    QLabel *Label12;
    QCheckBox *CheckBox5;
    QCheckBox *cbxDescontarAcordo;
    QCheckBox *cbxDesconsiderarDevolucoes;
    QLineEdit *Edit3;
    SpeedButton *SpeedButton3;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox4;
    QLineEdit *Edit2;
    SpeedButton *SpeedButton4;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    RadioGroup *cxRadioGroup1;
    QLabel *Label_Permissao;
};
