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
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Refuses a text holding a NUL character. No database stores one in a text
// column, and PostgreSQL's driver, which sends values as quoted literals,
// would end the value there and fail with a parser error the user cannot read.
void checkText(const QVariant &value, const QString &label)
{
    if (value.toString().contains(QChar(u'\0')))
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
    if (last.metaType() != value.metaType() || last.isNull() != value.isNull())
        return false;
    if (value.isNull())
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

int SqlExecutor::exec(QSqlDatabase &connection, const SqlPlan &plan, const SqlText &text, const Params &params,
                      const QVariantList *variables, const RowReader &onRows, Params *outputs)
{
    if (text.isBlank())
        return 0;
    QList<FieldType> types;
    types.reserve(text.placeholders.size());
    QVariantList sources; // each placeholder's value as the run gives it
    sources.reserve(text.placeholders.size());
    QList<QSql::ParamType> directions;
    directions.reserve(text.placeholders.size());
    QList<std::pair<int, Param *>> returned; // placeholder, the parameter it comes back into
    for (int i = 0; i < text.placeholders.size(); ++i) {
        const SqlPlaceholder &ph = text.placeholders.at(i);
        FieldType type = FieldType::Unknown;
        QVariant value;
        QString label;
        if (ph.constant >= 0) {
            type = plan.constants.at(ph.constant).type;
            value = plan.constants.at(ph.constant).value;
            label = QStringLiteral("um valor do comando");
        } else if (ph.variable >= 0) {
            type = plan.variables.at(ph.variable).type;
            value = variables ? variables->at(ph.variable) : QVariant();
            label = plan.variables.at(ph.variable).name;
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
            label = name;
            if (outputs && plan.outputs.contains(name, Qt::CaseInsensitive)) {
                Param &target = outputs->paramByName(name);
                returned.append({i, &target});
                directions.append(target.direction() == ParamDirection::Output ? QSql::Out : QSql::InOut);
            }
        }
        if (directions.size() < i + 1)
            directions.append(QSql::In);
        if ((type == FieldType::String || type == FieldType::Memo) && !value.isNull()) {
            checkText(value, label);
            // Oracle stores the empty string as NULL, and the texts rely on it.
            if (value.toString().isEmpty())
                value = QVariant();
        }
        types.append(type);
        sources.append(std::move(value));
    }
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
    std::unique_ptr<QSqlQuery> query = keep ? m_statements.take(sql, connection, &name, &last) : nullptr;
    const bool reused = query != nullptr;
    // The values as the driver takes them; one the statement's last run had
    // too is not made again.
    const bool lastAlike = reused && last.types == types && last.sources.size() == sources.size();
    QVariantList values;
    values.reserve(sources.size());
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (lastAlike && sameValue(last.sources.at(i), sources.at(i)))
            values.append(last.values.at(i));
        else
            values.append(m_dialect.driverValue(types.at(i), sources.at(i)));
    }
    if (!query) {
        query = std::make_unique<QSqlQuery>(connection);
        query->setForwardOnly(true);
        // A NUMERIC arrives as its text, so that datasets keep its exact digits.
        query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (keep && movable && !outputs)
            name = nextStatementName();
    }
    QSqlQuery &q = *query;
    bool ok;
    bool prepared = reused; // whether the server holds the statement named name
    if (values.isEmpty()) {
        ok = StatementWait::run([&] { return q.exec(sql); }, movable);
    } else if (!name.isEmpty()) {
        // Preparing waits for the server too (it plans the text, and waits
        // for the locks of the tables it reads).
        ok = reused || StatementWait::run([&] { return q.exec(prepareStatementText(name, sql)); }, movable);
        prepared = ok;
        if (ok) {
            const QString execute = executeStatementText(name, values, *connection.driver());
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
    } kept{keep ? &m_statements : nullptr, sql, query, connection, mayFree, name,
           keep ? StatementCache::LastValues{types, sources, values} : StatementCache::LastValues{}};
    for (const auto &[index, target] : returned)
        target->setValue(q.boundValue(index));
    if (q.isSelect()) {
        if (onRows) {
            int *const outer = std::exchange(m_rowsRead, &kept.rowsRead);
            const auto restore = qScopeGuard([&] { m_rowsRead = outer; });
            onRows(q);
        }
        return -1;
    }
    return q.numRowsAffected();
}
