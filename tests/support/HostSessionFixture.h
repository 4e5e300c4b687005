#pragma once

#include "TestDatabase.h"

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

#include <memory>

// A fresh test database with the objects of a suite's fixture file, a host
// connection logged in as VENDEDOR1 and the Database "Data_Base" attached to
// it, as the library finds things after the host handed its connection over.
class HostSessionFixture
{
public:
    // fixtureFile is relative to the source folder; the host connection's
    // name starts with connectionPrefix.
    HostSessionFixture(const QString &connectionPrefix, const QString &fixtureFile);
    ~HostSessionFixture();
    Q_DISABLE_COPY(HostSessionFixture)

    // Empty when everything is in place; else what failed.
    const QString &error() const { return m_error; }

    TestDatabase &test() { return m_test; }
    Database &db() { return *m_db; }
    // The host's Qt connection name.
    const QString &hostConnection() const { return m_connection; }
    // Lets the "Data_Base" registration go (the data module freed).
    void dropDataModule() { m_db.reset(); }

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
