#pragma once

#include "platform/db/StatementBatch.h"
#include "platform/db/StatementCache.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Database;
class Param;
class Params;
class QSqlQuery;
class SqlDialect;
class SqlText;
struct SqlPlan;

// Receives the executed query of a statement that returns rows, before its
// first row; it reads them forward only, and must read them before it returns.
using RowReader = std::function<void(QSqlQuery &)>;

// Runs a dialect's plans on a Database's connection, as a Qt driver's result
// object runs its statements. Each dialect returns its own executor
// (SqlDialect::createExecutor); the Database keeps one per connection, and
// with it the connection's prepared statements (a text with values to bind
// is prepared once and then only executed; see StatementCache).
class SqlExecutor
{
public:
    SqlExecutor(Database &database, const SqlDialect &dialect);
    virtual ~SqlExecutor();
    Q_DISABLE_COPY_MOVE(SqlExecutor)

    const SqlDialect &dialect() const { return m_dialect; }

    // Runs plan with params bound. A statement that returns rows hands its
    // query to onRows and returns -1; any other returns the rows it changed.
    // Throws DatabaseError.
    virtual int run(const SqlPlan &plan, const Params &params, const RowReader &onRows) = 0;

    // Runs plan count times, execution i with the values bind(i, params) put
    // into params, and hands each execution's rows to onRows, in order. The
    // executions run one after another, as run() runs them; a dialect may
    // send them together (PostgresExecutor), with the same texts and the
    // same results, when the statement changes no data (plan.readsOnly, or
    // readsOnly: the caller knows that a routine it calls writes nothing).
    // An execution that fails throws what run() would have thrown, once the
    // rows of those before it were handed over. Throws DatabaseError.
    virtual void runEach(const SqlPlan &plan, Params &params, int count, const BatchBinder &bind,
                         const BatchReader &onRows, bool readsOnly);

    // Runs a plan of SqlDialect::callPlan: the input values of params go to
    // the procedure, and what it returns comes back into the parameters
    // named in plan.outputs. Throws DatabaseError.
    virtual void call(const SqlPlan &plan, Params &params) = 0;

    // Called by a RowReader that read all the rows of its statement: how
    // many. A kept statement that read at most wholeResultRows takes its next
    // run's rows from the driver in one result (PostgreSQL's driver otherwise
    // makes a result of its own for each row, copying the columns'
    // descriptions into each); one that read more, or whose reader did not
    // say, goes on row by row, so that a large result never lies whole in
    // the driver beside the dataset that reads it.
    void rowsRead(int rows)
    {
        if (m_rowsRead)
            *m_rowsRead = rows;
    }
    static constexpr int wholeResultRows = 500;

    // Frees the kept statements on a session that goes on without this
    // executor (a connection the library only borrowed).
    void freeStatements();

    // One statement to send ahead: its plan, its values, and whether the
    // caller knows that the routines it calls write nothing.
    struct AheadStatement
    {
        const SqlPlan *plan;
        const Params *params;
        bool readsOnly = false;
    };
    // Sends the statements now, together in one round trip, and returns
    // without waiting for the answers, so that the server works on them while
    // the caller goes on with something else (a window showing its controls):
    // the run of the very same text with the very same values that comes next
    // takes its answer instead of a round trip. Only a statement that reads
    // only (plan.readsOnly, or the caller's readsOnly), on PostgreSQL's driver
    // (as a pipeline of libpq's), outside any transaction, with the session
    // idle, and either kept prepared by this executor with a last run that
    // read few rows (its answer comes in one result) or a text without
    // parameters (not kept: its run sends the very same text); the others are
    // left to their runs. The answers come in the order sent: a run that
    // takes its own reads as far as it, and the server goes on with those
    // after it meanwhile, so that statements sent in the order their runs
    // come each wait only for their own. Until the answers have been read
    // nothing else may use the session: the Database reads them all first
    // whenever the connection is asked for (settleAhead()), as does any run
    // that takes none, and the event loop's next turn reads them in any case
    // (the host may use its connection itself then). An answer is
    // taken only within answerLifeMs of its sending, and is dropped by a
    // statement that may write, a transaction, a run of its text with other
    // values, or the session's end. Throws what the binding of the values
    // throws (a parameter without a value).
    void readAhead(const std::vector<AheadStatement> &statements);
    static constexpr int answerLifeMs = 2000;
    // Reads the answers of the statements sent ahead, waiting for them
    // through StatementWait as any round trip waits, and leaves the session
    // free. Does nothing when none is to be read.
    void settleAhead();
    // Drops the answers sent ahead that no run took (their statements go back
    // to the kept ones of connection's session).
    void dropAhead(const QSqlDatabase &connection);

protected:
    Database &database() const { return m_database; }
    // The connection for a statement's run, what was sent ahead left for
    // exec() to read (as far as the statement's own answer, or all of it).
    QSqlDatabase connectionForRun() const;

