#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"

#include <QLineEdit>

class DataSource;
class Field;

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
class DBEdit : public QLineEdit, public ControlFocusSteps
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    // The bound field while its dataset is open, else nullptr.
    Field *field() const { return m_link.field(); }

    // True when typing may change the field now (see FieldDataLink::canModify).
    bool canModify() const;
    // True while typed text waits to be written.
    bool isModified() const { return m_link.isModified(); }
    // Writes the pending text into the field now (the step of leaving the
    // control). Throws the field's error; the text stays pending then.
    void updateRecord() { m_link.updateRecord(); }

protected:
    bool beforeExit() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();
    void textWasEdited();
    bool startEditing();

    FieldDataLink m_link;
    bool m_loading = false;
};
