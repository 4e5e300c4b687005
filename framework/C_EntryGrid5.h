#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/LanguageDispatcher.h"

class DataGrid;
class DataSource;
class Query;
class QAction;
class QFrame;
class QMenu;
class QVBoxLayout;
class SpeedButton;
class TF_FiltroGlobal2;
class ToolBar;
class UpdateSql;

// The base of the browse screens: a grid over MainTable with new, change,
// delete, search, filter, print and exit. It reads the user's insert, change
// and delete rights when shown, keeps the buttons and their menu shortcuts in
// step with the rights and with whether the list is empty, runs the criteria
// filter and keeps its criteria from show to close, prints a listing of the
// screen's grid and sorts the list by a clicked column title.
//
// The screen puts MainTable's SQL (with the markers "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */" where the filter and the sort may cut it) and its
// update statements (UPD_MainTable) in place, adds its grid and binds the
// actions. Handlers are virtual: a descendant's handler of the same name is
// bound in place of the base's and calls it where it wants the inherited step.
class TF_EntryGrid5 : public Form
{
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QObject *owner = nullptr);
    ~TF_EntryGrid5() override;

    QFrame *Template_Panel1;
    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    QFrame *Template_Separator1;
    SpeedButton *B_Novo;
    SpeedButton *B_Altera;
    SpeedButton *B_Exclui;
    QFrame *Template_Separator2;
    SpeedButton *B_Localiza;
    SpeedButton *B_Pesquisa_Principal;
    SpeedButton *B_Filtro;
    SpeedButton *B_Print;
    QFrame *Template_Separator3;
    SpeedButton *B_Sair;

    QMenu *PopupMenu1;
    QAction *Novo1;
    QAction *Altera1;
    QAction *Exclui1;
    QAction *N1;
    QAction *Filtro1;
    QAction *Imprime1;
    QAction *N2;
    QAction *Sair1;

    // The list: a query on "Data_Base" with cached updates through UPD_MainTable.
    Query *MainTable;
    UpdateSql *UPD_MainTable;
    DataSource *DS_MainTable;
    // The criteria of the last accepted filter, kept from show to close.
    Query *Q_Criterio_Filtro2;
    UpdateSql *Upd_Criterio;

    TextTable siLang_F_EntryGrid5;

    // The grid that B_PrintClick lists: the screen sets one of them (a plain
    // grid, a table view or a banded view) before calling the base's print.
    DataGrid *Grid = nullptr;
    DataGrid *cxGridTV = nullptr;
    DataGrid *cxGridBandTV = nullptr;

    // The user's rights as read at the last show: true when withheld.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The form's vertical layout: the tool bar first, the screen's controls after it.
    QVBoxLayout *formLayout() const { return m_formLayout; }

    // Brings the buttons and their menu items in step with the rights and
    // with whether the list is empty. Invisible buttons keep their state.
    void Ativa_Desativa_Botoes();

    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void FormClose(QObject *Sender, CloseAction &Action);
    virtual void FormDestroy(QObject *Sender);
    // Enter as Tab (with key preview on); only a plain data grid keeps Enter.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void B_SairClick(QObject *Sender);
    // Takes the focus from the focused control so that it finishes its edit.
    virtual void B_LocalizaClick(QObject *Sender);
    virtual void B_AlteraClick(QObject *Sender);
    virtual void B_ExcluiClick(QObject *Sender);
    virtual void B_FiltroClick(QObject *Sender);
    virtual void B_PrintClick(QObject *Sender);
    virtual void Novo1Click(QObject *Sender);
    virtual void Altera1Click(QObject *Sender);
    virtual void Exclui1Click(QObject *Sender);
    virtual void Filtro1Click(QObject *Sender);
    virtual void Imprime1Click(QObject *Sender);
    virtual void Sair1Click(QObject *Sender);
    virtual void MainTableAfterOpen(Query &DataSet);
    virtual void MainTableAfterPost(Query &DataSet);
    virtual void MainTableAfterDelete(Query &DataSet);

    // The title-click sort of the list: the lines from the last ORDER BY
    // marker on become the marker and ORDER BY "<FieldName>" (the WHERE marker
    // is appended first when the text holds none anywhere); the query opens
    // again, sorted ascending. An SQL error propagates with the query closed.
    virtual void CliqueTitulo(Query &DataSet, const QString &FieldName);
    // The same for a column of a plain data grid.
    void CliqueTitulo(DataGrid *Grid, int Column);
    // The sort of a table or banded view: descending when the column shows an
    // ascending order now, else ascending; the column then shows the order.
    virtual void CliqueTituloCxGrid(DataGrid *pGrid, int Column);

private:
    QVBoxLayout *m_formLayout;
    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
};

// Empties Destino (closing and reopening it) and appends a copy of every row
// of Origem, field by field by position.
void CopiaCriterios(Query &Destino, Query &Origem);
