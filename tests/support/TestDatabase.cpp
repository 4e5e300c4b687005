/*
 * Gives a test its own PostgreSQL database, cloned from kovra_template, and runs SQL in it as
 * kovra_admin. The constructor creates the database over a short-lived connection to postgres,
 * then opens one administrator connection that execAdmin, scalarAdmin and exclusiveLocks find
 * again by its name; the destructor closes it and drops the database. execAdmin cuts its text with
 * splitStatements and puts several statements into one transaction, while execFileAdmin, which
 * loadDemo also uses, hands a file to psql. A failing statement in execAdmin or scalarAdmin also
 * fails the running test; execFileAdmin only returns its error text.
 */
#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

QString clusterDir()
{
    const QByteArray dir = qgetenv("KOVRA_PG_DIR");
    return dir.isEmpty() ? QString() : QString::fromLocal8Bit(dir);
}

// Returns the handle even when open() failed, so that the caller can test isOpen() and still read
// lastError().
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

// A failing statement fails the test function that ran it (when one runs),
// so that a seed nobody checks cannot pass unseen.
void failRunningTest(const QString &error)
{
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
}

} // namespace

// Scans once from left to right. Comments, literals, quoted names and dollar quotes are copied
// whole, so a semicolon inside them never reaches the splitting branch; one left unclosed runs to
// the end of the text.
QStringList TestDatabase::splitStatements(const QString &sql)
{
    QStringList statements;
    QString current;
    // Set by anything but blanks and comments. A piece without it is dropped at its semicolon or
    // at the end, while a comment ahead of a statement stays part of that statement's text.
    bool meaningful = false;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies from i and moves i on, so each branch must work out its length before the call.
    const auto take = [&](qsizetype count) {
        current += sql.mid(i, count);
        i += count;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            take((end < 0 ? n : end) - i);
        } else if (c == u'/' && next == u'*') {
            // Block comments nest in PostgreSQL.
            qsizetype j = i + 2;
            int depth = 1;
            while (j < n && depth > 0) {
                if (sql.at(j) == u'/' && j + 1 < n && sql.at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (sql.at(j) == u'*' && j + 1 < n && sql.at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            take(j - i);
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the literal or the name.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            meaningful = true;
            take(j - i);
        } else if (c == u'$') {
            // Matches $$ and $seed$ but not a parameter such as $1, since a tag cannot begin with
            // a digit.
            static const QRegularExpression tag(QStringLiteral("^\\$([A-Za-z_][A-Za-z0-9_]*)?\\$"));
            const QRegularExpressionMatch m = tag.match(QStringView(sql).mid(i));
            // A dollar right after a letter, digit or underscore belongs to a name: in a$b$ no
            // quote opens, and the sign is copied as a plain character.
            if (m.hasMatch() && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == u'_'))) {
                const QString quote = m.captured(0);
                // Only the very same tag closes the quote, so $$ inside $seed$ ... $seed$ is plain
                // text.
                const qsizetype end = sql.indexOf(quote, i + quote.size());
                take((end < 0 ? n : end + quote.size()) - i);
            } else {
                take(1);
            }
            meaningful = true;
        } else if (c == u';') {
            if (meaningful)
                statements << current.trimmed();
            current.clear();
            meaningful = false;
            ++i;
        } else {
            if (!c.isSpace())
                meaningful = true;
            take(1);
        }
    }
    if (meaningful)
        statements << current.trimmed();
    return statements;
}

