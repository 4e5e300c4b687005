/*
 * Keeps named databases in a process-wide registry and gives queries a Qt connection, either
 * adopted from the host or opened from the parameter list. attach() and open() set the
 * connection's name, an executor for its driver and a fresh serial; detach() and close() take them
 * away. A statement goes through executor(), which opens the connection on demand, then the
 * dialect's plan for its text, then the executor. commit() and rollback() end in endTransaction(),
 * which tells the registered datasets the outcome. close() depends on its order: datasets,
 * transaction, held queries, connection.
 */
#include "Database.h"

#include "Query.h"
#include "platform/core/Errors.h"
#include "platform/db/DriverError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlExecutor.h"
#include "platform/db/SqlPlan.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

quint64 nextConnectionSerial()
{
    static quint64 last = 0;
    return ++last;
}

QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> databases;
    return databases;
}

// The name asked for last, as it was written, and its database: datasets
// look theirs up by name at every run, and the registry's key is the name
// in lower case, which lowering the name each time would allocate.
struct LastFound
{
    QString name;
    Database *database = nullptr;
};

LastFound &lastFound()
{
    static LastFound last;
    return last;
}

// Splits a libpq connection list ("host=/tmp port=5432 dbname='x y'").
QList<QPair<QString, QString>> conninfoPairs(const QString &text)
{
    // The example above gives (host, /tmp), (port, 5432) and (dbname, x y). A tail without '='
    // ends the list and is dropped.
    QList<QPair<QString, QString>> pairs;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            while (i < n && text.at(i) != QLatin1Char('\'')) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text.at(i++);
            }
            // Steps over the closing quote. When there is none, the value has taken the rest of
            // the text, i becomes n + 1 and the outer loop ends.
            ++i;
        } else {
            while (i < n && !text.at(i).isSpace())
                value += text.at(i++);
        }
        pairs.append({key, value});
    }
    return pairs;
}

} // namespace

Database::Database(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    const QString key = name.toLower();
    // Throwing before the insert leaves the earlier database its entry; a constructor that throws
    // runs no destructor, so nothing removes that entry either.
    if (registry().contains(key))
        throw Error(QStringLiteral("Nome de banco de dados repetido: '%1'.").arg(name));
    registry().insert(key, this);
    lastFound() = LastFound();
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; the connection is gone either way.
    }
    registry().remove(m_name.toLower());
    // The remembered pointer may be this object, and find() would return it without looking at the
    // registry.
    lastFound() = LastFound();
}

Database *Database::find(const QString &name)
{
    LastFound &last = lastFound();
    // Compares the exact spelling. After "Vendas", a search for "VENDAS" misses here, reaches the
    // same entry through the lower-case key and is then remembered in its place.
    if (last.database && name == last.name)
        return last.database;
    Database *database = registry().value(name.toLower(), nullptr);
    if (database)
        last = LastFound{name, database};
    return database;
}

Database &Database::byName(const QString &name)
{
    if (Database *db = find(name))
        return *db;
    throw Error(QStringLiteral("Banco de dados desconhecido: '%1'.").arg(name));
}

QString Database::param(const QString &name) const
{
    // The first matching line wins and is split at its first '=', so "SERVER NAME=host=/tmp
    // dbname=x" gives "host=/tmp dbname=x". The name is trimmed but the value keeps its blanks,
    // and a line without '=' counts as a name with an empty value.
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return QString();
}

