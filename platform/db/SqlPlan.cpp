/*
 * Builds statement texts from pieces and placeholders and joins them into the string a dialect
 * writes. Each appended placeholder also opens an empty piece for the text after it, and drops the
 * cached string, which written() rebuilds. Parameter names get their indexes here too.
 */
#include "SqlPlan.h"

#include "SqlDialect.h"

void SqlText::appendParameter(int index)
{
    placeholders.append(SqlPlaceholder{index, -1, -1});
    pieces.append(QString());
    m_writtenBy = nullptr;
}

void SqlText::appendConstant(int index)
{
    placeholders.append(SqlPlaceholder{-1, index, -1});
    pieces.append(QString());
    m_writtenBy = nullptr;
}

void SqlText::appendVariable(int index)
{
    placeholders.append(SqlPlaceholder{-1, -1, index});
    pieces.append(QString());
    m_writtenBy = nullptr;
}

const QString &SqlText::written(const SqlDialect &dialect, const QList<FieldType> &types) const
{
    if (m_writtenBy == &dialect && m_writtenTypes == types)
        return m_written;
    // The pieces and a placeholder between each two, without growing the text on the way.
    qsizetype length = 0;
    // The 16 is room set aside per piece for a placeholder; longer ones still fit, as the string
    // can grow.
    for (const QString &piece : pieces)
        length += piece.size() + 16;
    QString sql;
    sql.reserve(length);
    sql += pieces.first();
    for (int i = 0; i < placeholders.size(); ++i) {
        sql += dialect.placeholder(types.at(i));
        sql += pieces.at(i + 1);
    }
    m_written = sql;
    m_writtenTypes = types;
    m_writtenBy = &dialect;
    return m_written;
}

bool SqlText::isBlank() const
{
    if (!placeholders.isEmpty())
        return false;
    for (const QString &p : pieces) {
        if (!p.trimmed().isEmpty())
            return false;
    }
    return true;
}

int SqlPlan::parameterIndex(const QString &name)
{
    // The first spelling is kept: if "Id" was added first, asking for "ID" returns 0 and adds
    // nothing.
    for (int i = 0; i < parameterNames.size(); ++i) {
        if (parameterNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    parameterNames.append(name);
    return int(parameterNames.size() - 1);
}
