#pragma once

#include "Database.h"
#include "TestDatabase.h"

#include <QString>
#include <memory>

// A fresh test database with the objects of fixture.sql, a host connection
// logged in as VENDEDOR1 and the Database "Data_Base" attached to it, as the
// library finds things after the host handed its connection over.
class DbFixture
{
public:
    DbFixture();
    ~DbFixture();
    Q_DISABLE_COPY(DbFixture)

    // Empty when everything is in place; else what failed.
    QString error() const { return m_error; }

    TestDatabase &test() { return m_test; }
    Database &db() { return *m_db; }
    // The host's Qt connection name.
    const QString &hostConnection() const { return m_connection; }
    // First column of the first row, read as the administrator.
    QVariant scalar(const QString &sql) const { return m_test.scalarAdmin(sql); }
    // Runs sql as the administrator; returns the error text.
    QString admin(const QString &sql) const { return m_test.execAdmin(sql); }

private:
    TestDatabase m_test;
    QString m_connection;
    std::unique_ptr<Database> m_db;
    QString m_error;
};
