#pragma once

#include "C_PesquisaGlobal5.h"

// A variant of the lookup dialog: no ordering argument, "Contendo" first in
// the operator list, the search button "&Pesquisar" always enabled and no
// automatic choice of a single row found. Created at load; no screen opens it.
class TF_PesquisaGlobal2 : public ColumnSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QObject *owner = nullptr);

    SpeedButton *B_Pesquisa;
    QTableView *DBGrid1;

    // The operators of this dialog, in its list's order.
    static QStringList operadores();

    // Runs the dialog modally over the rows of SQL; ResultField, DefaultField and
    // DefaultOperator count from 1 (in this dialog's operator list). Returns
    // column ResultField of the chosen row, or null when the dialog ends other
    // than by OK.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    virtual void B_PesquisaClick(QObject *Sender);
    void FormShow(QObject *Sender) override;
    virtual void DBGrid1TitleClick(int column);
    void Localizar1Click(QObject *Sender) override;

private:
    bool m_wordSearch = false;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
