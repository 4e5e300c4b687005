#pragma once

// Pieces shared by the lookup dialogs and the title-click sort of the base
// forms: the hourglass, quoted column names, the word-search and ORDER BY
// rewrites of a query's SQL lines, and the plain data grid over a query.

#include <QString>
#include <QStringList>

class DataSource;
class QFrame;
class ToolBar;
class DatasetModel;
class Query;
class QTableView;
class QWidget;

// The hourglass cursor while it lives (also when the scope ends by an exception).
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The markers at which the dialogs and base forms cut a query's SQL lines.
inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// A column name in double quotes, a double quote inside it doubled.
QString quotedColumn(const QString &name);

// The index of the last line holding text; -1 when none does.
int lastLineWith(const QStringList &lines, const QString &text);

// The operators of the word search, in the order of TF_PesquisaGlobal5's list.
QStringList searchOperators();

// The name of the parameter that carries the typed word.
inline const QString SearchParameter = QStringLiteral("KOVRA_PALAVRA_PESQUISA");

// The comparison of a word search for an operator of the list: "LIKE :<param>"
// for the three pattern operators, "<operator> :<param>" for the others; an
// empty text for an operator outside the list.
QString searchComparison(const QString &op);
// The value bound for that comparison: the trimmed word, with '%' before,
// after or on both sides for the pattern operators.
QString searchValue(const QString &op, const QString &word);

// Case handling of the word search.
enum class SearchCase { Upper, Lower, Exact };

// The column as the condition compares it: Upper("col"), Lower("col") or "col".
QString searchColumn(const QString &column, SearchCase mode);
// The typed word in the case the condition compares it in.
QString wordInCase(const QString &word, SearchCase mode);

// Replaces the word-search condition of lines: drops the lines from the last
// WHERE marker up to the last ORDER BY marker (when that comes after it), then
// inserts the WHERE marker and the line "WHERE <condition>" at the WHERE
// marker's place (at the end when the text has no WHERE marker).
QStringList withSearchCondition(QStringList lines, const QString &condition);

// The lines from the last ORDER BY marker on replaced by the marker and
// ORDER BY "<column>" (both appended when the text has no marker).
QStringList withOrderBy(QStringList lines, const QString &column);

// A read-only plain data grid over a query: titles, row indicator, column and
// row lines, Tab between cells, bold titles, the dataset's cursor following the
// current row. The model reports the dataset's exceptions through the handler
// guard. The data source and the model are children of the grid.
QTableView *createReadOnlyGrid(Query *query, QWidget *parent, DataSource **source = nullptr,
                               DatasetModel **model = nullptr);

// The white tool-bar panel of the dialogs, 37 pixels high, as on the base
// forms; *bar receives its tool bar (buttons 26 pixels high).
QFrame *createToolBarPanel(QWidget *parent, ToolBar **bar);
