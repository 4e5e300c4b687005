#pragma once

#include <QSqlDatabase>
#include <QString>

#include <type_traits>
#include <utility>

class Database;
class SqlDialect;

// Makes a piece of work on a Database take effect whole or not at all.
//
// Inside the database's explicit transaction, or inside the own transaction
// of other such work (nested atomic work), the work runs in a savepoint.
// Outside both it either runs in a transaction of its own
// (Outside::OwnTransaction) or as it is (Outside::Nothing: it commits
// statement by statement).
//
// Savepoint::run begins the savepoint (or the own transaction), runs the work
// and keeps it: releases the savepoint or commits the own transaction. When
// the work throws, it is undone (back to the savepoint, which is then
// released, or the own transaction rolled back) and the exception goes on to
// the caller unchanged. That undoing is best effort and never throws: when it
// fails (the connection is gone, say) the error the caller sees is still the
// work's own. Nothing of it happens in a destructor: the object only lives
// inside run(), which ends it on every path explicitly.
class Savepoint
{
public:
    enum class Outside { Nothing, OwnTransaction };

    // Runs work(savepoint) inside a savepoint named name (or the own
    // transaction) and returns what work returns. Throws DatabaseError when
    // the database refuses to begin or to keep the work, Error when the
    // connection is not open, and whatever work throws.
    template <typename Work>
    static std::invoke_result_t<Work &, Savepoint &> run(Database &database, const QString &name, Outside outside,
                                                         Work &&work)
    {
        using Result = std::invoke_result_t<Work &, Savepoint &>;
        Savepoint savepoint(database, name, outside);
        try {
            if constexpr (std::is_void_v<Result>) {
                work(savepoint);
                savepoint.release();
            } else {
                Result result = work(savepoint);
                savepoint.release();
                return result;
            }
        } catch (...) {
            // A failed release has ended the savepoint already: nothing left to undo.
            savepoint.undo();
            throw;
        }
    }

    Q_DISABLE_COPY_MOVE(Savepoint)

    // Commits the work so far, and with it the caller's transaction when the
    // work runs in a savepoint in it (a PL/SQL block's COMMIT); the work goes
    // on in a transaction of its own, or, inside other work's own
    // transaction, in a fresh one that the outer work still ends. Throws
    // DatabaseError when that fails.
    void commitAll();

private:
    enum class State { Idle, Savepoint, OwnTransaction, Done };

    // Begins the savepoint or the own transaction; throws DatabaseError when
    // the database refuses, Error when the connection is not open.
    Savepoint(Database &database, const QString &name, Outside outside);

    // Keeps the work: releases the savepoint or commits the own transaction.
    // Throws DatabaseError when that fails (an own transaction is then over).
    void release();
    // Undoes the work unless it was kept; best effort, never throws.
    void undo() noexcept;
    void beginOwnTransaction();
    void endOwnTransaction();
    void runOrThrow(const QString &sql);

    Database &m_database;
    const SqlDialect &m_dialect;
    QSqlDatabase m_connection;
    QString m_name;
    State m_state = State::Idle;
    // Whether a kept statement savepoint (StatementSavepoint) was the
    // innermost one when this savepoint was set.
    bool m_keptStatementSavepoint = false;
};

// The savepoint of one statement inside a transaction (the database's
// explicit one, or atomic work's own), so that a failing statement leaves the
// transaction usable, as on Oracle: a failure rolls back to it. Outside a
// transaction the statement commits on its own and needs none.
//
// A statement that succeeds leaves its savepoint in place instead of
// releasing it (which would cost a round trip of its own): it stays the
// innermost savepoint of the transaction, and the next statement moves it
// past the work kept, releasing it and setting it again in one round trip.
// After statements that only read (SqlPlan::readsOnly) the data is still
// what it was when the savepoint was set, so the next statement keeps it
// where it is: going back to it undoes that statement and nothing else.
// Whatever else sets or ends a savepoint or a transaction on the database
// (Savepoint, commit, rollback) takes the kept one along first.
class StatementSavepoint
{
public:
    // Runs statement() inside the statement's savepoint and returns what it
    // returns; connection is the database's connection, which the statement
    // runs on; readsOnly tells that the statement changes nothing. When it
    // throws, the transaction goes back to the savepoint (best effort, never
    // throwing) and the exception goes on unchanged. Throws DatabaseError
    // when the database refuses the savepoint.
    template <typename Statement>
    static std::invoke_result_t<Statement &> run(Database &database, const QSqlDatabase &connection, bool readsOnly,
                                                 Statement &&statement)
    {
        StatementSavepoint savepoint(database, connection, readsOnly);
        try {
            return statement();
        } catch (...) {
            savepoint.rollBack();
            throw;
        }
    }

    Q_DISABLE_COPY_MOVE(StatementSavepoint)

private:
    // Sets (or moves) the savepoint when a transaction is active and data
    // may have changed since the kept one was set.
    StatementSavepoint(Database &database, const QSqlDatabase &connection, bool readsOnly);
    // Back to the savepoint when one was set; best effort, never throws.
    void rollBack() noexcept;

    Database &m_database;
    const SqlDialect *m_dialect = nullptr;
    QSqlDatabase m_connection;
    bool m_set = false;
};
