#pragma once

#include "platform/ui/FieldLinkedControl.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

class DataSource;
class DatasetModel;
class Field;

// A drop-down list of the records of a list dataset (listSource), showing
// listField and standing for keyField. keyValue is the key of the chosen
// record: setting it finds that record (moving the list dataset to it, as the
// screens that read the list's current record expect) and shows its list
// field; a key that no record has shows nothing. The list is a view of the
// list dataset: nothing is copied.
//
// Bound to a field (dataSource and dataField), the key follows the field, and
// choosing a record puts the dataset into edit (when the source allows it)
// and writes the record's key into the field at once; a choice that cannot
// change the field shows the field's key again.
class DBLookupComboBox : public QComboBox, public FieldLinkedControl
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    ~DBLookupComboBox() override;

    DataSource *listSource() const;
    void setListSource(DataSource *source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    QString listField() const { return m_listField; }
    void setListField(const QString &name);
    // Rows shown when the list drops down.
    int dropDownRows() const { return maxVisibleItems(); }
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }

    // The key of the chosen record; null when none is chosen.
    QVariant keyValue() const { return m_keyValue; }
    // Chooses the record with this key (see the class comment). When bound to
    // a field, the field is not written: the key follows the field again at
    // its next change.
    void setKeyValue(const QVariant &value);
    // The list field's text of the chosen record ("" when none).
    QString text() const { return currentText(); }

    void showPopup() override;
    void hidePopup() override;

signals:
    // The user chose a record (after the field, if any, was written), in the
    // drop-down list or with the arrow keys on the closed control.
    void keyValueChanged(const QVariant &value);
    // The drop-down list closed up, whether a record was chosen in it or not;
    // a record chosen in it is written before. Arrow keys on the closed
    // control change the record without a close-up.
    void closedUp();

private:
    void listEvent();
    void showKey();
    void userChose(int index);

    QPointer<DataSource> m_listSource;
    int m_listListener = -1;
    DatasetModel *m_model = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_keyValue;
    bool m_showing = false;
    bool m_droppedDown = false;
    bool m_closingUp = false;
};
