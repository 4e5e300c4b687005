/*
 * Wraps one query on Data_Base for the order rules. The setters return the object so parameters
 * can be chained; then open runs a select, after which columns are read with the index operator,
 * or exec runs a statement.
 */
#include "OrderRulesSql.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

RulesQuery::RulesQuery(const QStringList &lines) : m_query(QStringLiteral("Data_Base"), lines)
{
}

RulesQuery::~RulesQuery() = default;

RulesQuery &RulesQuery::number(const QString &name, const Decimal &value)
{
    m_query->paramByName(name).setAsDecimal(value);
    return *this;
}

RulesQuery &RulesQuery::number(const QString &name, qint64 value)
{
    return number(name, Decimal(value));
}

RulesQuery &RulesQuery::text(const QString &name, const QString &value)
{
    m_query->paramByName(name).setAsString(value);
    return *this;
}

RulesQuery &RulesQuery::dateTime(const QString &name, const QDateTime &value)
{
    Param &param = m_query->paramByName(name);
    param.setDataType(FieldType::DateTime);
    // An invalid date is sent as null, with the type already set.
    if (value.isValid())
        param.setAsDateTime(value);
    else
        param.clear();
    return *this;
}

RulesQuery &RulesQuery::field(const QString &name, const Field &value)
{
    Param &param = m_query->paramByName(name);
    // Field types are reduced to three parameter types: integers travel as Float, dates as
    // DateTime, and the rest as text. A null keeps the type of its group.
    switch (value.dataType()) {
    case FieldType::Float:
    case FieldType::Integer:
        param.setDataType(FieldType::Float);
        if (value.isNull())
            param.clear();
        else
            param.setAsDecimal(value.asDecimal());
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        param.setDataType(FieldType::DateTime);
        if (value.isNull())
            param.clear();
        else
            param.setAsDateTime(value.asDateTime());
        break;
    default:
        param.setDataType(FieldType::String);
        if (value.isNull())
            param.clear();
        else
            param.setAsString(value.asString());
        break;
    }
    return *this;
}

bool RulesQuery::open()
{
    m_query->open();
    // True when there is at least one row to read.
    return !m_query->isEmpty();
}

int RulesQuery::exec()
{
    return m_query->execSql();
}

Field &RulesQuery::operator[](const QString &column) const
{
    // Refers to the query's own field, so it must not outlive this object.
    return m_query->fieldByName(column);
}