QString TestDatabase::host()
{
    // Read anew on each call; an unreadable file gives an empty host, which the constructor takes
    // as a cluster that is not running. Trimming matters because a trailing newline would become
    // part of the folder's path.
    QFile f(clusterDir() + QStringLiteral("/socket-dir"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll()).trimmed();
}

int TestDatabase::port()
{
    // With a socket folder as host, libpq still needs the port, as it is part of the socket file's
    // name.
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
    // Process id, counter and eight hex digits keep parallel test programs apart, as in
    // t_4242_0_9f3c01ab. The name goes into SQL unquoted, so it must stay in lower case and begin
    // with a letter.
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
            // CREATE DATABASE needs a session on some other database. The inner block destroys the
            // query and the handle before removeDatabase, which Qt requires for a connection to be
            // released.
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
    // Set before opening, so that the destructor also unregisters a connection that failed to
    // open.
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
        // The false keeps Qt from reopening a closed connection just to close it.
        QSqlDatabase::database(m_adminConnection, false).close();
        QSqlDatabase::removeDatabase(m_adminConnection);
    }
    if (m_error.isEmpty() || m_valid) {
        const QString conn = m_name + QStringLiteral("_drop");
        {
            // A session cannot drop the database it is connected to, hence postgres again; FORCE
            // ends the sessions a test left open, which would otherwise block the drop.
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
    // Only a null password selects the default, so VENDEDOR1 logs in with vendedor1; an empty but
    // non-null one is passed on as given, which lets a test try a wrong password.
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
    // The driver reports the outcome of a text's first statement only: a
    // text of several runs statement by statement, all of them or none.
    QSqlDatabase db = QSqlDatabase::database(m_adminConnection);
    const QStringList statements = splitStatements(sql);
    // A single statement runs without BEGIN, so commands that PostgreSQL refuses inside a
    // transaction block can be run too.
    const bool several = statements.size() > 1;
    QSqlQuery q(db);
    if (several && !q.exec(QStringLiteral("BEGIN"))) {
        const QString error = q.lastError().text();
        failRunningTest(error);
        return error;
    }
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (q.exec(statements.at(i)))
            continue;
        // Built before the ROLLBACK, which reuses q and would replace its last error. The last two
        // texts go into one arg() call, so a %1 within the SQL is not taken for a placeholder.
        const QString error = QStringLiteral("statement %1 of %2 failed: %3\n%4")
                                  .arg(i + 1)
                                  .arg(statements.size())
                                  .arg(q.lastError().text(), statements.at(i));
        if (several)
            q.exec(QStringLiteral("ROLLBACK"));
        failRunningTest(error);
        return error;
    }
    // COMMIT can fail as well, for instance on a deferred constraint; the server then rolls the
    // transaction back by itself.
    if (several && !q.exec(QStringLiteral("COMMIT"))) {
        const QString error = q.lastError().text();
        failRunningTest(error);
        return error;
    }
    return QString();
}

QString TestDatabase::execFileAdmin(const QString &path, int timeoutMs) const
{
    // Its session is found by its application name.
    static QAtomicInt counter;
    // The counter tells apart several files run on the same database, so the time-out below ends
    // only the session of this call.
    const QString application = QStringLiteral("%1_file_%2").arg(m_name).arg(counter.fetchAndAddRelaxed(1));
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGAPPNAME"), application);
    psql.setProcessEnvironment(env);
    psql.setProcessChannelMode(QProcess::MergedChannels);
    // -w: a password prompt would wait on the terminal for nobody.
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(port()), QStringLiteral("-U"),
                QStringLiteral("kovra_admin"), QStringLiteral("-d"), m_name, QStringLiteral("-f"), path});
    // ON_ERROR_STOP makes psql exit with a non-zero code at the first failing statement; its
    // merged output is then the error text. On success the output is discarded.
    if (psql.waitForFinished(timeoutMs))
        return psql.exitCode() == 0 ? QString() : QString::fromLocal8Bit(psql.readAll());
    // waitForFinished also returns false when psql could not be started, which is no time-out.
    if (psql.state() == QProcess::NotRunning)
        return QStringLiteral("psql did not run: %1").arg(psql.errorString());

    // Still running: what it was doing, then its session and psql are ended.
    QString doing = QStringLiteral("its session is not on the server (psql never connected, or waits by itself)");
    {
        QSqlQuery q(QSqlDatabase::database(m_adminConnection));
        q.prepare(QStringLiteral("SELECT pid, round(extract(epoch FROM now() - query_start)), "
                                 "coalesce(wait_event_type || ' ' || wait_event, 'nothing'), "
                                 "left(regexp_replace(query, '\\s+', ' ', 'g'), 300) "
                                 "FROM pg_stat_activity WHERE application_name = ?"));
        q.addBindValue(application);
        if (q.exec() && q.next()) {
            doing = QStringLiteral("the statement running for %1 s, waiting on %2, was: %3")
                        .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
            // Ending psql alone could leave its statement running on the server, so the session is
            // terminated first.
            QSqlQuery end(QSqlDatabase::database(m_adminConnection));
            end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(q.value(0).toInt()));
        }
    }
    psql.kill();
    psql.waitForFinished(10000);
    QFile load(QStringLiteral("/proc/loadavg"));
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/389
    // 4242" gives "0.52 0.58 0.59".
    const QString loadAverage =
        load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(QLatin1Char(' '), 0, 2) : QStringLiteral("unknown");
    return QStringLiteral("%1 did not end within %2 s (load average %3); %4")
        .arg(path)
        .arg(timeoutMs / 1000.0)
        .arg(loadAverage, doing);
}

QString TestDatabase::loadDemo(const QString &day, const QString &size) const
{
    // Removed with its contents on return, which is late enough because execFileAdmin waits for
    // psql to end.
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString script = qEnvironmentVariable("KOVRA_SOURCE_DIR") + QStringLiteral("/db/demo/demo_data.sql");
    QFile wrapper(dir.filePath(QStringLiteral("load.sql")));
    if (!wrapper.open(QIODevice::WriteOnly))
        return wrapper.errorString();
    // The script takes its settings as psql variables, so they are set in a small wrapper that
    // then includes it with \i.
    wrapper.write(QStringLiteral("\\set tamanho %1\n\\set hoje '%2'\n\\set semente 335\n\\i %3\n").arg(size, day, script).toUtf8());
    // Closing flushes the text to disk before psql reads it.
    wrapper.close();
    return execFileAdmin(wrapper.fileName());
}

int TestDatabase::exclusiveLocks(const QString &table) const
{
    // pg_locks covers the whole cluster, hence the filter on the current database. An unknown
    // table makes the regclass cast fail: the running test fails and the result is 0.
    return scalarAdmin(QStringLiteral("SELECT count(*) FROM pg_locks WHERE relation = '%1'::regclass "
                                      "AND mode = 'AccessExclusiveLock' "
                                      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
                           .arg(table))
        .toInt();
}

QVariant TestDatabase::scalarAdmin(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_adminConnection));
    if (!q.exec(sql)) {
        // Failure and an empty result both return an invalid QVariant; only the failure is
        // reported to the running test.
        failRunningTest(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
        return QVariant();
    }
    if (!q.next())
        return QVariant();
    return q.value(0);
}
