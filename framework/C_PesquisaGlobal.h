#pragma once

#include "C_PesquisaGlobal5.h"

#include <QVariantList>

// The oldest lookup dialog: the caller fills Query (whose SQL compares with
// its own parameter :WordSearch), ResultField and WordSearch, then calls Open.
// The search sets :WordSearch to the upper-cased word with the chosen pattern
// and reopens. Created at load; no screen opens it.
class TF_PesquisaGlobal : public Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QObject *owner = nullptr);

    QFrame *Panel_ToolBar;
    ToolBar *ToolBar1;
    SpeedButton *B_OK;
    SpeedButton *B_Cancela;
    QFrame *ToolButton1;
    SpeedButton *B_Pesquisa;
    QFrame *Panel1;
    QLineEdit *Word_Search;
    QRadioButton *RadioConteudo;
    QRadioButton *RadioIniciado;
    QRadioButton *RadioFinalizado;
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

    // 1-based position of the column Open returns.
    int ResultField = 1;
    // Whether the word-search panel is offered.
    bool WordSearch = true;

    // Shows the rows of Query modally. Returns column ResultField of the chosen
    // row, or null when the dialog ends other than by OK.
    QVariant Open();
    // The value of column index (1-based) of the row chosen by the last Open;
    // null when there is none.
    QVariant GetResults(int index) const;

    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    virtual void B_PesquisaClick(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    // Ascending by the clicked column; descending when it already was ascending.
    virtual void DBGrid1TitleClick(int column);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void OK1Click(QObject *Sender);
    virtual void Cancela1Click(QObject *Sender);
    virtual void Localizar1Click(QObject *Sender);
    // Bound to no control; kept for the descendants' designs.
    virtual void DBGrid3D1DblClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void B_SairClick2(QObject *Sender);

    // The SQL text sorted by column: cut at the first "where" and the first
    // "order by" (any case), rebuilt with the condition and the ordering.
    static QString textoOrdenado(const QString &sql, const QString &column);

private:
    void applyWord();

    QVariantList m_results;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
