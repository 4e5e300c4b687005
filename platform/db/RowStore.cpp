/*
 * Keeps rows column by column in typed arrays and turns single cells back into QVariant, Decimal
 * or text on demand. reset() sets the column types and comes first; fetch() and appendRow() then
 * add rows at the end, and setValue() rewrites a cell in place. A fetched cell goes through
 * pushText() when its raw text can be read directly, else through pushValue(). Both keep a
 * column's arrays in step, so one row number indexes them all. What no 64-bit integer can hold
 * goes to a side list, with its index in ints and a marker in scales.
 */
#include "RowStore.h"

#include "Param.h"
#include "platform/core/Errors.h"

#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// n decimal digits at text; -1 when one is no digit.
int digits(const char *text, int n)
{
    // The loop ends at the first character that is no digit, the terminator included, so a number
    // cut short gives -1. The callers ask for at most four digits, which an int holds easily.
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyy-MM-dd" (a date) or "yyyy-MM-dd HH:mm:ss[.fraction]" (a timestamp
// without time zone), the forms PostgreSQL writes under DateStyle ISO; false
// for any other text (another era, a time zone, "infinity"), and for a
// fraction finer than milliseconds, which the driver's own reading rounds.
bool parseIso(const char *text, bool withTime, QDate *date, int *msecs)
{
    const int year = digits(text, 4), month = digits(text + 5, 2), day = digits(text + 8, 2);
    if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-')
        return false;
    *date = QDate(year, month, day);
    *msecs = 0;
    // QDate refuses days that do not exist, such as 2023-02-30, which the digit checks alone let
    // through.
    if (!date->isValid())
        return false;
    // A date must end right after its day, so "0044-03-15 BC" is refused here and left to the
    // driver.
    if (!withTime)
        return text[10] == '\0';
    if (text[10] != ' ')
        return false;
    const int hour = digits(text + 11, 2), minute = digits(text + 14, 2), second = digits(text + 17, 2);
    if (hour < 0 || minute < 0 || second < 0 || text[13] != ':' || text[16] != ':' || hour > 23 || minute > 59
        || second > 59)
        return false;
    int milli = 0;
    const char *end = text + 19;
    if (*end == '.') {
        ++end;
        // The first three fraction digits weigh 100, 10 and 1, so ".25" gives 2 * 100 + 5 * 10 =
        // 250. After them scale is 0 and only zeros are accepted: ".1230" gives 123, while ".1234"
        // returns false.
        int scale = 100;
        for (; *end >= '0' && *end <= '9'; ++end) {
            if (scale > 0)
                milli += (*end - '0') * scale;
            else if (*end != '0')
                return false;
            scale /= 10;
        }
    }
    // Anything left over, such as "+02" for a time zone, refuses the text. By then *date and
    // *msecs have been written, so a caller may use them only when the result is true.
    if (*end != '\0')
        return false;
    *msecs = ((hour * 60 + minute) * 60 + second) * 1000 + milli;
    return true;
}

// A number as PostgreSQL writes a NUMERIC, "[-]digits[.digits]", of at most
// 18 digits: its units and scale, as Decimal::fromString reads them (every
// fraction digit written counts in the scale), in 64-bit arithmetic; false
// for any other text, which the general reading takes.
bool plainNumber(const char *text, int length, std::pair<qint64, qint8> *number)
{
    // For "-12.50" the scan starts after the sign and gathers 1250; the point stands at index 3 of
    // 6 characters, so the scale is 6 - 3 - 1 = 2 and the result is {-1250, 2}.
    int i = text[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 units = 0;
    int digitCount = 0;
    int point = -1;
    for (; i < length; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Eighteen digits stay below 10^18, which a qint64 holds, so the multiplication below
            // cannot overflow. Leading zeros count too; a longer text merely takes the slower
            // reading.
            if (++digitCount > 18)
                return false;
            units = units * 10 + (c - '0');
        } else if (c == '.' && point < 0) {
            point = i;
        } else {
            return false;
        }
    }
    // Refuses "", "-" and ".", which pass the loop without a digit.
    if (digitCount == 0)
        return false;
    *number = {negative ? -units : units, qint8(point < 0 ? 0 : length - point - 1)};
    return true;
}

} // namespace

// Frees the blocks at once, so no array that took memory from them may be used afterwards. Block
// sizes start small again, as for a new store.
void RowStore::SmallArrays::release()
{
    m_blocks.clear();
    m_free = m_end = nullptr;
    m_nextBlock = firstBlock;
    m_blockBytes = 0;
}

