#include "ServicesFixture.h"

#include <QAtomicInt>
#include <QSqlDatabase>

ServicesFixture::ServicesFixture()
{
    static QAtomicInt counter;
    m_connection = QStringLiteral("host_services_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!m_test.isValid()) {
        m_error = m_test.error();
        return;
    }
    m_error = m_test.execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR") + QStringLiteral("/tests/services/fixture.sql"));
    if (!m_error.isEmpty())
        return;
    if (!m_test.connect(m_connection).isOpen()) {
        m_error = QStringLiteral("cannot connect as VENDEDOR1");
        return;
    }
    m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_db->attach(m_connection);
    m_db->setParams({QStringLiteral("SERVER NAME=%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(m_test.name()),
                     QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1")});
    // The role password of the stand-in installation, unless the run sets one.
    if (qEnvironmentVariableIsEmpty("KOVRA_ROLE_PASSWORD"))
        qputenv("KOVRA_ROLE_PASSWORD", "KOVRAROLESTANDIN0000000000000");
}

ServicesFixture::~ServicesFixture()
{
    m_db.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}
