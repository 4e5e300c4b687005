#pragma once

#include "platform/ui/Form.h"

class QFrame;
class QVBoxLayout;
class SpeedButton;
class ToolBar;

// The plain OK/Cancel dialog. Both buttons only close it, so a modal TFilter
// always ends with the Cancel result: a descendant reports its outcome in
// fields of its own. Enter moves to the next control (plain data grids and
// memos keep it).
//
// Handlers are virtual: a descendant's handler of the same name is bound in
// place of the base's and calls it where it wants the inherited step.
class TFilter : public Form
{
    Q_OBJECT
public:
    explicit TFilter(QObject *owner = nullptr);
    ~TFilter() override;

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    SpeedButton *B_OK;
    SpeedButton *B_Cancela;

    // The form's vertical layout: the tool bar first, the dialog's controls after it.
    QVBoxLayout *formLayout() const { return m_formLayout; }

    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    virtual void FormKeyPress(QObject *Sender, QChar &Key);

private:
    QVBoxLayout *m_formLayout;
};
