#include "platform/db/Savepoint.h"

#include "platform/db/Database.h"
#include "platform/db/DriverError.h"
#include "platform/db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <utility>

namespace {

// Runs sql when the connection is still open; true when it ran without error.
bool runQuietly(QSqlDatabase &connection, const QString &sql)
{
    if (sql.isEmpty())
        return true;
    if (!connection.isOpen())
        return false;
    QSqlQuery q(connection);
    return q.exec(sql);
}

// first, then second, in one round trip.
QString joined(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QStringLiteral("; ") + second;
}

const QString statementName = QStringLiteral("kovra_statement");

} // namespace

Savepoint::Savepoint(Database &database, const QString &name, Outside outside)
    : m_database(database), m_dialect(database.dialect()), m_connection(database.connection()), m_name(name)
{
    // A transaction that other atomic work began is as much the caller's as
    // an explicit one: beginning (and later committing) a second one on the
    // same connection would commit the outer work half-way.
    if (m_database.inTransaction() || m_database.m_ownTransactions > 0) {
        runOrThrow(m_dialect.savepointStatement(SavepointStep::Set, m_name));
        // A statement savepoint kept before this one is no longer the
        // innermost: the statements of this work set their own, and it is
        // the innermost again when this savepoint ends.
        m_keptStatementSavepoint = std::exchange(m_database.m_statementSavepoint, false);
        m_state = State::Savepoint;
    } else if (outside == Outside::OwnTransaction) {
        beginOwnTransaction();
    }
}

void Savepoint::beginOwnTransaction()
{
    m_database.m_statementSavepoint = false;
    if (!m_connection.transaction()) {
        m_state = State::Done;
        throwDriverError(m_connection.lastError(), m_dialect, m_connection.isOpen());
    }
    ++m_database.m_ownTransactions;
    m_state = State::OwnTransaction;
}

void Savepoint::endOwnTransaction()
{
    m_database.m_statementSavepoint = false;
    --m_database.m_ownTransactions;
    m_state = State::Done;
}

void Savepoint::runOrThrow(const QString &sql)
{
    if (sql.isEmpty())
        return;
    QSqlQuery q(m_connection);
    if (!q.exec(sql))
        throwDriverError(q.lastError(), m_dialect, m_connection.isOpen());
}

void Savepoint::release()
{
    switch (m_state) {
    case State::Savepoint:
        m_state = State::Done;
        m_database.m_statementSavepoint = m_keptStatementSavepoint;
        m_database.m_changedSinceStatementSavepoint = true; // the work kept
        runOrThrow(m_dialect.savepointStatement(SavepointStep::Release, m_name));
        break;
    case State::OwnTransaction: {
        endOwnTransaction();
        const bool committed = m_connection.commit();
        // PostgreSQL ends the transaction even when COMMIT fails (it rolls back).
        m_database.releaseFailedQueries();
        if (!committed)
            throwDriverError(m_connection.lastError(), m_dialect, m_connection.isOpen());
        break;
    }
    case State::Idle:
    case State::Done:
        m_state = State::Done;
        break;
    }
}

void Savepoint::commitAll()
{
    // The transaction ends here, and every savepoint in it.
    m_database.m_statementSavepoint = false;
    m_keptStatementSavepoint = false;
    if (m_state == State::Savepoint && !m_database.inTransaction()) {
        // Inside other work's own transaction: its work so far is
        // committed, and the rest goes on in a fresh transaction that the
        // outer work still ends (commits or rolls back).
        m_state = State::Done;
        runOrThrow(m_dialect.savepointStatement(SavepointStep::Release, m_name));
        const bool committed = m_connection.commit();
        m_database.releaseFailedQueries();
        if (!committed)
            throwDriverError(m_connection.lastError(), m_dialect, m_connection.isOpen());
        if (!m_connection.transaction())
            throwDriverError(m_connection.lastError(), m_dialect, m_connection.isOpen());
        runOrThrow(m_dialect.savepointStatement(SavepointStep::Set, m_name));
        m_state = State::Savepoint;
        return;
    }
    if (m_state == State::Savepoint) {
        // The caller's transaction ends here; the database tells its datasets.
        m_state = State::Done;
        runOrThrow(m_dialect.savepointStatement(SavepointStep::Release, m_name));
        m_database.commit();
    } else if (m_state == State::OwnTransaction) {
        endOwnTransaction();
        const bool committed = m_connection.commit();
        m_database.releaseFailedQueries();
        if (!committed)
            throwDriverError(m_connection.lastError(), m_dialect, m_connection.isOpen());
    }
    beginOwnTransaction();
}

void Savepoint::undo() noexcept
{
    switch (m_state) {
    case State::Savepoint:
        m_database.m_statementSavepoint = m_keptStatementSavepoint;
        m_database.m_changedSinceStatementSavepoint = true;
        if (runQuietly(m_connection, m_dialect.savepointStatement(SavepointStep::RollBackTo, m_name)))
            runQuietly(m_connection, m_dialect.savepointStatement(SavepointStep::Release, m_name));
        break;
    case State::OwnTransaction:
        endOwnTransaction();
        if (m_connection.isOpen())
            m_connection.rollback();
        break;
    case State::Idle:
    case State::Done:
        return;
    }
    m_state = State::Done;
    m_database.releaseFailedQueries();
}

StatementSavepoint::StatementSavepoint(Database &database, const QSqlDatabase &connection, bool readsOnly)
    : m_database(database)
{
    if (!m_database.inTransaction() && m_database.m_ownTransactions == 0)
        return;
    m_connection = connection;
    const SqlDialect &dialect = m_database.dialect();
    m_dialect = &dialect;
    // Marked before the statement runs, so that a statement run while this
    // one's rows are read moves the savepoint past this one's work.
    const bool changedBefore = std::exchange(m_database.m_changedSinceStatementSavepoint,
                                             m_database.m_changedSinceStatementSavepoint || !readsOnly);
    if (m_database.m_statementSavepoint && !changedBefore) {
        m_set = true;
        return;
    }
    m_database.m_changedSinceStatementSavepoint = !readsOnly;
    const QString set = dialect.savepointStatement(SavepointStep::Set, statementName);
    const QString sql = m_database.m_statementSavepoint
        ? joined(dialect.savepointStatement(SavepointStep::Release, statementName), set)
        : set;
    QSqlQuery q(m_connection);
    if (!q.exec(sql)) {
        // A failed move leaves no statement savepoint to speak of.
        m_database.m_statementSavepoint = false;
        throwDriverError(q.lastError(), dialect, m_connection.isOpen());
    }
    m_database.m_statementSavepoint = true;
    m_set = true;
}

void StatementSavepoint::rollBack() noexcept
{
    if (!m_set)
        return;
    // Back to the innermost statement savepoint: this statement's own, or
    // the one a statement moved on while this one's rows were read (whose
    // work stays). ROLLBACK TO keeps the savepoint, which the next statement
    // moves on.
    if (m_database.m_statementSavepoint) {
        if (runQuietly(m_connection, m_dialect->savepointStatement(SavepointStep::RollBackTo, statementName)))
            m_database.m_changedSinceStatementSavepoint = false; // the data is as the savepoint holds it
        else
            m_database.m_statementSavepoint = false;
    }
    m_database.releaseFailedQueries();
}
