#pragma once

#include "FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlQuery;

// The rows of a dataset, kept column by column in typed arrays: numbers and
// dates as 8-byte values, texts as UTF-16 in shared chunks, one null bit per
// value. Rows are only ever appended; their ids stay valid until reset().
class RowStore
{
public:
    RowStore() = default;
    Q_DISABLE_COPY(RowStore)

    // Drops every row and sets the column types.
    void reset(const std::vector<FieldType> &types);
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }

    // Appends every row of query (positioned before its first row), filling
    // the first `columns` columns from its values; the other columns are null.
    void fetch(QSqlQuery &query, int columns);
    // Appends a row of nulls and returns its id.
    int appendRow();

    bool isNull(int row, int column) const;
    // The value, or a null QVariant of no type when null.
    QVariant value(int row, int column) const;
    // Stores value, converted to the column's type (null when it cannot be).
    void setValue(int row, int column, const QVariant &value);

    // Bytes held by the store (arrays and text chunks, as allocated).
    size_t memoryUsage() const;

private:
    struct Column
    {
        FieldType type = FieldType::Unknown;
        std::vector<quint64> nulls; // bit set = null
        std::vector<qint64> ints; // Integer, Boolean, Date (Julian day)
        std::vector<double> doubles;
        // A QDateTime is 8 bytes and copies without work; rebuilding one from
        // parts would ask the C library for the time zone on every read.
        std::vector<QDateTime> dateTimes;
        std::vector<quint32> textAt; // chunk << chunkBits | offset
        std::vector<quint32> textSize;
        std::vector<QByteArray> blobs;
    };

    static constexpr int chunkBits = 20;
    static constexpr quint32 chunkSize = 1u << chunkBits;

    void pushNull(Column &c, bool isNull);
    void pushValue(Column &c, const QVariant &value);
    void setNull(Column &c, int row, bool isNull);
    quint32 storeText(QStringView text);
    QString text(const Column &c, int row) const;

    std::vector<Column> m_columns;
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    std::vector<quint32> m_chunkCapacity;
    quint32 m_chunkUsed = chunkSize; // forces a first chunk
    int m_rows = 0;
};
