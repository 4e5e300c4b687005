/*
 * Collects an order as column names and SQL literals, then writes it together with its rows in
 * other tables. The constructor sets defaults, the chained setters replace or add columns, and the
 * item methods work on the item added last, so an item must come before its columns. Nothing
 * reaches the database until write(), which loads the registers if they are absent, draws the
 * order key, lines the statements up so that a row comes after those it refers to, and runs them
 * as one block. An error noted on the way stays in m_error and makes write() return 0.
 */
#include "SeededOrder.h"

#include <QRegularExpression>

namespace {

QString quoted(char code)
{
    return QStringLiteral("'%1'").arg(QLatin1Char(code));
}

} // namespace

// Every default goes through column(), so a later setter for the same column replaces it. The
// dates are fixed, which makes the order the same on whatever day a suite runs.
SeededOrder::SeededOrder(const TestDatabase &db)
    : m_db(db)
{
    column(QStringLiteral("codigo_empresa"), QString::number(SeedKeys::Company));
    column(QStringLiteral("situacao"), QStringLiteral("'A'"));
    column(QStringLiteral("fechado"), QStringLiteral("0"));
    column(QStringLiteral("situacao_sintegra"), QStringLiteral("'H'"));
    column(QStringLiteral("data_emissao"), QStringLiteral("DATE '2025-07-01'"));
    column(QStringLiteral("data_criacao"), QStringLiteral("TIMESTAMP '2025-07-01 09:30:00'"));
    column(QStringLiteral("data_entrega"), QStringLiteral("DATE '2025-07-03'"));
    column(QStringLiteral("usuario_criacao"), QStringLiteral("'VENDEDOR1'"));
    column(QStringLiteral("usuario_digitacao"), QStringLiteral("'VENDEDOR1'"));
    column(QStringLiteral("codigo_cliente"), QString::number(SeedKeys::Client));
    column(QStringLiteral("codigo_representante"), QString::number(SeedKeys::Agent));
    column(QStringLiteral("sequencial_regiao_venda"), QString::number(SeedKeys::Region));
    column(QStringLiteral("sequencial_categoria_pedido"), QString::number(SeedKeys::Category));
    column(QStringLiteral("sequencial_condicao_pagamento"), QString::number(SeedKeys::Condition));
    column(QStringLiteral("sequencial_tabela_preco"), QString::number(SeedKeys::PriceTable));
    column(QStringLiteral("id_especie_cobranca"), QString::number(SeedKeys::SlipSpecies));
    column(QStringLiteral("pedido_cliente"), QStringLiteral("'S/N'"));
    column(QStringLiteral("mercado"), QStringLiteral("'I'"));
    column(QStringLiteral("tipo_frete"), QStringLiteral("'C'"));
    column(QStringLiteral("valor_frete"), QStringLiteral("0"));
    column(QStringLiteral("ordem_carregamento"), QStringLiteral("0"));
    column(QStringLiteral("distribuicao_rede"), QStringLiteral("0"));
    column(QStringLiteral("pedido_plataforma"), QStringLiteral("0"));
    column(QStringLiteral("reentrega"), QStringLiteral("0"));
}

SeededOrder &SeededOrder::situacao(char code)
{
    return column(QStringLiteral("situacao"), quoted(code));
}

SeededOrder &SeededOrder::fechado(int closed)
{
    return column(QStringLiteral("fechado"), QString::number(closed));
}

SeededOrder &SeededOrder::sefaz(char stamp)
{
    return column(QStringLiteral("situacao_sintegra"), quoted(stamp));
}

SeededOrder &SeededOrder::client(int codigoCliente)
{
    return column(QStringLiteral("codigo_cliente"), QString::number(codigoCliente));
}

SeededOrder &SeededOrder::species(int idEspecieCobranca)
{
    return column(QStringLiteral("id_especie_cobranca"), QString::number(idEspecieCobranca));
}

// The key is kept twice: in the order's column and in m_priceTable, from which write() looks up
// the items' list prices. Setting the column through column() alone would leave that lookup on the
// former table.
SeededOrder &SeededOrder::priceTable(int sequencialTabelaPreco)
{
    m_priceTable = sequencialTabelaPreco;
    return column(QStringLiteral("sequencial_tabela_preco"), QString::number(sequencialTabelaPreco));
}

// Moves the issue date only; creation and delivery dates keep their defaults unless set through
// column().
SeededOrder &SeededOrder::emitted(const QDate &day)
{
    return column(QStringLiteral("data_emissao"), QStringLiteral("DATE '%1'").arg(day.toString(Qt::ISODate)));
}

// The team has no default here: without this call the column is left out of the INSERT.
SeededOrder &SeededOrder::onTeam()
{
    return column(QStringLiteral("id_equipe_venda"), QString::number(SeedKeys::Team));
}

SeededOrder &SeededOrder::fromTransferOrder()
{
    m_transferOrder = true;
    return *this;
}

// The list's row is only written by write(), which also adds its key to the order's columns.
SeededOrder &SeededOrder::onLoadingList(bool expedited)
{
    m_loadingList = true;
    m_loadingListExpedited = expedited;
    return *this;
}

