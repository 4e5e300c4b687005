#include "SqlPlan.h"

void SqlText::appendParameter(int index)
{
    placeholders.append(SqlPlaceholder{index, -1, -1});
    pieces.append(QString());
}

void SqlText::appendConstant(int index)
{
    placeholders.append(SqlPlaceholder{-1, index, -1});
    pieces.append(QString());
}

void SqlText::appendVariable(int index)
{
    placeholders.append(SqlPlaceholder{-1, -1, index});
    pieces.append(QString());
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
    for (int i = 0; i < parameterNames.size(); ++i) {
        if (parameterNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    parameterNames.append(name);
    return int(parameterNames.size() - 1);
}
