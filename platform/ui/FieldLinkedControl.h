#pragma once

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/HandlerGuard.h"

class DataSource;
class Field;

// What every data-aware control offers about its binding: the data source,
// the field's name and the field they name. The control itself fills the
// link's onDataChange and onUpdateData.
class FieldLinkedControl
{
public:
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    // The bound field while its dataset is open, else nullptr.
    Field *field() const { return m_link.field(); }

protected:
    FieldLinkedControl() = default;
    ~FieldLinkedControl() = default;

    FieldDataLink m_link;
};

// The side the text controls (edit, memo, date edit) share: typed text stays
// pending until the control is left or the dataset posts. Control is the
// deriving widget; its own read-only flag is the user's and is asked first.
template <class Control>
class FieldEditingControl : public FieldLinkedControl
{
public:
    // True when typing may change the field now (see FieldDataLink::canModify).
    bool canModify() const { return !control().isReadOnly() && m_link.canModify(); }
    // True while typed text waits to be written.
    bool isModified() const { return m_link.isModified(); }
    // Writes the pending text into the field now (the step of leaving the
    // control). Throws the field's error; the text stays pending then.
    void updateRecord() { m_link.updateRecord(); }

protected:
    // Puts the dataset into edit for a change of the control: false when the
    // control is read-only or the dataset stays out of edit (a refusal of its
    // before-edit step is reported through the handler guard).
    bool startFieldEdit()
    {
        if (control().isReadOnly())
            return false;
        bool editing = false;
        guarded(&control(), [&] { editing = m_link.edit(); });
        return editing;
    }

private:
    Control &control() { return static_cast<Control &>(*this); }
    const Control &control() const { return static_cast<const Control &>(*this); }
};
