#include "SqlDialect.h"

#include "OracleDialect.h"
#include "PostgresDialect.h"

namespace {
// Texts are few and repeat (markers are replaced by bound conditions), so the
// cache stays small; the bound only guards against a run-away caller.
constexpr int maxCachedPlans = 4096;
} // namespace

std::shared_ptr<const SqlPlan> SqlDialect::plan(const QString &text) const
{
    const auto found = m_cache.constFind(text);
    if (found != m_cache.constEnd())
        return found.value();
    auto result = std::make_shared<const SqlPlan>(buildPlan(text));
    if (result->cacheable) {
        if (m_cache.size() >= maxCachedPlans)
            m_cache.clear();
        m_cache.insert(text, result);
    }
    return result;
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
    static const PostgresDialect postgres;
    static const OracleDialect oracle;
    if (driverName == QLatin1String("QPSQL"))
        return postgres;
    return oracle;
}
