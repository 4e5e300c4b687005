/*
 * Builds the lookup dialogs' common frame and rewrites the SQL text they run. Every rewrite works
 * on a list of lines and finds its place by two marker comments, so the search condition and the
 * ORDER BY can each be replaced without parsing the statement or losing the other. A descendant's
 * constructor calls the build steps in the order the controls should stack, with the grid made
 * before the menus. At run time a search or a title click edits the query's lines and opens it
 * again, and the buttons and menu items end in a modal result that the code showing the dialog
 * reads.
 */
#include "C_PesquisaGlobalComum.h"

#include "FormToolBar.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

WaitCursor::WaitCursor()
{
    // Qt keeps override cursors on a stack, so nested instances are fine as long as each set is
    // paired with one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QString quotedColumn(const QString &name)
{
    QString quoted = name;
    // A column a"b comes out as "a""b". Quoted names keep their exact case in standard SQL, so the
    // name must be spelled as the query returns it.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The last match counts because a caller's own SQL, wrapped inside, may hold the same markers; the
// outer ones come after it. A line matches when it merely contains the text.
int lastLineWith(const QStringList &lines, const QString &text)
{
    int found = -1;
    for (int i = 0; i < int(lines.size()); ++i)
        if (lines.at(i).contains(text))
            found = i;
    return found;
}

QStringList searchOperators()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QString searchComparison(const QString &op)
{
    const QString param = QLatin1Char(':') + SearchParameter;
    if (op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado") || op == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + param;
    // The operator becomes part of the SQL text, so only an entry of the list gets through: "<="
    // gives "<= :" and the parameter name.
    if (searchOperators().contains(op))
        return op + QLatin1Char(' ') + param;
    return QString();
}

QString searchValue(const QString &op, const QString &word)
{
    // With "Contendo", " ana " becomes "%ana%". An empty word becomes "%%", a pattern that every
    // non-null text matches.
    const QString value = word.trimmed();
    if (op == QLatin1String("Contendo"))
        return QLatin1Char('%') + value + QLatin1Char('%');
    if (op == QLatin1String("Iniciado"))
        return value + QLatin1Char('%');
    if (op == QLatin1String("Finalizado"))
        return QLatin1Char('%') + value;
    return value;
}

// Must be given the same mode as wordInCase; Upper() on the column against a word left in lower
// case would find nothing.
QString searchColumn(const QString &column, SearchCase mode)
{
    switch (mode) {
    case SearchCase::Upper:
        return QStringLiteral("Upper(") + quotedColumn(column) + QLatin1Char(')');
    case SearchCase::Lower:
        return QStringLiteral("Lower(") + quotedColumn(column) + QLatin1Char(')');
    case SearchCase::Exact:
        break;
    }
    return quotedColumn(column);
}

QString wordInCase(const QString &word, SearchCase mode)
{
    switch (mode) {
    case SearchCase::Upper:
        return word.toUpper();
    case SearchCase::Lower:
        return word.toLower();
    case SearchCase::Exact:
        break;
    }
    return word;
}

QStringList withSearchCondition(QStringList lines, const QString &condition)
{
    int where = lastLineWith(lines, WhereMarker);
    const int orderBy = lastLineWith(lines, OrderByMarker);
    if (where >= 0 && orderBy > where)
        lines.erase(lines.begin() + where, lines.begin() + orderBy);
    if (where < 0)
        where = int(lines.size());
    lines.insert(where, WhereMarker);
    lines.insert(where + 1, QStringLiteral("WHERE ") + condition);
    return lines;
}

QStringList withOrderBy(QStringList lines, const QString &column)
{
    const int orderBy = lastLineWith(lines, OrderByMarker);
    // The cut runs to the end of the text, so nothing that must survive a sort may stand after
    // this marker.
    if (orderBy >= 0)
        lines.erase(lines.begin() + orderBy, lines.end());
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedColumn(column);
    return lines;
}

QStringList withoutOrderBy(QStringList lines)
{
    const int orderBy = lastLineWith(lines, OrderByMarker);
    if (orderBy >= 0)
        lines.erase(lines.begin() + orderBy, lines.end());
    // Tested after the cut, so a WHERE marker that stood behind the ORDER BY marker counts as
    // absent and is added again.
    if (!lines.join(QLatin1Char('\n')).contains(WhereMarker))
        lines << WhereMarker;
    return lines;
}

void sortByTitle(Query &dataSet, const QString &column)
{
    WaitCursor wait;
    QStringList lines = dataSet.sql().lines();
    // Gives a later word search a place ahead of the ORDER BY: a bare SELECT becomes the SELECT,
    // the WHERE marker, the ORDER BY marker and the ORDER BY line.
    if (lastLineWith(lines, OrderByMarker) < 0)
        lines << WhereMarker;
    dataSet.sql().setLines(withOrderBy(lines, column));
    dataSet.open();
}

QTableView *createReadOnlyGrid(Query *query, QWidget *parent, DataSource **source, DatasetModel **model)
{
    auto *grid = new QTableView(parent);
    auto *ds = new DataSource(query, grid);
    ds->setAutoEdit(false);
    auto *m = new DatasetModel(ds, grid);
    // The error arrives as a pointer and is thrown again here because handleCurrentException works
    // on the exception being handled, which exists only inside a catch block.
    m->setExceptionHandler([grid](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            handleCurrentException(grid);
        }
    });
    grid->setModel(m);
    // Has to follow setModel, which gives the view a new selection model; binding earlier would
    // tie the dataset's cursor to one no longer in use.
    m->bindSelectionModel(grid->selectionModel());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(true);
    grid->setShowGrid(true);
    grid->verticalHeader()->setVisible(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont titleFont = grid->horizontalHeader()->font();
    titleFont.setBold(true);
    grid->horizontalHeader()->setFont(titleFont);
    setEnterRole(grid, EnterRole::PlainDataGrid);
    // Every search sizes the columns to their titles and the rows read, so
    // that no name is cut; a very long text stops at a width that leaves
    // the other columns in sight.
    QObject::connect(m, &QAbstractItemModel::modelReset, grid, [grid] {
        // In pixels. Widths the user dragged last only until the next model reset, when the
        // columns are measured again.
        constexpr int widest = 360;
        grid->resizeColumnsToContents();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->columnWidth(c) > widest)
                grid->setColumnWidth(c, widest);
    });
    if (source)
        *source = ds;
    if (model)
        *model = m;
    return grid;
}

// The margins take 5 pixels above and 3 below, leaving 29 of the 37 for buttons 26 high. Unlike
// the optional outputs of createReadOnlyGrid, bar must not be null.
QFrame *createToolBarPanel(QWidget *parent, ToolBar **bar)
{
    QFrame *panel = createWhitePanel(QStringLiteral("Panel_ToolBar"), parent);
    panel->setFixedHeight(37);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 5, 0, 3);
    layout->setSpacing(0);
    auto *toolBar = new ToolBar(panel);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setButtonHeight(26);
    toolBar->setButtonWidth(70);
    layout->addWidget(toolBar);
    *bar = toolBar;
    return panel;
}

// Holds a plain pointer, so the query must be non-null and outlive this object.
QueryCloser::~QueryCloser()
{
    m_query->close();
}

QStringList wrappedLookupSql(const QString &sql)
{
    // The caller's text gets lines of its own, so a trailing "--" comment in it does not swallow
    // the closing bracket. The outer SELECT lets conditions and sorting name the result columns,
    // whatever the inner statement looks like.
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), WhereMarker, OrderByMarker};
}

