#pragma once

#include "platform/db/Params.h"

#include <QString>

// A stored procedure of a database, called with named, typed parameters in
// the order the procedure declares them. Each parameter's direction says
// whether its value goes to the procedure, comes back from it or both; an
// in-out parameter keeps what it brought back for the next call.
class StoredProcedure
{
public:
    // The procedure runs on the database registered as databaseName.
    explicit StoredProcedure(const QString &databaseName = QStringLiteral("Data_Base"))
        : m_databaseName(databaseName)
    {
    }
    Q_DISABLE_COPY(StoredProcedure)

    // PROCEDURE, SCHEMA.PROCEDURE or SCHEMA.PACKAGE.PROCEDURE.
    const QString &procedureName() const { return m_procedureName; }
    void setProcedureName(const QString &name) { m_procedureName = name; }

    Params &params() { return m_params; }
    // Adds the parameter name (or returns the one so named) with its direction and type.
    Param &addParam(const QString &name, ParamDirection direction, FieldType type);
    // The parameter named name; throws Error when there is none.
    Param &paramByName(const QString &name) { return m_params.paramByName(name); }

    // Calls the procedure; the output and in-out parameters then hold what it
    // returned. Throws DatabaseError.
    void execProc();

private:
    QString m_databaseName;
    QString m_procedureName;
    Params m_params;
};
