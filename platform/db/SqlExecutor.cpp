#include "platform/db/SqlExecutor.h"

#include "platform/db/Database.h"
#include "platform/db/DriverError.h"
#include "platform/db/Params.h"
#include "platform/db/PreparedText.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlPlan.h"
#include "platform/db/StatementWait.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Refuses a text holding a NUL character. No database stores one in a text
// column, and PostgreSQL's driver, which sends values as quoted literals,
// would end the value there and fail with a parser error the user cannot read.
void checkText(QStringView text, const QString &label)
{
    if (text.contains(QChar(u'\0')))
        throw Error(QStringLiteral("Um texto informado contém um caractere nulo (código 0), que não pode ser enviado "
                                   "ao banco de dados. Apague o caractere e tente novamente."),
                    QStringLiteral("Parâmetro com caractere nulo: %1").arg(label));
}

// Whether a placeholder's value is the one its statement's last run had, so
// that what the dialect made of it then stands: same type and both null, or
// equal where equal values give the same text (a double by its bits, since
// 0 and -0 compare equal; a date-time is made again, as two moments equal in
// time may read differently).
bool sameValue(const QVariant &last, const QVariant &value)
{
    if (last.metaType() != value.metaType())
        return false;
    const bool null = value.isNull();
    if (last.isNull() != null)
        return false;
    if (null)
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString &a = *static_cast<const QString *>(last.constData());
        const QString &b = *static_cast<const QString *>(value.constData());
        // A parameter left as it was hands the very same text again.
        return a.size() == b.size() && a.isNull() == b.isNull() && (a.constData() == b.constData() || a == b);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::QDate: return last == value;
    case QMetaType::Double: {
        const double a = *static_cast<const double *>(last.constData());
        const double b = *static_cast<const double *>(value.constData());
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    default: return false;
    }
}

} // namespace

SqlExecutor::Binding SqlExecutor::bind(const SqlPlan &plan, const SqlText &text, const Params &params,
                                       const QVariantList *variables, Params *outputs) const
{
    Binding binding;
    binding.types.reserve(text.placeholders.size());
    binding.sources.reserve(text.placeholders.size()); // each placeholder's value as the run gives it
    binding.directions.reserve(text.placeholders.size());
    for (int i = 0; i < text.placeholders.size(); ++i) {
        const SqlPlaceholder &ph = text.placeholders.at(i);
        FieldType type = FieldType::Unknown;
        QVariant value;
        // Named only for an error: the placeholder's parameter or variable.
        const auto label = [&]() -> QString {
            if (ph.constant >= 0)
                return QStringLiteral("um valor do comando");
            return ph.variable >= 0 ? plan.variables.at(ph.variable).name : plan.parameterNames.at(ph.parameter);
        };
        if (ph.constant >= 0) {
            type = plan.constants.at(ph.constant).type;
            value = plan.constants.at(ph.constant).value;
        } else if (ph.variable >= 0) {
            type = plan.variables.at(ph.variable).type;
            value = variables ? variables->at(ph.variable) : QVariant();
        } else {
            const QString &name = plan.parameterNames.at(ph.parameter);
            // A dataset's parameters follow its text's markers, in the same order.
            const Param *p = ph.parameter < params.count() && params.at(ph.parameter).name() == name
                ? &params.at(ph.parameter)
                : params.findParam(name);
            if (!p)
                throw Error(QStringLiteral("Falta um valor que a consulta ao banco de dados precisa."),
                            QStringLiteral("No value for parameter '%1'").arg(name));
            type = p->dataType();
            value = p->value();
            if (type == FieldType::Unknown && !value.isNull())
                type = Param::typeOf(value);
            if (outputs && plan.outputs.contains(name, Qt::CaseInsensitive)) {
                Param &target = outputs->paramByName(name);
                binding.returned.append({i, &target});
                binding.directions.append(target.direction() == ParamDirection::Output ? QSql::Out : QSql::InOut);
            }
        }
        if (binding.directions.size() < i + 1)
            binding.directions.append(QSql::In);
        if ((type == FieldType::String || type == FieldType::Memo) && !value.isNull()) {
            // A text is read where it is; another value as its text.
            const bool isText = value.metaType().id() == QMetaType::QString;
            const QString converted = isText ? QString() : value.toString();
            const QString &text = isText ? *static_cast<const QString *>(value.constData()) : converted;
            if (text.contains(QChar(u'\0')))
                checkText(text, label());
            // Oracle stores the empty string as NULL, and the texts rely on it.
            if (text.isEmpty())
                value = QVariant();
        }
        binding.types.append(type);
        binding.sources.append(std::move(value));
    }
    return binding;
}

