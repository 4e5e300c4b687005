#include "ItemDialogSql.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

ItemDialogSql::ItemDialogSql(const QStringList &lines) : m_query(std::make_unique<Query>(QStringLiteral("Data_Base")))
{
    m_query->sql().setLines(lines);
}

ItemDialogSql::~ItemDialogSql() = default;

ItemDialogSql &ItemDialogSql::bind(const QString &name, const QVariant &value)
{
    m_query->paramByName(name).setValue(value);
    return *this;
}

ItemDialogSql &ItemDialogSql::bind(const QString &name, const Decimal &value)
{
    m_query->paramByName(name).setAsDecimal(value);
    return *this;
}

Query &ItemDialogSql::open()
{
    m_query->open();
    return *m_query;
}

QVariant ItemDialogSql::value()
{
    open();
    if (m_query->isEmpty() || m_query->fieldCount() == 0)
        return QVariant();
    return m_query->field(0).value();
}

Decimal ItemDialogSql::decimal()
{
    open();
    if (m_query->isEmpty() || m_query->fieldCount() == 0 || m_query->field(0).isNull())
        return Decimal();
    return m_query->field(0).asDecimal();
}

bool ItemDialogSql::exists()
{
    open();
    return !m_query->isEmpty();
}

int ItemDialogSql::exec()
{
    return m_query->execSql();
}
