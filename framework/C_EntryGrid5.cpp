/*
 * Provides a list screen: a tool bar and a menu with the same actions over a cached query,
 * MainTable, and a second query holding the filter criteria. FormShow opens the criteria, reads
 * the user's rights and then opens MainTable, in that order, because opening the table already
 * sets the buttons from the rights. Opening, posting and deleting all lead back to
 * Ativa_Desativa_Botoes, which keeps buttons and menu items in step. Filtering lends the criteria
 * to a dialog and takes them back when accepted, and title clicks sort by rewriting the ORDER BY
 * of the statement and running it again.
 */
#include "C_EntryGrid5.h"

#include "C_DetailGrid5.h"
#include "C_FiltroGlobal2.h"
#include "C_PesquisaGlobalComum.h"
#include "FormToolBar.h"
#include "U_Listagem5.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace {

SpeedButton *toolButton(ToolBar *bar, QWidget *form, const QString &name, const QString &caption,
                        const QString &hint)
{
    auto *button = new SpeedButton(name, caption, hint, form);
    bar->addControl(button);
    return button;
}

// The column (1-based) and the order a grid-library view shows its rows sorted by.
constexpr char SortColumnProperty[] = "kovraSortColumn";
// Holds the Qt::SortOrder as an int. CliqueTituloCxGrid writes it together with the column, so the
// two describe the same sort.
constexpr char SortOrderProperty[] = "kovraSortOrder";

} // namespace

// Starts Destino afresh and appends the rows of Origem. With Origem closed, Destino is left open
// with just what its own statement returns.
void CopiaCriterios(Query &Destino, Query &Origem)
{
    Destino.close();
    Destino.open();
    if (!Origem.isActive())
        return;
    // The loop moves Origem's cursor and leaves it past the last row.
    for (Origem.first(); !Origem.eof(); Origem.next()) {
        Destino.append();
        // Fields are paired by position, not by name, and the shorter side sets the limit: with 5
        // fields in Origem and 3 in Destino, fields 0 to 2 are copied.
        for (int i = 0; i < Origem.fieldCount() && i < Destino.fieldCount(); ++i)
            Destino.field(i).setValue(Origem.field(i).value());
        Destino.post();
    }
}