bool Database::hasParam(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if ((eq < 0 ? line : line.left(eq)).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Database::setParam(const QString &name, const QString &value)
{
    for (QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if ((eq < 0 ? line : line.left(eq)).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            // Keeps the line's place and the spelling of its name, and changes only the first
            // match, which is the one param() reads.
            line = (eq < 0 ? line : line.left(eq)) + QLatin1Char('=') + value;
            return;
        }
    }
    m_params.append(name + QLatin1Char('=') + value);
}

void Database::attach(const QString &qtConnectionName)
{
    if (!QSqlDatabase::contains(qtConnectionName) || !QSqlDatabase::database(qtConnectionName, false).isOpen())
        throw Error(QStringLiteral("A conexão '%1' não está aberta.").arg(qtConnectionName));
    // Must come before m_attachedName is set: close() asks isAttached() first, and would then
    // detach and leave the own connection open.
    if (!m_ownName.isEmpty())
        close();
    m_attachedName = qtConnectionName;
    m_inTransaction = false;
    adoptDialect(QSqlDatabase::database(qtConnectionName, false).driverName());
    m_connectionSerial = nextConnectionSerial();
}

// Forgets the transaction flag without ending the transaction on the connection, and leaves the
// datasets open; close() deals with both before it calls this.
void Database::detach()
{
    m_connectionSerial = 0;
    m_attachedName.clear();
    m_inTransaction = false;
    if (m_executor)
        m_executor->freeStatements();
    m_executor.reset();
}

void Database::adoptDialect(const QString &driverName)
{
    const SqlDialect &dialect = SqlDialect::forDriver(driverName);
    if (m_executor)
        m_executor->freeStatements();
    m_executor = dialect.createExecutor(*this);
}

// Goes by the names held, not by the session: it stays true after the session is lost, so open()
// does not reconnect until close() has cleared the name.
bool Database::isConnected() const
{
    return isAttached() || !m_ownName.isEmpty();
}

void Database::configure(QSqlDatabase &db) const
{
    const QString server = param(QStringLiteral("SERVER NAME")).trimmed();
    QStringList options;
    if (server.contains(QLatin1Char('='))) {
        for (const auto &[key, value] : conninfoPairs(server)) {
            if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
            else if (key == QLatin1String("user"))
                db.setUserName(value);
            else if (key == QLatin1String("password"))
                db.setPassword(value);
            else
                options << key + QLatin1Char('=') + value;
        }
    } else if (!server.isEmpty()) {
        // The last slash and the last colon separate the parts, so a socket folder may contain
        // slashes: "/run/pg:5432/sales" gives database "sales", then port 5432 and host "/run/pg".
        // A plain "sales" is a database alone, with host and port left unset.
        const qsizetype slash = server.lastIndexOf(QLatin1Char('/'));
        QString host = slash < 0 ? QString() : server.left(slash);
        db.setDatabaseName(slash < 0 ? server : server.mid(slash + 1));
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            const int port = host.mid(colon + 1).toInt(&ok);
            if (ok) {
                db.setPort(port);
                host.truncate(colon);
            }
        }
        if (!host.isEmpty())
            db.setHostName(host);
    }
    // Set after the server text, so these override a user or password from the key list, even with
    // an empty value.
    if (hasParam(QStringLiteral("USER NAME")))
        db.setUserName(param(QStringLiteral("USER NAME")));
    if (hasParam(QStringLiteral("PASSWORD")))
        db.setPassword(param(QStringLiteral("PASSWORD")));
    // Qt separates connect options with semicolons: sslmode=require and connect_timeout=5 become
    // "sslmode=require;connect_timeout=5".
    if (!options.isEmpty())
        db.setConnectOptions(options.join(QLatin1Char(';')));
}

void Database::open()
{
    if (isConnected())
        return;
    const QString connectionName =
        QStringLiteral("kovra_db_%1_%2").arg(m_name).arg(quintptr(this), 0, 16);
    // The outcome leaves the block in strings because db must be destroyed before
    // removeDatabase(), which expects no handle of the connection to be in use.
    QString failure;
    QString code;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_driverName, connectionName);
        configure(db);
        if (!db.open()) {
            const DatabaseError e = driverError(db.lastError());
            failure = e.message().isEmpty() ? QStringLiteral("Não foi possível conectar ao banco de dados.") : e.message();
            code = e.nativeCode();
        }
    }
    if (!failure.isNull()) {
        QSqlDatabase::removeDatabase(connectionName);
        throw DatabaseError(failure, code);
    }
    m_ownName = connectionName;
    m_inTransaction = false;
    adoptDialect(m_driverName);
    m_connectionSerial = nextConnectionSerial();
    // The name and the executor are set by now, so the hook can run SQL through this object
    // without entering open() again.
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::close()
{
    closeDatasets();
    // Done while the connection is still held, because rollback() asks connection() for it, which
    // would open a new one if none were there. An Error from the rollback does not stop the close.
    if (m_inTransaction) {
        try {
            rollback();
        } catch (const Error &) {
            m_inTransaction = false;
        }
    }
    releaseFailedQueries();
    if (isAttached()) {
        detach();
        return;
    }
    if (m_ownName.isEmpty())
        return;
    const QString name = m_ownName;
    m_ownName.clear();
    m_connectionSerial = 0;
    // The executor and its statements go before removeDatabase(), which expects no query to be
    // using the connection any more.
    m_executor.reset();
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void Database::closeDatasets()
{
    // Works on a copy, so a dataset that registers or unregisters while it closes does not disturb
    // the loop.
    const QList<Query *> datasets = m_datasets;
    for (Query *q : datasets)
        q->close();
}

void Database::registerDataset(Query *query)
{
    if (!m_datasets.contains(query))
        m_datasets.append(query);
}

void Database::unregisterDataset(Query *query)
{
    m_datasets.removeAll(query);
}

bool Database::isConnectionLost() const
{
    // The driver tells once a statement sent ahead has been answered.
    if (m_executor)
        m_executor->settleAhead();
    const QString name = isAttached() ? m_attachedName : m_ownName;
    // The false matters: by default QSqlDatabase::database() opens a closed connection again,
    // which would hide the loss being asked about.
    return !name.isEmpty() && !QSqlDatabase::database(name, false).isOpen();
}

QSqlDatabase Database::connection()
{
    // A statement sent ahead has the session until it is answered.
    if (m_executor)
        m_executor->settleAhead();
    return connectionLeavingAhead();
}

QSqlDatabase Database::connectionLeavingAhead()
{
    if (m_ownName.isEmpty() && !isAttached())
        open();
    const QString name = isAttached() ? m_attachedName : m_ownName;
    // A lost session is reported, not replaced: the name stays set, so later calls throw too and
    // do not reconnect on their own.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // The driver closes a connection whose session it lost.
    if (!db.isOpen())
        throw ConnectionLostError(QStringLiteral("A conexão '%1' não está aberta.").arg(name));
    return db;
}

SqlExecutor &Database::executor()
{
    // attach() and open() both leave an executor behind, and detach() and close() both drop it, so
    // a missing one means that no connection is held.
    if (!m_executor)
        open();
    return *m_executor;
}

const SqlDialect &Database::dialect()
{
    return executor().dialect();
}

const SqlDialect *Database::heldDialect() const
{
    return m_executor && isConnected() ? &m_executor->dialect() : nullptr;
}

void Database::holdFailedQuery(std::unique_ptr<QSqlQuery> query)
{
    // A failed prepared statement cannot be freed in an aborted transaction.
    if (m_inTransaction || m_ownTransactions > 0)
        m_failedQueries.push_back(std::move(query));
}

void Database::releaseFailedQueries()
{
    m_failedQueries.clear();
}

void Database::startTransaction()
{
    if (m_inTransaction)
        throw Error(QStringLiteral("Erro interno: uma transação já está ativa."));
    QSqlDatabase db = connection();
    // What was read ahead of the transaction is not what it will read.
    if (m_executor)
        m_executor->dropAhead(db);
    if (!db.transaction())
        throwDriverError(db.lastError(), dialect(), db.isOpen());
    m_inTransaction = true;
    m_statementSavepoint = false;
}

void Database::commit()
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("Erro interno: nenhuma transação está ativa."));
    QSqlDatabase db = liveConnectionOrEndTransaction();
    const bool ok = db.commit();
    // PostgreSQL ends the transaction even when COMMIT fails (it rolls back).
    releaseFailedQueries();
    endTransaction(ok);
    if (!ok) {
        // A lost connection keeps its own error type; another DatabaseError becomes a
        // CommitRefusedError with the same message and code.
        try {
            throwDriverError(db.lastError(), dialect(), db.isOpen());
        } catch (const ConnectionLostError &) {
            throw;
        } catch (const DatabaseError &e) {
            throw CommitRefusedError(e.message(), e.nativeCode());
        }
    }
}

