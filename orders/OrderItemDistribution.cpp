/*
 * Completes the store-network rows of an order as one atomic unit. Items without a row get an
 * empty one first, because the updates that follow reach existing rows only. The stores already
 * named are then read back, one per column, and written to the rows of the whole order.
 */
#include "OrderItemDistribution.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <array>

namespace {

// Bounds the name check, the select list, the array and the updates together; raising it needs the
// further columns in the table.
constexpr int kStoreColumns = 50;

} // namespace

QString storeColumnName(int n)
{
    if (n < 1 || n > kStoreColumns)
        throw Error(QStringLiteral("Coluna de distribuição inválida: %1.").arg(n));
    return QStringLiteral("CODIGO_CLIENTE_%1").arg(n);
}

void syncNetworkDistribution(Database &db, qint64 sequencialPedido, bool cancelled)
{
    db.atomically([&] {
        Query missing;
        missing.setDatabase(&db);
        // NOT EXISTS makes the call repeatable: an item that already has a row gets no second one.
        missing.sql().setLines({
            QStringLiteral("BEGIN"),
            QStringLiteral("  INSERT INTO KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)"),
            QStringLiteral("  SELECT KOVRA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO"),
            QStringLiteral("    FROM KOVRA_VEN.ITEM_PEDIDO I"),
            QStringLiteral("   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
            QStringLiteral("     AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE R"),
            QStringLiteral("                      WHERE R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO);"),
            QStringLiteral("END;"),
        });
        missing.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
        missing.execSql();
        // Leaves the lambda without an error, so the rows just inserted stand while the stores of
        // a cancelled order are not touched.
        if (cancelled)
            return;

        // The store of each column: the first row (in key order) that names one.
        QStringList columns;
        for (int n = 1; n <= kStoreColumns; ++n)
            columns << QStringLiteral("R.") + storeColumnName(n);
        Query rows;
        rows.setDatabase(&db);
        rows.sql().setLines({
            QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")),
            QStringLiteral("  FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE R"),
            QStringLiteral("  JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO"),
            QStringLiteral(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
            QStringLiteral(" ORDER BY R.ID_PEDIDO_DISTRIBUICAO_REDE"),
        });
        rows.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
        rows.open();
        // One place more than there are columns, so that the index is the column number and place
        // 0 stays unused.
        std::array<QVariant, kStoreColumns + 1> store;
        for (rows.first(); !rows.eof(); rows.next()) {
            for (int n = 1; n <= kStoreColumns; ++n) {
                // The first value found wins: rows with null, 7 and 9 in a column give 7, and the
                // update below writes 7 over the null and the 9 alike.
                if (store[n].isNull()) {
                    const QVariant value = rows.fieldByName(storeColumnName(n)).value();
                    if (!value.isNull())
                        store[n] = value;
                }
            }
        }
        for (int n = 1; n <= kStoreColumns; ++n) {
            // No row names a store in this column, so there is nothing to spread and no statement
            // is run.
            if (store[n].isNull())
                continue;
            const QString column = storeColumnName(n);
            Query fill;
            fill.setDatabase(&db);
            fill.sql().setLines({
                QStringLiteral("UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE SET ") + column + QStringLiteral(" = :CODIGO_CLIENTE"),
                QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM KOVRA_VEN.ITEM_PEDIDO"),
                QStringLiteral("                                  WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"),
            });
            fill.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(store[n]);
            fill.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
            fill.execSql();
        }
    });
}
