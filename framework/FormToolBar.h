#pragma once

#include <QString>

class QFrame;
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
};

// A white panel named name.
QFrame *createWhitePanel(const QString &name, QWidget *parent);
