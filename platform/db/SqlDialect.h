#pragma once

#include "CellReader.h"
#include "FieldType.h"
#include "SqlPlan.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class Database;
class Params;
class QSqlQuery;
class SqlExecutor;

// The statements of a savepoint's life.
enum class SavepointStep { Set, RollBackTo, Release };

enum class StaleStatement { No, Changed, Gone };

// The seam between the library's Oracle SQL texts and the database it runs
// on. A dialect turns a text into a plan, returns the executor that runs its
// plans, says how a typed value is bound and how the driver's column names
// become field names.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The dialect's name ("Oracle", "PostgreSQL").
    virtual QString name() const = 0;

    // Returns the plan of text; plans are cached by text. Throws DatabaseError
    // naming the construct when text holds one that the dialect cannot run.
    std::shared_ptr<const SqlPlan> plan(const QString &text) const;

    // Returns the plan that calls the stored procedure named procedure
    // (PROCEDURE, SCHEMA.PROCEDURE or SCHEMA.PACKAGE.PROCEDURE) with params,
    // in the order the procedure declares them; each parameter's direction
    // says whether its value goes, comes back or both. Throws Error for a
    // procedure or parameter name that is no plain name.
    std::shared_ptr<const SqlPlan> callPlan(const QString &procedure, const Params &params) const;

    // Returns the statement text that stands for a parameter of the given type.
    virtual QString placeholder(FieldType type) const = 0;

    // Returns the value handed to the driver for a parameter of the given
    // type; value is null or already of the type's kind.
    virtual QVariant driverValue(FieldType type, const QVariant &value) const = 0;

    // Returns the field name under which the library sees a column that the
    // driver reports as columnName.
    virtual QString fieldName(const QString &columnName) const = 0;

    // Returns the reader of cells' texts for this dialect's driver, empty
    // when the driver's values are all there is.
    virtual CellReader cellReader() const { return {}; }

    // Returns the object that runs this dialect's plans on database's
    // connection, as a Qt driver returns its result objects.
    virtual std::unique_ptr<SqlExecutor> createExecutor(Database &database) const = 0;

    // True when nativeCode, the code of a failure as the driver reports it,
    // says that the session with the database is gone.
    virtual bool isConnectionLost(const QString &nativeCode) const = 0;

    // What nativeCode, the code of a failure of a prepared statement that ran
    // before, says of the statement: Changed when it no longer fits the
    // database (a table it reads was changed since it was prepared), Gone when
    // the session no longer holds it; either way preparing the text again
    // would run it.
    virtual StaleStatement staleStatement(const QString &nativeCode) const;

    // Returns the statement of a step of the savepoint name; empty when the
    // database has no statement for that step.
    virtual QString savepointStatement(SavepointStep step, const QString &name) const;

    // Returns the dialect for a Qt SQL driver name: PostgreSQL for "QPSQL",
    // Oracle (the texts run unchanged) for every other driver.
    static const SqlDialect &forDriver(const QString &driverName);

protected:
    // Builds the plan of text; throws DatabaseError for an unsupported construct.
    virtual SqlPlan buildPlan(const QString &text) const = 0;

    // Returns the text, in the library's Oracle syntax with ":name" markers,
    // that this dialect plans for a call of procedure with params.
    virtual QString callText(const QString &procedure, const Params &params) const = 0;

    // ":a, :b, ..." for the parameters of params, the output-only ones only
    // when withOutputs is true.
    static QString argumentMarkers(const Params &params, bool withOutputs);

private:
    mutable QHash<QString, std::shared_ptr<const SqlPlan>> m_cache;
    // The plans of the texts handed over lately, by their characters'
    // address, each with its text: a dataset opened again hands over the very
    // text it handed before (its lines keep their joined text), found without
    // hashing the text again. The texts are held, so their addresses hold no
    // other text while they are here.
    mutable QHash<const QChar *, std::pair<QString, std::shared_ptr<const SqlPlan>>> m_byAddress;
    void remember(const QString &text, const std::shared_ptr<const SqlPlan> &plan) const;
};