namespace {

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    // The menu is the action's parent and so deletes it; addAction alone would not take ownership.
    auto *action = new QAction(caption, menu);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The form's key handling runs the pop-up menus' shortcuts; Qt's own must not.
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    return action;
}

} // namespace

LookupDialog::LookupDialog(QObject *owner, const QString &name, int width, int height) : Form(owner)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(width, height);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    Panel_ToolBar = createToolBarPanel(this, &ToolBar1);
    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    ToolButton1 = ToolBar1->createDivider(QStringLiteral("ToolButton1"), 8);
    ToolBar1->addControl(B_OK);
    ToolBar1->addControl(B_Cancela);
    ToolBar1->addControl(ToolButton1);
    m_layout->addWidget(Panel_ToolBar);

    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OKClick(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    // FormShow is pure virtual here. The lambda only stores the call, which must not run until the
    // descendant is fully constructed; the button handlers above reach their overrides the same
    // way.
    onShow = [this](QObject *sender) { FormShow(sender); };
}

// Each build step appends to the dialog's layout, so the order of the calls is the order on
// screen.
QHBoxLayout *LookupDialog::createSearchPanel(int boxStretch)
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *searchLayout = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    searchLayout->addWidget(Word_Search, boxStretch);
    m_layout->addWidget(Panel1);
    return searchLayout;
}

QTableView *LookupDialog::createGrid(const QString &gridName)
{
    // The member Query hides the class of the same name inside this class, hence the leading "::".
    Query = new ::Query(QStringLiteral("Data_Base"), this);
    Query->setObjectName(QStringLiteral("Query"));
    m_grid = createReadOnlyGrid(Query, this, &DataSource1, &GridModel);
    m_grid->setObjectName(gridName);
    m_layout->addWidget(m_grid, 1);
    return m_grid;
}

