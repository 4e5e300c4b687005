#pragma once

#include "SqlDialect.h"

// Production: the texts are Oracle's own and run unchanged; only the BDE
// conventions of the texts are undone (":name" markers become driver
// placeholders, "::" becomes ":").
class OracleDialect : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("Oracle"); }
    QString placeholder(FieldType type) const override;
    QVariant driverValue(FieldType type, const QVariant &value) const override;
    QString fieldName(const QString &columnName) const override { return columnName; }
    // Statements run as they are: Oracle undoes a failing statement on its own.
    std::unique_ptr<SqlExecutor> createExecutor(Database &database) const override;
    // ORA-00028 session killed, ORA-01012 not logged on, ORA-01089 and
    // ORA-01092 the instance shutting down or gone, ORA-03113, ORA-03114 and
    // ORA-03135 the connection broken, ORA-12537, ORA-12570 and ORA-12571 the
    // network connection closed (the driver reports the bare number).
    bool isConnectionLost(const QString &nativeCode) const override;
    // Oracle has no RELEASE SAVEPOINT: a savepoint lives until its transaction ends.
    QString savepointStatement(SavepointStep step, const QString &name) const override;

protected:
    SqlPlan buildPlan(const QString &text) const override;
    // BEGIN procedure(:p1, :p2, ...); END; with every parameter, the output
    // ones bound for output.
    QString callText(const QString &procedure, const Params &params) const override;
};