QVariantList SqlExecutor::driverValues(const Binding &binding, const StatementCache::LastValues *last) const
{
    const QList<FieldType> &types = binding.types;
    const QVariantList &sources = binding.sources;
    const bool lastAlike = last && last->types == types && last->sources.size() == sources.size();
    QVariantList values;
    values.reserve(sources.size());
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (lastAlike && sameValue(last->sources.at(i), sources.at(i)))
            values.append(last->values.at(i));
        else
            values.append(m_dialect.driverValue(types.at(i), sources.at(i)));
    }
    return values;
}

int SqlExecutor::exec(QSqlDatabase &connection, const SqlPlan &plan, const SqlText &text, const Params &params,
                      const QVariantList *variables, const RowReader &onRows, Params *outputs)
{
    if (text.isBlank())
        return 0;
    Binding binding = bind(plan, text, params, variables, outputs);
    const QList<FieldType> &types = binding.types;
    const QVariantList &sources = binding.sources;
    const QList<QSql::ParamType> &directions = binding.directions;
    // A copy shares the kept text: the cache and the driver keep their own.
    const QString sql = text.written(m_dialect, types);

    // Only a text with values to bind is prepared, and only a plan without a
    // secret is kept, so that no password waits in a kept query.
    const bool keep = !sources.isEmpty() && plan.cacheable;
    m_staleFailure = false;
    // Qt's PostgreSQL driver only hands the text to libpq and takes its
    // result in a round trip, and libpq lets a connection be used from any
    // thread, one at a time; other drivers keep to the connection's thread.
    const bool movable = connection.driverName() == QLatin1String("QPSQL");
    // A statement the session no longer holds (a connection opened again)
    // fails to deallocate; inside a transaction that failure would abort it,
    // so the cache frees nothing there.
    const bool mayFree = !m_database.inTransaction() && m_database.m_ownTransactions == 0;
    // The name of a kept statement we prepare ourselves: PostgreSQL's driver
    // would write each value of each run through a field and its formatter,
    // and we write the same EXECUTE text without them. Output parameters
    // stay with the driver, which hands their values back.
    QString name;
    StatementCache::LastValues last;
    // The text sent ahead: its query, with its answer when these are the
    // values it went with. A statement that may write leaves no other answer
    // sent before it to be taken after it; one that takes its answer runs
    // nothing (only statements that write nothing are sent ahead). Any other
    // use of the session reads what is still to come first.
    std::unique_ptr<Ahead> ahead = takeAhead(sql);
    const auto runsItself = [&] {
        if (!plan.readsOnly && !m_ahead.empty())
            dropAhead(connection);
        else
            settleAhead();
    };
    if (!ahead)
        runsItself();
    std::unique_ptr<QSqlQuery> query;
    if (ahead && ahead->query) {
        query = std::move(ahead->query);
        name = ahead->name;
        last = std::move(ahead->last);
    } else if (keep) {
        query = m_statements.take(sql, connection, &name, &last);
    }
    const bool reused = query != nullptr;
    const QVariantList values = driverValues(binding, reused ? &last : nullptr);
    if (!query) {
        query = std::make_unique<QSqlQuery>(connection);
        query->setForwardOnly(true);
        // A NUMERIC arrives as its text, so that datasets keep its exact digits.
        query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (keep && movable && !outputs)
            name = nextStatementName();
    }
    QSqlQuery &q = *query;
    // The rows of the answer sent ahead, when it is this run's: what was sent
    // is what this run would send.
    std::unique_ptr<QSqlQuery> answer;
    const auto answerTo = [&](const QString &sent) {
        if (ahead && ahead->execute == sent && !ahead->sent.hasExpired(answerLifeMs)) {
            receiveAnswer(*ahead);
            answer = ahead->answer->query(ahead->index, connection.driver());
        }
        if (!answer) {
            // The session is this run's: what was sent with it is read first.
            if (ahead)
                receiveAnswer(*ahead, true);
            runsItself();
        }
        return answer != nullptr;
    };
    bool ok;
    bool prepared = reused; // whether the server holds the statement named name
    if (values.isEmpty()) {
        ok = answerTo(sql) || StatementWait::run([&] { return q.exec(sql); }, movable);
    } else if (!name.isEmpty()) {
        // Preparing waits for the server too (it plans the text, and waits
        // for the locks of the tables it reads).
        ok = reused || StatementWait::run([&] { return q.exec(prepareStatementText(name, sql)); }, movable);
        prepared = ok;
        if (ok) {
            const QString execute = executeStatementText(name, values, *connection.driver());
            if (!answerTo(execute))
                ok = StatementWait::run([&] { return q.exec(execute); }, movable);
        }
    } else {
        ok = reused || StatementWait::run([&] { return q.prepare(sql); }, movable);
        if (ok) {
            // Every placeholder has this run's value: nothing of a former run
            // stays. A kept statement keeps its bound values between runs, so
            // one equal to this run's (same type, both null or both not) is
            // left as it is; output parameters are always bound.
            for (int i = 0; i < values.size(); ++i) {
                const QVariant &value = values.at(i);
                if (reused && !outputs && directions.at(i) == QSql::In) {
                    const QVariant bound = q.boundValue(i);
                    if (bound.metaType() == value.metaType() && bound.isNull() == value.isNull() && bound == value)
                        continue;
                }
                q.bindValue(i, value, directions.at(i));
            }
            ok = StatementWait::run([&] { return q.exec(); }, movable);
        }
    }
    if (!ok) {
        const QSqlError error = q.lastError();
        const StaleStatement stale = reused ? m_dialect.staleStatement(error.nativeErrorCode()) : StaleStatement::No;
        m_staleFailure = stale != StaleStatement::No;
        if (!name.isEmpty()) {
            // A statement the server still holds is deallocated once the
            // session may take it; one it lost, or never prepared, is simply
            // let go.
            if (prepared && stale != StaleStatement::Gone)
                m_statements.drop(std::move(query), name, mayFree);
        } else if (stale == StaleStatement::Gone) {
            (void)query.release(); // its DEALLOCATE would fail too, and abort the transaction
        } else {
            m_database.holdFailedQuery(std::move(query));
        }
        throwDriverError(error, m_dialect, connection.isOpen());
    }
    // The statement ran: it is kept for the next run of the text even when
    // the reader of its rows throws.
    struct KeepQuery
    {
        StatementCache *cache;
        const QString &sql;
        std::unique_ptr<QSqlQuery> &query;
        QSqlDatabase &connection;
        bool mayFree;
        const QString &name;
        StatementCache::LastValues last;
        int rowsRead = -1;
        ~KeepQuery()
        {
            query->finish();
            if (!cache)
                return;
            query->setForwardOnly(rowsRead < 0 || rowsRead > wholeResultRows);
            cache->put(sql, std::move(query), connection, mayFree, name, std::move(last));
        }
    } kept{keep ? &m_statements : nullptr, sql, query, connection, mayFree && !awaitingAhead(), name,
           keep ? StatementCache::LastValues{types, sources, values} : StatementCache::LastValues{}};
    for (const auto &[index, target] : binding.returned)
        target->setValue(q.boundValue(index));
    if (answer || q.isSelect()) {
        if (onRows) {
            int *const outer = std::exchange(m_rowsRead, &kept.rowsRead);
            const auto restore = qScopeGuard([&] { m_rowsRead = outer; });
            onRows(answer ? *answer : q);
        }
        return -1;
    }
    return q.numRowsAffected();
}