// Call after createGrid, since the first menu is also attached to the grid. Enter is the shortcut
// of both OK1 and Localizar1; the two are told apart by the widget that carries the menu, so
// findMenuOwner should be neither the dialog nor the grid.
void LookupDialog::createMenus(SpeedButton *searchButton, const QString &searchCaption, const QString &findCaption,
                               QWidget *findMenuOwner)
{
    m_searchButton = searchButton;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), searchCaption, QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(this, PopupMenu1);
    setPopupMenu(m_grid, PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), findCaption, QKeySequence(Qt::Key_Return));
    setPopupMenu(findMenuOwner, PopupMenu2);

    connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    connectGuarded(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    connectGuarded(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    connectGuarded(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
}

QVariant LookupDialog::chosenValue(int resultField) const
{
    // Result field 3 reads field 2, while 0 gives -1 and so a null value. The open and empty tests
    // come first, so the field count is asked only of a query with a current row.
    const int column = resultField - 1;
    if (!Query->isActive() || Query->isEmpty() || column < 0 || column >= Query->fieldCount())
        return QVariant();
    return Query->field(column).value();
}

void LookupDialog::sortAscendingBy(int column)
{
    WaitCursor wait;
    const Field *field = GridModel->fieldAt(column);
    if (!field)
        return;
    // Copied before the SQL changes, so nothing is read through the field pointer once the query
    // is being reopened.
    const QString name = field->name();
    Query->sql().setLines(withOrderBy(Query->sql().lines(), name));
    Query->open();
}

void LookupDialog::B_OKClick(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void LookupDialog::B_CancelaClick(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

void LookupDialog::Pesquisar1Click(QObject *)
{
    // Going through the button runs the same guarded handler as a mouse click, and a disabled
    // button ignores the shortcut too. createMenus must have stored the button first.
    m_searchButton->click();
}

void LookupDialog::OK1Click(QObject *)
{
    B_OK->click();
}

void LookupDialog::Cancela1Click(QObject *)
{
    B_Cancela->click();
}

void LookupDialog::DBGrid3D1DblClick(QObject *)
{
    B_OK->click();
}

void LookupDialog::B_SairClick(QObject *)
{
    close();
}

void LookupDialog::B_SairClick2(QObject *)
{
    close();
}

void ColumnSearchDialog::createColumnSearchPanel(const QStringList &operators)
{
    QHBoxLayout *searchLayout = createSearchPanel(2);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    // The three radio buttons share Panel1 as parent, which makes Qt treat them as one exclusive
    // group; another radio button placed on that panel would join it.
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    searchLayout->addWidget(ComboBox1, 1);
    searchLayout->addWidget(ComboBox2);
    searchLayout->addWidget(RadioMaiuscula);
    searchLayout->addWidget(RadioMinuscula);
    searchLayout->addWidget(RadioIdentico);
}

void ColumnSearchDialog::fillColumnList(int defaultField)
{
    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i).name());
    // Needs Query open so that its fields are known. A default of 2 selects index 1; 0 or a number
    // beyond the last column leaves nothing selected.
    ComboBox1->setCurrentIndex(defaultField - 1);
    // The search box takes the panel's spare width: the column box keeps
    // what its longest name needs, so that no name is cut.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Measured after the items are in and the size policy is set, since the hint depends on both.
    ComboBox1->setMinimumWidth(ComboBox1->sizeHint().width());
}

// With column NOME, "Contendo", upper case and the word "ana", the condition is Upper("NOME") LIKE
// with the parameter, and "%ANA%" is bound. The extra condition is joined on directly, so it must
// start with its own space, as in " AND ...". The base lines come from the caller, which decides
// whether an earlier sort is kept.
void ColumnSearchDialog::runWordSearch(const QStringList &lines, const QString &extraCondition)
{
    SearchCase mode = SearchCase::Exact;
    if (RadioMaiuscula->isChecked())
        mode = SearchCase::Upper;
    else if (RadioMinuscula->isChecked())
        mode = SearchCase::Lower;
    const QString op = ComboBox2->currentText();
    const QString word = wordInCase(Word_Search->text(), mode);
    const QString condition =
        searchColumn(ComboBox1->currentText(), mode) + QLatin1Char(' ') + searchComparison(op) + extraCondition;
    Query->sql().setLines(withSearchCondition(lines, condition));
    // Bound after the SQL is set, because the parameter belongs to the new text. The value goes in
    // as a string for every operator, including "<" and ">=".
    Query->paramByName(SearchParameter).setAsString(searchValue(op, word));
    Query->open();
}
