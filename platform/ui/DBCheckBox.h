#pragma once

#include "platform/ui/FieldLinkedControl.h"

#include <QCheckBox>

class DataSource;
class Field;

// A check box bound to a field. It is checked when the field's text equals
// valueChecked and unchecked otherwise (null included); each value may list
// several texts separated by ';', compared without regard to case, the first
// being the one written. A Boolean field compares its truth instead.
//
// A click puts the dataset into edit (when the source allows it) and writes
// the new value into the field at once, before the box's toggled and clicked
// signals, so their handlers read the field's new value. A click that cannot
// change the field (read-only, no edit allowed, a value the field refuses)
// leaves the box as it was.
class DBCheckBox : public QCheckBox, public FieldLinkedControl
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &caption, QWidget *parent = nullptr);
    ~DBCheckBox() override;

    QString valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString &value);
    QString valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString &value);

protected:
    void nextCheckState() override;

private:
    void showField();
    bool fieldIsChecked() const;

    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
