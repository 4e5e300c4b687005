#pragma once

#include "tests/support/TestDatabase.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class Database;

// A fresh database holding the sales history of seed.sql (the July 2025 cases
// and the twelve cuts of September), or the demo data's year of orders up to
// demoDay (yyyy-mm-dd) when one is given, a host connection logged in as user and
// the shared connection "Data_Base" attached to it, the session's company set
// to 1, and the lookup dialog F_PesquisaGlobal5 created, as the library finds
// things once the host has handed its connection over.
class SummaryFixture
{
public:
    explicit SummaryFixture(const QString &user = QStringLiteral("GERENTE"), const QString &demoDay = QString());
    ~SummaryFixture();
    Q_DISABLE_COPY(SummaryFixture)

    // Empty when everything is in place; else what failed.
    QString error() const { return m_error; }

    TestDatabase &test() { return m_test; }
    Database &db() { return *m_db; }
    // Runs sql as the cluster's administrator; returns the error text.
    QString admin(const QString &sql) const { return m_test.execAdmin(sql); }
    // First column of the first row of sql run on the shared connection.
    QVariant scalar(const QString &sql) const;
    // The numbers of a key list of KOVRA.CLAUSULA_IN in this session, ascending.
    QList<double> keyList(int key) const;

private:
    TestDatabase m_test;
    QString m_connection;
    std::unique_ptr<Database> m_db;
    QString m_error;
};