SeededOrder &SeededOrder::column(const QString &name, const QString &sqlLiteral)
{
    // Names are compared in lower case and share their index with m_values. Setting "SITUACAO"
    // thus replaces the default 'A' instead of naming the column twice, which the INSERT would not
    // accept.
    const qsizetype at = m_columns.indexOf(name.toLower());
    if (at >= 0) {
        m_values[at] = sqlLiteral;
    } else {
        m_columns << name.toLower();
        m_values << sqlLiteral;
    }
    return *this;
}

SeededOrder &SeededOrder::weightItem(const QString &kilograms, const QString &price)
{
    return addItem('P', SeedKeys::ProductByWeight, kilograms, price);
}

SeededOrder &SeededOrder::unitItem(const QString &units, const QString &price)
{
    return addItem('U', SeedKeys::ProductByUnit, units, price);
}

// The item is appended first, since itemColumn() writes to the last one. The quantity also goes
// into quantidade_original; a test that needs the two to differ sets one of them afterwards with
// itemColumn().
SeededOrder &SeededOrder::addItem(char unit, int product, const QString &quantity, const QString &price)
{
    m_items.append(Item());
    itemColumn(QStringLiteral("sequencial_produto"), QString::number(product));
    itemColumn(QStringLiteral("tipo_unidade_medida"), quoted(unit));
    itemColumn(QStringLiteral("quantidade"), decimal(quantity));
    itemColumn(QStringLiteral("quantidade_original"), decimal(quantity));
    itemColumn(QStringLiteral("valor_unitario"), decimal(price));
    itemColumn(QStringLiteral("modo_embarque"), QStringLiteral("'L'"));
    return itemColumn(QStringLiteral("expedido"), QStringLiteral("0"));
}

// Marks the last item as shipped: expedited("10", "25.5") stores 1, 10 and 25.5. An empty text
// stores NULL for that amount.
SeededOrder &SeededOrder::expedited(const QString &units, const QString &kilograms)
{
    itemColumn(QStringLiteral("expedido"), QStringLiteral("1"));
    itemColumn(QStringLiteral("quantidade_expedido"), decimal(units));
    return itemColumn(QStringLiteral("quantidade_peso"), decimal(kilograms));
}

// Records shipped amounts as expedited() does but leaves the flag at 0; of the two, the call made
// last decides the item's state.
SeededOrder &SeededOrder::partlyExpedited(const QString &units, const QString &kilograms)
{
    itemColumn(QStringLiteral("expedido"), QStringLiteral("0"));
    itemColumn(QStringLiteral("quantidade_expedido"), decimal(units));
    return itemColumn(QStringLiteral("quantidade_peso"), decimal(kilograms));
}

SeededOrder &SeededOrder::itemColumn(const QString &name, const QString &sqlLiteral)
{
    // Without an item the call changes nothing but m_error, so the chain can go on and write()
    // reports the mistake.
    Item *item = lastItem();
    if (!item)
        return *this;
    const qsizetype at = item->columns.indexOf(name.toLower());
    if (at >= 0) {
        item->values[at] = sqlLiteral;
    } else {
        item->columns << name.toLower();
        item->values << sqlLiteral;
    }
    return *this;
}

SeededOrder &SeededOrder::invoice(char situacao, char electronicSituation)
{
    m_invoices.append({situacao, electronicSituation});
    return *this;
}

SeededOrder::Item *SeededOrder::lastItem()
{
    if (m_items.isEmpty()) {
        m_error = QStringLiteral("an item column was set before any item");
        return nullptr;
    }
    return &m_items.last();
}

// A decimal text as an SQL literal; empty is NULL. Anything else is refused,
// so that no test text becomes SQL.
QString SeededOrder::decimal(const QString &text)
{
    // Accepts "12", "-3.20" and the empty text; "12,5" or ".5" ends the test program through
    // qFatal.
    if (text.isEmpty())
        return QStringLiteral("NULL");
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        qFatal("SeededOrder: '%s' is no decimal number", qPrintable(text));
    return text;
}

// The seeded client stands for the whole set of registers: when it exists the file is not run
// again, so several orders can share one database.
QString SeededOrder::writeRegisters(const TestDatabase &db)
{
    if (db.scalarAdmin(QStringLiteral("SELECT count(*) FROM kovra_fin.cliente WHERE codigo_cliente = %1")
                           .arg(SeedKeys::Client))
            .toInt()
        > 0)
        return QString();
    return db.execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR")
                            + QStringLiteral("/tests/support/seeded_order_registers.sql"));
}

