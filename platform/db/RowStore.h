#pragma once

#include "CellReader.h"
#include "FieldType.h"
#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <memory_resource>
#include <vector>

class QSqlQuery;
class QSqlRecord;


// The rows of a dataset, kept column by column in typed arrays: dates as
// 8-byte values, numbers exactly as 64-bit units and a scale byte (the few
// that need more digits aside), texts as UTF-16 in shared chunks, one null bit
// per value. Rows are only ever appended; their ids stay valid until reset().
//
// A Float column reads as a double (value()) and exactly (decimal()). It
// takes a number's text (a database NUMERIC, Decimal::toString()) digit for
// digit, and a double through its shortest round-trip text; writing back the
// double a cell reads as keeps the cell's exact digits.
//
// A DateTime in local time is kept as its wall-clock reading (day and
// milliseconds), and a date or timestamp the driver sent as text is read from
// that text directly: building a local QDateTime asks the C library for the
// time zone, which a fetch of many rows would do for every value. The
// QDateTime is built when a value is read.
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
    // With a reader of the cells' texts, each cell the driver would turn
    // into a date, timestamp, text, integer, boolean or exact number is read
    // from its text, to the value the driver gives (no QVariant per cell).
    // metaTypes: the driver's type of each column (its record's), when the
    // caller knows them already.
    void fetch(QSqlQuery &query, int columns, const CellReader &cells = {}, const std::vector<int> *metaTypes = nullptr);
    // Appends a row of nulls and returns its id.
    int appendRow();

    bool isNull(int row, int column) const;
    // The value, or a null QVariant of no type when null.
    QVariant value(int row, int column) const;
    // Stores value, converted to the column's type (null when it cannot be).
    void setValue(int row, int column, const QVariant &value);
    // value(), but a Float as its exact text (a QString, Decimal::toString()),
    // or as its double when no Decimal holds it: for copies of a record that
    // are written back (edit buffers, change logs, update binds).
    QVariant exactValue(int row, int column) const;
    // The exact value of a Float column's cell; zero when null. Throws Error
    // for a value no Decimal holds (more than 38 digits, NaN, infinity).
    Decimal decimal(int row, int column) const;

    // Bytes held by the store (arrays and text chunks, as allocated).
    size_t memoryUsage() const;

private:
    // Where the columns' arrays live while they are small. A dataset of a
    // few rows holds a few values in each of its columns' arrays, and a
    // header row of some 150 columns took hundreds of allocations to fill
    // and as many to free: small arrays are carved from shared blocks, freed
    // together by reset(); an array grown past a few hundred bytes has its
    // own allocation, freed when it grows again (a large dataset wastes at
    // most its arrays' small beginnings).
    class SmallArrays final : public std::pmr::memory_resource
    {
    public:
        SmallArrays() = default;
        ~SmallArrays() override { release(); }
        Q_DISABLE_COPY_MOVE(SmallArrays)
        // Frees every block; only once no array lives in them.
        void release();
        size_t blockBytes() const { return m_blockBytes; }
        // The largest array carved from a block.
        static constexpr size_t largest = 256;

    private:
        static constexpr size_t firstBlock = 2048;
        static constexpr size_t lastBlock = 64 * 1024;
        void *do_allocate(size_t bytes, size_t alignment) override;
        void do_deallocate(void *p, size_t bytes, size_t alignment) override;
        bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

        std::vector<std::unique_ptr<std::byte[]>> m_blocks;
        std::byte *m_free = nullptr;
        std::byte *m_end = nullptr;
        size_t m_nextBlock = firstBlock;
        size_t m_blockBytes = 0;
    };

    struct Column
    {
        explicit Column(std::pmr::memory_resource *arrays)
            : nulls(arrays), ints(arrays), scales(arrays), textAt(arrays), textSize(arrays)
        {
        }
        FieldType type = FieldType::Unknown;
        std::pmr::vector<quint64> nulls; // bit set = null
        // Integer, Boolean, Date (Julian day); Float: units; DateTime: the
        // local wall clock (Julian day * msecsPerDay + milliseconds of the day)
        std::pmr::vector<qint64> ints;
        // Float: the scale of ints[row], or wideNumber (ints[row] indexes
        // wide) or inexactNumber (ints[row] indexes inexact). DateTime: 0, or
        // otherDateTime (ints[row] indexes dateTimes).
        std::pmr::vector<qint8> scales;
        std::vector<Decimal> wide;
        std::vector<double> inexact;
        // DateTime values that are no valid local time, as they came.
        std::vector<QDateTime> dateTimes;
        // The DateTime read last: a cell is read several times in a row (a
        // grid's roles, a field's value and its text).
        mutable qint64 lastClock = -1;
        mutable QDateTime lastDateTime;
        std::pmr::vector<quint32> textAt; // chunk << chunkBits | offset
        std::pmr::vector<quint32> textSize;
        std::vector<QByteArray> blobs;
    };

    static constexpr qint8 wideNumber = -1;
    static constexpr qint8 inexactNumber = -2;
    static constexpr qint8 otherDateTime = -1;
    static constexpr qint64 msecsPerDay = 86400000;
    static constexpr int chunkBits = 20;
    static constexpr quint32 chunkSize = 1u << chunkBits;
    // The first chunk's size; each next one is twice the last, up to
    // chunkSize.
    static constexpr quint32 firstChunkSize = 1u << 12;

    // Room in c's arrays for rows rows in all.
    static void reserveRows(Column &c, size_t rows);
    void pushNull(Column &c, bool isNull);
    void pushValue(Column &c, const QVariant &value);
    void setNull(Column &c, int row, bool isNull);
    // The units and scale code of a number for column c (adding to its side
    // arrays when needed).
    static std::pair<qint64, qint8> encodeNumber(Column &c, const QVariant &value);
    static std::pair<qint64, qint8> encodeDecimal(Column &c, const Decimal &value);
    static std::pair<qint64, qint8> encodeDouble(Column &c, double value);
    double numberAsDouble(const Column &c, size_t row) const;
    // The clock and code of a DateTime for column c (adding to its side array when needed).
    static std::pair<qint64, qint8> encodeDateTime(Column &c, const QDateTime &value);
    static QDateTime dateTimeAt(const Column &c, size_t row);
    // How a column's cells are read from their texts (Driver: as values).
    enum class CellForm : quint8 { Driver, IsoDate, Utf8, Int32, Int64, Bool, Number };
    static CellForm cellForm(FieldType type, int driverType, bool exactNumber);
    // Appends a cell read from its text in form; false, appending nothing,
    // for a text of another form.
    bool pushText(Column &c, CellForm form, const char *text, int length, bool isNull);
    static std::pair<qint64, qint8> encodeNumberText(Column &c, QStringView text);
    quint32 storeText(QStringView text);
    // Stores UTF-8 text; its size in UTF-16 units is left in m_lastTextSize.
    quint32 storeUtf8(const char *text, int length);
    // Room for size units at the end of the chunk being filled.
    char16_t *reserveText(quint32 size);
    QString text(const Column &c, int row) const;

    // Before the columns: they give their arrays back to it as they go.
    SmallArrays m_arrays;
    std::vector<Column> m_columns;
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    std::vector<quint32> m_chunkCapacity;
    quint32 m_chunkUsed = 0;
    quint32 m_chunkRoom = 0; // the size of the chunk being filled; 0: none
    quint32 m_nextChunkSize = firstChunkSize;
    quint32 m_lastTextSize = 0;
    int m_rows = 0;
};
