#pragma once

class QByteArray;
class QSqlQuery;

// Reads the cells of the row a query stands on as the database sent them,
// before the driver turns each into a QVariant (SqlDialect::cellReader()).
struct CellReader
{
    // The driver's rows the query's current row is in and its index there;
    // nullptr when the driver gives no such access (its values are read then).
    const void *(*rows)(const QSqlQuery &query, int *row) = nullptr;
    // A cell's text and its length in bytes; *isNull tells a null cell
    // (whose text is then empty).
    const char *(*text)(const void *rows, int row, int column, bool *isNull, int *length) = nullptr;
    // True when the column's cells are exact numbers the driver hands over as
    // their text (a NUMERIC under QSql::HighPrecision).
    bool (*exactNumber)(const void *rows, int column) = nullptr;
    // What tells the result's columns apart (their names, types and sizes as
    // the server describes them), written into *layout: two results with the
    // same text have the same columns in the driver's record. False when the
    // driver does not tell (its record is read then).
    bool (*layout)(const void *rows, QByteArray *layout) = nullptr;

    explicit operator bool() const { return rows && text && exactNumber; }
};
