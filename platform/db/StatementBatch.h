#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Params;
class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

// The rows that one execution of a statement run several times
// (Database::runEach) returned, read forward as a query's rows are.
class StatementRows
{
public:
    virtual ~StatementRows() = default;

    // Moves to the next row, the first at the first call; false past the last.
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    // The column named name, matched without regard to case; -1 when none.
    // hint is where it stood in rows like these (the executions before),
    // looked at first.
    virtual int indexOf(QStringView name, int hint = -1) const = 0;
    // The value of column in the current row, as the driver's query hands it
    // (QSqlQuery::value: a NUMERIC as its text, a null of the column's type).
    virtual QVariant value(int column) const = 0;
};

// Puts the values of execution (0, 1...) into params before it is sent.
using BatchBinder = std::function<void(int execution, Params &params)>;
// Receives the rows of each execution, in the order of the executions; it
// reads them before it returns.
using BatchReader = std::function<void(int execution, StatementRows &rows)>;

// The rows of a query the driver ran, as StatementRows; counts the rows read.
class QueryRows final : public StatementRows
{
public:
    explicit QueryRows(QSqlQuery &query) : m_query(query) {}

    bool next() override;
    int columnCount() const override;
    int indexOf(QStringView name, int hint = -1) const override;
    QVariant value(int column) const override;

    // How many rows next() moved to, and whether it went past the last.
    int rowsRead() const { return m_rows; }
    bool readToEnd() const { return m_atEnd; }

private:
    QSqlQuery &m_query;
    int m_rows = 0;
    bool m_atEnd = false;
};

// libpq's pipeline mode on the connection of Qt's PostgreSQL driver: texts
// sent together, each followed by a synchronization point, so that each one
// runs as its own implicit transaction, as a statement sent alone does
// outside a transaction, while the client reads one answer as the server
// works on the next. The functions are those of the libpq the driver loaded.
namespace PostgresPipeline {

// The libpq connection of connection when texts may go through run() on it
// now: its driver is PostgreSQL's, the libpq it loaded has pipeline mode,
// and the session is outside any transaction (none the host began on a
// borrowed connection either) with no result being read: reading tells that
// the caller is reading one; otherwise what a statement that was read to its
// end left with libpq (the end of a forward-only result) is no reading.
// nullptr otherwise.
void *idleConnection(const QSqlDatabase &connection, bool reading = false);

// What one pipeline brought back: each text's result, in order, and the
// first failure.
class Outcome
{
public:
    Outcome() = default;
    ~Outcome();
    Q_DISABLE_COPY_MOVE(Outcome)

    // The results of the texts that succeeded before the first failure.
    int succeeded() const { return m_failed < 0 ? int(m_results.size()) : m_failed; }
    // The first text that failed (or was never answered: a lost connection); -1 when none did.
    int failed() const { return m_failed; }
    // Its error as the driver reports a failed statement.
    const QSqlError &error() const { return m_error; }
    // The rows of text i (i < succeeded(), rowCount(i) >= 0).
    std::unique_ptr<StatementRows> rows(int i) const;
    // The rows in text i's result, -1 for a statement that returns none.
    int rowCount(int i) const;
    // Text i's rows as a query of the driver's over them (its values, its
    // record, the result as its handle), positioned before the first row; it
    // reads this outcome's result, which must outlive it. nullptr unless text
    // i's answer has been read and it succeeded with rows in one result.
    std::unique_ptr<QSqlQuery> query(int i, const QSqlDriver *driver) const;
    // Whether some of what send() sent is still to be read by receive().
    bool awaited() const { return m_connection != nullptr; }
    // Whether text i's answer has been read (with those of the texts before it).
    bool answered(int i) const { return i < m_answered; }

private:
    friend bool send(void *connection, const std::vector<QByteArray> &texts, Outcome &outcome);
    friend void receive(Outcome &outcome, int upTo);
    std::vector<std::vector<void *>> m_results; // each text's results
    int m_failed = -1;
    int m_sent = 0;
    int m_answered = 0; // the texts whose answers have been read, from the first
    void *m_connection = nullptr; // until its answers are read
    QSqlError m_error;
};

// Sends texts as run() sends them and returns at once, the connection left
// in pipeline mode with their answers to come: nothing else may use it
// until receive(outcome) has read them. False, having sent nothing, as run().
bool send(void *connection, const std::vector<QByteArray> &texts, Outcome &outcome);
// Reads the answers of what send() sent into outcome and leaves pipeline
// mode, as run() does; does nothing when they were read already. With upTo,
// reads only as far as text upTo's answer (the server goes on with the
// texts after it meanwhile), and the connection stays in pipeline mode, with
// nothing else to use it, while answers remain; the last one read leaves it.
void receive(Outcome &outcome, int upTo = -1);

// Sends texts (each one statement, without parameters) as one pipeline on
// connection (an idleConnection()) and reads every answer into outcome; then
// leaves pipeline mode. What a finished statement left unread is let go
// first. Returns false, having sent nothing, when the session is then not
// idle or libpq would not enter pipeline mode. The connection is left out of pipeline mode with
// nothing to read, unless it was lost. Runs only libpq: it may run on
// another thread while the caller waits.
bool run(void *connection, const std::vector<QByteArray> &texts, Outcome &outcome);

} // namespace PostgresPipeline
