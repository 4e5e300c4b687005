#pragma once

#include "Params.h"
#include "platform/db/StatementBatch.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Query;
class Savepoint;
class SqlDialect;
class SqlExecutor;
class QSqlQuery;

// A named database connection that queries reach by name (matched without
// regard to case: "Data_Base" and "data_base" are one). It either adopts an
// open connection of the host (attach) or opens its own from its parameter
// list (open). Outside an explicit transaction every statement commits on its
// own, as the host's session does.
//
// Parameters read by open():
//   SERVER NAME  the PostgreSQL server and database, either "host[:port]/database"
//                (host may be a socket folder, "/run/pg:5432/sales") or a libpq
//                list "host=... port=... dbname=..." (any other libpq key, such
//                as sslmode, is passed on as a connect option);
//   USER NAME, PASSWORD   the login (the password is never logged);
//   the Qt driver is driverName() ("QPSQL" unless set).
class Database : public QObject
{
    Q_OBJECT

public:
    // Registers the database under name; throws Error when the name is taken.
    explicit Database(const QString &name, QObject *parent = nullptr);
    // Closes the datasets and the own connection, and leaves the registry.
    ~Database() override;
    Q_DISABLE_COPY(Database)

    const QString &name() const { return m_name; }

    // The database registered under name, or nullptr.
    static Database *find(const QString &name);
    // The database registered under name; throws Error when there is none.
    static Database &byName(const QString &name);

    // The parameter list, one "NAME=value" line each.
    const QStringList &params() const { return m_params; }
    void setParams(const QStringList &lines) { m_params = lines; }
    // The value of the parameter name (matched without regard to case); empty when absent.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;
    // Sets the parameter's value, adding its line when absent.
    void setParam(const QString &name, const QString &value);

    QString driverName() const { return m_driverName; }
    void setDriverName(const QString &driver) { m_driverName = driver; }

    // Runs after open() has connected, with the new connection in place; an
    // exception thrown by the hook closes the connection and leaves open().
    void setAfterConnect(std::function<void(Database &)> hook) { m_afterConnect = std::move(hook); }

    // Adopts the open Qt connection named qtConnectionName (the host's); runs
    // no after-connect hook. Throws Error when that connection is not open.
    void attach(const QString &qtConnectionName);
    // Lets go of the adopted connection without closing it.
    void detach();
    bool isAttached() const { return !m_attachedName.isEmpty(); }

    // Opens an own connection from the parameter list, then runs the
    // after-connect hook. Does nothing when attached or already open.
    // Throws DatabaseError when the server refuses.
    void open();
    // Closes the datasets, then the own connection (or detaches).
    void close();
    // True when attached or open.
    bool isConnected() const;
    // A number that names the present connection, new at every attach or
    // open (never given twice in the process), 0 when neither: what was made
    // for one connection can tell it still holds the same one.
    quint64 connectionSerial() const { return m_connectionSerial; }
    // True when the connection was adopted or opened and its session is gone
    // since (the driver closed it): nothing can be read or written any more.
    bool isConnectionLost() const;
    // Closes every dataset that is open on this database.
    void closeDatasets();

    // Starts an explicit transaction; throws Error when one is active.
    void startTransaction();
    // Commits the active transaction; throws Error when none is active. A
    // connection that is lost ends the transaction as rolled back, and throws.
    // A COMMIT the database refuses (rolled back) throws CommitRefusedError.
    void commit();
    // Rolls the active transaction back; throws Error when none is active. A
    // connection that is lost ends the transaction too, and throws.
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // The connection, opening it when neither attached nor open. Throws
    // Error when the adopted connection is not open.
    QSqlDatabase connection();
    // The dialect of the connection's driver, opening the connection when
    // neither attached nor open.
    const SqlDialect &dialect();
    // The dialect of the connection held now; nullptr while there is none
    // (where dialect() would open one).
    const SqlDialect *heldDialect() const;

