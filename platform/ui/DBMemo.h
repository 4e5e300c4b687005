#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"

#include <QPlainTextEdit>

class DataSource;
class Field;

// A multi-line text bound to a memo or text field. Typing puts the dataset
// into edit (when the source allows it); a key that would change a field that
// cannot change is refused with a beep. The text is written into the field
// when the control is left and before the dataset posts; a text the field
// refuses keeps the focus in the control. The read-only flag is the user's,
// as with DBEdit.
class DBMemo : public QPlainTextEdit, public ControlFocusSteps
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    ~DBMemo() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }

    bool canModify() const;
    bool isModified() const { return m_link.isModified(); }
    // Writes the pending text now; throws the field's error.
    void updateRecord() { m_link.updateRecord(); }

protected:
    bool beforeExit() override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showField();
    bool startEditing();

    FieldDataLink m_link;
    bool m_loading = false;
};
