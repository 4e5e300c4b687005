#pragma once

// Pieces shared by the lookup dialogs and the title-click sort of the base
// forms: the hourglass, quoted column names, the word-search and ORDER BY
// rewrites of a query's SQL lines, the plain data grid over a query, and the
// frame the lookup dialogs are built on.

#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class DataSource;
class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QRadioButton;
class QVBoxLayout;
class SpeedButton;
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

// The lines before the last ORDER BY marker, the WHERE marker appended when
// they hold none.
QStringList withoutOrderBy(QStringList lines);

// The title sort of the consult and record-edit bases: reopens dataSet, under
// the hourglass, with its lines ordered by column; a text without an ORDER BY
// marker gets the WHERE marker first.
void sortByTitle(Query &dataSet, const QString &column);

// A read-only plain data grid over a query: titles, row indicator, column and
// row lines, Tab between cells, bold titles, the dataset's cursor following the
// current row. The model reports the dataset's exceptions through the handler
// guard. The data source and the model are children of the grid.
QTableView *createReadOnlyGrid(Query *query, QWidget *parent, DataSource **source = nullptr,
                               DatasetModel **model = nullptr);

// The white tool-bar panel of the dialogs, 37 pixels high, as on the base
// forms; *bar receives its tool bar (buttons 26 pixels high).
QFrame *createToolBarPanel(QWidget *parent, ToolBar **bar);

// Closes the query whatever way the scope ends.
class QueryCloser
{
public:
    explicit QueryCloser(Query *query) : m_query(query) {}
    ~QueryCloser();
    QueryCloser(const QueryCloser &) = delete;
    QueryCloser &operator=(const QueryCloser &) = delete;

private:
    Query *m_query;
};

// The caller's SQL wrapped for the word search and the title sort:
// "SELECT * FROM (", sql, ")", the WHERE marker and the ORDER BY marker.
QStringList wrappedLookupSql(const QString &sql);

// The frame every lookup dialog is built on: the tool bar with B_OK, B_Cancela
// and a divider, the search panel with its box, the query on "Data_Base" with
// its plain grid, the two pop-up menus, and the handlers that only end the
// dialog. A dialog's constructor adds its own controls between the build steps
// below, in the order of its design.
class LookupDialog : public Form
{
    Q_OBJECT
public:
    QFrame *Panel_ToolBar = nullptr;
    ToolBar *ToolBar1 = nullptr;
    SpeedButton *B_OK = nullptr;
    SpeedButton *B_Cancela = nullptr;
    QFrame *ToolButton1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLineEdit *Word_Search = nullptr;
    ::Query *Query = nullptr;
    DataSource *DataSource1 = nullptr;
    DatasetModel *GridModel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    virtual void FormShow(QObject *Sender) = 0;
    // Clicks the dialog's search button.
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void OK1Click(QObject *Sender);
    virtual void Cancela1Click(QObject *Sender);
    virtual void Localizar1Click(QObject *Sender) = 0;
    // Bound to no control; kept for the descendants' designs.
    virtual void DBGrid3D1DblClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void B_SairClick2(QObject *Sender);

protected:
    // Names and sizes the dialog (caption "Pesquisa "), lays it out top to
    // bottom and puts the tool bar on top holding B_OK, B_Cancela and the
    // divider; the dialog appends its search button(s) to ToolBar1. B_OK,
    // B_Cancela and the dialog's FormShow are bound here.
    LookupDialog(QObject *owner, const QString &name, int width, int height);

    QVBoxLayout *dialogLayout() const { return m_layout; }

    // Panel1, next in the layout, with Word_Search first (taking boxStretch of
    // the width); returns the panel's layout for the dialog's own controls.
    QHBoxLayout *createSearchPanel(int boxStretch);

    // Query, then the plain read-only grid over it (named gridName), next in
    // the layout and taking the free height.
    QTableView *createGrid(const QString &gridName);

    // PopupMenu1 on the dialog and on the grid: Pesquisar1 (searchCaption, F3)
    // clicking searchButton, a separator, OK1 ("OK", Enter), Cancela1
    // ("Cancela", Esc); PopupMenu2 on findMenuOwner: Localizar1 (findCaption,
    // Enter). Their handlers are bound.
    void createMenus(SpeedButton *searchButton, const QString &searchCaption, const QString &findCaption,
                     QWidget *findMenuOwner);

    // The value of column resultField (1-based) of Query's current row; null
    // when the query is closed or empty or has no such column.
    QVariant chosenValue(int resultField) const;

    // The title sort of the wrapped SQL: ascending by the grid column's field,
    // an active word search kept; nothing for a column without a field.
    void sortAscendingBy(int column);

private:
    QVBoxLayout *m_layout = nullptr;
    QTableView *m_grid = nullptr;
    SpeedButton *m_searchButton = nullptr;
};

// A lookup dialog whose search panel offers a column (ComboBox1), an operator
// (ComboBox2) and a case mode (three radio buttons), the word reaching the
// database only as a bound value.
class ColumnSearchDialog : public LookupDialog
{
    Q_OBJECT
public:
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;

protected:
    using LookupDialog::LookupDialog;

    // The search panel: Word_Search, ComboBox1, ComboBox2 holding operators,
    // then "&Maiúsculas" (checked), "Mi&núsculas" and "&Idêntico".
    void createColumnSearchPanel(const QStringList &operators);

    // ComboBox1 holds the names of all of Query's columns, defaultField
    // (1-based) selected.
    void fillColumnList(int defaultField);

    // Puts the word-search condition into lines (the chosen column in the
    // chosen case, the chosen operator's comparison, then extraCondition),
    // makes them Query's SQL, binds the word and reopens the query.
    void runWordSearch(const QStringList &lines, const QString &extraCondition = QString());
};
