/*
 * Turns SQL texts into plans and keeps them, so that a text handed over again is not built again.
 * A lookup goes first by the text's address, then by its content, and only then to the concrete
 * dialect's buildPlan. Both maps are changed from const methods with no lock here. Procedure calls
 * become text first and pass through the same buildPlan, but skip the maps.
 */
#include "SqlDialect.h"

#include "OracleDialect.h"
#include "PostgresDialect.h"
#include "platform/core/Errors.h"
#include "platform/db/Params.h"
#include "platform/db/SqlLines.h"

#include <QRegularExpression>

namespace {
// Texts are few and repeat (markers are replaced by bound conditions), so the
// cache stays small; the bound only guards against a run-away caller.
constexpr int maxCachedPlans = 4096;
} // namespace

std::shared_ptr<const SqlPlan> SqlDialect::plan(const QString &text) const
{
    // The address only finds the candidate; the held text must also match before its plan is used.
    if (const auto at = m_byAddress.constFind(text.constData());
        at != m_byAddress.constEnd() && isSameText(at->first, text))
        return at->second;
    const auto found = m_cache.constFind(text);
    if (found != m_cache.constEnd()) {
        remember(text, found.value());
        return found.value();
    }
    auto result = std::make_shared<const SqlPlan>(buildPlan(text));
    // A plan that is not cacheable enters neither map, so its text is built anew on each call.
    if (result->cacheable) {
        if (m_cache.size() >= maxCachedPlans)
            m_cache.clear();
        m_cache.insert(text, result);
        remember(text, result);
    }
    return result;
}

void SqlDialect::remember(const QString &text, const std::shared_ptr<const SqlPlan> &plan) const
{
    // A form's datasets, a few dozen texts, each opened again and again.
    constexpr int maxRemembered = 256;
    // Clearing loses no plan still in m_cache: the next lookup finds it by content and remembers
    // it again. Plans in callers' hands live on through their shared_ptr.
    if (m_byAddress.size() >= maxRemembered)
        m_byAddress.clear();
    m_byAddress.insert(text.constData(), {text, plan});
}

std::shared_ptr<const SqlPlan> SqlDialect::callPlan(const QString &procedure, const Params &params) const
{
    // The names become SQL text: nothing but plain names may pass.
    static const QRegularExpression procedureName(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*){0,2}$"));
    static const QRegularExpression parameterName(QStringLiteral("^[A-Za-z0-9_$#]+$"));
    if (!procedureName.match(procedure).hasMatch())
        throw Error(QStringLiteral("Nome de procedimento inválido: '%1'.").arg(procedure));
    auto plan = std::make_shared<SqlPlan>();
    for (int i = 0; i < params.count(); ++i) {
        const Param &p = params.at(i);
        if (!parameterName.match(p.name()).hasMatch())
            throw Error(QStringLiteral("Nome de parâmetro inválido: '%1' de %2.").arg(p.name(), procedure));
        if (p.direction() != ParamDirection::Input)
            plan->outputs << p.name();
    }
    // Copied out first, because the assignment below replaces the whole plan, outputs included.
    const QStringList outputs = plan->outputs;
    *plan = buildPlan(callText(procedure, params));
    plan->kind = SqlPlan::Kind::Call;
    plan->outputs = outputs;
    return plan;
}

QString SqlDialect::argumentMarkers(const Params &params, bool withOutputs)
{
    QStringList markers;
    for (int i = 0; i < params.count(); ++i) {
        // With a as input, b as output and c going both ways, the result is ":a, :b, :c" with
        // outputs and ":a, :c" without.
        if (withOutputs || params.at(i).direction() != ParamDirection::Output)
            markers << QLatin1Char(':') + params.at(i).name();
    }
    return markers.join(QStringLiteral(", "));
}

StaleStatement SqlDialect::staleStatement(const QString &) const
{
    // With this default, SqlExecutor treats a failed reused statement as an ordinary error.
    return StaleStatement::No;
}

QString SqlDialect::savepointStatement(SavepointStep step, const QString &name) const
{
    switch (step) {
    case SavepointStep::Set: return QStringLiteral("SAVEPOINT ") + name;
    case SavepointStep::RollBackTo: return QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
    case SavepointStep::Release: return QStringLiteral("RELEASE SAVEPOINT ") + name;
    }
    return QString();
}

const SqlDialect &SqlDialect::forDriver(const QString &driverName)
{
    // Both live until the program ends, so the returned reference stays valid.
    static const PostgresDialect postgres;
    static const OracleDialect oracle;
    if (driverName == QLatin1String("QPSQL"))
        return postgres;
    return oracle;
}
