#pragma once

#include "C_PesquisaGlobalComum.h"

#include <QVariantList>

// The oldest lookup dialog: the caller fills Query (whose SQL compares with
// its own parameter :WordSearch), ResultField and WordSearch, then calls Open.
// The search sets :WordSearch to the upper-cased word with the chosen pattern
// and reopens. Created at load; no screen opens it.
class TF_PesquisaGlobal : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QObject *owner = nullptr);

    SpeedButton *B_Pesquisa;
    QRadioButton *RadioConteudo;
    QRadioButton *RadioIniciado;
    QRadioButton *RadioFinalizado;
    QTableView *DBGrid1;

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

    virtual void B_PesquisaClick(QObject *Sender);
    void FormShow(QObject *Sender) override;
    // Ascending by the clicked column; descending when it already was ascending.
    virtual void DBGrid1TitleClick(int column);
    void Localizar1Click(QObject *Sender) override;

    // The SQL text sorted by column: cut at the first "where" and the first
    // "order by" (any case), rebuilt with the condition and the ordering.
    static QString textoOrdenado(const QString &sql, const QString &column);

private:
    void applyWord();

    QVariantList m_results;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