    // Runs one SQL text of the library with params bound. When the statement
    // returns rows, onRows receives the executed query (forward only) and
    // must read them before it returns; a NUMERIC value reads as its text
    // (exact digits, QSql::HighPrecision), a float column as a double. Returns the number of rows affected
    // (-1 for a statement that returns rows). Throws DatabaseError.
    int run(const QString &sql, const Params &params, const std::function<void(QSqlQuery &)> &onRows = {});
    // Runs one SQL text of the library count times: before execution i,
    // bind(i, params) puts its values into params (a dataset's own, or a
    // list the caller made), and onRows receives its rows (for a statement
    // that returns them), in the order of the executions. The results are
    // those of running the text with each execution's values one after
    // another. On PostgreSQL, outside a transaction, the executions of a
    // statement that changes no data go to the server together (see
    // SqlExecutor::pipelineEach); readsOnly tells that of a statement whose
    // routine the library cannot see into (one declared STABLE). Throws
    // DatabaseError, as run() would at the first execution that fails, once
    // the rows of those before it were handed over.
    void runEach(const QString &sql, Params &params, int count, const BatchBinder &bind, const BatchReader &onRows,
                 bool readsOnly = false);
    // Runs an SQL text without parameters; returns the rows affected.
    int execSql(const QString &sql);

    // Calls the stored procedure named procedure (PROCEDURE, SCHEMA.PROCEDURE
    // or SCHEMA.PACKAGE.PROCEDURE) with params in the order the procedure
    // declares them: input and in-out values go, and the output and in-out
    // parameters receive what it returns. Throws DatabaseError.
    void callProcedure(const QString &procedure, Params &params);

    // Runs work so that it takes effect whole or not at all: inside a
    // savepoint within an explicit transaction or within the work of an outer
    // atomically() (nested work never commits the outer's), else in a
    // transaction of its own.
    void atomically(const std::function<void()> &work);

private:
    friend class Query;
    friend class Savepoint;
    friend class SqlExecutor;
    friend class StatementSavepoint;

    // The connection as connection() gives it, with what was sent ahead left
    // to be read: for a statement's run, which takes its own answer or reads
    // them all before it uses the session (SqlExecutor::exec).
    QSqlDatabase connectionLeavingAhead();
    void registerDataset(Query *query);
    void unregisterDataset(Query *query);
    void endTransaction(bool commit);
    // The connection for ending the transaction; when the connection is lost,
    // ends the transaction as rolled back and rethrows.
    QSqlDatabase liveConnectionOrEndTransaction();
    // The executor of the connection's dialect, opening the connection when
    // neither attached nor open.
    SqlExecutor &executor();
    // Takes the dialect of the connection's driver and its executor.
    void adoptDialect(const QString &driverName);
    void configure(QSqlDatabase &db) const;
    // Keeps a query that failed inside a transaction until the transaction
    // (or the savepoint) has rolled back; frees it at once otherwise.
    void holdFailedQuery(std::unique_ptr<QSqlQuery> query);
    void releaseFailedQueries();

    QString m_name;
    QStringList m_params;
    QString m_driverName = QStringLiteral("QPSQL");
    std::function<void(Database &)> m_afterConnect;
    QString m_attachedName;
    QString m_ownName;
    quint64 m_connectionSerial = 0;
    bool m_inTransaction = false;
    QList<Query *> m_datasets;
    // A failed prepared statement can only be freed once its transaction has
    // rolled back; it waits here until then.
    std::vector<std::unique_ptr<QSqlQuery>> m_failedQueries;
    // Transactions that savepoint guards began outside an explicit one.
    int m_ownTransactions = 0;
    // The innermost savepoint of the transaction is the one a statement kept
    // after it ran (StatementSavepoint), which the next statement moves on.
    bool m_statementSavepoint = false;
    // Something that may have changed data ran since that savepoint was set;
    // while nothing did, the next statement keeps it where it is.
    bool m_changedSinceStatementSavepoint = false;
    std::unique_ptr<SqlExecutor> m_executor;
};
