#pragma once

#include <QString>
#include <QVariantList>

class QSqlDriver;

// The texts with which Qt's PostgreSQL driver prepares and executes a
// statement with values to bind, written by us so that a kept statement's
// values can go out without the driver's per-value field and format work
// (SqlExecutor writes them for the statements it keeps). The server gets the
// same texts the driver would send for the same statement and values; only
// the statement's name is ours.

// "PREPARE name AS sql", with sql's "?" markers numbered "$1", "$2"... and
// its ":name" markers taken as "?" first, as the driver takes them (texts in
// quotes left as they are).
QString prepareStatementText(const QString &name, const QString &sql);

// "EXECUTE name (v1, v2...)", each value written as driver's formatValue
// writes a bound value of its type; values holds at least one value.
QString executeStatementText(const QString &name, const QVariantList &values, const QSqlDriver &driver);

// "DEALLOCATE name".
QString deallocateStatementText(const QString &name);

// A name of a statement prepared by executeStatementText's caller, unique in
// the process (a session never holds two statements of one name).
QString nextStatementName();