// Small requests are cut one after another from the current block; larger ones go straight to
// operator new. The size alone decides which, and do_deallocate() and memoryUsage() repeat the
// same test, so the three must change together.
void *RowStore::SmallArrays::do_allocate(size_t bytes, size_t alignment)
{
    if (bytes > largest)
        return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(bytes, std::align_val_t(alignment))
                                                            : ::operator new(bytes);
    auto aligned = [&] {
        const auto at = reinterpret_cast<std::uintptr_t>(m_free);
        // Rounds the free position up to a multiple of alignment, which must be a power of two:
        // with alignment 8, address 13 becomes (13 + 7) & ~7 = 16.
        return reinterpret_cast<std::byte *>((at + alignment - 1) & ~std::uintptr_t(alignment - 1));
    };
    std::byte *p = m_free ? aligned() : nullptr;
    // What remains of the old block is given up when a request does not fit. Each new block
    // doubles the size up to lastBlock, so small stores stay small and large ones need few blocks.
    if (!p || p + bytes > m_end) {
        // Blocks come from operator new[], aligned for any of the arrays' values.
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_nextBlock));
        m_free = m_blocks.back().get();
        m_end = m_free + m_nextBlock;
        m_blockBytes += m_nextBlock;
        m_nextBlock = std::min(lastBlock, m_nextBlock * 2);
        p = aligned();
    }
    m_free = p + bytes;
    return p;
}

void RowStore::SmallArrays::do_deallocate(void *p, size_t bytes, size_t alignment)
{
    // A small array's memory is not reused when the array grows or dies; it stays in its block
    // until release().
    if (bytes <= largest)
        return;
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p, bytes, std::align_val_t(alignment));
    else
        ::operator delete(p, bytes);
}

// Drops all rows and prepares one empty column per type. The columns are cleared before the blocks
// are released because their arrays may lie in those blocks.
void RowStore::reset(const std::vector<FieldType> &types)
{
    m_columns.clear();
    m_arrays.release();
    m_columns.reserve(types.size());
    for (const FieldType type : types)
        m_columns.emplace_back(&m_arrays).type = type;
    m_chunks.clear();
    m_chunkCapacity.clear();
    m_chunkUsed = 0;
    // No room left means that the first text stored opens a chunk, so a dataset without texts
    // allocates none.
    m_chunkRoom = 0;
    m_nextChunkSize = firstChunkSize;
    m_rows = 0;
}

// Adds the null bit of row m_rows, so it must run exactly once per column and row, before m_rows
// is incremented. A second call at row 64, for example, would add a second word and shift the bits
// of all later rows.
void RowStore::pushNull(Column &c, bool isNull)
{
    const size_t bit = size_t(m_rows);
    if (bit % 64 == 0)
        c.nulls.push_back(0);
    if (isNull)
        c.nulls.back() |= quint64(1) << (bit % 64);
}

// Changes the bit of an existing row: row 70 is bit 6 of word 1.
void RowStore::setNull(Column &c, int row, bool isNull)
{
    quint64 &word = c.nulls[size_t(row) / 64];
    const quint64 mask = quint64(1) << (size_t(row) % 64);
    if (isNull)
        word |= mask;
    else
        word &= ~mask;
}

// Copies a text into the chunks and returns its place: the chunk's index in the high bits and the
// offset within it in the low chunkBits bits. The length is not part of it, so the caller stores
// that beside it.
quint32 RowStore::storeText(QStringView text)
{
    const quint32 size = quint32(text.size());
    // An empty text takes no space. The place 0 returned for it may also belong to a real text,
    // which is why text() checks the size before it looks at the place.
    if (size == 0)
        return 0;
    if (size > chunkSize) {
        // A text larger than a chunk gets a chunk of its own.
        auto chunk = std::make_unique_for_overwrite<char16_t[]>(size);
        std::memcpy(chunk.get(), text.utf16(), size * sizeof(char16_t));
        m_chunks.push_back(std::move(chunk));
        m_chunkCapacity.push_back(size);
        const quint32 index = quint32(m_chunks.size() - 1);
        if (index >= (1u << (32 - chunkBits)))
            throw Error(QStringLiteral("A consulta trouxe mais texto do que a memória do sistema comporta."));
        // The regular chunk being filled is no longer the last one.
        m_chunkUsed = 0;
        // With no room left, the next short text opens a new chunk instead of being written into
        // this one, which is exactly full.
        m_chunkRoom = 0;
        return index << chunkBits;
    }
    std::memcpy(reserveText(size), text.utf16(), size * sizeof(char16_t));
    // Taken after reserveText(), which may have added a chunk; the offset still is where this text
    // begins, as m_chunkUsed moves on only afterwards.
    const quint32 index = quint32(m_chunks.size() - 1);
    const quint32 at = (index << chunkBits) | m_chunkUsed;
    m_chunkUsed += size;
    return at;
}

