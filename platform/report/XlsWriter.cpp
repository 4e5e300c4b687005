/*
 * Encodes cells as BIFF8 records while they arrive and assembles the workbook at the end. The put
 * methods append finished records to the last sheet, so a sheet must have been begun first; texts
 * go to a table shared by all sheets, and the cell holds only an index into it. finish() lays out
 * the workbook-wide records, then each sheet's own, and fills in each sheet's position once it is
 * known.
 */
#include "XlsWriter.h"

#include "CompoundFile.h"
#include "platform/core/Errors.h"

#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

enum RecordId : quint16 {
    BOF = 0x0809,
    EOF_ = 0x000A,
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,
    DATEMODE = 0x0022,
    FONT = 0x0031,
    FORMAT = 0x041E,
    XF = 0x00E0,
    STYLE = 0x0293,
    BOUNDSHEET = 0x0085,
    SST = 0x00FC,
    CONTINUE = 0x003C,
    EXTSST = 0x00FF,
    COLINFO = 0x007D,
    DIMENSIONS = 0x0200,
    NUMBER = 0x0203,
    LABELSST = 0x00FD,
    BLANK = 0x0201,
    BOOLERR = 0x0205,
    WINDOW2 = 0x023E,
};

constexpr int maxRecordData = 8224;
constexpr int firstCustomFormat = 164;
constexpr int defaultCellXf = 15;

// Appends BIFF records to a byte array; a record's length is written when it ends.
class Biff
{
public:
    explicit Biff(QByteArray &out) : m_out(out) {}

    // Leaves the length at 0 for end() to fill in. The start is an offset, since the array may
    // move as it grows, and there is only one: a record has to end before the next begins.
    void begin(quint16 id)
    {
        m_start = m_out.size();
        u16(id);
        u16(0);
    }
    void end()
    {
        qToLittleEndian(quint16(m_out.size() - m_start - 4), m_out.data() + m_start + 2);
    }
    int room() const { return maxRecordData - int(m_out.size() - m_start - 4); }
    qsizetype offsetInRecord() const { return m_out.size() - m_start; }
    qsizetype position() const { return m_out.size(); }

    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void zeros(int n) { m_out.append(n, '\0'); }
    // The narrow form keeps just the low byte of each character, so wide has to come from
    // needsWideChars().
    void chars(const QChar *text, qsizetype n, bool wide)
    {
        if (wide) {
            for (qsizetype i = 0; i < n; ++i)
                u16(text[i].unicode());
        } else {
            for (qsizetype i = 0; i < n; ++i)
                m_out.append(char(text[i].unicode()));
        }
    }
    void record(quint16 id, std::initializer_list<quint16> words)
    {
        begin(id);
        for (quint16 w : words)
            u16(w);
        end();
    }

private:
    QByteArray &m_out;
    qsizetype m_start = 0;
};

// One character above U+00FF makes the whole string two bytes wide: "ção" stays narrow, "10 €"
// does not.
bool needsWideChars(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

// A string with a one-byte length (sheet and font names).
void shortString(Biff &b, const QString &text)
{
    const bool wide = needsWideChars(text);
    b.u8(quint8(text.size()));
    b.u8(wide ? 1 : 0);
    b.chars(text.constData(), text.size(), wide);
}

void xf(Biff &b, quint16 format, bool style, quint8 usedAttributes)
{
    b.begin(XF);
    b.u16(0);                        // font
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001);  // locked; a style has no parent
    b.u8(0x20);                      // bottom-aligned, general horizontal alignment
    b.u8(0);
    b.u8(0);
    b.u8(usedAttributes);
    b.u32(0);                        // no borders
    b.u32(0);
    b.u16(0x20C0);                   // default pattern colours
    b.end();
}

inline void appendCell(QByteArray &out, const char *record, int size)
{
    out.append(record, size);
}

// The 10 bytes that open each cell record: 4 of record header, then row, column and XF. The length
// leaves out the first 4, so an 18-byte number record passes 14. Row 65535, the last one within
// the limit, just fits 16 bits.
inline void cellHeader(char *p, quint16 id, quint16 length, int row, int column, int xf)
{
    qToLittleEndian(id, p);
    qToLittleEndian(length, p + 2);
    qToLittleEndian(quint16(row), p + 4);
    qToLittleEndian(quint16(column), p + 6);
    qToLittleEndian(quint16(xf), p + 8);
}

inline int xfOf(int format)
{
    return format == 0 ? defaultCellXf : defaultCellXf + format;
}

} // namespace

XlsWriter::XlsWriter(const QString &fileName) : SpreadsheetWriter(fileName, rowLimit, columnLimit) {}

XlsWriter::~XlsWriter() = default;

void XlsWriter::beginSheet(const QString &name)
{
    m_sheets.push_back(Sheet{name, {}, {}, -1, columnLimit, -1});
}

