#pragma once

#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldLinkedControl.h"

// A date box bound to a date or date-time field (null allowed). Typing puts
// the dataset into edit (when the source allows it); a key that would change
// a field that cannot change is refused with a beep. The date is written into
// the field when the box is left and before the dataset posts; a text that is
// no date keeps the focus and refuses the post. Writing the date a date-time
// field already holds keeps its time of day; another date is written at
// midnight.
class DBDateEdit : public DateEdit, public FieldEditingControl<DBDateEdit>
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    ~DBDateEdit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool beforeExit() override;
    bool startEditing() override;
    void textEdited() override;

private:
    void showField();
    void writeField();
};
