/*
 * Turns Enter into a move to the next field. enterAsTab asks the form for its active control, and
 * classify walks from there up through the containers to decide what kind of control it is.
 * Depending on that kind and the caller's exclusions, the key is left alone, moves a grid's
 * column, or is cleared while the form moves the focus. Roles travel as a text property on the
 * widget, written by setEnterRole and read back by enterRole.
 */
#include "platform/ui/KeyHandling.h"

#include "platform/ui/Form.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVariant>

namespace {

enum class ControlKind { Other, PlainDataGrid, GridSite, Memo };

struct Classified
{
    ControlKind kind = ControlKind::Other;
    QWidget *control = nullptr;
};

// Roles are looked for along the whole chain before memos are, so a text editor opened inside a
// grid yields the grid although the editor is nearer. The window itself is not examined, and a
// null focused gives Other.
Classified classify(QWidget *focused, QWidget *window)
{
    for (QWidget *w = focused; w && w != window; w = w->parentWidget()) {
        switch (enterRole(w)) {
        case EnterRole::PlainDataGrid:
            return {ControlKind::PlainDataGrid, w};
        case EnterRole::GridSite:
            return {ControlKind::GridSite, w};
        case EnterRole::Normal:
            break;
        }
    }
    for (QWidget *w = focused; w && w != window; w = w->parentWidget())
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return {ControlKind::Memo, w};
    return {};
}

void selectNextColumn(QWidget *grid)
{
    if (auto *navigation = dynamic_cast<DataGridColumnNavigation *>(grid)) {
        navigation->selectNextColumn();
        return;
    }
    auto *view = qobject_cast<QAbstractItemView *>(grid);
    if (!view || !view->model())
        return;
    QAbstractItemModel *model = view->model();
    const QModelIndex current = view->currentIndex();
    const int columns = model->columnCount(view->rootIndex());
    const int rows = model->rowCount(view->rootIndex());
    if (columns == 0 || rows == 0)
        return;
    // With no current cell the start is row 0, column -1, so the first step lands on column 0.
    const int row = current.isValid() ? current.row() : 0;
    const int start = current.isValid() ? current.column() : -1;
    auto *table = qobject_cast<QTableView *>(view);
    int column = start;
    // With 4 columns and the current one 3, (3 + 1) % 4 gives 0. Hidden columns of a table are
    // stepped over; the bound on steps ends the loop even when all of them are hidden.
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!table || !table->isColumnHidden(column))
            break;
    }
    view->setCurrentIndex(model->index(row, column, view->rootIndex()));
}

} // namespace

void setEnterRole(QWidget *control, EnterRole role)
{
    switch (role) {
    case EnterRole::Normal:
        // Setting an invalid QVariant removes a dynamic property, so the control is again as if it
        // had never declared a role.
        control->setProperty(EnterRoleProperty, QVariant());
        break;
    case EnterRole::PlainDataGrid:
        control->setProperty(EnterRoleProperty, QStringLiteral("plainDataGrid"));
        break;
    case EnterRole::GridSite:
        control->setProperty(EnterRoleProperty, QStringLiteral("gridSite"));
        break;
    }
}

EnterRole enterRole(const QWidget *control)
{
    const QString role = control->property(EnterRoleProperty).toString();
    if (role == QLatin1String("plainDataGrid"))
        return EnterRole::PlainDataGrid;
    if (role == QLatin1String("gridSite"))
        return EnterRole::GridSite;
    return EnterRole::Normal;
}

void enterAsTab(Form &form, QChar &key, EnterExclusions exclusions)
{
    if (key != QLatin1Char('\r'))
        return;
    const Classified c = classify(form.activeControl(), &form);
    switch (c.kind) {
    case ControlKind::PlainDataGrid:
        selectNextColumn(c.control);
        return;
    case ControlKind::Memo:
        if (exclusions.memo)
            return;
        break;
    case ControlKind::GridSite:
        if (exclusions.gridSite)
            return;
        break;
    case ControlKind::Other:
        break;
    }
    key = QChar();
    form.selectNextControl();
}