qint64 SeededOrder::write()
{
    // One object writes one order. The flag is set before the other checks, so a failed write
    // cannot be repeated on the same object either.
    if (m_written) {
        m_error = QStringLiteral("the order was written already");
        return 0;
    }
    m_written = true;
    if (!m_error.isEmpty())
        return 0;
    m_error = writeRegisters(m_db);
    if (!m_error.isEmpty())
        return 0;

    // The key is drawn ahead of the block because the statements embed it and the caller gets it
    // back. It serves as both sequencial_pedido and numero_pedido.
    const qint64 key = m_db.scalarAdmin(QStringLiteral("SELECT nextval('kovra_ven.sq_pedido')")).toLongLong();
    if (key <= 0) {
        m_error = QStringLiteral("no order key from kovra_ven.sq_pedido");
        return 0;
    }

    QStringList statements;
    if (m_loadingList) {
        statements << QStringLiteral(
                          "INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, "
                          "sequencial_regiao_venda, usuario_visto, expedido) "
                          "VALUES (nextval('kovra_ven.sq_romaneio'), %1, TIMESTAMP '2025-07-01 10:00:00', "
                          "DATE '2025-07-02', %2, 'VENDEDOR1', %3)")
                          .arg(SeedKeys::Company)
                          .arg(SeedKeys::Region)
                          .arg(m_loadingListExpedited ? 1 : 0);
        // currval gives the key that nextval drew in the list's INSERT, so that statement must run
        // earlier in the same database session; being in the same block ensures both.
        column(QStringLiteral("sequencial_romaneio"), QStringLiteral("currval('kovra_ven.sq_romaneio')"));
    }
    // The values are filled in last, so a percent sign followed by a digit inside a literal is not
    // taken for a place marker.
    statements << QStringLiteral("INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, %1) VALUES (%2, %2, %3)")
                      .arg(m_columns.join(QStringLiteral(", ")))
                      .arg(key)
                      .arg(m_values.join(QStringLiteral(", ")));
    if (m_transferOrder)
        statements << QStringLiteral("INSERT INTO kovra_pcp.ordem_transferencia (id_ordem_transferencia, "
                                     "transf_sequencial_pedido) VALUES (%1, %1)")
                          .arg(key);
    // Works on a copy, so the added list price does not end up in m_items.
    for (Item item : std::as_const(m_items)) {
        // Unless the test set a list price, it is read from the order's price table for the item's
        // product; a product missing from that table gets NULL. The product column is always
        // there, as addItem() sets it.
        if (!item.columns.contains(QStringLiteral("valor_unitario_tabela"))) {
            item.columns << QStringLiteral("valor_unitario_tabela");
            item.values << QStringLiteral("(SELECT ip.preco FROM kovra_ven.item_preco ip WHERE ip.sequencial_tabela_preco = %1 "
                                          "AND ip.sequencial_produto = %2)")
                               .arg(m_priceTable)
                               .arg(item.values.at(item.columns.indexOf(QStringLiteral("sequencial_produto"))));
        }
        statements << QStringLiteral("INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, %1) "
                                     "VALUES (nextval('kovra_ven.sq_item_pedido'), %2, %3)")
                          .arg(item.columns.join(QStringLiteral(", ")))
                          .arg(key)
                          .arg(item.values.join(QStringLiteral(", ")));
    }
    // Invoices are numbered on from the database's highest; an electronic
    // invoice takes the number of its output invoice as its key.
    for (const Invoice &invoice : std::as_const(m_invoices)) {
        // With 41 as the highest key, the invoice gets key 42 and number 1042, dated the day after
        // the order. Each INSERT sees the rows of those before it, so several invoices get
        // successive keys.
        statements << QStringLiteral(
                          "INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, sequencial_pedido, "
                          "codigo_cliente, nr_nf, serie, especie, data_emissao, situacao, valor_total) "
                          "SELECT n.k, p.codigo_empresa, p.sequencial_pedido, p.codigo_cliente, 1000 + n.k, '1', 'NFE', "
                          "p.data_emissao + 1, '%1', 0 "
                          "FROM kovra_ven.pedido p, "
                          "(SELECT coalesce(max(sequencial_nota_saida), 0) + 1 FROM kovra_mat.nota_saida) n(k) "
                          "WHERE p.sequencial_pedido = %2")
                          .arg(QLatin1Char(invoice.situacao))
                          .arg(key);
        // A zero character means no electronic invoice. Otherwise max() finds the output invoice
        // inserted just before, so these two statements must follow it directly, ahead of the next
        // invoice.
        if (invoice.electronic) {
            statements << QStringLiteral("INSERT INTO kovra_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, tipo_documento, "
                                         "situacao, id_modelo_documento_efd) "
                                         "SELECT max(sequencial_nota_saida), max(sequencial_nota_saida), 1, '%1', 1 "
                                         "FROM kovra_mat.nota_saida")
                              .arg(QLatin1Char(invoice.electronic))
                       << QStringLiteral("UPDATE kovra_mat.nota_saida SET id_nota_fiscal = sequencial_nota_saida "
                                         "WHERE sequencial_nota_saida = (SELECT max(sequencial_nota_saida) FROM kovra_mat.nota_saida)");
        }
    }

    // A DO block is a single statement to PostgreSQL: if one row is refused, none of the order's
    // rows remain. No literal may contain the $seed$ delimiter, which would end the block early.
    QString block = QStringLiteral("DO $seed$ BEGIN\n");
    for (const QString &s : std::as_const(statements))
        block += s + QStringLiteral(";\n");
    block += QStringLiteral("END $seed$");
    m_error = m_db.execAdmin(block);
    return m_error.isEmpty() ? key : 0;
}
