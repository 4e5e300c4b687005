#pragma once

#include "C_PesquisaGlobal5.h"

// A variant of the lookup dialog: no ordering argument, "Contendo" first in
// the operator list, the search button "&Pesquisar" always enabled and no
// automatic choice of a single row found. Created at load; no screen opens it.
class TF_PesquisaGlobal2 : public Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QObject *owner = nullptr);

    QFrame *Panel_ToolBar;
    ToolBar *ToolBar1;
    SpeedButton *B_OK;
    SpeedButton *B_Cancela;
    QFrame *ToolButton1;
    SpeedButton *B_Pesquisa;
    QFrame *Panel1;
    QLineEdit *Word_Search;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QTableView *DBGrid1;
    ::Query *Query;
    DataSource *DataSource1;
    DatasetModel *GridModel;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    // The operators of this dialog, in its list's order.
    static QStringList operadores();

    // Runs the dialog modally over the rows of SQL; ResultField, DefaultField and
    // DefaultOperator count from 1 (in this dialog's operator list). Returns
    // column ResultField of the chosen row, or null when the dialog ends other
    // than by OK.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    virtual void B_PesquisaClick(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void DBGrid1TitleClick(int column);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void OK1Click(QObject *Sender);
    virtual void Cancela1Click(QObject *Sender);
    virtual void Localizar1Click(QObject *Sender);
    // Bound to no control; kept for the descendants' designs.
    virtual void DBGrid3D1DblClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void B_SairClick2(QObject *Sender);

private:
    bool m_wordSearch = false;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