void Database::rollback()
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("Erro interno: nenhuma transação está ativa."));
    QSqlDatabase db = liveConnectionOrEndTransaction();
    const bool ok = db.rollback();
    releaseFailedQueries();
    // The transaction counts as over even when the driver reports a failed rollback, so a second
    // rollback() would throw that none is active.
    endTransaction(false);
    if (!ok)
        throwDriverError(db.lastError(), dialect(), db.isOpen());
}

QSqlDatabase Database::liveConnectionOrEndTransaction()
{
    try {
        return connection();
    } catch (...) {
        // A session that is gone took its transaction with it: nothing of it
        // was committed, and the datasets must know so.
        releaseFailedQueries();
        endTransaction(false);
        throw;
    }
}

void Database::endTransaction(bool committed)
{
    // Cleared before the datasets are told, so one that asks inTransaction() from
    // transactionEnded() gets false.
    m_inTransaction = false;
    m_statementSavepoint = false;
    const QList<Query *> datasets = m_datasets;
    for (Query *q : datasets)
        q->transactionEnded(committed);
}

void Database::atomically(const std::function<void()> &work)
{
    Savepoint::run(*this, QStringLiteral("kovra_atomic"), Savepoint::Outside::OwnTransaction,
                   [&](Savepoint &) { work(); });
}

int Database::run(const QString &sql, const Params &params, const std::function<void(QSqlQuery &)> &onRows)
{
    // Comes first because it may open the connection, and only the connection's driver settles
    // which dialect plans the text.
    SqlExecutor &executor = this->executor();
    return executor.run(*executor.dialect().plan(sql), params, onRows);
}

void Database::runEach(const QString &sql, Params &params, int count, const BatchBinder &bind,
                       const BatchReader &onRows, bool readsOnly)
{
    SqlExecutor &executor = this->executor();
    executor.runEach(*executor.dialect().plan(sql), params, count, bind, onRows, readsOnly);
}

int Database::execSql(const QString &sql)
{
    const Params none;
    return run(sql, none);
}

void Database::callProcedure(const QString &procedure, Params &params)
{
    SqlExecutor &executor = this->executor();
    executor.call(*executor.dialect().callPlan(procedure, params), params);
}
