#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace {

QString clusterDir()
{
    const QByteArray dir = qgetenv("KOVRA_PG_DIR");
    return dir.isEmpty() ? QString() : QString::fromLocal8Bit(dir);
}

QSqlDatabase openAdmin(const QString &connectionName, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(TestDatabase::host());
    db.setPort(TestDatabase::port());
    db.setUserName(QStringLiteral("kovra_admin"));
    db.setDatabaseName(database);
    db.open();
    return db;
}

} // namespace

QString TestDatabase::host()
{
    QFile f(clusterDir() + QStringLiteral("/socket-dir"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll()).trimmed();
}

int TestDatabase::port()
{
    return 5432;
}

QString TestDatabase::serverLogPath()
{
    QFile f(clusterDir() + QStringLiteral("/base-dir"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll()).trimmed() + QStringLiteral("/server.log");
}

TestDatabase::TestDatabase()
{
    static QAtomicInt counter;
    m_name = QStringLiteral("t_%1_%2_%3")
                 .arg(QCoreApplication::applicationPid())
                 .arg(counter.fetchAndAddRelaxed(1))
                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    if (host().isEmpty()) {
        m_error = QStringLiteral("the test cluster is not running (KOVRA_PG_DIR=%1)").arg(clusterDir());
        return;
    }
    {
        const QString conn = m_name + QStringLiteral("_create");
        {
            QSqlDatabase db = openAdmin(conn, QStringLiteral("postgres"));
            if (!db.isOpen()) {
                m_error = db.lastError().text();
            } else {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE kovra_template").arg(m_name)))
                    m_error = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(conn);
    }
    if (!m_error.isEmpty())
        return;
    m_adminConnection = m_name + QStringLiteral("_admin");
    QSqlDatabase db = openAdmin(m_adminConnection, m_name);
    if (!db.isOpen()) {
        m_error = db.lastError().text();
        return;
    }
    m_valid = true;
}

TestDatabase::~TestDatabase()
{
    if (!m_adminConnection.isEmpty()) {
        QSqlDatabase::database(m_adminConnection, false).close();
        QSqlDatabase::removeDatabase(m_adminConnection);
    }
    if (m_error.isEmpty() || m_valid) {
        const QString conn = m_name + QStringLiteral("_drop");
        {
            QSqlDatabase db = openAdmin(conn, QStringLiteral("postgres"));
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        }
        QSqlDatabase::removeDatabase(conn);
    }
}

QSqlDatabase TestDatabase::connect(const QString &connectionName, const QString &user, const QString &password) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(host());
    db.setPort(port());
    db.setDatabaseName(m_name);
    db.setUserName(user);
    db.setPassword(password.isNull() ? user.toLower() : password);
    if (!db.open())
        return QSqlDatabase();
    return db;
}

QSqlDatabase TestDatabase::connectAdmin(const QString &connectionName) const
{
    return openAdmin(connectionName, m_name);
}

QString TestDatabase::execAdmin(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_adminConnection));
    if (!q.exec(sql))
        return q.lastError().text();
    return QString();
}

QString TestDatabase::execFileAdmin(const QString &path) const
{
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(port()), QStringLiteral("-U"),
                QStringLiteral("kovra_admin"), QStringLiteral("-d"), m_name, QStringLiteral("-f"), path});
    if (!psql.waitForFinished(600000) || psql.exitCode() != 0)
        return QString::fromLocal8Bit(psql.readAll());
    return QString();
}

QString TestDatabase::loadDemo(const QString &day) const
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString script = qEnvironmentVariable("KOVRA_SOURCE_DIR") + QStringLiteral("/db/demo/demo_data.sql");
    QFile wrapper(dir.filePath(QStringLiteral("load.sql")));
    if (!wrapper.open(QIODevice::WriteOnly))
        return wrapper.errorString();
    wrapper.write(QStringLiteral("\\set tamanho demo\n\\set hoje '%1'\n\\set semente 335\n\\i %2\n").arg(day, script).toUtf8());
    wrapper.close();
    return execFileAdmin(wrapper.fileName());
}

QVariant TestDatabase::scalarAdmin(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_adminConnection));
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}
