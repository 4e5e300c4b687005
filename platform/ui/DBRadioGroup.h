#pragma once

#include "platform/ui/FieldLinkedControl.h"
#include "platform/ui/RadioGroup.h"

class DataSource;
class Field;

// A radio group bound to a field: item i stands for values[i] (the caption
// itself when values has no entry for it). The item whose value equals the
// field's text is chosen; none when no value matches. A click puts the
// dataset into edit (when the source allows it) and writes the item's value
// into the field at once, before itemIndexChanged; a click that cannot change
// the field keeps the item chosen before.
class DBRadioGroup : public RadioGroup, public FieldLinkedControl
{
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    DBRadioGroup(const QString &caption, QWidget *parent = nullptr);
    ~DBRadioGroup() override;

    QStringList values() const { return m_values; }
    void setValues(const QStringList &values);
    // The value item index stands for.
    QString valueOf(int index) const;
    // Replaces the captions and shows the field again.
    void setItems(const QStringList &items) override;

protected:
    bool acceptClick(int index) override;

private:
    void showField();

    QStringList m_values;
};
