#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QLabel>

class DataSource;
class Field;

// A label that shows a field's display text (empty while the dataset is closed).
class DBText : public QLabel
{
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);
    ~DBText() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }

private:
    FieldDataLink m_link;
};