// Gives room for size characters, from 1 to chunkSize, in the last chunk. It does not count them
// as used: the caller adds size to m_chunkUsed once it has noted the place, or the next text
// overwrites this one.
char16_t *RowStore::reserveText(quint32 size)
{
    if (m_chunkUsed + size > m_chunkRoom) {
        // Most datasets hold a few short texts: the chunks start small and
        // grow. A whole chunk for each of them made the allocator take the
        // memory from the system and give it back around every dataset.
        // (size is at most chunkSize, a power of two as they all are.)
        quint32 room = m_nextChunkSize;
        // With a next size of 1024 and a text of 3000 characters, room becomes 4096 and the chunk
        // after it 8192, unless chunkSize caps it.
        while (room < size)
            room *= 2;
        m_nextChunkSize = std::min(chunkSize, room * 2);
        // Not zeroed: only the part written is ever read, and zeroing a whole
        // chunk for every dataset that holds a text cost more than its query.
        m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(room));
        m_chunkCapacity.push_back(room);
        m_chunkRoom = room;
        m_chunkUsed = 0;
        if (m_chunks.size() > (size_t(1) << (32 - chunkBits)))
            throw Error(QStringLiteral("A consulta trouxe mais texto do que a memória do sistema comporta."));
    }
    return m_chunks.back().get() + m_chunkUsed;
}

// A valid local time becomes one number, its Julian day times msecsPerDay plus the milliseconds of
// its day, with code 0. Any other value (UTC, an offset, a time zone, an invalid one) is kept
// whole in dateTimes, and its index is returned with otherDateTime.
std::pair<qint64, qint8> RowStore::encodeDateTime(Column &c, const QDateTime &value)
{
    if (value.isValid() && value.timeSpec() == Qt::LocalTime)
        return {value.date().toJulianDay() * msecsPerDay + value.time().msecsSinceStartOfDay(), 0};
    c.dateTimes.push_back(value);
    return {qint64(c.dateTimes.size() - 1), otherDateTime};
}

QDateTime RowStore::dateTimeAt(const Column &c, size_t row)
{
    const qint64 clock = c.ints[row];
    if (c.scales[row] == otherDateTime)
        return c.dateTimes[size_t(clock)];
    // Neighbouring rows often repeat a moment, and building a local QDateTime costs more than this
    // comparison. The column's last value is replaced even though the column is const here, so a
    // read is also a write.
    if (clock != c.lastClock) {
        c.lastDateTime = QDateTime(QDate::fromJulianDay(clock / msecsPerDay),
                                   QTime::fromMSecsSinceStartOfDay(int(clock % msecsPerDay)));
        c.lastClock = clock;
    }
    return c.lastDateTime;
}

// Chooses how a column's raw text is read. A direct form is taken only where it gives what the
// driver's value would; a column whose driver type differs from its field type, or a blob, stays
// with Driver and goes through QVariant.
RowStore::CellForm RowStore::cellForm(FieldType type, int driverType, bool exactNumber)
{
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime: return CellForm::IsoDate;
    case FieldType::Integer:
        return driverType == QMetaType::Int ? CellForm::Int32
            : driverType == QMetaType::LongLong ? CellForm::Int64 : CellForm::Driver;
    case FieldType::Boolean: return driverType == QMetaType::Bool ? CellForm::Bool : CellForm::Driver;
    case FieldType::Float: return exactNumber ? CellForm::Number : CellForm::Driver;
    case FieldType::Blob: return CellForm::Driver;
    default: return driverType == QMetaType::QString ? CellForm::Utf8 : CellForm::Driver;
    }
}

