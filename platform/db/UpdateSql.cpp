/*
 * Starts with three default-constructed statements and hands the parent to QObject.
 */
#include "UpdateSql.h"

UpdateSql::UpdateSql(QObject *parent) : QObject(parent)
{
}
