#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class DataSource;
class Field;
class QObject;
struct DataEvent;

// Binds one control to one field of a data source: it tells the control when
// to show the field again and when to write its pending value. It holds no data: the field is looked up by name in the
// source's dataset, and found again without a lookup while the dataset's
// fields are those it was found among.
//
// A control that changed its value calls setModified(); the pending value is
// written through onUpdateData by updateRecord(), which runs when the control
// is left and when the dataset is about to post (an exception thrown there
// refuses the post). Scrolling, cancelling, reopening or a change of the field
// itself drops the pending value and shows the field again.
class FieldDataLink
{
public:
    FieldDataLink();
    ~FieldDataLink();
    FieldDataLink(const FieldDataLink &) = delete;
    FieldDataLink &operator=(const FieldDataLink &) = delete;

    DataSource *dataSource() const;
    // Binds to source (nullptr unbinds) and shows its field.
    void setDataSource(DataSource *source);
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    // The bound field while its dataset is open; nullptr otherwise.
    Field *field() const;
    // True when the dataset is open and has the field.
    bool isActive() const { return field() != nullptr; }
    // True when the dataset is in edit or insert state.
    bool isEditing() const;
    // True when typing may change the field: the field exists and is not
    // read-only, and its dataset is editing or may be put into edit (autoEdit).
    bool canModify() const;
    // Makes the dataset editable for a change of the control: true when it is
    // in edit or insert state afterwards. Throws what the dataset's
    // before-edit step throws.
    bool edit();

    bool isModified() const { return m_modified; }
    // The control holds a value that differs from the field.
    void setModified() { m_modified = true; }
    // Drops the pending value and shows the field again.
    void reset();
    // Writes the pending value (onUpdateData) when there is one. Throws what the
    // field throws (a value it cannot take, onValidate refusing it); the value
    // stays pending then.
    void updateRecord();

    // Shows the field's value (called after every change that may alter it).
    std::function<void()> onDataChange;
    // Writes the control's value into field().
    std::function<void()> onUpdateData;

private:
    void dataEvent(const DataEvent &event);
    void dataChanged();

    QPointer<DataSource> m_source;
    int m_listener = -1;
    QString m_fieldName;
    bool m_modified = false;
    bool m_writing = false;
    // The field last found (nullptr: none of the name), the dataset and the
    // fields it was found among (Query::fieldsGeneration); no dataset: none.
    mutable Field *m_found = nullptr;
    mutable const void *m_foundIn = nullptr;
    mutable unsigned m_foundAmong = 0;
};
