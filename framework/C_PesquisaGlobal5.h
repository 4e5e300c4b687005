#pragma once

#include "platform/ui/Form.h"

#include <QVariant>

class DataSource;
class DatasetModel;
class Query;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class SpeedButton;
class ToolBar;

// The lookup dialog's style: grid only, or grid with the word-search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The lookup dialog that every code lookup of the screens opens: the rows of
// the caller's SQL (its column aliases are the captions), a word search over a
// chosen column, a title-click sort; returns one column of the chosen row.
//
// The typed word reaches the database only as a bound value.
class TF_PesquisaGlobal5 : public Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QObject *owner = nullptr);

    QFrame *Panel_ToolBar;
    ToolBar *ToolBar1;
    SpeedButton *B_OK;
    SpeedButton *B_Cancela;
    QFrame *ToolButton1;
    SpeedButton *B_Localiza;
    SpeedButton *B_Tabela;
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

    // Runs the dialog modally over the rows of SQL. ResultField, DefaultField
    // and DefaultOperator count from 1 (operators "Iniciado", "Finalizado",
    // "Contendo", "=", "<", "<=", ">", ">=", "<>"); OrderField, when not empty,
    // is the column the rows are ordered by. Returns column ResultField of the
    // chosen row, or a null variant when the dialog ends other than by OK. An SQL
    // error propagates.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    // The comparison for one word search ("LIKE :<param>", "= :<param>"...);
    // the value it is compared with is ValorPredicado's.
    QString Predicado(const QString &operador, const QString &valor) const;
    // The bound value of Predicado's comparison (trimmed, with the pattern's '%').
    QString ValorPredicado(const QString &operador, const QString &valor) const;

    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    // The word search; one row found ends the dialog with that row.
    virtual void B_LocalizaClick(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void QueryAfterOpen(::Query &DataSet);
    // Sorts ascending by the clicked column.
    virtual void DBGrid1TitleClick(int column);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void OK1Click(QObject *Sender);
    virtual void Cancela1Click(QObject *Sender);
    virtual void Localizar1Click(QObject *Sender);
    virtual void Word_SearchChange(QObject *Sender);
    // Bound to no control; kept for the descendants' designs.
    virtual void DBGrid3D1DblClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void B_SairClick2(QObject *Sender);

private:
    bool m_focusSearch = false;
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