TF_EntryGrid5::TF_EntryGrid5(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowTitle(QStringLiteral("EntryGrid5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setDesignFont(this);

    m_formLayout = createStackLayout(this);

    Template_Panel1 = new QFrame(this);
    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    Template_Panel1->setFixedHeight(41);
    auto *panelLayout = new QVBoxLayout(Template_Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // assignTo sets Panel_ToolBar and ToolBar1, which the following lines use.
    FormToolBar::create(Template_Panel1, 41, 26, 65).assignTo(*this);
    panelLayout->addWidget(Panel_ToolBar);
    m_formLayout->addWidget(Template_Panel1);

    Template_Separator1 = createWhitePanel(QStringLiteral("Template_Separator1"), ToolBar1);
    Template_Separator1->setFixedWidth(1);
    ToolBar1->addControl(Template_Separator1);
    B_Novo = toolButton(ToolBar1, this, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                        QStringLiteral("Cria um novo registro"));
    B_Altera = toolButton(ToolBar1, this, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                          QStringLiteral("Altera o registro corrente"));
    B_Exclui = toolButton(ToolBar1, this, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                          QStringLiteral("Exclui o registro corrente"));
    Template_Separator2 = ToolBar1->addDivider(QStringLiteral("Template_Separator2"), 8);
    B_Localiza = toolButton(ToolBar1, this, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                            QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = toolButton(ToolBar1, this, QStringLiteral("B_Pesquisa_Principal"),
                                      QStringLiteral("&Pesquisa"), QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal->hide();
    B_Filtro = toolButton(ToolBar1, this, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                          QStringLiteral("Filtra os dados"));
    B_Print = toolButton(ToolBar1, this, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                         QStringLiteral("Imprime relatório de conferência"));
    Template_Separator3 = ToolBar1->addDivider(QStringLiteral("Template_Separator3"), 8);
    B_Sair = toolButton(ToolBar1, this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = createMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = createMenuItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                       QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = createMenuItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Filtro1 = createMenuItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                       QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = createMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = createMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                     QKeySequence(Qt::ALT | Qt::Key_F4));
    setPopupMenu(this, PopupMenu1);

    MainTable = new Query(QStringLiteral("Data_Base"), this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    UPD_MainTable = new UpdateSql(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    // Posted rows wait in the update log until they are applied. TF_DetailGrid5 relies on this
    // when handed the table: it applies the log inside its transaction, and without caching its
    // FormClose would never ask about unsaved changes.
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable);
    // These three hooks refresh the buttons whenever the table may have changed between empty and
    // filled.
    MainTable->afterOpen = [this](Query &q) { MainTableAfterOpen(q); };
    MainTable->afterPost = [this](Query &q) { MainTableAfterPost(q); };
    MainTable->afterDelete = [this](Query &q) { MainTableAfterDelete(q); };
    DS_MainTable = new DataSource(MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));

    // Keeps the criteria from one use of the filter dialog to the next while the screen is open;
    // B_FiltroClick copies them out and back.
    Q_Criterio_Filtro2 = new Query(QStringLiteral("Data_Base"), this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    Upd_Criterio = new UpdateSql(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    prepareCriteriaTable(*Q_Criterio_Filtro2, *Upd_Criterio);

    siLang_F_EntryGrid5.add(QStringLiteral("IDS_0"), QStringLiteral("Listagem "), QStringLiteral("Listado"),
                            QStringLiteral("Report"));

    // B_Novo is not connected here. Novo1 clicks that button, so whatever a screen connects to it
    // serves the menu item as well.
    connectGuarded(B_Altera, &QAbstractButton::clicked, this, [this] { B_AlteraClick(B_Altera); });
    connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(B_Exclui); });
    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    connectGuarded(B_Filtro, &QAbstractButton::clicked, this, [this] { B_FiltroClick(B_Filtro); });
    connectGuarded(B_Print, &QAbstractButton::clicked, this, [this] { B_PrintClick(B_Print); });
    connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(B_Sair); });
    connectGuarded(Novo1, &QAction::triggered, this, [this] { Novo1Click(Novo1); });
    connectGuarded(Altera1, &QAction::triggered, this, [this] { Altera1Click(Altera1); });
    connectGuarded(Exclui1, &QAction::triggered, this, [this] { Exclui1Click(Exclui1); });
    connectGuarded(Filtro1, &QAction::triggered, this, [this] { Filtro1Click(Filtro1); });
    connectGuarded(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    onCreate = [this](QObject *sender) { FormCreate(sender); };
    onShow = [this](QObject *sender) { FormShow(sender); };
    onClose = [this](Form &, CloseAction &action) { FormClose(this, action); };
    onDestroy = [this](QObject *sender) { FormDestroy(sender); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };
}

TF_EntryGrid5::~TF_EntryGrid5() = default;

// Derives the states from the rights and from whether MainTable has rows. With rows present and
// both NO_Insert and NO_Delete set, B_Novo and B_Exclui go off while B_Altera and B_Print stay on.
// NO_Update does not disable B_Altera, as TF_DetailGrid5 shows the record read-only to such users.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    if (MainTable->isEmpty()) {
        for (SpeedButton *b : {B_Altera, B_Exclui, B_Print})
            if (!b->isHidden())
                b->setEnabled(false);
    } else {
        if (!B_Altera->isHidden())
            B_Altera->setEnabled(true);
        if (!B_Print->isHidden())
            B_Print->setEnabled(true);
        if (!B_Exclui->isHidden())
            B_Exclui->setEnabled(!NO_Delete);
    }
    // The menu items copy the buttons, so this comes last; an item whose button is hidden takes
    // over the state that button was left in.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::FormCreate(QObject *) {}

void TF_EntryGrid5::FormShow(QObject *)
{
    Q_Criterio_Filtro2->open();
    // Handles the events already queued, painting included, before the queries below block the
    // window.
    QCoreApplication::processEvents();
    // Must come before MainTable opens, because MainTableAfterOpen reads these flags.
    const UserRights rights = readUserRights();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
    MainTable->open();
    // Sets the buttons once more, so they match the fresh rights even if the open raised no event.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(QObject *, CloseAction &)
{
    // Closing the window closes the criteria, while MainTable stays open until FormDestroy.
    Q_Criterio_Filtro2->close();
}

void TF_EntryGrid5::FormDestroy(QObject *)
{
    MainTable->close();
}

void TF_EntryGrid5::FormKeyPress(QObject *, QChar &Key)
{
    enterAsTab(*this, Key, EnterExclusions::listScreen());
}

void TF_EntryGrid5::B_SairClick(QObject *)
{
    close();
}

void TF_EntryGrid5::B_LocalizaClick(QObject *)
{
    // Only takes the focus away from the current control; the base does no search of its own.
    setActiveControl(nullptr);
}

void TF_EntryGrid5::B_AlteraClick(QObject *) {}

void TF_EntryGrid5::B_ExcluiClick(QObject *) {}

// The dialog works on a copy of the criteria, and the screen's own are replaced only when OK is
// set after Filtro returns. Otherwise the previous criteria remain for the next time.
void TF_EntryGrid5::B_FiltroClick(QObject *)
{
    FormPtr<TF_FiltroGlobal2> dialog(createForm<TF_FiltroGlobal2>(this));
    F_FiltroGlobal2 = dialog.get();
    struct Forget
    {
        TF_FiltroGlobal2 *&field;
        // Runs on every way out, an exception included. As forget is declared after dialog it is
        // destroyed first, so the member is cleared before the dialog is freed.
        ~Forget() { field = nullptr; }
    } forget{F_FiltroGlobal2};
    CopiaCriterios(*dialog->Q_Criterio, *Q_Criterio_Filtro2);
    dialog->Filtro(*MainTable);
    if (dialog->OK)
        CopiaCriterios(*Q_Criterio_Filtro2, *dialog->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick(QObject *)
{
    // The first grid that is set wins, in the order Grid, cxGridTV, cxGridBandTV; a screen with
    // none of them prints nothing.
    DataGrid *grid = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    if (!grid)
        return;
    std::unique_ptr<TF_Listagem5> report(new TF_Listagem5(QCoreApplication::instance()));
    F_Listagem5 = report.get();
    struct Forget
    {
        // Clears the shared pointer before the report is deleted, because locals are destroyed in
        // reverse order of declaration.
        ~Forget() { F_Listagem5 = nullptr; }
    } forget;
    report->CriaRelatorio(grid);
    // The title must be in place before Preview. In Portuguese a window titled EntryGrid5 gives
    // "Listagem EntryGrid5".
    report->QRLabel1 = siLang_F_EntryGrid5.text(QStringLiteral("IDS_0")) + windowTitle();
    report->Preview();
}

// The menu items go through their buttons, so both share one handler, and a disabled button
// ignores the click.
void TF_EntryGrid5::Novo1Click(QObject *)
{
    B_Novo->click();
}

void TF_EntryGrid5::Altera1Click(QObject *)
{
    B_Altera->click();
}

void TF_EntryGrid5::Exclui1Click(QObject *)
{
    B_Exclui->click();
}

void TF_EntryGrid5::Filtro1Click(QObject *)
{
    B_Filtro->click();
}

void TF_EntryGrid5::Imprime1Click(QObject *)
{
    B_Print->click();
}

void TF_EntryGrid5::Sair1Click(QObject *)
{
    B_Sair->click();
}

void TF_EntryGrid5::MainTableAfterOpen(Query &)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(Query &)
{
    Ativa_Desativa_Botoes();
}

// Deleting the last row is the case that matters here: the buttons needing a current record go
// off.
void TF_EntryGrid5::MainTableAfterDelete(Query &)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::CliqueTitulo(Query &DataSet, const QString &FieldName)
{
    WaitCursor wait;
    // The old ORDER BY is removed before the new one is added, so repeated clicks do not pile up
    // clauses. The statement then runs again, and the database does the sorting.
    DataSet.sql().setLines(withOrderBy(withoutOrderBy(DataSet.sql().lines()), FieldName));
    DataSet.open();
}

void TF_EntryGrid5::CliqueTitulo(DataGrid *Grid, int Column)
{
    Query *dataSet = Grid ? Grid->dataSet() : nullptr;
    const Field *field = Grid ? Grid->columnField(Column) : nullptr;
    if (!dataSet || !field)
        return;
    CliqueTitulo(*dataSet, field->name());
}

// Sorts by the clicked column and reverses the order when that column is already shown ascending.
// Clicking column 2 on a fresh grid sorts ascending and stores 3; a second click finds 3 with
// ascending order and sorts descending, a third ascending again. Changing to another column starts
// ascending.
void TF_EntryGrid5::CliqueTituloCxGrid(DataGrid *pGrid, int Column)
{
    WaitCursor wait;
    Query *dataSet = pGrid ? pGrid->dataSet() : nullptr;
    const Field *bound = pGrid ? pGrid->columnField(Column) : nullptr;
    // A column without a bound field can still be sorted by the field name the grid holds for it;
    // an empty name ends the click.
    const QString field = bound ? bound->name() : pGrid ? pGrid->columnFieldName(Column) : QString();
    if (!dataSet || field.isEmpty())
        return;
    // The order the column shows is kept on the grid: the header flips its
    // own indicator on a click before the click reaches us.
    const bool ascendingNow = pGrid->property(SortColumnProperty).toInt() == Column + 1
                              && pGrid->property(SortOrderProperty).toInt() == int(Qt::AscendingOrder);
    const Qt::SortOrder order = ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder;

    // The column is stored 1-based because an unset property reads as 0: with 0-based numbers
    // column 0 would look sorted, ascending being 0 as well, and its first click would sort
    // descending.
    QStringList lines = withoutOrderBy(dataSet->sql().lines());
    lines << OrderByMarker
          << QStringLiteral("ORDER BY ") + quotedColumn(field)
                 + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    dataSet->sql().setLines(lines);
    dataSet->open();
    // Stored only after the reopening succeeded, so if the query throws the properties still hold
    // the previous sort.
    pGrid->setProperty(SortColumnProperty, Column + 1);
    pGrid->setProperty(SortOrderProperty, int(order));
    QHeaderView *header = pGrid->horizontalHeader();
    header->setSortIndicatorShown(true);
    // Sets the arrow from the order really used, overriding the flip the header made by itself.
    header->setSortIndicator(Column, order);
}
