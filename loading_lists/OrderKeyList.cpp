#include "OrderKeyList.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace OrderKeyList {

QString boundKeys(const QList<qint64> &keys)
{
    QStringList numbers;
    numbers.reserve(keys.size());
    for (qint64 key : keys)
        numbers << QString::number(key);
    return QLatin1Char(',') + numbers.join(QLatin1Char(',')) + QLatin1Char(',');
}

void replace(int key, const QList<qint64> &keys)
{
    LimpaClausulaIn(key);
    if (keys.isEmpty())
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN (CHAVE, NUMERO)"),
                      QStringLiteral("SELECT :CHAVE, PD.SEQUENCIAL_PEDIDO"),
                      QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
                      QStringLiteral(" WHERE INSTR(:PEDIDOS, ',' || PD.SEQUENCIAL_PEDIDO || ',') > 0")});
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(key);
    q.paramByName(QStringLiteral("PEDIDOS")).setAsMemo(boundKeys(keys));
    q.execSql();
}

QString condition(const QString &column, int key)
{
    return QStringLiteral(" AND %1 IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = %2)").arg(column).arg(key);
}

} // namespace OrderKeyList