// Adds one cell from the driver's raw text. When it returns false nothing has been added, not even
// the null bit, so that fetch() can hand the same cell to pushValue().
bool RowStore::pushText(Column &c, CellForm form, const char *text, int length, bool isNull)
{
    if (isNull) {
        pushNull(c, true);
        // A null still puts a placeholder into each array its type uses, or later rows would be
        // read from the wrong index. Date columns have no scales, hence the test below.
        switch (form) {
        case CellForm::Utf8:
            c.textAt.push_back(0);
            c.textSize.push_back(0);
            break;
        case CellForm::IsoDate:
        case CellForm::Number:
            if (c.type != FieldType::Date)
                c.scales.push_back(0);
            c.ints.push_back(0);
            break;
        default: c.ints.push_back(0); break;
        }
        return true;
    }
    switch (form) {
    case CellForm::IsoDate: {
        QDate date;
        int msecs = 0;
        // The text is parsed before pushNull(): had the bit been added first, the fallback would
        // add another for the same row.
        if (!parseIso(text, c.type == FieldType::DateTime, &date, &msecs))
            return false;
        pushNull(c, false);
        if (c.type == FieldType::Date) {
            c.ints.push_back(date.toJulianDay());
        } else {
            c.ints.push_back(date.toJulianDay() * msecsPerDay + msecs);
            c.scales.push_back(0);
        }
        return true;
    }
    case CellForm::Utf8: {
        pushNull(c, false);
        // This call also sets m_lastTextSize, so the size may be read only after it.
        const quint32 at = storeUtf8(text, length);
        c.textAt.push_back(at);
        c.textSize.push_back(m_lastTextSize);
        return true;
    }
    case CellForm::Int32:
        // What the driver does, so that a value out of range reads the same.
        pushNull(c, false);
        c.ints.push_back(std::atoi(text));
        return true;
    case CellForm::Int64: {
        // Wraps the driver's bytes without copying them; the array must not outlive text.
        const QByteArray digits = QByteArray::fromRawData(text, length);
        pushNull(c, false);
        c.ints.push_back(text[0] == '-' ? digits.toLongLong() : qint64(digits.toULongLong()));
        return true;
    }
    case CellForm::Bool:
        pushNull(c, false);
        // PostgreSQL writes booleans as "t" and "f".
        c.ints.push_back(text[0] == 't');
        return true;
    case CellForm::Number: {
        std::pair<qint64, qint8> number;
        // Most numbers end here, without a Decimal or a QString. The others are widened on the
        // stack when they are short enough, again to spare an allocation.
        if (!plainNumber(text, length, &number)) {
            // A NUMERIC's text is Latin-1 (digits, sign, point, "NaN"): widened as the driver does.
            char16_t buffer[64];
            if (length <= int(std::size(buffer))) {
                for (int i = 0; i < length; ++i)
                    buffer[i] = char16_t(uchar(text[i]));
                number = encodeNumberText(c, QStringView(buffer, length));
            } else {
                number = encodeNumberText(c, QString::fromLatin1(text, length));
            }
        }
        pushNull(c, false);
        c.ints.push_back(number.first);
        c.scales.push_back(number.second);
        return true;
    }
    case CellForm::Driver: break;
    }
    return false;
}

// Stores UTF-8 as UTF-16 and leaves the length in m_lastTextSize, counted in UTF-16 units: "é" is
// two bytes but has size 1.
quint32 RowStore::storeUtf8(const char *text, int length)
{
    // Plain ASCII, the most of what a dataset reads, is widened in place;
    // anything else is decoded as the driver decodes it.
    int i = 0;
    while (i < length && uchar(text[i]) < 0x80)
        ++i;
    // Texts longer than a chunk leave the direct path as well, since reserveText() cannot serve
    // them and storeText() gives them a chunk of their own.
    if (i < length || length == 0 || quint32(length) > chunkSize) {
        const QString s = QString::fromUtf8(text, length);
        m_lastTextSize = quint32(s.size());
        return storeText(s);
    }
    const quint32 size = quint32(length);
    m_lastTextSize = size;
    char16_t *out = reserveText(size);
    for (quint32 k = 0; k < size; ++k)
        out[k] = char16_t(uchar(text[k]));
    const quint32 index = quint32(m_chunks.size() - 1);
    const quint32 at = (index << chunkBits) | m_chunkUsed;
    m_chunkUsed += size;
    return at;
}