SqlExecutor::SqlExecutor(Database &database, const SqlDialect &dialect) : m_database(database), m_dialect(dialect) {}

SqlExecutor::~SqlExecutor() = default;

void SqlExecutor::freeStatements()
{
    settleAhead();
    for (std::unique_ptr<Ahead> &ahead : std::exchange(m_ahead, {}))
        if (ahead->query)
            m_statements.drop(std::move(ahead->query), ahead->name, true);
    m_statements.freeAll();
}

void SqlExecutor::readAhead(const std::vector<AheadStatement> &statements)
{
    if (m_database.inTransaction() || m_database.m_ownTransactions > 0 || m_rowsRead)
        return;
    // What was sent ahead before is read only when something is to be sent
    // now: statements already on their way are left to come.
    QSqlDatabase connection = m_database.connectionLeavingAhead();
    if (connection.driverName() != QLatin1String("QPSQL"))
        return;
    std::vector<std::unique_ptr<Ahead>> sending;
    std::vector<QByteArray> texts;
    // Those taken out of the kept ones go back when nothing is sent (freeing
    // none while the session is the server's).
    auto unsent = qScopeGuard([&] {
        for (std::unique_ptr<Ahead> &ahead : sending)
            putBack(*ahead, connection, !awaitingAhead());
    });
    for (const AheadStatement &statement : statements) {
        const SqlPlan &plan = *statement.plan;
        const SqlText &text = plan.statement;
        if (plan.kind != SqlPlan::Kind::Statement || !(plan.readsOnly || statement.readsOnly) || plan.refusalInResult
            || !plan.cacheable || text.isBlank())
            continue;
        Binding binding = bind(plan, text, *statement.params, nullptr, nullptr);
        const QString sql = text.written(m_dialect, binding.types);
        const auto sameText = [&](const auto &a) { return a->sql == sql; };
        if (std::any_of(m_ahead.cbegin(), m_ahead.cend(), sameText) || std::any_of(sending.cbegin(), sending.cend(), sameText))
            continue;
        auto ahead = std::make_unique<Ahead>();
        ahead->sql = sql;
        if (binding.sources.isEmpty()) {
            // Not kept: its run sends the very same text.
            ahead->execute = sql;
        } else {
            ahead->query = m_statements.take(sql, connection, &ahead->name, &ahead->last);
            if (!ahead->query)
                continue;
            // Only a statement of our own naming whose last run read few rows: its
            // answer comes in one result, as the driver would take it.
            if (ahead->name.isEmpty() || ahead->query->isForwardOnly()) {
                putBack(*ahead, connection, !awaitingAhead());
                continue;
            }
            QVariantList values = driverValues(binding, &ahead->last);
            ahead->execute = executeStatementText(ahead->name, values, *connection.driver());
            ahead->last = StatementCache::LastValues{binding.types, binding.sources, std::move(values)};
        }
        ahead->index = int(texts.size());
        texts.push_back(ahead->execute.toUtf8());
        sending.push_back(std::move(ahead));
    }
    if (sending.empty())
        return;
    settleAhead();
    void *const session = PostgresPipeline::idleConnection(connection);
    const auto answer = std::make_shared<PostgresPipeline::Outcome>();
    if (!session || !PostgresPipeline::send(session, texts, *answer))
        return;
    unsent.dismiss();
    for (std::unique_ptr<Ahead> &ahead : sending) {
        ahead->answer = answer;
        ahead->connectionSerial = m_database.connectionSerial();
        ahead->sent.start();
        m_ahead.push_back(std::move(ahead));
    }
    // Never left busy past the caller's turn of the event loop: a statement
    // of the host's own on the connection would find it in pipeline mode.
    if (!m_aheadContext)
        m_aheadContext = std::make_unique<QObject>();
    QTimer::singleShot(0, m_aheadContext.get(), [this] { settleAhead(); });
}

