/*
 * Sets up one query and three grids on the same data source, so a sort, a filter or a delete
 * reaches whichever grid a test clicks. The constructor writes the SQL with its marker lines and
 * sends title clicks to the base's sort handlers. Clicks on the action buttons end in public
 * counters, and states() turns buttons and menu items into text that tests compare as a whole.
 */
#pragma once

// A list screen over KOVRA.TST_LINHA with a grid of each kind; its new,
// change, delete and print actions count their clicks.

#include "framework/C_EntryGrid5.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QVBoxLayout>

class TF_Lista : public TF_EntryGrid5
{
public:
    explicit TF_Lista(QObject *owner = nullptr) : TF_EntryGrid5(owner)
    {
        setObjectName(QStringLiteral("F_Lista"));
        setWindowTitle(QStringLiteral("Linhas de Produto"));
        // The order of these lines matters: tests overwrite index 2, the WHERE marker, to narrow
        // the list, and read the last line as the current sort.
        MainTable->sql().setLines({QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO"),
                                   QStringLiteral("  FROM KOVRA.TST_LINHA"), QStringLiteral("/* Clausula WHERE */"),
                                   QStringLiteral("/* Clausula ORDER BY */"),
                                   QStringLiteral("ORDER BY CODIGO_LINHA")});
        UPD_MainTable->deleteSql().setLines(
            {QStringLiteral("DELETE FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :OLD_CODIGO_LINHA")});

        DBGrid1 = new DataGrid(this);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_MainTable);
        cxGrid1DBTableView1 = new DataGrid(this);
        cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        cxGrid1DBTableView1->setKind(DataGrid::Kind::TableView);
        cxGrid1DBTableView1->setDataSource(DS_MainTable);
        cxGrid1DBBandedTableView1 = new DataGrid(this);
        cxGrid1DBBandedTableView1->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
        cxGrid1DBBandedTableView1->setKind(DataGrid::Kind::BandedView);
        cxGrid1DBBandedTableView1->setDataSource(DS_MainTable);
        for (DataGrid *g : {DBGrid1, cxGrid1DBTableView1, cxGrid1DBBandedTableView1})
            formLayout()->addWidget(g);

        // The plain grid uses CliqueTitulo, while the other two use CliqueTituloCxGrid, which also
        // handles the sort direction. The object names set above let tests find a grid by name.
        connectGuarded(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { CliqueTitulo(DBGrid1, column); });
        connectGuarded(cxGrid1DBTableView1, &DataGrid::titleClicked, this,
                       [this](int column) { CliqueTituloCxGrid(cxGrid1DBTableView1, column); });
        connectGuarded(cxGrid1DBBandedTableView1, &DataGrid::titleClicked, this,
                       [this](int column) { CliqueTituloCxGrid(cxGrid1DBBandedTableView1, column); });
        // Counted from the signal, as this class overrides no handler for B_Novo.
        connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { ++novos; });
    }

    void B_AlteraClick(QObject *Sender) override
    {
        // The base runs first, so a click whose base handler throws is not counted.
        TF_EntryGrid5::B_AlteraClick(Sender);
        ++alteracoes;
    }
    void B_ExcluiClick(QObject *Sender) override
    {
        TF_EntryGrid5::B_ExcluiClick(Sender);
        ++exclusoes;
    }
    void B_PrintClick(QObject *Sender) override
    {
        ++impressoes;
        // While imprime is false the click is counted and the base's print handler is not run.
        if (imprime)
            TF_EntryGrid5::B_PrintClick(Sender);
    }

    // "B_Novo on" ... and the menu items, one line each.
    QStringList states() const
    {
        QStringList s;
        // Buttons come first, then menu items in the same order of actions, so entries i and i + 4
        // belong together: "B_Altera off" at 1, "Altera1 off" at 5.
        for (SpeedButton *b : {B_Novo, B_Altera, B_Exclui, B_Print})
            s << QStringLiteral("%1 %2").arg(b->objectName(), b->isEnabled() ? "on" : "off");
        for (QAction *a : {Novo1, Altera1, Exclui1, Imprime1})
            s << QStringLiteral("%1 %2").arg(a->objectName(), a->isEnabled() ? "on" : "off");
        return s;
    }

    DataGrid *DBGrid1;
    DataGrid *cxGrid1DBTableView1;
    DataGrid *cxGrid1DBBandedTableView1;
    int novos = 0;
    int alteracoes = 0;
    int exclusoes = 0;
    int impressoes = 0;
    bool imprime = false;
};
