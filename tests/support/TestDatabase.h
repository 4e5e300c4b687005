#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A fresh database of the private test cluster, copied from the template that
// holds the stand-in host schema. The database is dropped when the object goes.
class TestDatabase
{
public:
    // Creates the database. Call QVERIFY(db.isValid()) before using it.
    TestDatabase();
    ~TestDatabase();
    Q_DISABLE_COPY(TestDatabase)

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }
    // What went wrong when isValid() is false.
    QString error() const { return m_error; }

    // Opens a Qt connection named connectionName as the given login role
    // (the template's roles use their lower-case name as password).
    // Returns an invalid QSqlDatabase when it cannot connect.
    QSqlDatabase connect(const QString &connectionName, const QString &user = QStringLiteral("VENDEDOR1"),
                         const QString &password = QString()) const;

    // Opens a Qt connection named connectionName to this database as the
    // cluster's administrator, for use on the calling thread only.
    QSqlDatabase connectAdmin(const QString &connectionName) const;

    // Runs the statements of sql (separated by semicolons) as the cluster's
    // administrator, all of them or none; returns the error text, empty on
    // success. A failing statement is named by its place and text, and fails
    // the test function that ran it.
    QString execAdmin(const QString &sql) const;
    // Runs a whole SQL file (psql syntax) as the administrator; returns the
    // error text. A file still running after timeoutMs is ended, server side
    // too, and the text says how long it ran, the machine's load, and which
    // statement was running since when and on what it waited.
    QString execFileAdmin(const QString &path, int timeoutMs = 600000) const;
    // Fills the database with the demo data of db/demo (of size "demo" or
    // "large", the seed of scripts/demo-db.sh), its year of orders ending on
    // day (yyyy-mm-dd, empty: today); returns the error text.
    QString loadDemo(const QString &day = QString(), const QString &size = QStringLiteral("demo")) const;
    // First column of the first row of a query run as the administrator; a
    // failing query fails the test function that ran it.
    QVariant scalarAdmin(const QString &sql) const;
    // The exclusive locks another session holds on a table of this database
    // (every test database is made from one template, so the same table of
    // another one has the same relation number).
    int exclusiveLocks(const QString &table) const;

    // The statements of an SQL text, split at the semicolons that stand
    // outside literals, quoted names, dollar quotes and comments; empty ones dropped.
    static QStringList splitStatements(const QString &sql);

    // Socket folder and port of the private cluster.
    static QString host();
    static int port();
    // The cluster server's log, where it writes every failing statement with
    // its values.
    static QString serverLogPath();

private:
    QString m_name;
    QString m_error;
    QString m_adminConnection;
    bool m_valid = false;
};
