/*
 * Turns the server's log into a list of statements that can be timed on another session. The
 * recorder notes byte offsets in the log; stop() reads from them through entriesOf(), which picks
 * one backend's entries, and statementsOf(), which makes runnable SQL of those. PREPARE texts go
 * to a map that lasts as long as the recorder, since replay() must run them before the statements
 * that use their names. The order is construct, start(), stop(), replay().
 */
#include "StatementLog.h"

#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

QList<LogEntry> entriesOf(const QString &logPath, qint64 offset, int pid)
{
    QList<LogEntry> entries;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    file.seek(offset);
    // A line that begins an entry looks like "2025-07-01 10:00:00.123 UTC [4711] LOG:  statement:
    // ...", with two spaces after the level. Lines of any other shape count as continuations.
    static const QRegularExpression head(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[(\d+)\] (\w+):  (.*)$)"));
    bool mine = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        const QRegularExpressionMatch m = head.match(line);
        if (m.hasMatch()) {
            // Backends share the log, so each head line decides whose the continuation lines after
            // it are. Another backend's head switches joining off until this pid shows up again.
            mine = m.captured(1).toInt() == pid;
            if (mine)
                entries.append({m.captured(2), m.captured(3)});
        } else if (mine && !entries.isEmpty()) {
            entries.last().message += QLatin1Char('\n') + line;
        }
    }
    return entries;
}

QStringList statementsOf(const QList<LogEntry> &entries, QHash<QString, QString> *prepared)
{
    QStringList out;
    // The dot must match newlines here, because a joined entry may hold a statement of several
    // lines.
    static const QRegularExpression execute(QStringLiteral(R"(^execute ([^:]+): (.*)$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression prepare(QStringLiteral(R"(^PREPARE (\S+) AS )"), QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < entries.size(); ++i) {
        const LogEntry &e = entries.at(i);
        if (e.level != QLatin1String("LOG"))
            continue;
        if (e.message.startsWith(QLatin1String("statement: "))) {
            const QString text = e.message.mid(11);
            const QRegularExpressionMatch p = prepare.match(text);
            if (p.hasMatch())
                prepared->insert(p.captured(1), text);
            else
                out << text;
            continue;
        }
        const QRegularExpressionMatch x = execute.match(e.message);
        if (!x.hasMatch())
            continue;
        QString text = x.captured(2);
        // The values stand in the entry right after the execution, so this looks one ahead. That
        // entry is passed over on its own turn, as its text is neither a statement nor an
        // execution.
        if (i + 1 < entries.size() && entries.at(i + 1).message.startsWith(QLatin1String("parameters: "))) {
            // "$1 = '...', $2 = NULL": written in from the last number down.
            static const QRegularExpression param(QStringLiteral(R"(\$(\d+) = ('(?:[^']|'')*'|NULL))"));
            QList<QPair<int, QString>> values;
            for (auto it = param.globalMatch(entries.at(i + 1).message); it.hasNext();) {
                const auto m = it.next();
                values.append({m.captured(1).toInt(), m.captured(2)});
            }
            // Going down from the highest number keeps $1 from matching the start of $12: were $1
            // = '5' written in first, $12 would become '5'2.
            std::sort(values.begin(), values.end(), [](auto &a, auto &b) { return a.first > b.first; });
            for (const auto &[n, v] : values)
                text.replace(QStringLiteral("$%1").arg(n), v);
        }
        out << text;
    }
    return out;
}

int backendPid(const QSqlDatabase &session)
{
    QSqlQuery q(session);
    q.exec(QStringLiteral("SELECT pg_backend_pid()"));
    // A failed query gives 0, which matches no backend in the log.
    return q.next() ? q.value(0).toInt() : 0;
}

StatementRecorder::StatementRecorder(const QSqlDatabase &session)
    : m_session(session), m_pid(backendPid(session)), m_logPath(TestDatabase::serverLogPath())
{
    // Taken before logging is switched on, so that stop() can also find statements prepared
    // between construction and start().
    m_loggedFrom = QFile(m_logPath).size();
    QSqlQuery q(m_session);
    if (!q.exec(QStringLiteral("SET log_statement = 'all'")))
        m_error = QStringLiteral("the session may not log its statements: ") + q.lastError().text();
}

QString StatementRecorder::allowStatementLog(const QString &role, bool allow)
{
    return (allow ? QStringLiteral("GRANT SET ON PARAMETER log_statement TO \"%1\"")
                  : QStringLiteral("REVOKE SET ON PARAMETER log_statement FROM \"%1\""))
        .arg(role);
}

void StatementRecorder::start()
{
    m_offset = QFile(m_logPath).size();
}

QStringList StatementRecorder::stop()
{
    // Let the server write its log.
    QSqlQuery(m_session).exec(QStringLiteral("SELECT pg_sleep(0.2)"));
    // Only the map matters in this pass; the returned list is dropped. A statement prepared before
    // start() but executed after it would otherwise lack its PREPARE in the replay.
    statementsOf(entriesOf(m_logPath, m_loggedFrom, m_pid), &m_prepared);  // every PREPARE since logging began
    QStringList replay;
    for (const QString &s : statementsOf(entriesOf(m_logPath, m_offset, m_pid), &m_prepared))
        if (!s.startsWith(QLatin1String("SELECT pg_sleep")) && !s.startsWith(QLatin1String("DEALLOCATE")))
            replay << s;
    // Sent after the log has been read, so it does not turn up in the list.
    QSqlQuery(m_session).exec(QStringLiteral("SET log_statement = 'none'"));
    return replay;
}

qint64 StatementRecorder::replay(const QSqlDatabase &raw, const QStringList &statements, int rounds, Rounds mode)
{
    // Anchored at both ends, so that only a bare control statement matches: "COMMIT;" does,
    // "ROLLBACK TO SAVEPOINT a" does not.
    static const QRegularExpression control(QStringLiteral(R"(^\s*(BEGIN|START TRANSACTION|COMMIT|END|ROLLBACK)\s*;?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const bool rolledBack = mode == Rounds::RolledBack;
    QStringList work;
    for (const QString &s : statements)
        if (!rolledBack || !control.match(s).hasMatch())
            work << s;
    QSqlQuery rq(raw);
    rq.setForwardOnly(true);
    for (const QString &text : std::as_const(m_prepared))
        rq.exec(text);  // a name the raw session prepared already fails harmlessly
    // Stands for "no round yet", and is also what comes back when rounds is zero or less.
    qint64 best = -1;
    for (int round = 0; round < rounds; ++round) {
        if (rolledBack)
            rq.exec(QStringLiteral("BEGIN"));
        // Started after the round's own BEGIN and read before its ROLLBACK, so neither is in the
        // measured time.
        QElapsedTimer t;
        t.start();
        for (const QString &s : std::as_const(work)) {
            if (!rq.exec(s)) {
                m_error = rq.lastError().text() + QStringLiteral("\n  ") + s.left(200);
                // Ends the failed transaction, in which the server would refuse further
                // statements, so the session stays usable.
                rq.exec(QStringLiteral("ROLLBACK"));
                return -1;
            }
            // What a statement returns is read, as any program reads what it asked for.
            if (rq.isSelect()) {
                const int columns = rq.record().count();
                while (rq.next())
                    for (int i = 0; i < columns; ++i)
                        (void)rq.value(i);
            }
        }
        const qint64 ns = t.nsecsElapsed();
        // A round left in a transaction of the session's ends with it.
        rq.exec(QStringLiteral("ROLLBACK"));
        if (best < 0 || ns < best)
            best = ns;
    }
    return best;
}