QSqlDatabase SqlExecutor::connectionForRun() const
{
    return m_database.connectionLeavingAhead();
}

bool SqlExecutor::awaitingAhead() const
{
    return std::any_of(m_ahead.cbegin(), m_ahead.cend(), [](const auto &a) { return a->answer->awaited(); });
}

void SqlExecutor::receiveAnswer(const Ahead &ahead, bool all)
{
    if (!ahead.answer->awaited() || (!all && ahead.answer->answered(ahead.index)))
        return;
    StatementWait::run(
        [&] {
            PostgresPipeline::receive(*ahead.answer, all ? -1 : ahead.index);
            return true;
        },
        true);
}

void SqlExecutor::settleAhead()
{
    for (const std::unique_ptr<Ahead> &ahead : m_ahead)
        receiveAnswer(*ahead, true);
}

void SqlExecutor::dropAhead(const QSqlDatabase &connection)
{
    settleAhead();
    const bool mayFree = !m_database.inTransaction() && m_database.m_ownTransactions == 0;
    for (std::unique_ptr<Ahead> &ahead : std::exchange(m_ahead, {})) {
        if (ahead->connectionSerial != m_database.connectionSerial())
            continue; // its session went, and its statement with it
        putBack(*ahead, connection, mayFree);
    }
}

