#pragma once

#include "C_Single_Form5.h"

class PrintDialog;
class Query;
class QAbstractItemView;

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

    // The title-click sort: the query's lines from the last ORDER BY marker on
    // are replaced by the marker and ORDER BY "<FieldName>" (the WHERE marker
    // is appended first when there was no ORDER BY marker), and the query is
    // opened again. Always ascending. An SQL error propagates with the query
    // left closed on the rewritten text.
    virtual void CliqueTitulo(Query &DataSet, const QString &FieldName);
    // The same for a column of a plain data grid over a DatasetModel (bind it
    // to the grid's header clicks); a column without a field does nothing.
    void CliqueTitulo(QAbstractItemView *Grid, int Column);
};
