/*
 * Collects typed parameters and passes them to callProcedure() of the named database.
 */
#include "platform/db/StoredProcedure.h"

#include "platform/db/Database.h"

Param &StoredProcedure::addParam(const QString &name, ParamDirection direction, FieldType type)
{
    Param &p = m_params.add(name, type);
    p.setDirection(direction);
    p.setDataType(type);
    return p;
}

void StoredProcedure::execProc()
{
    // The database is looked up at each call, not kept.
    Database::byName(m_databaseName).callProcedure(m_procedureName, m_params);
}
