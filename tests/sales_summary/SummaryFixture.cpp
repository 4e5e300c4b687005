/*
 * Builds the database, the connection and the lookup dialog in order, and stops at the first step
 * that reports a failure, leaving its text in m_error. After such a stop m_db is still null, so
 * error() must be checked before db() is used. The destructor takes things down in reverse, and
 * the queries find the connection by its shared name.
 */
#include "SummaryFixture.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QAtomicInt>
#include <QSqlDatabase>

SummaryFixture::SummaryFixture(const QString &user, const QString &demoDay)
{
    // Qt's connection names are process-wide; the counter gives each fixture its own,
    // summary_host_0, then summary_host_1.
    static QAtomicInt counter;
    m_connection = QStringLiteral("summary_host_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!m_test.isValid()) {
        m_error = m_test.error();
        return;
    }
    m_error = demoDay.isEmpty() ? m_test.execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR")
                                                       + QStringLiteral("/tests/sales_summary/seed.sql"))
                                : m_test.loadDemo(demoDay);
    if (!m_error.isEmpty())
        return;
    if (!m_test.connect(m_connection, user).isOpen()) {
        m_error = QStringLiteral("cannot connect as %1").arg(user);
        return;
    }
    m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_db->attach(m_connection);
    m_db->execSql(QStringLiteral("BEGIN KOVRA.SET_NLS_PARAMETERS; END;"));
    m_db->execSql(QStringLiteral("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(1); END;"));
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
}

SummaryFixture::~SummaryFixture()
{
    if (F_PesquisaGlobal5) {
        TF_PesquisaGlobal5 *lookup = F_PesquisaGlobal5;
        // Cleared before free(), so the global never points to a freed dialog.
        F_PesquisaGlobal5 = nullptr;
        lookup->free();
    }
    m_db.reset();
    if (QSqlDatabase::contains(m_connection)) {
        // The false keeps a closed connection from being reopened just to close it.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QVariant SummaryFixture::scalar(const QString &sql) const
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({sql});
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

QList<double> SummaryFixture::keyList(int key) const
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY NUMERO").arg(key)});
    q.open();
    QList<double> numbers;
    for (q.first(); !q.eof(); q.next())
        numbers << q.field(0).asFloat();
    return numbers;
}
