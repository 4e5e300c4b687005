#include "platform/db/StatementBatch.h"

#include "platform/db/Libpq.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

bool QueryRows::next()
{
    if (m_atEnd)
        return false;
    if (m_query.next()) {
        ++m_rows;
        return true;
    }
    m_atEnd = true;
    return false;
}

int QueryRows::columnCount() const
{
    return m_query.record().count();
}

int QueryRows::indexOf(QStringView name, int hint) const
{
    const QSqlRecord record = m_query.record();
    if (hint >= 0 && hint < record.count() && QStringView(record.fieldName(hint)).compare(name, Qt::CaseInsensitive) == 0)
        return hint;
    for (int i = 0; i < record.count(); ++i)
        if (QStringView(record.fieldName(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryRows::value(int column) const
{
    return m_query.value(column);
}

namespace {

// The type a value of a column of type oid takes, as the driver decodes it.
QMetaType driverType(Oid oid)
{
    switch (oid) {
    case 16: return QMetaType(QMetaType::Bool);
    case 20: return QMetaType(QMetaType::LongLong);
    case 21: // int2
    case 23: // int4
    case 24: // regproc
    case 28: // xid
    case 29: // cid
    case 2278: return QMetaType(QMetaType::Int);
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return QMetaType(QMetaType::Double);
    case 702:
    case 703:
    case 1082: return QMetaType(QMetaType::QDate);
    case 1083:
    case 1266: return QMetaType(QMetaType::QTime);
    case 1114:
    case 1184: return QMetaType(QMetaType::QDateTime);
    case 17: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

// A cell's text as a value, as the driver's query makes it under
// QSql::HighPrecision.
QVariant driverValue(const Libpq &pq, const PGresult *result, int row, int column)
{
    const Oid oid = pq.ftype(result, column);
    const QMetaType type = driverType(oid);
    if (pq.getisnull(result, row, column))
        return QVariant(type, nullptr);
    const char *text = pq.getvalue(result, row, column);
    const QByteArray bytes = QByteArray::fromRawData(text, qsizetype(std::strlen(text)));
    switch (type.id()) {
    case QMetaType::Bool: return QVariant(text[0] == 't');
    case QMetaType::QString: return QString::fromUtf8(bytes);
    case QMetaType::LongLong:
        if (text[0] == '-')
            return bytes.toLongLong();
        return bytes.toULongLong();
    case QMetaType::Int: return std::atoi(text);
    case QMetaType::Double: {
        constexpr Oid numeric = 1700;
        if (oid == numeric)
            return QString::fromLatin1(bytes);
        bool ok = false;
        const double number = bytes.toDouble(&ok);
        if (ok)
            return number;
        if (qstricmp(text, "NaN") == 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (qstricmp(text, "Infinity") == 0)
            return std::numeric_limits<double>::infinity();
        if (qstricmp(text, "-Infinity") == 0)
            return -std::numeric_limits<double>::infinity();
        return QVariant();
    }
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QDateTime: {
        // The session's time zone is the driver's: a moment without an offset
        // is read as the driver reads it.
        QString moment = QString::fromLatin1(bytes);
        const qsizetype n = moment.size();
        if (n < 10)
            return QDateTime();
        if (n > 3 && (moment.at(n - 3) == u'+' || moment.at(n - 3) == u'-'))
            moment += QLatin1String(":00");
        return QDateTime::fromString(moment, Qt::ISODate).toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char *data = pq.unescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        const QByteArray value(reinterpret_cast<const char *>(data), qsizetype(length));
        pq.freemem(data);
        return value;
    }
    default: return QVariant();
    }
}

// The rows of one statement of a pipeline: its result, or the results of
// one row each and the empty one that ends them, when libpq kept the
// single-row mode the driver asked for its statement before.
class PipelinedRows final : public StatementRows
{
public:
    explicit PipelinedRows(const std::vector<void *> &results)
        : m_pq(Libpq::get()), m_results(results), m_result(static_cast<const PGresult *>(results.front()))
    {
    }

    bool next() override
    {
        if (++m_row < m_pq.ntuples(m_result))
            return true;
        while (m_part + 1 < m_results.size()) {
            m_result = static_cast<const PGresult *>(m_results[++m_part]);
            m_row = 0;
            if (m_pq.ntuples(m_result) > 0)
                return true;
        }
        m_row = m_pq.ntuples(m_result);
        return false;
    }
    int columnCount() const override { return m_pq.nfields(m_result); }
    int indexOf(QStringView name, int hint = -1) const override
    {
        const int count = m_pq.nfields(m_result);
        if (hint >= 0 && hint < count && named(hint, name))
            return hint;
        for (int i = 0; i < count; ++i)
            if (named(i, name))
                return i;
        return -1;
    }
    QVariant value(int column) const override
    {
        if (m_row < 0 || m_row >= m_pq.ntuples(m_result) || column < 0 || column >= m_pq.nfields(m_result))
            return QVariant();
        return driverValue(m_pq, m_result, m_row, column);
    }

private:
    bool named(int column, QStringView name) const
    {
        const char *field = m_pq.fname(m_result, column);
        qsizetype length = 0;
        bool ascii = true;
        for (; field[length]; ++length)
            ascii = ascii && uchar(field[length]) < 0x80;
        // Names are plain ASCII almost always: compared without decoding,
        // and one of another length is another name.
        if (ascii && length != name.size())
            return false;
        return ascii ? QLatin1StringView(field, length).compare(name, Qt::CaseInsensitive) == 0
                     : QString::fromUtf8(field, length).compare(name, Qt::CaseInsensitive) == 0;
    }

    const Libpq &m_pq;
    const std::vector<void *> &m_results;
    const PGresult *m_result;
    size_t m_part = 0;
    int m_row = -1;
};

// One statement's rows, read as the driver's query reads its own: the same
// values, the same record, and the result a row is in as its handle (the
// dialect's cell reader reads its cells there). The rows come in one result,
// or one result each (libpq's single-row mode), as the driver's forward-only
// query takes them.
class AnsweredResult final : public QSqlResult
{
public:
    AnsweredResult(const QSqlDriver *driver, std::vector<const PGresult *> parts)
        : QSqlResult(driver), m_pq(Libpq::get()), m_parts(std::move(parts))
    {
        setSelect(true);
        setActive(true);
        setForwardOnly(m_parts.size() > 1);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int column) override
    {
        int row = 0;
        const PGresult *result = current(&row);
        if (!result || column < 0 || column >= m_pq.nfields(result))
            return QVariant();
        return driverValue(m_pq, result, row, column);
    }
    bool isNull(int column) override
    {
        int row = 0;
        const PGresult *result = current(&row);
        return !result || m_pq.getisnull(result, row, column) != 0;
    }
    bool reset(const QString &) override { return false; }
    bool fetch(int row) override
    {
        if (row < 0 || row >= rows())
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(rows() - 1); }
    int size() override { return rows(); }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override
    {
        // As the driver describes a column: a text's length from its type
        // modifier, a number's precision and scale.
        const PGresult *result = m_parts.front();
        QSqlRecord record;
        for (int i = 0; i < m_pq.nfields(result); ++i) {
            const Oid oid = m_pq.ftype(result, i);
            QSqlField field(QString::fromUtf8(m_pq.fname(result, i)), driverType(oid));
            int length = m_pq.fsize(result, i);
            int precision = m_pq.fmod(result, i);
            constexpr int header = 4; // the type modifier's own bytes
            if (oid == 1114 || oid == 1184) {
                precision = 3;
            } else if (oid == 1700) {
                if (precision != -1) {
                    length = precision >> 16;
                    precision = (precision - header) & 0xffff;
                }
            } else if (length == -1 && precision >= header) {
                length = precision - header;
                precision = -1;
            }
            field.setLength(length);
            field.setPrecision(precision);
            record.append(field);
        }
        return record;
    }
    QVariant handle() const override
    {
        // Off its rows, the first result, as the driver's query holds it
        // before its first row: its columns are described there.
        static const QMetaType pgResult = QMetaType::fromName("pg_result*");
        int row = 0;
        const PGresult *result = current(&row);
        if (!result)
            result = m_parts.front();
        return pgResult.isValid() ? QVariant(pgResult, &result) : QVariant();
    }

private:
    // One result holds every row; else each row has its own, and the last
    // result (the end of the rows) none.
    int rows() const
    {
        return m_parts.size() == 1 ? m_pq.ntuples(m_parts.front()) : int(m_parts.size()) - 1;
    }
    const PGresult *current(int *row) const
    {
        if (at() < 0 || at() >= rows())
            return nullptr;
        if (m_parts.size() == 1) {
            *row = at();
            return m_parts.front();
        }
        *row = 0;
        return m_parts[size_t(at())];
    }

    const Libpq &m_pq;
    std::vector<const PGresult *> m_parts;
};

bool answered(ExecStatusType status)
{
    return status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE || status == PGRES_COMMAND_OK;
}

// The failure of a statement as the driver reports it: the connection's
// message and the state's code.
QSqlError driverError(const Libpq &pq, PGconn *connection, const PGresult *result)
{
    QString message = QString::fromUtf8(pq.errorMessage(connection));
    if (message.isEmpty() && result)
        message = QString::fromUtf8(pq.resultErrorMessage(result));
    QString code;
    if (result) {
        code = QString::fromLatin1(pq.resultErrorField(result, PG_DIAG_SQLSTATE));
        message += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, QSqlError::StatementError, code);
}

} // namespace

namespace PostgresPipeline {

void *idleConnection(const QSqlDatabase &connection, bool reading)
{
    if (connection.driverName() != QLatin1String("QPSQL") || !connection.isOpen())
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    const QByteArrayView type(handle.metaType().name());
    if (type != "pg_conn*" && type != "PGconn*")
        return nullptr;
    auto *pg = *static_cast<PGconn *const *>(handle.constData());
    const Libpq &pq = Libpq::get();
    if (!pg || !pq.pipeline || pq.status(pg) != CONNECTION_OK || pq.pipelineStatus(pg) != PQ_PIPELINE_OFF)
        return nullptr;
    const PGTransactionStatusType status = pq.transactionStatus(pg);
    return status == PQTRANS_IDLE || (status == PQTRANS_ACTIVE && !reading) ? pg : nullptr;
}

Outcome::~Outcome()
{
    const Libpq &pq = Libpq::get();
    for (const std::vector<void *> &results : m_results)
        for (void *result : results)
            pq.clear(static_cast<PGresult *>(result));
}

std::unique_ptr<StatementRows> Outcome::rows(int i) const
{
    return std::make_unique<PipelinedRows>(m_results.at(size_t(i)));
}

int Outcome::rowCount(int i) const
{
    const Libpq &pq = Libpq::get();
    int rows = -1;
    for (void *part : m_results.at(size_t(i))) {
        const auto *result = static_cast<const PGresult *>(part);
        if (pq.resultStatus(result) != PGRES_COMMAND_OK)
            rows = std::max(rows, 0) + pq.ntuples(result);
    }
    return rows;
}

bool send(void *connection, const std::vector<QByteArray> &texts, Outcome &outcome)
{
    const Libpq &pq = Libpq::get();
    auto *pg = static_cast<PGconn *>(connection);
    outcome.m_results.assign(texts.size(), {});
    outcome.m_failed = -1;
    outcome.m_sent = 0;
    outcome.m_answered = 0;
    // What a finished forward-only statement left unread goes, as the driver
    // lets it go before its next statement.
    if (pq.transactionStatus(pg) == PQTRANS_ACTIVE) {
        while (PGresult *left = pq.getResult(pg))
            pq.clear(left);
    }
    if (pq.transactionStatus(pg) != PQTRANS_IDLE || !pq.enterPipelineMode(pg))
        return false;
    outcome.m_connection = pg;
    // Each text, then its synchronization point (which sends what is
    // queued): what the server answers is the same as to the text sent alone.
    for (const QByteArray &text : texts) {
        if (!pq.sendQueryParams(pg, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) || !pq.pipelineSync(pg))
            break;
        ++outcome.m_sent;
    }
    return true;
}

void receive(Outcome &outcome, int upTo)
{
    auto *pg = static_cast<PGconn *>(outcome.m_connection);
    if (!pg || (upTo >= 0 && outcome.answered(upTo)))
        return;
    const Libpq &pq = Libpq::get();
    const auto fail = [&](int i, const PGresult *result) {
        if (outcome.m_failed < 0) {
            outcome.m_failed = i;
            outcome.m_error = driverError(pq, pg, result);
        }
    };
    // Every text sent is answered by its result, the end of its results
    // (nullptr) and its synchronization point, unless the connection is lost.
    const int sent = outcome.m_sent;
    const int wanted = upTo >= 0 ? std::min(upTo + 1, sent) : sent;
    int &done = outcome.m_answered;
    int ends = 0;
    bool lost = false;
    while (done < wanted) {
        PGresult *result = pq.getResult(pg);
        if (!result) {
            // Two ends in a row without a synchronization point between them:
            // nothing more is coming (a lost connection).
            if (++ends > 1 || pq.status(pg) != CONNECTION_OK) {
                lost = true;
                break;
            }
            continue;
        }
        ends = 0;
        const ExecStatusType status = pq.resultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            pq.clear(result);
            ++done;
            continue;
        }
        outcome.m_results[size_t(done)].push_back(result);
        if (!answered(status))
            fail(done, result);
    }
    if (!lost && done < sent)
        return; // the rest is read when asked for
    outcome.m_connection = nullptr;
    // A text left unanswered (or unsent) failed with the connection.
    if (done < int(outcome.m_results.size())) {
        const std::vector<void *> &results = outcome.m_results[size_t(done)];
        const auto *last = results.empty() ? nullptr : static_cast<const PGresult *>(results.back());
        fail(done, last && !answered(pq.resultStatus(last)) ? last : nullptr);
    }
    // Out of pipeline mode whatever happened: the driver's own statements
    // cannot run in it. A connection lost midway may keep its queue; it is
    // of no use any more either way.
    if (!pq.exitPipelineMode(pg) && pq.status(pg) == CONNECTION_OK) {
        while (PGresult *left = pq.getResult(pg))
            pq.clear(left);
        pq.exitPipelineMode(pg);
    }
}

bool run(void *connection, const std::vector<QByteArray> &texts, Outcome &outcome)
{
    if (!send(connection, texts, outcome))
        return false;
    receive(outcome);
    return true;
}

std::unique_ptr<QSqlQuery> Outcome::query(int i, const QSqlDriver *driver) const
{
    if (i < 0 || i >= succeeded() || !answered(i) || m_results.at(size_t(i)).empty())
        return nullptr;
    // Its rows in one result, or in one each and an empty one after them.
    const Libpq &pq = Libpq::get();
    std::vector<const PGresult *> parts;
    for (void *part : m_results.at(size_t(i)))
        parts.push_back(static_cast<const PGresult *>(part));
    const bool whole = parts.size() == 1 && pq.resultStatus(parts.front()) == PGRES_TUPLES_OK;
    bool rowEach = parts.size() > 1 && pq.resultStatus(parts.back()) == PGRES_TUPLES_OK && pq.ntuples(parts.back()) == 0;
    for (size_t p = 0; rowEach && p + 1 < parts.size(); ++p)
        rowEach = pq.resultStatus(parts[p]) == PGRES_SINGLE_TUPLE && pq.ntuples(parts[p]) == 1;
    if (!whole && !rowEach)
        return nullptr;
    auto query = std::make_unique<QSqlQuery>(new AnsweredResult(driver, std::move(parts)));
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

} // namespace PostgresPipeline
