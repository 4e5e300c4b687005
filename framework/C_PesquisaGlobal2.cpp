/*
 * Runs a modal lookup over the rows of the SQL text passed to Open, which wraps and opens it, sets
 * up the search panel and returns one column of the chosen row. Searches and title sorts work on
 * the same Query while the dialog is shown. The shared steps come from ColumnSearchDialog; what is
 * added here is the operator list, the search button and the choice of focus.
 */
#include "C_PesquisaGlobal2.h"

#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

QStringList TF_PesquisaGlobal2::operadores()
{
    // The order matters to callers: DefaultOperator 1 to 9 becomes index 0 to 8 of this list, so 1
    // selects "Contendo" and 4 selects "=".
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject *owner)
    : ColumnSearchDialog(owner, QStringLiteral("F_PesquisaGlobal2"), 640, 420)
{
    B_Pesquisa = new SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(), this);
    ToolBar1->addControl(B_Pesquisa);

    createColumnSearchPanel(operadores());
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"));
    // Enter anywhere in the search panel searches.
    createMenus(B_Pesquisa, QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar"), Panel1);

    connectGuarded(B_Pesquisa, &QAbstractButton::clicked, this, [this] { B_PesquisaClick(B_Pesquisa); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
    connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int section) { DBGrid1TitleClick(section); });
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    Query->close();
    Query->sql().setLines(wrappedLookupSql(SQL));
    QueryCloser closer(Query);
    Query->open();

    // Must be set before showModal, because FormShow reads it to decide which control takes the
    // focus.
    m_wordSearch = Style == pgWordSearch;
    B_Pesquisa->setVisible(m_wordSearch);
    Panel1->setVisible(m_wordSearch);
    Pesquisar1->setEnabled(m_wordSearch);
    fillColumnList(DefaultField);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);

    if (showModal() != ModalResult::Ok)
        return QVariant();
    return chosenValue(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject *)
{
    WaitCursor wait;
    // The search starts from the query's present lines, since the SQL given to Open is not kept
    // elsewhere.
    runWordSearch(Query->sql().lines());
    if (Query->recordCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal2::FormShow(QObject *)
{
    if (m_wordSearch && Word_Search->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    sortAscendingBy(column);
}

void TF_PesquisaGlobal2::Localizar1Click(QObject *)
{
    B_Pesquisa->click();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}
