/*
 * Runs the modal lookup over the caller's SQL. The shorter Open passes an empty bind list to the
 * other one, which builds the text, binds the values, opens the query, sets the panel by style and
 * returns one column of the chosen row. A hook on the query hides ROWID after it opens, and a word
 * search that finds a single row presses OK by itself.
 */
#include "C_PesquisaGlobal5.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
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

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject *owner)
    : ColumnSearchDialog(owner, QStringLiteral("F_PesquisaGlobal5"), 640, 420)
{
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), this);
    B_Localiza->setEnabled(false);
    B_Tabela = new SpeedButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString(), this);
    B_Tabela->hide();
    ToolBar1->addControl(B_Localiza);
    ToolBar1->addControl(B_Tabela);

    createColumnSearchPanel(searchOperators());
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"));
    // A hook instead of a step in Open, so the columns are treated again when a search reopens the
    // query. ::Query names the class, because plain Query is the dialog's member here.
    Query->afterOpen = [this](::Query &dataSet) { QueryAfterOpen(dataSet); };
    createMenus(B_Localiza, QStringLiteral("&Localizar"), QStringLiteral("Localizar"), Word_Search);

    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    connectGuarded(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
    connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int section) { DBGrid1TitleClick(section); });

    Word_Search->setFocus();
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    return Open(SQL, {}, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, const QList<QPair<QString, QString>> &Binds, int ResultField,
                                  int DefaultField, int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    Query->close();
    QStringList lines = wrappedLookupSql(SQL);
    // The ordering goes behind the wrapped text and so applies to the whole result. The name is
    // trimmed first, as blanks inside a quoted name would count as part of it.
    if (!OrderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedColumn(OrderField.trimmed());
    // Has to come before the binding below, which looks the parameters up by their names in this
    // text.
    Query->sql().setLines(lines);
    // The word search changes the text later; the values of these names
    // stay. A NUL character typed into a code cannot match any code (and
    // PostgreSQL refuses it in a text value): it goes.
    for (const auto &[name, value] : Binds)
        Query->paramByName(name).setAsString(QString(value).remove(QChar(0)));
    QueryCloser closer(Query);
    Query->open();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        // The word box may still hold the text of an earlier run, and unchanged text sends no
        // textChanged, so the button is set here as well.
        B_Localiza->setEnabled(!Word_Search->text().isEmpty());
        fillColumnList(DefaultField);
        // ROWID is hidden in the grid, so it is not offered for searching either. It is removed
        // after fillColumnList, so DefaultField counts positions with ROWID included.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        }
        // Callers count from 1: DefaultOperator 3 selects index 2, "Contendo".
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        m_focusSearch = true;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        m_focusSearch = false;
    }

    if (showModal() != ModalResult::Ok)
        return QVariant();
    return chosenValue(ResultField);
}

// The second argument has no name because the comparison depends on the operator alone; the word
// travels through ValorPredicado, which must get the same operator for the two to fit.
QString TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &) const
{
    return searchComparison(operador);
}

QString TF_PesquisaGlobal5::ValorPredicado(const QString &operador, const QString &valor) const
{
    return searchValue(operador, valor);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject *)
{
    WaitCursor wait;
    runWordSearch(Query->sql().lines());
    // A single row is taken as the answer and ends the dialog. With no row it stays open for
    // another word.
    if (Query->recordCount() == 1)
        B_OK->click();
    else if (Query->recordCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal5::FormShow(QObject *)
{
    if (m_focusSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        // With the former word selected, typing replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen(::Query &DataSet)
{
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        Field &f = DataSet.field(i);
        // Compared in upper case, so "rowid" is hidden too.
        if (f.name().toUpper() == QLatin1String("ROWID"))
            f.setVisible(false);
    }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    sortAscendingBy(column);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject *Sender)
{
    B_LocalizaClick(Sender);
    // A single hit has already ended the dialog by now; the focus moves to the grid just while the
    // dialog is still waiting for a choice.
    if (isShowingModal() && modalResult() == ModalResult::None)
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}
