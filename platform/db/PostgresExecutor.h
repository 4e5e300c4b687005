#pragma once

#include "platform/db/SqlExecutor.h"
#include "platform/db/SqlPlan.h"

class Savepoint;

// Runs the PostgreSQL dialect's plans. A statement inside a transaction runs
// in a savepoint of its own (StatementSavepoint), so that a failing statement
// leaves the transaction usable, as on Oracle. A PL/SQL block runs step by
// step inside a savepoint (or a transaction of its own when none is active),
// so a failing block undoes itself; its COMMIT commits, and ends, the
// caller's transaction too.
class PostgresExecutor : public SqlExecutor
{
public:
    using SqlExecutor::SqlExecutor;

    int run(const SqlPlan &plan, const Params &params, const RowReader &onRows) override;
    // Sends the executions as one pipeline where it can (pipelineEach),
    // else runs them one after another.
    void runEach(const SqlPlan &plan, Params &params, int count, const BatchBinder &bind, const BatchReader &onRows,
                 bool readsOnly) override;
    // Reads the outputs from the row the function returns, by their names.
    void call(const SqlPlan &plan, Params &params) override;

private:
    int runStatement(QSqlDatabase &connection, const SqlPlan &plan, const Params &params, const RowReader &onRows);

    // What one run of a block carries from step to step.
    struct BlockRun
    {
        QSqlDatabase &connection;
        const SqlPlan &plan;
        const Params &params;
        Savepoint &scope;
        QVariantList variables;
        int lastChanged = -1; // SQL%FOUND and SQL%NOTFOUND are null before the first change
    };

    void runBlock(QSqlDatabase &connection, const SqlPlan &plan, const Params &params);
    void runSteps(BlockRun &block, const QList<SqlStep> &steps);
    QVariant evaluate(BlockRun &block, const SqlText &text);
};
