/*
 * Runs the application's SQL on Oracle with few changes to the text. Building a plan passes the
 * text through the lexer: named markers become parameter pieces, doubled colons become single
 * ones, and comments lose the characters that could pass for markers. The executor hands the
 * plan's statement to the exec it inherits, for rows or for a procedure call. The remaining
 * methods give Oracle's answers on value binding, savepoints and lost connections.
 */
#include "OracleDialect.h"

#include "SqlLexer.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/SqlExecutor.h"

#include <algorithm>

namespace {

class OracleExecutor : public SqlExecutor
{
public:
    using SqlExecutor::SqlExecutor;

    int run(const SqlPlan &plan, const Params &params, const RowReader &onRows) override
    {
        QSqlDatabase connection = database().connection();
        return exec(connection, plan, plan.statement, params, nullptr, onRows);
    }

    // The same params go in twice: as the values to bind, and as the writable last argument that
    // run leaves out. No row reader is given.
    void call(const SqlPlan &plan, Params &params) override
    {
        QSqlDatabase connection = database().connection();
        exec(connection, plan, plan.statement, params, nullptr, {}, &params);
    }
};

} // namespace

std::unique_ptr<SqlExecutor> OracleDialect::createExecutor(Database &database) const
{
    return std::make_unique<OracleExecutor>(database, *this);
}

bool OracleDialect::isConnectionLost(const QString &nativeCode) const
{
    // toInt clears ok for an empty or non-numeric code, so such a code does not count as a lost
    // connection.
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    static const std::initializer_list<int> lost = {28, 1012, 1089, 1092, 3113, 3114, 3135, 12537, 12570, 12571};
    return ok && std::find(lost.begin(), lost.end(), code) != lost.end();
}

QString OracleDialect::savepointStatement(SavepointStep step, const QString &name) const
{
    return step == SavepointStep::Release ? QString() : SqlDialect::savepointStatement(step, name);
}

QString OracleDialect::placeholder(FieldType) const
{
    return QStringLiteral("?");
}

QVariant OracleDialect::driverValue(FieldType type, const QVariant &value) const
{
    switch (type) {
    case FieldType::Boolean:
        // A null boolean is a null of type int, the type its values 1 and 0 have too.
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    case FieldType::Float:
        // The Oracle driver binds no decimal type, and a text would convert
        // by the session's NLS separators: an exact value goes as a double.
        if (value.metaType().id() == QMetaType::QString)
            return value.toDouble();
        return value;
    default:
        return value;
    }
}

SqlPlan OracleDialect::buildPlan(const QString &text) const
{
    SqlPlan plan;
    // Stays false for a text of blanks and comments alone, whose plan then ends with an empty
    // statement.
    bool significant = false;
    for (const SqlToken &t : SqlLexer::tokenize(text)) {
        switch (t.kind) {
        case SqlToken::Kind::Parameter:
            plan.statement.appendParameter(plan.parameterIndex(t.parameterName()));
            significant = true;
            break;
        case SqlToken::Kind::EscapedColon:
            plan.statement.append(QStringLiteral(":"));
            significant = true;
            break;
        case SqlToken::Kind::Comment: {
            // The driver's own placeholder scan does not know comments.
            QString c = t.text;
            // Each mark gives way to one blank, so "-- why? a:b" becomes "-- why  a b" and the
            // comment keeps its length.
            c.replace(QLatin1Char(':'), QLatin1Char(' ')).replace(QLatin1Char('?'), QLatin1Char(' '));
            plan.statement.append(c);
            break;
        }
        case SqlToken::Kind::Whitespace:
            plan.statement.append(t.text);
            break;
        default:
            plan.statement.append(t.text);
            significant = true;
            break;
        }
    }
    if (!significant)
        plan.statement = SqlText();
    return plan;
}

QString OracleDialect::callText(const QString &procedure, const Params &params) const
{
    return QStringLiteral("BEGIN %1(%2); END;").arg(procedure, argumentMarkers(params, true));
}
