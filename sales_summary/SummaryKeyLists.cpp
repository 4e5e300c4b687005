/*
 * Turns lists of codes into SQL: insertCodes() stores a list under a key with one bound statement,
 * and listCondition() writes the condition that later reads it back by the same key.
 */
#include "SummaryKeyLists.h"

#include "platform/db/Query.h"

#include <QStringList>

namespace SummaryKeyLists {

QString boundCodes(const QList<int> &codes)
{
    QStringList numbers;
    for (int code : codes)
        numbers << QString::number(code);
    // The outer commas let the first and last codes match like the others: in ",13,7," a search
    // for ",3," finds nothing, while ",7," is found.
    return QLatin1Char(',') + numbers.join(QLatin1Char(',')) + QLatin1Char(',');
}

QString codeMatch(const QString &column, const QString &parameter)
{
    return QStringLiteral("INSTR(:%1, ',' || %2 || ',') > 0").arg(parameter, column);
}

// The table's rows drive the insert, so a code repeated in codes does not add its row twice.
void insertCodes(int key, const QString &table, const QString &column, const QList<int> &codes)
{
    if (codes.isEmpty())
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN (CHAVE, NUMERO)"),
                      QStringLiteral("SELECT :CHAVE, T.%1").arg(column),
                      QStringLiteral("  FROM %1 T").arg(table),
                      QStringLiteral(" WHERE ") + codeMatch(QStringLiteral("T.") + column, QStringLiteral("CODIGOS"))});
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(key);
    q.paramByName(QStringLiteral("CODIGOS")).setAsString(boundCodes(codes));
    q.execSql();
}

QString listCondition(const QString &column, int key, bool exclude)
{
    return QStringLiteral(" AND %1 %2IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = %3)")
        .arg(column, exclude ? QStringLiteral("NOT ") : QString())
        .arg(key);
}

} // namespace SummaryKeyLists