    // Binds the values of text's placeholders (parameters from params,
    // constants of plan, variables from variables) and runs it on connection.
    // Returns what run() returns; a blank text does nothing and returns 0.
    // With outputs, the parameters named in plan.outputs are bound for output
    // (or both ways, as their direction says) and read back into outputs.
    // Throws DatabaseError, or Error when a parameter has no value.
    int exec(QSqlDatabase &connection, const SqlPlan &plan, const SqlText &text, const Params &params,
             const QVariantList *variables, const RowReader &onRows, Params *outputs = nullptr);

    // Runs the executions of runEach() as one pipeline on PostgreSQL (see
    // PostgresPipeline): the statement is prepared first where the cache
    // does not hold it, and each execution sends the EXECUTE text exec()
    // would send. Returns false, having run nothing and called bind for no
    // execution, where that cannot be or would change what the server does:
    // another driver, a transaction, a session that is not idle, a single
    // execution, a statement that may write (the executions after one that
    // fails have run too, each in its own implicit transaction, and their
    // rows are dropped), a plan without values to bind or not to be kept (a
    // secret). Executions from one whose statement no longer fits the
    // database on, or whose values make another text, run through run() (bind
    // is called for them again). Throws DatabaseError.
    bool pipelineEach(QSqlDatabase &connection, const SqlPlan &plan, Params &params, int count,
                      const BatchBinder &bind, const BatchReader &onRows, bool readsOnly);

    // True, once, when the last exec() failed because its kept prepared
    // statement no longer fits the database (SqlDialect::staleStatement):
    // the statement is dropped, and running the text again prepares it afresh.
    bool takeStaleFailure() { return std::exchange(m_staleFailure, false); }

private:
    // Each placeholder's type, value and direction for one run of a text,
    // and the parameters that receive what comes back.
    struct Binding
    {
        QList<FieldType> types;
        QVariantList sources;
        QList<QSql::ParamType> directions;
        QList<std::pair<int, Param *>> returned; // placeholder, the parameter it comes back into
    };
    // Throws Error when a parameter has no value or a text holds a NUL.
    Binding bind(const SqlPlan &plan, const SqlText &text, const Params &params, const QVariantList *variables,
                 Params *outputs) const;
    // The values as the driver takes them; one that last has too (the
    // statement's run before) is not made again.
    QVariantList driverValues(const Binding &binding, const StatementCache::LastValues *last) const;

    // A statement sent ahead (readAhead), its query taken out of the cache
    // until a run takes it back.
    struct Ahead
    {
        QString sql;
        QString execute; // the EXECUTE text sent; a text without parameters is sent as it is
        QString name;
        std::unique_ptr<QSqlQuery> query; // none for a text without parameters, which is not kept
        StatementCache::LastValues last;
        // The answers of the statements sent with it, read once the session
        // is wanted again, and which of them is its own.
        std::shared_ptr<PostgresPipeline::Outcome> answer;
        int index = 0;
        QElapsedTimer sent;
        quint64 connectionSerial = 0;
    };
    // Whether answers sent ahead are still to be read (the session is not free).
    bool awaitingAhead() const;
    // Reads the answers sent with ahead as far as its own (waiting through
    // StatementWait), leaving those after it to come; with all, every one.
    void receiveAnswer(const Ahead &ahead, bool all = false);
    // The statement sent ahead with sql's text, taken out of the ones sent
    // ahead; nullptr when none was.
    std::unique_ptr<Ahead> takeAhead(const QString &sql);
    // Gives a statement sent ahead (or about to be) back to the kept ones.
    void putBack(Ahead &ahead, const QSqlDatabase &connection, bool mayFree);

    Database &m_database;
    const SqlDialect &m_dialect;
    StatementCache m_statements;
    std::vector<std::unique_ptr<Ahead>> m_ahead;
    // What the event loop's reading of them belongs to: it goes with the
    // executor.
    std::unique_ptr<QObject> m_aheadContext;
    bool m_staleFailure = false;
    // Where rowsRead() writes: the count of the statement whose rows are
    // being read (a statement run while another's rows are read has its own).
    int *m_rowsRead = nullptr;
};
