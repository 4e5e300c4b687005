/*
 * Looks up report fields by name and adapts a Qt item model to rows and fields, reading the model
 * on each call and acting as an empty table once the model is destroyed, since the QPointer then
 * turns null.
 */
#include "ReportDataSource.h"

#include <QAbstractItemModel>

ReportDataSource::~ReportDataSource() = default;

int ReportDataSource::fieldIndex(const QString &name) const
{
    const int count = fieldCount();
    // Of two names that differ only in case, the lower index wins.
    for (int i = 0; i < count; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ItemModelDataSource::ItemModelDataSource(const QAbstractItemModel *model, int valueRole, int nameRole)
    : m_model(model), m_valueRole(valueRole), m_nameRole(nameRole)
{
}

int ItemModelDataSource::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int ItemModelDataSource::fieldCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

QString ItemModelDataSource::fieldName(int field) const
{
    return m_model ? m_model->headerData(field, Qt::Horizontal, m_nameRole).toString() : QString();
}

QVariant ItemModelDataSource::value(int row, int field) const
{
    if (!m_model)
        return {};
    return m_model->data(m_model->index(row, field), m_valueRole);
}