// Returns units and scale when the units fit 64 bits. Otherwise the whole Decimal goes to wide and
// its index is returned with wideNumber. Readers take any scale of 0 or more as a real one, so the
// markers must be negative.
std::pair<qint64, qint8> RowStore::encodeDecimal(Column &c, const Decimal &value)
{
    if (const std::optional<qint64> units = value.units64())
        return {*units, qint8(value.scale())};
    c.wide.push_back(value);
    return {qint64(c.wide.size() - 1), wideNumber};
}

std::pair<qint64, qint8> RowStore::encodeDouble(Column &c, double value)
{
    // Whole numbers below 2^53 are exact in a double and need no Decimal: 42.0 becomes {42, 0}.
    // NaN fails the first comparison and infinity the second, so neither reaches the cast.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        return {qint64(value), 0};
    try {
        return encodeDecimal(c, Decimal::fromVariant(value));
    } catch (const Error &) {
        // NaN, infinity or more digits than a Decimal holds: kept as it came.
        c.inexact.push_back(value);
        return {qint64(c.inexact.size() - 1), inexactNumber};
    }
}

// Text that is no number at all ends up as NaN, not as null: the caller decides about null before
// it comes here.
std::pair<qint64, qint8> RowStore::encodeNumberText(Column &c, QStringView text)
{
    // A NUMERIC as the database wrote it.
    if (const std::optional<Decimal> d = Decimal::fromString(text))
        return encodeDecimal(c, *d);
    if (text == QLatin1String("NaN"))
        return encodeDouble(c, std::nan(""));
    bool ok = false;
    const double d = text.toDouble(&ok); // "Infinity", or digits beyond a Decimal
    return encodeDouble(c, ok ? d : std::nan(""));
}

std::pair<qint64, qint8> RowStore::encodeNumber(Column &c, const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type.id() == QMetaType::QString)
        return encodeNumberText(c, *static_cast<const QString *>(value.constData()));
    // Integers skip the double, which would round those beyond 2^53. Other types do pass through
    // one.
    if (type.id() == QMetaType::LongLong || type.id() == QMetaType::Int)
        return {value.toLongLong(), 0};
    return encodeDouble(c, value.toDouble());
}

double RowStore::numberAsDouble(const Column &c, size_t row) const
{
    const qint8 scale = c.scales[row];
    if (scale >= 0)
        return Decimal(c.ints[row], scale).toDouble();
    return scale == wideNumber ? c.wide[size_t(c.ints[row])].toDouble() : c.inexact[size_t(c.ints[row])];
}

// The characters are copied, so the string remains valid after reset().
QString RowStore::text(const Column &c, int row) const
{
    const quint32 size = c.textSize[size_t(row)];
    // An empty cell gives an empty string for which QString::isNull() is false; null cells do not
    // get here, as value() answers them first.
    if (size == 0)
        return QString(QLatin1String(""));
    const quint32 at = c.textAt[size_t(row)];
    const char16_t *chunk = m_chunks[at >> chunkBits].get();
    return QString(reinterpret_cast<const QChar *>(chunk + (at & (chunkSize - 1))), qsizetype(size));
}

// Adds one cell from a QVariant, the way open to every type. As in pushText(), a null adds its bit
// and placeholders.
void RowStore::pushValue(Column &c, const QVariant &value)
{
    const bool isNull = value.isNull();
    pushNull(c, isNull);
    switch (c.type) {
    case FieldType::Integer:
        c.ints.push_back(isNull ? 0 : value.toLongLong());
        break;
    case FieldType::Boolean:
        c.ints.push_back(isNull ? 0 : value.toBool());
        break;
    case FieldType::Date:
        c.ints.push_back(isNull ? 0 : value.toDate().toJulianDay());
        break;
    case FieldType::DateTime: {
        const auto [clock, code] = isNull ? std::pair<qint64, qint8>{0, 0} : encodeDateTime(c, value.toDateTime());
        c.ints.push_back(clock);
        c.scales.push_back(code);
        break;
    }
    case FieldType::Float: {
        const auto [units, scale] = isNull ? std::pair<qint64, qint8>{0, 0} : encodeNumber(c, value);
        c.ints.push_back(units);
        c.scales.push_back(scale);
        break;
    }
    case FieldType::Blob:
        c.blobs.push_back(isNull ? QByteArray() : value.toByteArray());
        break;
    default: {
        if (isNull) {
            c.textAt.push_back(0);
            c.textSize.push_back(0);
        } else if (value.metaType().id() == QMetaType::QString) {
            // Reads the string inside the variant, sparing the copy that toString() would return.
            const QString &s = *static_cast<const QString *>(value.constData());
            c.textAt.push_back(storeText(s));
            c.textSize.push_back(quint32(s.size()));
        } else {
            const QString s = value.toString();
            c.textAt.push_back(storeText(s));
            c.textSize.push_back(quint32(s.size()));
        }
        break;
    }
    }
}

