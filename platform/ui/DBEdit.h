#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldLinkedControl.h"

#include <QLineEdit>

// A single-line edit bound to a field. Without the focus it shows the field's
// display text (by its display format); with the focus, its edit text.
// Typing puts the dataset into edit (when the source allows it); a key that
// would change a field that cannot change is refused with a beep. The typed
// text is written into the field when the control is left (its exit step)
// and before the dataset posts; a text the field refuses keeps the focus in
// the control and reports the field's error (and refuses the post).
//
// The control's own read-only flag (setReadOnly) is the user's: the field's
// and the dataset's state are checked on every key instead, so locking a
// panel of controls and unlocking it again never fights the dataset.
class DBEdit : public QLineEdit, public ControlFocusSteps, public FieldEditingControl<DBEdit>
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    // QLineEdit's own modified flag is not the one a bound edit reports.
    using FieldEditingControl::isModified;

protected:
    bool beforeExit() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();
    void textWasEdited();

    bool m_loading = false;
};
