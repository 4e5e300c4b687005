/*
 * Loads connection settings, opens the host's named PostgreSQL connection with them and stores a
 * description of that connection as rows in a database table. A session takes its settings at
 * construction, so they have to be complete before it is built. open() registers the connection
 * under the fixed name held in m_connectionName, and writeProfileRows() finds it again by that
 * name, so it has to follow a successful open(). Failures come back as false with the text in
 * *error, which must point to a string.
 */
#include "HostSession.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

bool HostSettings::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        // The split is at the first '=', so a value may hold more of them: "password=a=b" gives
        // the key "password" and the value "a=b". A line without '=' is passed over without an
        // error.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Keys are compared in lower case, so "Host = db1" sets host. Section lines are dropped
        // above, so equal keys in two sections meet in one field and the later line wins.
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value.toInt();
        else if (key == QLatin1String("database"))
            database = value;
        else if (key == QLatin1String("user"))
            user = value;
        else if (key == QLatin1String("password"))
            password = value;
        else if (key == QLatin1String("language"))
            language = value.toInt();
        else if (key == QLatin1String("company"))
            defaultCompany = value.toInt();
    }
    // A key the file does not mention leaves its field as it was, which keeps defaults such as
    // port 5432.
    return true;
}

HostSession::HostSession(HostSettings settings)
    : m_settings(std::move(settings)), m_connectionName(QStringLiteral("ERP_HOST"))
{
}

HostSession::~HostSession()
{
    // The false asks for the connection without opening it again. The handle is a temporary that
    // dies at the end of this statement, as removeDatabase() expects no QSqlDatabase object to use
    // the connection any more.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool HostSession::open(QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

QStringList HostSession::profile() const
{
    // The host's connection profile: the engine settings of its alias, then who
    // and where, then the host's own choices.
    return {
        QStringLiteral("SERVER NAME=%1:%2/%3").arg(m_settings.host).arg(m_settings.port).arg(m_settings.database),
        QStringLiteral("USER NAME=%1").arg(m_settings.user),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("DEFAULT COMPANY=%1").arg(m_settings.defaultCompany),
        QStringLiteral("LANGUAGE=%1").arg(m_settings.language),
        QStringLiteral("PASSWORD=%1").arg(m_settings.password),
    };
}

bool HostSession::writeProfileRows(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into kovra.kovra_session (name, n_value, c_value) values (?, ?, ?)"))) {
        *error = q.lastError().text();
        return false;
    }
    int order = 1;
    for (const QString &line : profile()) {
        // Cut at the first '=' again. The first profile line, such as "SERVER NAME=db1:5432/erp",
        // becomes the name "*BDE*SERVER NAME", the number 1 and the value "db1:5432/erp".
        const int eq = line.indexOf(QLatin1Char('='));
        q.bindValue(0, QStringLiteral("*BDE*") + line.left(eq));
        q.bindValue(1, order++);
        q.bindValue(2, line.mid(eq + 1));
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}
