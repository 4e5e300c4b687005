#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldLinkedControl.h"

#include <QPlainTextEdit>

// A multi-line text bound to a memo or text field. Typing puts the dataset
// into edit (when the source allows it); a key that would change a field that
// cannot change is refused with a beep. The text is written into the field
// when the control is left and before the dataset posts; a text the field
// refuses keeps the focus in the control. The read-only flag is the user's,
// as with DBEdit.
class DBMemo : public QPlainTextEdit, public ControlFocusSteps, public FieldEditingControl<DBMemo>
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    ~DBMemo() override;

protected:
    bool beforeExit() override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showField();

    bool m_loading = false;
};
