/*
 * Opens a named Qt connection to a test database, runs SQL on it and hands failures back as text
 * or an invalid value. The constructor records a failure in m_error and does not throw, so check
 * error() first. Later calls find the session by its name.
 */
#include "HostFixture.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

HostFixture::HostFixture()
{
    // Gives each fixture its own name, ERP_HOST_0, then ERP_HOST_1, since Qt replaces a connection
    // added under a name in use.
    static QAtomicInt counter;
    m_connection = QStringLiteral("ERP_HOST_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!m_test.isValid()) {
        m_error = m_test.error();
        return;
    }
    if (!m_test.connect(m_connection).isOpen())
        m_error = QStringLiteral("cannot connect as VENDEDOR1");
}

HostFixture::~HostFixture()
{
    if (QSqlDatabase::contains(m_connection)) {
        // The handle is a temporary, gone before removeDatabase, which warns while a copy is still
        // in use.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QSqlDatabase HostFixture::db() const
{
    // Passing false keeps the lookup from opening a closed connection.
    return QSqlDatabase::database(m_connection, false);
}

QString HostFixture::exec(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q(db());
    if (binds.isEmpty()) {
        // Unprepared, so that SET and friends run too.
        if (!q.exec(sql))
            return q.lastError().text();
        return QString();
    }
    if (!q.prepare(sql))
        return q.lastError().text();
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return q.lastError().text();
    return QString();
}

QVariant HostFixture::scalar(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

QString HostFixture::handOver(const QString &name, int order, const QString &value) const
{
    // A null value is stored as SQL NULL, while an empty but non-null string is bound as text.
    return exec(QStringLiteral("insert into kovra.kovra_session (name, n_value, c_value) values (?, ?, ?)"),
                {QStringLiteral("*BDE*") + name, order, value.isNull() ? QVariant() : QVariant(value)});
}

QString HostFixture::serverName() const
{
    return QStringLiteral("%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(m_test.name());
}
