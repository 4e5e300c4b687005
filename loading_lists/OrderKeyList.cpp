#include "OrderKeyList.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/Query.h"

#include <QSet>
#include <QStringList>

namespace OrderKeyList {

namespace {

// The keys as their bound text: "7,12,30,".
QString boundKeys(const QList<qint64> &keys)
{
    QString text;
    for (qint64 key : keys)
        text += QString::number(key) + QLatin1Char(',');
    return text;
}

} // namespace

void replace(int key, const QList<qint64> &keys)
{
    LimpaClausulaIn(key);
    // A key named twice is written once, as an order is.
    QList<qint64> distinct;
    QSet<qint64> seen;
    for (qint64 k : keys) {
        if (!seen.contains(k)) {
            seen.insert(k);
            distinct << k;
        }
    }
    if (distinct.isEmpty())
        return;
    // The bound text is cut into its keys, one row each, and each row looks
    // its order up by the order's key.
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN (CHAVE, NUMERO)"),
                      QStringLiteral("WITH CHAVES (NUMERO, RESTO) AS ("),
                      QStringLiteral("  SELECT TO_NUMBER(SUBSTR(:PEDIDOS, 1, INSTR(:PEDIDOS, ',') - 1)),"),
                      QStringLiteral("         SUBSTR(:PEDIDOS, INSTR(:PEDIDOS, ',') + 1)"),
                      QStringLiteral("    FROM DUAL"),
                      QStringLiteral("  UNION ALL"),
                      QStringLiteral("  SELECT TO_NUMBER(SUBSTR(RESTO, 1, INSTR(RESTO, ',') - 1)),"),
                      QStringLiteral("         SUBSTR(RESTO, INSTR(RESTO, ',') + 1)"),
                      QStringLiteral("    FROM CHAVES"),
                      QStringLiteral("   WHERE INSTR(RESTO, ',') > 0)"),
                      QStringLiteral("SELECT :CHAVE, PD.SEQUENCIAL_PEDIDO"),
                      QStringLiteral("  FROM CHAVES K"),
                      QStringLiteral("  JOIN KOVRA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = K.NUMERO")});
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(key);
    q.paramByName(QStringLiteral("PEDIDOS")).setAsMemo(boundKeys(distinct));
    q.execSql();
}

QString condition(const QString &column, int key)
{
    return QStringLiteral(" AND %1 IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = %2)").arg(column).arg(key);
}

} // namespace OrderKeyList
