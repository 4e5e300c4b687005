#pragma once

#include "TestDatabase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Keys of the registers that every seeded order stands on
// (seeded_order_registers.sql holds them and their figures).
namespace SeedKeys {
constexpr int Company = 1;
constexpr int Region = 10;
constexpr int Sector = 1;
constexpr int Team = 1;           // CODIGO_EQUIPE_VENDA 100; VENDEDOR1 sees all its orders
constexpr int Agent = 501;        // entity 501
constexpr int HeadOffice = 1000;  // network head office: per-order limit 5000.00
constexpr int Client = 1001;      // network branch: credit 10000.00 blocked beyond it, 800.00 open debt
constexpr int OtherStore = 1002;  // second branch of the network
constexpr int SoleClient = 1003;  // outside networks: per-day limit 1500.00
constexpr int Condition = 1;      // "30 DDL"
constexpr int SlipSpecies = 1;    // bank slip; the agent's minimum order value is 100.00
constexpr int CardSpecies = 2;    // TIPO 'CT'
constexpr int Category = 1;       // tolerance 10 %, blocks beyond the credit limit
constexpr int PriceTable = 1;     // number "100"
constexpr int QuantityTable = 2;  // number "200": price by quantity, negotiation unsaid (no PEDIDO_MIX)
constexpr int MixTable = 3;       // number "300": mix negotiated per order; a tray counts 0.5
constexpr int ProductByWeight = 1; // Alcatra, 38.50/kg (36.00 to 45.00), 20 kg a box
constexpr int ProductByUnit = 2;  // Linguiça tray, 13.90 (12.50 to 16.00), 0.7 kg a tray
constexpr int Warehouse = 1;
} // namespace SeedKeys

// One complete order in a fresh test database, built in a few lines:
//
//   SeededOrder order(db);
//   order.situacao('E').fechado(1).weightItem("100", "38.50").unitItem("10", "13.90").invoice();
//   const qint64 key = order.write();
//   QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
//
// The first order written to a database also writes the registers (company,
// parameters, seller, region and team, agent, clients with credit data, price
// table with prices, payment condition, charge species, products and stock).
// By default the order is the client's (SeedKeys::Client), approved ('A'),
// open (FECHADO 0), stamped 'H' at SEFAZ, of the region, paid by bank slip,
// emitted on 2025-07-01, without items. Amounts are decimal texts ("38.50"),
// written to the database as they stand. Everything is written as the
// cluster's administrator, so the rights of the test's users play no part.
class SeededOrder
{
public:
    explicit SeededOrder(const TestDatabase &db);

    // Header columns. column() sets any other column of KOVRA_VEN.PEDIDO to an
    // SQL literal ("'S/N'", "NULL", "DATE '2025-07-02'").
    SeededOrder &situacao(char code);
    SeededOrder &fechado(int closed);
    SeededOrder &sefaz(char stamp);
    SeededOrder &client(int codigoCliente);
    SeededOrder &species(int idEspecieCobranca);
    SeededOrder &priceTable(int sequencialTabelaPreco);
    SeededOrder &emitted(const QDate &day);
    // A team order (ID_EQUIPE_VENDA set), returned by the order list's team branch.
    SeededOrder &onTeam();
    // On a new loading list, sent to expedition or not.
    SeededOrder &onLoadingList(bool expedited = false);
    SeededOrder &column(const QString &name, const QString &sqlLiteral);

    // Items: quantity in kilograms (by weight, 'P') or units ('U') and the
    // unit price (the table price is the order's table's); later calls refine
    // the last item.
    SeededOrder &weightItem(const QString &kilograms, const QString &price);
    SeededOrder &unitItem(const QString &units, const QString &price);
    // The last item is expedited (EXPEDIDO 1) with these units and weight
    // (empty: none recorded).
    SeededOrder &expedited(const QString &units = QString(), const QString &kilograms = QString());
    // The last item was partly expedited: units or weight recorded, EXPEDIDO 0.
    SeededOrder &partlyExpedited(const QString &units, const QString &kilograms);
    // Sets a column of the last item to an SQL literal.
    SeededOrder &itemColumn(const QString &name, const QString &sqlLiteral);

    // An output invoice of the order: 'I' issued or 'C' cancelled; with an
    // electronic-invoice situation ('G', 'I', 'C', 'R', ...) also its NF-e row.
    SeededOrder &invoice(char situacao = 'I', char electronicSituation = 0);

    // Writes registers (when absent), order, items and invoices; returns the
    // order's key (SEQUENCIAL_PEDIDO = NUMERO_PEDIDO, from KOVRA_VEN.SQ_PEDIDO),
    // 0 on failure with error() saying why. A SeededOrder writes once.
    qint64 write();
    const QString &error() const { return m_error; }

    // Writes the registers into db unless they are there; returns the error text.
    static QString writeRegisters(const TestDatabase &db);

private:
    struct Item
    {
        QStringList columns;
        QStringList values;
    };
    struct Invoice
    {
        char situacao;
        char electronic;
    };

    SeededOrder &addItem(char unit, int product, const QString &quantity, const QString &price);
    Item *lastItem();
    static QString decimal(const QString &text);

    const TestDatabase &m_db;
    QStringList m_columns;
    QStringList m_values;
    QList<Item> m_items;
    QList<Invoice> m_invoices;
    int m_priceTable = SeedKeys::PriceTable;
    bool m_loadingList = false;
    bool m_loadingListExpedited = false;
    bool m_written = false;
    QString m_error;
};
