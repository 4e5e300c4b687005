#pragma once

#include <QString>

class QAction;
class QFrame;
class QKeySequence;
class QMenu;
class QVBoxLayout;
class QWidget;
class ToolBar;

// The white tool-bar panel of the bases that derive from the plain form (the
// list, record-edit and OK/Cancel bases): a strip at the top, the tool bar and
// a bottom line, as on TF_Global_Form5.
struct FormToolBar
{
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    ToolBar *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;

    // Builds the panel inside parent (not yet placed in a layout); the panel is
    // height pixels high and its buttons buttonHeight x buttonWidth.
    static FormToolBar create(QWidget *parent, int height, int buttonHeight, int buttonWidth);

    // Hands the panel's parts to the form's members of the same names.
    template <class FormT>
    void assignTo(FormT &form) const
    {
        form.Panel_ToolBar = Panel_ToolBar;
        form.Panel_TopToolBar = Panel_TopToolBar;
        form.ToolBar1 = ToolBar1;
        form.Bevel_Panel = Bevel_Panel;
    }
};

// A white panel named name.
QFrame *createWhitePanel(const QString &name, QWidget *parent);

// Gives form the font the base forms are designed in.
void setDesignFont(QWidget *form);

// A vertical layout filling widget edge to edge, without spacing: a form's own
// layout (the tool-bar panel first, the screen's controls after it) and the
// tool-bar panel's.
QVBoxLayout *createStackLayout(QWidget *widget);

// An item named name appended to menu, owned by the menu's parent (the form).
// The form's key handling triggers the items (menu shortcuts come before the
// focused control), so Qt's own shortcut machinery stays out of it.
QAction *createMenuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut);
