#pragma once

#include "C_PesquisaGlobalComum.h"

// The lookup dialog's style: grid only, or grid with the word-search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The lookup dialog that every code lookup of the screens opens: the rows of
// the caller's SQL (its column aliases are the captions), a word search over a
// chosen column, a title-click sort; returns one column of the chosen row.
//
// The typed word reaches the database only as a bound value.
class TF_PesquisaGlobal5 : public ColumnSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QObject *owner = nullptr);

    SpeedButton *B_Localiza;
    SpeedButton *B_Tabela;
    QTableView *DBGrid1;

    // Runs the dialog modally over the rows of SQL. ResultField, DefaultField
    // and DefaultOperator count from 1 (operators "Iniciado", "Finalizado",
    // "Contendo", "=", "<", "<=", ">", ">=", "<>"); OrderField, when not empty,
    // is the column the rows are ordered by. Returns column ResultField of the
    // chosen row, or a null variant when the dialog ends other than by OK. An SQL
    // error propagates.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);
    // The same over SQL whose named parameters (":NAME") take the texts of
    // Binds: values the user typed reach the database only as bound values.
    QVariant Open(const QString &SQL, const QList<QPair<QString, QString>> &Binds, int ResultField, int DefaultField,
                  int DefaultOperator, pgStyle Style, const QString &OrderField);

    // The comparison for one word search ("LIKE :<param>", "= :<param>"...);
    // the value it is compared with is ValorPredicado's.
    QString Predicado(const QString &operador, const QString &valor) const;
    // The bound value of Predicado's comparison (trimmed, with the pattern's '%').
    QString ValorPredicado(const QString &operador, const QString &valor) const;

    // The word search; one row found ends the dialog with that row.
    virtual void B_LocalizaClick(QObject *Sender);
    void FormShow(QObject *Sender) override;
    virtual void QueryAfterOpen(::Query &DataSet);
    // Sorts ascending by the clicked column.
    virtual void DBGrid1TitleClick(int column);
    void Localizar1Click(QObject *Sender) override;
    virtual void Word_SearchChange(QObject *Sender);

private:
    bool m_focusSearch = false;
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