void XlsWriter::putColumnWidth(int column, double characters)
{
    // The same widths a .xlsx of this width shows: the cell padding of 5 pixels
    // of a 7-pixel digit, in 1/256 of a character.
    const quint16 width = quint16(std::min(65535.0, (characters * 7 + 5) / 7 * 256));
    // A second width for the same column replaces the first, so finish() writes one record per
    // column. A width of 10 characters comes to 75 / 7 * 256, cut to 2742.
    auto &widths = m_sheets.back().widths;
    for (auto &w : widths) {
        if (w.first == column) {
            w.second = width;
            return;
        }
    }
    widths.append({column, width});
}

int XlsWriter::putNumberFormat(const QString &code)
{
    m_formatCodes.append(code);
    return int(m_formatCodes.size());
}

inline void XlsWriter::note(int row, int column)
{
    Sheet &sheet = m_sheets.back();
    // Rows arrive in ascending order, so the latest is also the last; columns start over in each
    // row and need min and max.
    sheet.lastRow = row;
    sheet.firstColumn = std::min(sheet.firstColumn, column);
    sheet.lastColumn = std::max(sheet.lastColumn, column);
}

void XlsWriter::putNumber(int row, int column, double value, int format)
{
    char r[18];
    cellHeader(r, NUMBER, 14, row, column, xfOf(format));
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, r + 10);
    appendCell(m_sheets.back().cells, r, sizeof r);
    note(row, column);
}

void XlsWriter::putText(int row, int column, const QString &text, int format)
{
    quint32 index;
    // An equal text reuses its index. m_strings keeps the texts in the order they first came, and
    // globals() writes them in that order, which is what gives the index its meaning. The use
    // count grows for repeats too.
    const auto found = m_stringIndex.constFind(text);
    if (found != m_stringIndex.constEnd()) {
        index = found.value();
    } else {
        index = quint32(m_strings.size());
        m_strings.append(text);
        m_stringIndex.insert(text, index);
    }
    ++m_stringUses;
    char r[14];
    cellHeader(r, LABELSST, 10, row, column, xfOf(format));
    qToLittleEndian(index, r + 10);
    appendCell(m_sheets.back().cells, r, sizeof r);
    note(row, column);
}

void XlsWriter::putBlank(int row, int column, int format)
{
    char r[10];
    cellHeader(r, BLANK, 6, row, column, xfOf(format));
    appendCell(m_sheets.back().cells, r, sizeof r);
    note(row, column);
}

void XlsWriter::putBoolean(int row, int column, bool value, int format)
{
    char r[12];
    cellHeader(r, BOOLERR, 8, row, column, xfOf(format));
    r[10] = value ? 1 : 0;
    r[11] = 0; // a boolean, not an error code
    appendCell(m_sheets.back().cells, r, sizeof r);
    note(row, column);
}

