#pragma once

#include <QSqlDatabase>
#include <QString>

class Database;
class SqlDialect;

// Makes a piece of work on a Database take effect whole or not at all.
//
// Inside the database's explicit transaction, or inside the own transaction
// of another guard (nested atomic work), the guard sets a savepoint. Outside
// both it either begins a transaction of its own (Outside::OwnTransaction)
// or does nothing (Outside::Nothing: the work commits on its own, statement
// by statement).
//
// release() keeps the work. Leaving the scope without release() undoes it:
// back to the savepoint, which is then released, or the own transaction
// rolled back. That clean-up is best effort and never throws: when it fails
// (the connection is gone, say) the error unwinding through the guard is still
// the one the caller sees.
class SavepointGuard
{
public:
    enum class Outside { Nothing, OwnTransaction };

    // Begins the savepoint or the own transaction; throws DatabaseError when
    // the database refuses, Error when the connection is not open.
    SavepointGuard(Database &database, const QString &name, Outside outside);
    // Undoes the work unless it was released.
    ~SavepointGuard();
    Q_DISABLE_COPY_MOVE(SavepointGuard)

    // Keeps the work: releases the savepoint or commits the own transaction.
    // Throws DatabaseError when that fails (an own transaction is then over).
    void release();

    // Commits the work so far, and with it the caller's transaction when the
    // guard holds a savepoint in it (a PL/SQL block's COMMIT); the guard goes
    // on in a transaction of its own, or, inside another guard's own
    // transaction, in a fresh one that the outer guard still ends. Throws
    // DatabaseError when that fails.
    void commitAll();

private:
    enum class State { Idle, Savepoint, OwnTransaction, Done };

    void beginOwnTransaction();
    void endOwnTransaction();
    void runOrThrow(const QString &sql);
    void undo() noexcept;

    Database &m_database;
    const SqlDialect &m_dialect;
    QSqlDatabase m_connection;
    QString m_name;
    State m_state = State::Idle;
    // Whether a kept statement savepoint (StatementSavepoint) was the
    // innermost one when this guard set its savepoint.
    bool m_keptStatementSavepoint = false;
};

// The savepoint of one statement inside a transaction (the database's
// explicit one, or a guard's own), so that a failing statement leaves the
// transaction usable, as on Oracle: a failure rolls back to it. Outside a
// transaction the statement commits on its own and needs none.
//
// A statement that succeeds leaves its savepoint in place instead of
// releasing it (which would cost a round trip of its own): it stays the
// innermost savepoint of the transaction, and the next statement moves it
// past the work kept, releasing it and setting it again in one round trip.
// Whatever else sets or ends a savepoint or a transaction on the database
// (SavepointGuard, commit, rollback) takes the kept one along first.
class StatementSavepoint
{
public:
    // Sets (or moves) the savepoint when a transaction is active; throws
    // DatabaseError when the database refuses.
    explicit StatementSavepoint(Database &database);
    // Rolls back to the savepoint unless kept; best effort, never throws.
    ~StatementSavepoint();
    Q_DISABLE_COPY_MOVE(StatementSavepoint)

    // The statement ran: its work stays.
    void keep() { m_set = false; }

private:
    Database &m_database;
    QSqlDatabase m_connection;
    bool m_set = false;
};
