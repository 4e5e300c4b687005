#pragma once

#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QSqlDatabase>

// The database of a benchmark: the private cluster is started (KOVRA_PG_DIR,
// else the build's), a fresh database copied from the template is filled by
// a statement run as the administrator, and a Qt connection "bench" to it is
// attached to a Database of the given name. All of it goes with the object.
// KOVRA_DEFAULT_PG_DIR and KOVRA_DEFAULT_SOURCE_DIR come with kovra_benchsupport.
class BenchDatabase
{
public:
    BenchDatabase(const QString &databaseName, const QString &fill) : m_db(databaseName)
    {
        if (!m_test.isValid()) {
            m_error = QStringLiteral("cannot create the database: ") + m_test.error();
            return;
        }
        if (const QString error = m_test.execAdmin(fill); !error.isEmpty()) {
            m_error = QStringLiteral("cannot fill the table: ") + error;
            return;
        }
        m_test.connect(connection());
        m_db.attach(connection());
    }

    ~BenchDatabase()
    {
        if (!m_db.isAttached())
            return;
        m_db.detach();
        QSqlDatabase::database(connection()).close();
        QSqlDatabase::removeDatabase(connection());
    }
    Q_DISABLE_COPY(BenchDatabase)

    // Empty when the database is ready, else what went wrong.
    QString error() const { return m_error; }
    static QString connection() { return QStringLiteral("bench"); }
    // The database itself: more sessions, the administrator's statements.
    TestDatabase &test() { return m_test; }

private:
    // A member before the database: the cluster must be up when it is created.
    struct Cluster
    {
        Cluster()
        {
            if (qEnvironmentVariableIsEmpty("KOVRA_PG_DIR"))
                qputenv("KOVRA_PG_DIR", KOVRA_DEFAULT_PG_DIR);
            QProcess::execute(QStringLiteral(KOVRA_DEFAULT_SOURCE_DIR "/scripts/pg-cluster.sh"),
                              {QStringLiteral("start"), qEnvironmentVariable("KOVRA_PG_DIR")});
        }
    };

    Cluster m_cluster;
    TestDatabase m_test;
    Database m_db;
    QString m_error;
};
