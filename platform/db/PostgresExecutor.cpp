/*
 * Runs translated plans on a PostgreSQL connection: a single statement, a batch, a procedure call
 * or a block. Statements and calls go through a statement savepoint into exec, and get a second
 * try when takeStaleFailure claims the first failure. A block is walked step by step, with nested
 * steps handled by recursion, and its steps share the variables and the last row count held in one
 * BlockRun. Rows come back through callbacks that read the open query, so results are copied out
 * inside them.
 */
#include "platform/db/PostgresExecutor.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Savepoint.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// A block answers 0 and does not use onRows; a blank statement also answers 0, without being
// executed.
int PostgresExecutor::run(const SqlPlan &plan, const Params &params, const RowReader &onRows)
{
    // A statement may take its answer sent ahead while the server still
    // works on the ones sent after it.
    QSqlDatabase connection =
        plan.kind == SqlPlan::Kind::Block ? database().connection() : connectionForRun();
    if (plan.kind == SqlPlan::Kind::Block) {
        runBlock(connection, plan, params);
        return 0;
    }
    if (plan.statement.isBlank())
        return 0;
    try {
        return runStatement(connection, plan, params, onRows);
    } catch (const DatabaseError &) {
        // A kept statement that no longer fits (its table changed) is
        // prepared afresh, once; its failure undid nothing but itself.
        if (!takeStaleFailure())
            throw;
    }
    // Reached after a stale failure alone. This call stands outside the try, so a second failure
    // goes straight to the caller.
    return runStatement(connection, plan, params, onRows);
}

void PostgresExecutor::runEach(const SqlPlan &plan, Params &params, int count, const BatchBinder &bind,
                               const BatchReader &onRows, bool readsOnly)
{
    QSqlDatabase connection = database().connection();
    // False means the batch was not taken as a pipeline; the base class then runs the same
    // executions with the same callbacks.
    if (!pipelineEach(connection, plan, params, count, bind, onRows, readsOnly))
        SqlExecutor::runEach(plan, params, count, bind, onRows, readsOnly);
}

int PostgresExecutor::runStatement(QSqlDatabase &connection, const SqlPlan &plan, const Params &params,
                                   const RowReader &onRows)
{
    // The row callback runs inside the savepoint too, so an error thrown while reading rows leaves
    // the same way as one from the server.
    return StatementSavepoint::run(database(), connection, plan.readsOnly, [&] {
        if (!plan.refusalInResult)
            return exec(connection, plan, plan.statement, params, nullptr, onRows);
        // The statement answers its refusal in a row; raised here, as the
        // driver would have raised it, the server never logs its values.
        QString code, refusal;
        // Such a plan does not use the caller's onRows: column 0 is the error code and column 1
        // the refusal's text. No row, or an empty text, means the statement was accepted.
        const int rows = exec(connection, plan, plan.statement, params, nullptr, [&](QSqlQuery &q) {
            if (q.next()) {
                code = q.value(0).toString();
                refusal = q.value(1).toString();
            }
        });
        if (!refusal.isEmpty())
            throw DatabaseError(refusal, code);
        return rows;
    });
}

// params gives the inputs and takes the outputs, which are written after the call has succeeded; a
// second try therefore sends the same inputs.
void PostgresExecutor::call(const SqlPlan &plan, Params &params)
{
    QSqlDatabase connection = database().connection();
    // Kept outside the lambda because the query's record is read inside the callback, while the
    // outputs are assigned after the savepoint has ended.
    QSqlRecord row;
    auto callOnce = [&] {
        StatementSavepoint::run(database(), connection, false, [&] {
            exec(connection, plan, plan.statement, params, nullptr, [&](QSqlQuery &q) {
                if (q.next())
                    row = q.record();
            });
        });
    };
    try {
        callOnce();
    } catch (const DatabaseError &) {
        if (!takeStaleFailure())
            throw;
        callOnce();
    }
    for (const QString &name : plan.outputs) {
        const int column = row.indexOf(name);
        // When the function gives no row the record is empty, so the first output already fails
        // here. Outputs earlier in the list have been assigned by then.
        if (column < 0)
            throw DatabaseError(QStringLiteral("O procedimento não devolveu valor para o parâmetro %1.").arg(name));
        Param &param = params.paramByName(name);
        const QVariant value = row.value(column);
        // A NUMERIC comes back as its text: a Float parameter keeps every digit.
        const std::optional<Decimal> exact = param.dataType() == FieldType::Float
                && value.metaType().id() == QMetaType::QString
            ? Decimal::fromString(value.toString())
            : std::nullopt;
        if (exact)
            param.setAsDecimal(*exact);
        else
            param.setValue(value);
    }
}

void PostgresExecutor::runBlock(QSqlDatabase &connection, const SqlPlan &plan, const Params &params)
{
    Savepoint::run(database(), QStringLiteral("kovra_block"), Savepoint::Outside::OwnTransaction,
                   [&](Savepoint &scope) {
                       // Each variable starts null, at the same index as its declaration in
                       // plan.variables; steps refer to it by that index.
                       BlockRun block{connection, plan, params, scope, QVariantList(plan.variables.size())};
                       runSteps(block, plan.steps);
                   });
}

// Without a row the result is an invalid QVariant, which a condition reads as 0 and so as false.
QVariant PostgresExecutor::evaluate(BlockRun &block, const SqlText &text)
{
    QVariant value;
    exec(block.connection, block.plan, text, block.params, &block.variables, [&](QSqlQuery &q) {
        if (q.next()) {
            value = q.value(0);
            // Block conditions and variables take numbers as numbers.
            if (q.record().field(0).metaType().id() == QMetaType::Double && value.metaType().id() == QMetaType::QString)
                value = value.toDouble();
        }
    });
    return value;
}

// Branches recurse with the same BlockRun, so a variable or row count set inside a branch is seen
// by the steps after it.
void PostgresExecutor::runSteps(BlockRun &block, const QList<SqlStep> &steps)
{
    auto branch = [&](bool condition, const SqlStep &step) {
        runSteps(block, condition ? step.thenSteps : step.elseSteps);
    };
    for (const SqlStep &step : steps) {
        switch (step.kind) {
        case SqlStep::Kind::Execute: {
            const int rows = exec(block.connection, block.plan, step.sql, block.params, &block.variables, {});
            // Other statements leave the count alone, so a later found test still speaks of the
            // last change.
            if (step.changesRows)
                block.lastChanged = rows;
            break;
        }
        case SqlStep::Kind::IfNotFound:
            // Before the first change the count is -1, which is neither 0 nor above 0: this test
            // and the next both take their else steps.
            branch(block.lastChanged == 0, step);
            break;
        case SqlStep::Kind::IfFound:
            branch(block.lastChanged > 0, step);
            break;
        case SqlStep::Kind::IfCondition:
            branch(evaluate(block, step.sql).toInt() == 1, step);
            break;
        case SqlStep::Kind::Assign:
            // Converted to the declared type, so that later steps bind the variable as that type
            // whatever the expression returned.
            block.variables[step.variable] =
                Param::convert(evaluate(block, step.sql), block.plan.variables.at(step.variable).type);
            break;
        case SqlStep::Kind::Raise: {
            // Oracle's own form, which the error window recognises as the system's message.
            const QString message = evaluate(block, step.sql).toString();
            // An errorCode of -20001 gives the text "ORA-20001: message" and keeps "-20001", with
            // its sign, as the error's code.
            throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(qAbs(step.errorCode)).arg(message),
                                QString::number(step.errorCode));
        }
        case SqlStep::Kind::Commit:
            block.scope.commitAll();
            break;
        }
    }
}
