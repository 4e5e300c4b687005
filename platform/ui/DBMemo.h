#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldLinkedControl.h"

#include "platform/ui/LimitedMemo.h"

// A multi-line text bound to a memo or text field. Typing puts the dataset
// into edit (when the source allows it); a key that would change a field that
// cannot change is refused with a beep. The text is written into the field
// when the control is left and before the dataset posts; a text the field
// refuses keeps the focus in the control. The read-only flag is the user's,
// as with DBEdit.
class DBMemo : public LimitedMemo, public ControlFocusSteps, public FieldEditingControl<DBMemo>
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    ~DBMemo() override;

    // The declared length of the bound column; a column whose length the
    // database does not give holds UnknownLengthLimit characters here.
    int maxLength() const override;
    static constexpr int UnknownLengthLimit = 32767;

protected:
    bool beforeExit() override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showField();

    bool m_loading = false;
};