// The result must stand at the start of the stream, because the string buckets hold positions
// counted from its first byte. boundSheetPos needs one entry per sheet and receives where each
// sheet's offset field lies; without offsets, zeros of the same size hold the place.
QByteArray XlsWriter::globals(const std::vector<quint32> &sheetOffsets, int *boundSheetPos) const
{
    QByteArray out;
    out.reserve(4096 + m_strings.size() * 16);
    Biff b(out);
    b.record(BOF, {0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0, 6, 0});
    b.record(CODEPAGE, {1200}); // UTF-16
    b.record(WINDOW1, {0, 0, 0x25BC, 0x1572, 0x0038, 0, 0, 1, 0x0258});
    b.record(DATEMODE, {0});    // dates count from 1900

    // Font 4 does not exist in this format; four fonts cover indices 0 to 3.
    for (int i = 0; i < 4; ++i) {
        b.begin(FONT);
        b.u16(200); // 10 points, in twips
        b.u16(0);
        b.u16(0x7FFF);
        b.u16(400);
        b.u16(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        shortString(b, QStringLiteral("Arial"));
        b.end();
    }

    for (int i = 0; i < m_formatCodes.size(); ++i) {
        const QString &code = m_formatCodes.at(i);
        const bool wide = needsWideChars(code);
        b.begin(FORMAT);
        b.u16(quint16(firstCustomFormat + i));
        b.u16(quint16(code.size()));
        b.u8(wide ? 1 : 0);
        b.chars(code.constData(), code.size(), wide);
        b.end();
    }

    // An XF is known by its position alone: 0 to 14 are styles, 15 is the default cell, and the
    // custom formats follow in handle order. Handle 3 thus means format 166 and XF 18; a record
    // added or removed here would shift the formats of the cells.
    xf(b, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        xf(b, 0, true, 0xF4);
    xf(b, 0, false, 0x00);
    for (int i = 0; i < m_formatCodes.size(); ++i)
        xf(b, quint16(firstCustomFormat + i), false, 0xFC);

    b.record(STYLE, {0x8000, 0xFF00}); // the built-in "Normal" style on XF 0

    for (size_t i = 0; i < m_sheets.size(); ++i) {
        b.begin(BOUNDSHEET);
        boundSheetPos[i] = int(b.position());
        b.u32(sheetOffsets.empty() ? 0 : sheetOffsets[i]);
        b.u8(0); // visible
        b.u8(0); // worksheet
        shortString(b, m_sheets[i].name);
        b.end();
    }

    // Shared strings, continued in CONTINUE records; a string's header never
    // splits, and a continued run of characters restates its width.
    const int unique = int(m_strings.size());
    // Keeps the index at 128 buckets or fewer, each covering at least 8 strings: 10,000 strings
    // give 79 per bucket and 127 buckets.
    const int perBucket = std::max(8, unique / 128 + 1);
    QList<QPair<quint32, quint16>> buckets;
    b.begin(SST);
    b.u32(m_stringUses);
    b.u32(quint32(unique));
    for (int i = 0; i < unique; ++i) {
        const QString &text = m_strings.at(i);
        const bool wide = needsWideChars(text);
        const int charSize = wide ? 2 : 1;
        // Room is needed for the 3-byte header and, unless the text is empty, one character. A
        // record opened here starts with the string's own header, so it gets no extra width byte.
        if (b.room() < 3 + (text.isEmpty() ? 0 : charSize)) {
            b.end();
            b.begin(CONTINUE);
        }
        // Taken after the possible new record, so the bucket points at the string's header in the
        // record that really holds it.
        if (i % perBucket == 0)
            buckets.append({quint32(b.position()), quint16(b.offsetInRecord())});
        b.u16(quint16(text.size()));
        b.u8(wide ? 1 : 0);
        qsizetype done = 0;
        while (done < text.size()) {
            const qsizetype n = std::min<qsizetype>(text.size() - done, b.room() / charSize);
            // A full record, or a single byte left before a wide character, opens the next one. If
            // the first string has 5,000 wide characters, 4,106 fit after the 11 bytes already
            // used, one byte stays over and the other 894 go into a CONTINUE.
            if (n == 0) {
                b.end();
                b.begin(CONTINUE);
                b.u8(wide ? 1 : 0);
                continue;
            }
            b.chars(text.constData() + done, n, wide);
            done += n;
        }
    }
    b.end();

    b.begin(EXTSST);
    b.u16(quint16(perBucket));
    for (const auto &bucket : std::as_const(buckets)) {
        b.u32(bucket.first);
        b.u16(bucket.second);
        b.u16(0);
    }
    b.end();

    b.record(EOF_, {});
    return out;
}

void XlsWriter::finish()
{
    // The sheets' positions depend only on the size of the globals, which the
    // positions themselves do not change: lay the globals out once, then patch.
    std::vector<int> boundSheetPos(m_sheets.size());
    QByteArray stream = globals({}, boundSheetPos.data());

    for (size_t i = 0; i < m_sheets.size(); ++i) {
        Sheet &sheet = m_sheets[i];
        std::sort(sheet.widths.begin(), sheet.widths.end()); // column records go in column order
        // The stream ends exactly where this sheet's BOF is about to go, so the patch has to come
        // before the sheet's first record.
        qToLittleEndian(quint32(stream.size()), stream.data() + boundSheetPos[i]);
        Biff b(stream);
        b.record(BOF, {0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0, 6, 0});
        for (const auto &w : sheet.widths)
            b.record(COLINFO, {quint16(w.first), quint16(w.first), w.second, defaultCellXf, 0, 0});
        // The upper bounds are one past the last cell: cells reaching row 4 and column 2 give 5
        // and 3. An empty sheet writes zeros in place of the starting values 256 and -1.
        const bool empty = sheet.lastRow < 0;
        b.begin(DIMENSIONS);
        b.u32(0);
        b.u32(empty ? 0 : quint32(sheet.lastRow + 1));
        b.u16(empty ? 0 : quint16(sheet.firstColumn));
        b.u16(empty ? 0 : quint16(sheet.lastColumn + 1));
        b.u16(0);
        b.end();
        // These are finished records and go in as they are, which works only while b has no record
        // open; end() would otherwise count them in its length.
        stream.append(sheet.cells);
        b.record(WINDOW2, {quint16(i == 0 ? 0x06B6 : 0x04B6), 0, 0, 0x40, 0, 0, 0, 0, 0});
        b.record(EOF_, {});
    }

    QSaveFile file(fileName());
    // The order of the conditions matters: commit() runs only after everything is written, and
    // until then QSaveFile works on a temporary file. On a failure the temporary is discarded and
    // a file already there under this name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !writeCompoundFile(file, QStringLiteral("Workbook"), stream)
        || !file.commit()) {
        throw Error(QStringLiteral("Erro ao gravar a planilha \"%1\": %2").arg(fileName(), file.errorString()));
    }
}
