/*
 * Loads fixture.sql into a test database, connects to it and attaches a Database, stopping at the
 * first step that sets m_error.
 */
#include "DbFixture.h"

#include <QAtomicInt>
#include <QSqlDatabase>

DbFixture::DbFixture()
{
    static QAtomicInt counter;
    m_connection = QStringLiteral("host_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!m_test.isValid()) {
        m_error = m_test.error();
        return;
    }
    m_error = m_test.execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR") + QStringLiteral("/tests/platform/db/fixture.sql"));
    if (!m_error.isEmpty())
        return;
    if (!m_test.connect(m_connection).isOpen()) {
        m_error = QStringLiteral("cannot connect as VENDEDOR1");
        return;
    }
    m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_db->attach(m_connection);
}

DbFixture::~DbFixture()
{
    // The Database goes first, while the connection it is attached to still exists.
    m_db.reset();
    if (QSqlDatabase::contains(m_connection)) {
        // The temporary handle is gone before removeDatabase runs.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}
