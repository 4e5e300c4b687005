/*
 * Gives the distribution tests an order in a real database and a compact way to write and read its
 * distribution. DistributedOrder must be opened first: that starts the session, seeds the order
 * and collects the item keys which distribute and row then work with. distribute inserts rows
 * straight through SQL, and row turns one back into text that a test can compare in a single step.
 * DistributionOrderDetail is separate: given an order key, it presents that order's header to code
 * that expects a full order detail.
 */
#pragma once

// A seeded order of the network's branch 1001 with a weight and a unit item,
// and its distribution rows written straight into the database.

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "tests/support/OrderDetailStandIn.h"

#include "orders/OrderSeams.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <memory>

struct DistributedOrder
{
    // Null until open has run, and again once a test resets it; distribute and row use it without
    // checking.
    std::unique_ptr<HostSessionFixture> fx;
    qint64 order = 0;
    // In ascending key order, so the first is the 25 kg weight item and the last the unit item.
    QList<qint64> items;

    // Returns an empty string on success and otherwise the error text, as distribute does, so
    // callers compare the result with QString().
    QString open(const QString &prefix)
    {
        fx = std::make_unique<HostSessionFixture>(prefix, QStringLiteral("tests/support/seeded_order_registers.sql"));
        if (!fx->error().isEmpty())
            return fx->error();
        SeededOrder seeded(fx->test());
        order = seeded.weightItem(QStringLiteral("25"), QStringLiteral("38.50"))
                    .itemColumn(QStringLiteral("PESO_MEDIO_ESTOQUE"), QStringLiteral("10"))
                    .unitItem(QStringLiteral("10"), QStringLiteral("13.90"))
                    .write();
        if (!seeded.error().isEmpty())
            return seeded.error();
        // Fetches the keys as one text such as "7,8", since scalar gives back a single value.
        const QString keys = fx->scalar(QStringLiteral("SELECT string_agg(sequencial_item_pedido::text, ',' ORDER BY "
                                                       "sequencial_item_pedido) FROM kovra_ven.item_pedido WHERE "
                                                       "sequencial_pedido = %1")
                                            .arg(order))
                                 .toString();
        items.clear();
        for (const QString &k : keys.split(QLatin1Char(',')))
            items << k.toLongLong();
        return QString();
    }

    // One distribution row per item with these "column=store" destinations
    // and "column=quantity" quantities of the first item.
    QString distribute(const QMap<int, int> &stores, const QMap<int, QString> &firstItemQuantities = {}) const
    {
        for (qint64 item : items) {
            QStringList columns{QStringLiteral("id_pedido_distribuicao_rede"), QStringLiteral("sequencial_item_pedido")};
            // This is an SQL expression rather than a literal, so the values are joined unquoted;
            // quantities must therefore be plain SQL numbers.
            QStringList values{QStringLiteral("nextval('kovra_ven.sq_pedido_distribuicao_rede')"), QString::number(item)};
            for (auto it = stores.cbegin(); it != stores.cend(); ++it) {
                columns << QStringLiteral("codigo_cliente_%1").arg(it.key());
                values << QString::number(it.value());
            }
            // Stores {1: 1001, 2: 1002} with quantities {1: "4"} give the first item "1:1001:4
            // 2:1002:" and the other "1:1001: 2:1002:".
            if (item == items.first())
                for (auto it = firstItemQuantities.cbegin(); it != firstItemQuantities.cend(); ++it) {
                    columns << QStringLiteral("quantidade_%1").arg(it.key());
                    values << it.value();
                }
            const QString error = fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distribuicao_rede (%1) VALUES (%2)")
                                                .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
            if (!error.isEmpty())
                return error;
        }
        return QString();
    }

    // "column:store:quantity" of every used column of an item's row, in column order.
    QString row(qint64 item) const
    {
        QStringList parts;
        // Each arg replaces every %1 of its piece, so one number names both columns and the
        // prefix. A column with neither store nor quantity yields NULL.
        for (int n = 1; n <= 50; ++n)
            parts << QStringLiteral("CASE WHEN codigo_cliente_%1 IS NULL AND quantidade_%1 IS NULL THEN NULL ELSE "
                                    "'%1:' || coalesce(codigo_cliente_%1::text, '') || ':' || coalesce(quantidade_%1::text, '') END")
                         .arg(n);
        // concat_ws skips NULLs, so unused columns leave no gaps. An item without a row and a row
        // with nothing filled in both read as an empty string; tests that care count the rows as
        // well.
        return fx->scalar(QStringLiteral("SELECT concat_ws(' ', %1) FROM kovra_ven.pedido_distribuicao_rede WHERE "
                                         "sequencial_item_pedido = %2")
                              .arg(parts.join(QStringLiteral(", ")))
                              .arg(item))
            .toString();
    }
};

// The order detail as the distribution dialogs read it: the header row.
class DistributionOrderDetail : public OrderDetailStandIn
{
public:
    explicit DistributionOrderDetail(qint64 order) : m_header(QStringLiteral("Data_Base")), m_source(&m_header)
    {
        m_header.sql().setText(QStringLiteral("SELECT * FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        m_header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        m_header.open();
    }
    Query &header() override { return m_header; }
    // The remaining accessors hand out the header query too, so this object suits only code that
    // reads the header through it.
    Query &items() override { return m_header; }
    DataSource &itemSource() override { return m_source; }
    Query &client() override { return m_header; }
    Query &priceTable() override { return m_header; }
    Query &priceRow() override { return m_header; }
    Query &discountCondition() override { return m_header; }
    Query &distribution() override { return m_header; }
    Query &deliveries() override { return m_header; }
    Query &storeColumns() override { return m_header; }

private:
    // Must stay declared before m_source, which is constructed with its address.
    Query m_header;
    DataSource m_source;
};
