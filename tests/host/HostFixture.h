#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// What the ERP host has in place before it hands over its connection: a fresh
// test database and the host's own Qt connection, logged in as VENDEDOR1.
class HostFixture
{
public:
    HostFixture();
    ~HostFixture();
    Q_DISABLE_COPY(HostFixture)

    // Empty when everything is in place; else what failed.
    QString error() const { return m_error; }

    TestDatabase &test() { return m_test; }
    // The host's Qt connection name (the handle DBSync adopts).
    const QString &connection() const { return m_connection; }
    QSqlDatabase db() const;

    // Runs sql on the host's session; returns the error text, empty on success.
    QString exec(const QString &sql, const QVariantList &binds = {}) const;
    // First column of the first row on the host's session; invalid on error or no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;
    // The same as the cluster's administrator.
    QString admin(const QString &sql) const { return m_test.execAdmin(sql); }
    QVariant adminScalar(const QString &sql) const { return m_test.scalarAdmin(sql); }

    // Leaves a hand-over row "*BDE*<name>" in kovra.kovra_session, as the host does.
    QString handOver(const QString &name, int order, const QString &value) const;
    // "host:port/database", the SERVER NAME of this database.
    QString serverName() const;

private:
    TestDatabase m_test;
    QString m_connection;
    QString m_error;
};

// The stand-in database's password of the role KOVRA_USER.
inline constexpr char StandInRolePassword[] = "KOVRAROLESTANDIN0000000000000";