// Appends the query's remaining rows to those already held. reset() must have made at least as
// many columns as the query delivers here; columns beyond that number are filled with null.
void RowStore::fetch(QSqlQuery &query, int columns, const CellReader &cells, const std::vector<int> *metaTypes)
{
    const int total = columnCount();
    const QVariant null;
    // How each column is read when its cells' texts can be: as the driver
    // would turn that text into a value, without the QVariant.
    std::vector<CellForm> forms(size_t(columns), CellForm::Driver);
    bool formsKnown = false;
    // A result the driver holds whole tells its size: the columns take room
    // for its rows at once instead of growing row by row.
    if (const int expected = query.size(); expected > 0) {
        // A size of -1, which Qt gives when it does not know the number of rows, skips this.
        // m_rows is added because the store may hold rows already.
        for (Column &c : m_columns)
            reserveRows(c, size_t(m_rows) + size_t(expected));
    }
    while (query.next()) {
        int row = 0;
        const void *rows = cells ? cells.rows(query, &row) : nullptr;
        // The forms are worked out once, at the first row whose raw result is available, and hold
        // for the rest of the fetch.
        if (rows && !formsKnown) {
            formsKnown = true;
            // This list lives only within this block, and metaTypes may point to it; formsKnown
            // keeps later rows from reading that pointer again.
            std::vector<int> types;
            if (!metaTypes) {
                const QSqlRecord record = query.record();
                for (int i = 0; i < record.count(); ++i)
                    types.push_back(record.field(i).metaType().id());
                metaTypes = &types;
            }
            // A number's text is used only when the query asks for high precision; under another
            // policy the driver's own conversion must decide the value.
            const bool exact = query.numericalPrecisionPolicy() == QSql::HighPrecision;
            for (int i = 0; i < columns && i < int(metaTypes->size()); ++i)
                forms[size_t(i)] = cellForm(m_columns[size_t(i)].type, (*metaTypes)[size_t(i)],
                                            exact && cells.exactNumber(rows, i));
        }
        for (int i = 0; i < columns; ++i) {
            Column &c = m_columns[size_t(i)];
            const CellForm form = rows ? forms[size_t(i)] : CellForm::Driver;
            if (form != CellForm::Driver) {
                bool isNull = false;
                int length = 0;
                const char *text = cells.text(rows, row, i, &isNull, &length);
                // A missing text, or one pushText() refuses, leaves only this cell to the driver;
                // the rest of the row still uses raw texts.
                if (text && pushText(c, form, text, length, isNull))
                    continue;
            }
            pushValue(c, query.value(i));
        }
        for (int i = columns; i < total; ++i)
            pushValue(m_columns[size_t(i)], null);
        // Comes after all the columns, since pushNull() takes m_rows as the row being filled.
        ++m_rows;
    }
}

void RowStore::reserveRows(Column &c, size_t rows)
{
    // Rounds up to whole words: 65 rows need (65 + 63) / 64 = 2.
    c.nulls.reserve((rows + 63) / 64);
    switch (c.type) {
    case FieldType::Float:
    case FieldType::DateTime: c.scales.reserve(rows); [[fallthrough]];
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Date: c.ints.reserve(rows); break;
    case FieldType::Blob: c.blobs.reserve(rows); break;
    default:
        c.textAt.reserve(rows);
        c.textSize.reserve(rows);
        break;
    }
}

// Adds a row of nulls and returns its index, which stays the same until reset(), as rows are not
// removed here.
int RowStore::appendRow()
{
    const QVariant null;
    for (Column &c : m_columns)
        pushValue(c, null);
    return m_rows++;
}

// row and column are not checked, here or in the other readers: the caller keeps them within the
// store.
bool RowStore::isNull(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    return (c.nulls[size_t(row) / 64] >> (size_t(row) % 64)) & 1u;
}