void SqlExecutor::putBack(Ahead &ahead, const QSqlDatabase &connection, bool mayFree)
{
    if (!ahead.query)
        return; // a text without parameters is not kept
    m_statements.put(ahead.sql, std::move(ahead.query), connection, mayFree, ahead.name, std::move(ahead.last));
}

std::unique_ptr<SqlExecutor::Ahead> SqlExecutor::takeAhead(const QString &sql)
{
    const auto found =
        std::find_if(m_ahead.begin(), m_ahead.end(), [&](const std::unique_ptr<Ahead> &a) { return a->sql == sql; });
    if (found == m_ahead.end())
        return nullptr;
    std::unique_ptr<Ahead> ahead = std::move(*found);
    m_ahead.erase(found);
    // One sent on a session that has gone is no statement of this one's.
    if (ahead->connectionSerial != m_database.connectionSerial())
        return nullptr;
    return ahead;
}

namespace {

// Runs execution i of a batch through run(), as a statement run alone.
void runOnce(SqlExecutor &executor, const SqlPlan &plan, Params &params, int i, const BatchBinder &bind,
             const BatchReader &onRows)
{
    bind(i, params);
    executor.run(plan, params, [&](QSqlQuery &q) {
        QueryRows rows(q);
        onRows(i, rows);
        if (rows.readToEnd())
            executor.rowsRead(rows.rowsRead());
    });
}

} // namespace

void SqlExecutor::runEach(const SqlPlan &plan, Params &params, int count, const BatchBinder &bind,
                          const BatchReader &onRows, bool)
{
    for (int i = 0; i < count; ++i)
        runOnce(*this, plan, params, i, bind, onRows);
}

