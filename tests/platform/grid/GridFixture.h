#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbFixture.h"

#include <QString>
#include <memory>

// A fresh test database with the orders, items and statuses of fixture.sql
// and the Database "Data_Base" attached, as the screens find things.
class GridFixture
{
public:
    GridFixture();
    Q_DISABLE_COPY(GridFixture)

    // Empty when everything is in place; else what failed.
    QString error() const { return m_error; }
    DbFixture &db() { return *m_db; }

    // A query on "Data_Base" with cached updates (posts stay in memory), not opened.
    static std::unique_ptr<Query> query(const QString &sql);

    // The orders, ordered by key: SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CLIENTE,
    // SITUACAO, SELECIONA, ATIVO, PESO, VALOR, DATA_ENTREGA, OBSERVACAO.
    static QString ordersSql();

private:
    std::unique_ptr<DbFixture> m_db;
    QString m_error;
};
