#pragma once

#include "platform/db/StatementCache.h"

#include <QSqlDatabase>
#include <QVariantList>
#include <functional>
#include <utility>

class Database;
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
    SqlExecutor(Database &database, const SqlDialect &dialect) : m_database(database), m_dialect(dialect) {}
    virtual ~SqlExecutor() = default;
    Q_DISABLE_COPY_MOVE(SqlExecutor)

    const SqlDialect &dialect() const { return m_dialect; }

    // Runs plan with params bound. A statement that returns rows hands its
    // query to onRows and returns -1; any other returns the rows it changed.
    // Throws DatabaseError.
    virtual int run(const SqlPlan &plan, const Params &params, const RowReader &onRows) = 0;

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
    void freeStatements() { m_statements.freeAll(); }

protected:
    Database &database() const { return m_database; }

    // Binds the values of text's placeholders (parameters from params,
    // constants of plan, variables from variables) and runs it on connection.
    // Returns what run() returns; a blank text does nothing and returns 0.
    // With outputs, the parameters named in plan.outputs are bound for output
    // (or both ways, as their direction says) and read back into outputs.
    // Throws DatabaseError, or Error when a parameter has no value.
    int exec(QSqlDatabase &connection, const SqlPlan &plan, const SqlText &text, const Params &params,
             const QVariantList *variables, const RowReader &onRows, Params *outputs = nullptr);

    // True, once, when the last exec() failed because its kept prepared
    // statement no longer fits the database (SqlDialect::staleStatement):
    // the statement is dropped, and running the text again prepares it afresh.
    bool takeStaleFailure() { return std::exchange(m_staleFailure, false); }

private:
    Database &m_database;
    const SqlDialect &m_dialect;
    StatementCache m_statements;
    bool m_staleFailure = false;
    // Where rowsRead() writes: the count of the statement whose rows are
    // being read (a statement run while another's rows are read has its own).
    int *m_rowsRead = nullptr;
};
