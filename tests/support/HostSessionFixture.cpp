/*
 * Sets the session up in steps and stops at the first that fails, keeping its text; the Database
 * is made last, so db() may be used only when error() is empty.
 */
#include "HostSessionFixture.h"

#include <QAtomicInt>
#include <QSqlDatabase>

HostSessionFixture::HostSessionFixture(const QString &connectionPrefix, const QString &fixtureFile)
{
    static QAtomicInt counter;
    m_connection = connectionPrefix + QString::number(counter.fetchAndAddRelaxed(1));
    if (!m_test.isValid()) {
        m_error = m_test.error();
        return;
    }
    m_error = m_test.execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR") + QLatin1Char('/') + fixtureFile);
    if (!m_error.isEmpty())
        return;
    if (!m_test.connect(m_connection).isOpen()) {
        m_error = QStringLiteral("cannot connect as VENDEDOR1");
        return;
    }
    m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_db->attach(m_connection);
}

HostSessionFixture::~HostSessionFixture()
{
    // The Database lets go before its connection is closed and removed, as Qt requires of users of
    // a connection.
    m_db.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}
