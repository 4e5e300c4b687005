#pragma once

#include <QChar>

class Form;
class QWidget;

// Enter as Tab, the keyboard convention of the base forms: Enter moves the focus
// to the next control, except in the kinds of control a base form excludes.
//
// How a control says what it is for the Enter handling:
// - A plain data grid sets the dynamic property "enterRole" to "plainDataGrid"
//   (setEnterRole(grid, EnterRole::PlainDataGrid)). Enter then moves its selected
//   column to the next one, wrapping from the last to the first, and the Enter
//   key still reaches the grid. The grid moves its column itself when it
//   implements DataGridColumnNavigation; otherwise a QAbstractItemView moves its
//   current index to the next visible column of the current row.
// - The focus window of a grid-library grid (its "grid site") sets "enterRole"
//   to "gridSite": where excluded, it receives Enter unchanged.
// - Memos are recognised by class: QPlainTextEdit and QTextEdit and everything
//   derived from them.
// The role is looked up from the focused control up through its containers, so
// an in-place editor inside a grid counts as the grid.

enum class EnterRole { Normal, PlainDataGrid, GridSite };

inline constexpr char EnterRoleProperty[] = "enterRole";

void setEnterRole(QWidget *control, EnterRole role);
// The role a control declares itself (Normal when it declares none).
EnterRole enterRole(const QWidget *control);

// Implemented by a plain data grid that moves its selected column itself.
class DataGridColumnNavigation
{
public:
    virtual ~DataGridColumnNavigation() = default;
    // Selects the next column, the first one after the last.
    virtual void selectNextColumn() = 0;
};

// Which controls keep Enter on a base form (a plain data grid always does).
struct EnterExclusions
{
    bool memo = false;
    bool gridSite = false;

    // Single and query screens: plain data grid, memo, grid site.
    static constexpr EnterExclusions singleScreen() { return {true, true}; }
    // List screens: plain data grid only.
    static constexpr EnterExclusions listScreen() { return {false, false}; }
    // Record-edit screens, OK/Cancel dialogs and print dialogs: plain data grid, memo.
    static constexpr EnterExclusions editScreen() { return {true, false}; }
};

// The key-press step of the base forms. For Enter ('\r') in a control that is
// not excluded: clears key and moves the focus to the next control. In a plain
// data grid: moves the grid to its next column and leaves key alone. In any
// other excluded control, and for every other key: nothing.
void enterAsTab(Form &form, QChar &key, EnterExclusions exclusions);
