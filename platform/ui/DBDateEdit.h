#pragma once

#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldDataLink.h"

class DataSource;
class Field;

// A date box bound to a date or date-time field (null allowed). Typing puts
// the dataset into edit (when the source allows it); a key that would change
// a field that cannot change is refused with a beep. The date is written into
// the field when the box is left and before the dataset posts; a text that is
// no date keeps the focus and refuses the post. Writing the date a date-time
// field already holds keeps its time of day; another date is written at
// midnight.
class DBDateEdit : public DateEdit
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    ~DBDateEdit() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }

    bool canModify() const;
    bool isModified() const { return m_link.isModified(); }
    // Writes the pending date now; throws when the text is no date or the field refuses it.
    void updateRecord() { m_link.updateRecord(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool beforeExit() override;
    bool startEditing() override;
    void textEdited() override;

private:
    void showField();
    void writeField();

    FieldDataLink m_link;
};
