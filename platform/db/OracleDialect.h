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
    // Oracle has no RELEASE SAVEPOINT: a savepoint lives until its transaction ends.
    QString savepointStatement(SavepointStep step, const QString &name) const override;

protected:
    SqlPlan buildPlan(const QString &text) const override;
};
