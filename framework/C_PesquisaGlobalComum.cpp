#include "C_PesquisaGlobalComum.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QString quotedColumn(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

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
    if (searchOperators().contains(op))
        return op + QLatin1Char(' ') + param;
    return QString();
}

QString searchValue(const QString &op, const QString &word)
{
    const QString value = word.trimmed();
    if (op == QLatin1String("Contendo"))
        return QLatin1Char('%') + value + QLatin1Char('%');
    if (op == QLatin1String("Iniciado"))
        return value + QLatin1Char('%');
    if (op == QLatin1String("Finalizado"))
        return QLatin1Char('%') + value;
    return value;
}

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
    if (orderBy >= 0)
        lines.erase(lines.begin() + orderBy, lines.end());
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedColumn(column);
    return lines;
}

QTableView *createReadOnlyGrid(Query *query, QWidget *parent, DataSource **source, DatasetModel **model)
{
    auto *grid = new QTableView(parent);
    auto *ds = new DataSource(query, grid);
    ds->setAutoEdit(false);
    auto *m = new DatasetModel(ds, grid);
    m->setExceptionHandler([grid](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            handleCurrentException(grid);
        }
    });
    grid->setModel(m);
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
    if (source)
        *source = ds;
    if (model)
        *model = m;
    return grid;
}

QFrame *createToolBarPanel(QWidget *parent, ToolBar **bar)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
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
