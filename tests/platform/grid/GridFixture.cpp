/*
 * Prepares a database filled from fixture.sql and gives the grid tests unopened queries to run on
 * it.
 */
#include "GridFixture.h"

GridFixture::GridFixture() : m_db(std::make_unique<DbFixture>())
{
    // The script runs only when the database came up, so the first failure is kept.
    m_error = m_db->error();
    if (m_error.isEmpty())
        m_error = m_db->test().execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR")
                                             + QStringLiteral("/tests/platform/grid/fixture.sql"));
}

std::unique_ptr<Query> GridFixture::query(const QString &sql)
{
    auto q = std::make_unique<Query>(QStringLiteral("Data_Base"));
    q->sql().setText(sql);
    q->setCachedUpdates(true);
    return q;
}

QString GridFixture::ordersSql()
{
    // Tests address rows by position, so the sort matters: row 1 must be order 1002.
    return QStringLiteral("SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CLIENTE, SITUACAO, SELECIONA, ATIVO, PESO, VALOR,\n"
                          "       DATA_ENTREGA, OBSERVACAO\n"
                          "  FROM KOVRA.TST_PEDIDO\n"
                          " ORDER BY SEQUENCIAL_PEDIDO");
}