bool SqlExecutor::pipelineEach(QSqlDatabase &connection, const SqlPlan &plan, Params &params, int count,
                               const BatchBinder &bindValues, const BatchReader &onRows, bool readsOnly)
{
    const SqlText &text = plan.statement;
    // Only a statement that would be kept under a name of ours, outside any
    // transaction: each execution then commits on its own, as when sent alone.
    if (count < 2 || !(plan.readsOnly || readsOnly) || plan.kind != SqlPlan::Kind::Statement
        || plan.refusalInResult || !plan.cacheable
        || text.isBlank() || text.placeholders.isEmpty() || m_database.inTransaction()
        || m_database.m_ownTransactions > 0)
        return false;
    // Inside a reader of this executor's a result is still being read.
    void *const session = PostgresPipeline::idleConnection(connection, m_rowsRead != nullptr);
    if (!session)
        return false;

    // Every execution's values before the first is sent. A binding that
    // fails ends the batch there: those before it still run, and its error
    // comes after theirs. Values of other types make another text, which
    // runs on its own after the batch.
    std::vector<Binding> bindings;
    bindings.reserve(size_t(count));
    std::exception_ptr unbound;
    QString sql;
    for (int i = 0; i < count; ++i) {
        try {
            bindValues(i, params);
            Binding binding = bind(plan, text, params, nullptr, nullptr);
            if (i == 0)
                sql = text.written(m_dialect, binding.types);
            else if (binding.types != bindings.front().types)
                break;
            bindings.push_back(std::move(binding));
        } catch (...) {
            unbound = std::current_exception();
            break;
        }
    }
    const int batched = int(bindings.size());
    const auto runRest = [&](int from) {
        for (int i = from; i < count; ++i)
            runOnce(*this, plan, params, i, bindValues, onRows);
    };
    if (batched == 0)
        std::rethrow_exception(unbound);

    QString name;
    StatementCache::LastValues last;
    std::unique_ptr<QSqlQuery> query = m_statements.take(sql, connection, &name, &last);
    if (query && name.isEmpty()) {
        // Prepared by the driver, which binds its values itself.
        m_statements.put(sql, std::move(query), connection, true, name, std::move(last));
        runRest(0);
        return true;
    }
    const bool reused = query != nullptr;
    if (!query) {
        // Prepared as exec() prepares it; the executions follow together.
        query = std::make_unique<QSqlQuery>(connection);
        query->setForwardOnly(true);
        query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        name = nextStatementName();
        QSqlQuery &q = *query;
        const QString prepare = prepareStatementText(name, sql);
        if (!StatementWait::run([&] { return q.exec(prepare); }, true))
            throwDriverError(q.lastError(), m_dialect, connection.isOpen());
        q.finish();
    }

    // Each execution's text as exec() writes it; a value the execution
    // before had too is not made again.
    std::vector<QByteArray> texts;
    texts.reserve(size_t(batched));
    StatementCache::LastValues previous;
    const StatementCache::LastValues *before = reused ? &last : nullptr;
    for (const Binding &binding : bindings) {
        QVariantList values = driverValues(binding, before);
        texts.push_back(executeStatementText(name, values, *connection.driver()).toUtf8());
        previous = StatementCache::LastValues{binding.types, binding.sources, std::move(values)};
        before = &previous;
    }

    PostgresPipeline::Outcome outcome;
    bool sent = false;
    StatementWait::run(
        [&] {
            sent = PostgresPipeline::run(session, texts, outcome);
            return sent;
        },
        true);
    if (!sent) {
        m_statements.put(sql, std::move(query), connection, true, name, std::move(last));
        runRest(0);
        return true;
    }

    const int failed = outcome.failed();
    // As exec() tells it: a statement prepared just before cannot be stale,
    // each run after the first reuses it.
    const StaleStatement stale = failed >= 0 && (reused || failed > 0)
        ? m_dialect.staleStatement(outcome.error().nativeErrorCode())
        : StaleStatement::No;
    if (failed < 0) {
        // Kept as exec() keeps it: a statement whose executions read few rows
        // takes them in one result when it next runs alone.
        int most = -1;
        for (int i = 0; i < batched; ++i)
            most = std::max(most, outcome.rowCount(i));
        query->setForwardOnly(most < 0 || most > wholeResultRows);
        m_statements.put(sql, std::move(query), connection, true, name, std::move(previous));
    } else if (stale != StaleStatement::Gone) {
        // Freed as exec() frees a statement whose run failed.
        m_statements.drop(std::move(query), name, true);
    }
    for (int i = 0; i < outcome.succeeded(); ++i) {
        if (outcome.rowCount(i) < 0)
            continue;
        const std::unique_ptr<StatementRows> rows = outcome.rows(i);
        onRows(i, *rows);
    }
    if (failed >= 0) {
        // A statement that no longer fits is prepared afresh by the run of
        // the execution that met it, as when that execution runs alone.
        if (stale != StaleStatement::No) {
            runRest(failed);
            return true;
        }
        throwDriverError(outcome.error(), m_dialect, connection.isOpen());
    }
    if (unbound)
        std::rethrow_exception(unbound);
    runRest(batched);
    return true;
}
