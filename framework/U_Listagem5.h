#pragma once

#include "U_Relatorio_Default5.h"

class DataGrid;

// The listing of a list screen's grid, built at run time from the grid's
// columns: a column-header band with each column's caption and a detail band
// with its field, side by side as the grid shows them.
class TF_Listagem5 : public TF_Relatorio_Default5
{
    Q_OBJECT
public:
    explicit TF_Listagem5(QObject *owner = nullptr);
    ~TF_Listagem5() override;

    // Sets the report's dataset to the grid's and adds one printed column per
    // grid column: every column of a plain grid or a table view, the visible
    // ones of a banded view. Columns go from the left, 10 pixels apart; the
    // first that does not fit a portrait page turns the page to landscape, and
    // a column that does not fit even then is left out (a later, narrower one
    // may still fit). A grid without a dataset adds nothing.
    void CriaRelatorio(DataGrid *Grid);

private:
    void addColumn(const QString &caption, const QString &field, int widthPixels, Qt::Alignment alignment);
};

extern TF_Listagem5 *F_Listagem5;
