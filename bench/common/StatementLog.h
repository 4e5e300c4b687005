#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a session sent to the server, read back from the server's log (the
// database logs every statement with its bound values, as Qt's driver sends
// them), so that a benchmark can replay exactly those statements through raw
// QSqlQuery as its baseline.

struct LogEntry
{
    QString level;
    QString message;
};

// The entries the server logged for one backend, in order, from byte offset
// on; continuation lines are joined to their entry.
QList<LogEntry> entriesOf(const QString &logPath, qint64 offset, int pid);

// The statements of the entries: plain statements as logged, extended-protocol
// executions with their logged parameters written in. PREPARE statements go
// into prepared (by name) instead of the list.
QStringList statementsOf(const QList<LogEntry> &entries, QHash<QString, QString> *prepared);

// The backend process id of a session (its pg_backend_pid()).
int backendPid(const QSqlDatabase &session);

// Records the statements one session sends between start() and stop(), and
// replays them on another session. The server logs that session's statements
// from the recorder's creation until stop() (the session sets log_statement
// itself, a right its role must have been given: allowStatementLog), and no
// other session's: a benchmark's timed rounds come after stop() and are not
// logged. Its count is the session's own statements, as the server saw them.
class StatementRecorder
{
public:
    // session: the library's connection. error() says when the session may
    // not log its statements.
    explicit StatementRecorder(const QSqlDatabase &session);

    void start();
    // The statements sent since start(), without the recorder's own and
    // without DEALLOCATE; the session's prepared statements are kept for the
    // replay. The session's logging ends here.
    QStringList stop();

    // Gives role the right to log its own session's statements (GRANT SET
    // ON PARAMETER), or takes it back; the statement for an administrator's
    // session.
    static QString allowStatementLog(const QString &role, bool allow);

    // How the replay runs the statements.
    enum class Rounds {
        // Each round in a transaction of its own that is rolled back (the
        // statements' own BEGIN, COMMIT and ROLLBACK are left out, so every
        // round starts from the same rows).
        RolledBack,
        // As the session sent them, its own transaction statements included:
        // for statements that write nothing. A statement outside a
        // transaction costs the server more than one inside (it takes and
        // releases its locks on its own), so a session that read in
        // autocommit is compared with a replay that reads in autocommit.
        AsSent,
    };

    // Runs the prepared statements, then the statements `rounds` times on raw,
    // reading every value of the rows they return, and returns the best time
    // in nanoseconds; -1 with error() when a statement failed.
    qint64 replay(const QSqlDatabase &raw, const QStringList &statements, int rounds = 3,
                  Rounds mode = Rounds::RolledBack);
    const QString &error() const { return m_error; }
    // The session's prepared statements by name (PREPARE texts), known after stop().
    const QHash<QString, QString> &prepared() const { return m_prepared; }

private:
    QSqlDatabase m_session;
    int m_pid = 0;
    QString m_logPath;
    qint64 m_offset = 0;
    qint64 m_loggedFrom = 0;
    QHash<QString, QString> m_prepared;
    QString m_error;
};
