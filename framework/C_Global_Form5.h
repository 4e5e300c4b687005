#pragma once

#include "platform/ui/Form.h"

class QFrame;
class QVBoxLayout;
class ToolBar;

// The design every plain screen starts from: the white tool-bar panel at the top.
class TF_Global_Form5 : public Form
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QObject *owner = nullptr);

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ToolBar *ToolBar1;
    QFrame *Panel_Separator_1;
    QFrame *Bevel_Panel;

    // The form's vertical layout: the tool-bar panel first, the screen's own
    // controls after it.
    QVBoxLayout *formLayout() const { return m_formLayout; }

private:
    QVBoxLayout *m_formLayout;
};