// A null comes back as an invalid QVariant, whatever the column's type. A Float comes back as a
// double, which may round it; exactValue() and decimal() keep its digits.
QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    switch (c.type) {
    case FieldType::Integer: return QVariant(c.ints[r]);
    case FieldType::Boolean: return QVariant(c.ints[r] != 0);
    case FieldType::Date: return QVariant(QDate::fromJulianDay(c.ints[r]));
    case FieldType::DateTime: return QVariant(dateTimeAt(c, r));
    case FieldType::Float: return QVariant(numberAsDouble(c, r));
    case FieldType::Blob: return QVariant(c.blobs[r]);
    default: return QVariant(text(c, row));
    }
}

QVariant RowStore::exactValue(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    // NaN, infinity and the like have no Decimal, so they are returned as the double they were
    // stored as.
    if (c.type != FieldType::Float || isNull(row, column) || c.scales[size_t(row)] == inexactNumber)
        return value(row, column);
    return QVariant(decimal(row, column).toString());
}

Decimal RowStore::decimal(int row, int column) const
{
    if (isNull(row, column))
        return Decimal();
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.type != FieldType::Float)
        return Decimal::fromVariant(value(row, column));
    const qint8 scale = c.scales[r];
    if (scale >= 0)
        return Decimal(c.ints[r], scale);
    if (scale == wideNumber)
        return c.wide[size_t(c.ints[r])];
    return Decimal::fromVariant(c.inexact[size_t(c.ints[r])]); // throws: no Decimal holds it
}

// Converts and overwrites one cell of an existing row. A replaced text, or an entry in a side
// list, is not reclaimed until reset(); the cell simply points to the new one.
void RowStore::setValue(int row, int column, const QVariant &value)
{
    Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    // A number's text keeps its digits; anything else converts as a field's value does.
    const bool exactText = c.type == FieldType::Float && value.metaType().id() == QMetaType::QString
        && Decimal::fromString(*static_cast<const QString *>(value.constData()));
    const QVariant v = c.type == FieldType::Unknown || exactText ? value : Param::convert(value, c.type);
    const bool isNull = v.isNull();
    // The double a cell reads as, written back unchanged (a record's edit
    // buffer on post), keeps the cell's exact digits.
    if (c.type == FieldType::Float && !isNull && !this->isNull(row, column) && v.metaType().id() == QMetaType::Double
        && v.toDouble() == numberAsDouble(c, r))
        return;
    setNull(c, row, isNull);
    switch (c.type) {
    case FieldType::Integer: c.ints[r] = isNull ? 0 : v.toLongLong(); break;
    case FieldType::Boolean: c.ints[r] = isNull ? 0 : v.toBool(); break;
    case FieldType::Date: c.ints[r] = isNull ? 0 : v.toDate().toJulianDay(); break;
    case FieldType::DateTime:
        std::tie(c.ints[r], c.scales[r]) = isNull ? std::pair<qint64, qint8>{0, 0} : encodeDateTime(c, v.toDateTime());
        break;
    case FieldType::Float:
        std::tie(c.ints[r], c.scales[r]) = isNull ? std::pair<qint64, qint8>{0, 0} : encodeNumber(c, v);
        break;
    case FieldType::Blob: c.blobs[r] = isNull ? QByteArray() : v.toByteArray(); break;
    default: {
        // A null and an empty text leave the same place and size, both 0; only the null bit set
        // above tells them apart.
        const QString s = isNull ? QString() : v.toString();
        c.textAt[r] = storeText(s);
        c.textSize[r] = quint32(s.size());
        break;
    }
    }
}

// Counts the memory reserved rather than the part in use.
size_t RowStore::memoryUsage() const
{
    // The small arrays are in the blocks.
    auto own = [](size_t bytes) { return bytes > SmallArrays::largest ? bytes : 0; };
    size_t bytes = 0;
    for (const Column &c : m_columns) {
        bytes += own(c.nulls.capacity() * sizeof(quint64)) + own(c.ints.capacity() * sizeof(qint64))
            + own(c.scales.capacity()) + c.wide.capacity() * sizeof(Decimal) + c.inexact.capacity() * sizeof(double)
            + c.dateTimes.capacity() * sizeof(QDateTime) + own(c.textAt.capacity() * sizeof(quint32))
            + own(c.textSize.capacity() * sizeof(quint32)) + c.blobs.capacity() * sizeof(QByteArray);
        for (const QByteArray &b : c.blobs)
            bytes += size_t(b.capacity());
    }
    // Capacities are in UTF-16 units, so 4096 counts as 8192 bytes.
    for (quint32 cap : m_chunkCapacity)
        bytes += cap * sizeof(char16_t);
    return bytes + m_arrays.blockBytes();
}
