/*
 * Guards the order and limits of what goes into a spreadsheet file before passing it on to the put
 * functions that store it. A sheet must be added first; its cells then come row by row and from
 * left to right, and close() ends the file. Each write function calls place() first, which checks
 * the cell against the last position and moves that position on, or throws through refuse().
 * Formats are small handles obtained from numberFormat().
 */
#include "SpreadsheetWriter.h"

#include "platform/core/Errors.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Day zero of spreadsheet serials. Starting on 30 December makes up for the 29 February 1900 that
// spreadsheets count although it never existed: 1 March 1900 is 61 in both.
const QDate serialEpoch(1899, 12, 30);

} // namespace

SpreadsheetWriter::SpreadsheetWriter(QString fileName, int maxRows, int maxColumns)
    : m_fileName(std::move(fileName)), m_maxRows(maxRows), m_maxColumns(maxColumns)
{
}

SpreadsheetWriter::~SpreadsheetWriter() = default;

void SpreadsheetWriter::addSheet(const QString &name)
{
    if (m_closed)
        throw Error(QStringLiteral("A planilha \"%1\" já foi gravada.").arg(m_fileName));
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    bool valid = !name.isEmpty() && name.size() <= 31 && !name.startsWith(QLatin1Char('\''))
                 && !name.endsWith(QLatin1Char('\''));
    for (const QChar c : name)
        valid = valid && !forbidden.contains(c) && c.unicode() >= 0x20;
    if (!valid)
        throw Error(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(name));
    for (const QString &other : std::as_const(m_sheetNames)) {
        // Names that differ only in case clash, since spreadsheets do not tell them apart.
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("A planilha \"%1\" já existe no arquivo.").arg(name));
    }
    m_sheetNames << name;
    // One before the first row, so that any cell of row 0 can open the new sheet.
    m_row = -1;
    m_column = -1;
    beginSheet(name);
}

void SpreadsheetWriter::setColumnWidth(int column, double characters)
{
    if (m_sheetNames.isEmpty() || m_closed)
        throw Error(QStringLiteral("Nenhuma planilha aberta para gravar em \"%1\".").arg(m_fileName));
    if (column < 0 || column >= m_maxColumns)
        refuse(0, column);
    putColumnWidth(column, std::clamp(characters, 0.0, 255.0));
}

int SpreadsheetWriter::numberFormat(const QString &code)
{
    // Handle 0 is the general format. Other codes get their place in m_formatCodes plus one, so
    // asking again for a known code gives the same handle.
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return 0;
    const int known = m_formatCodes.indexOf(code);
    if (known >= 0)
        return known + 1;
    const int handle = putNumberFormat(code);
    m_formatCodes << code;
    // The handles must run 1, 2, 3 in step with the list, because the lookup above and the range
    // check in place() both count on it.
    Q_ASSERT(handle == m_formatCodes.size());
    return handle;
}

inline void SpreadsheetWriter::place(int row, int column, int format)
{
    // Cells must strictly advance: after row 3, column 2 come row 3, column 3 or row 4, column 0,
    // but not the same cell again. As m_row is never below -1, a negative row fails here too.
    if (row > m_row || (row == m_row && column > m_column)) {
        if (row < m_maxRows && column >= 0 && column < m_maxColumns && !m_sheetNames.isEmpty() && !m_closed
            && format >= 0 && format <= m_formatCodes.size()) {
            m_row = row;
            m_column = column;
            return;
        }
    }
    refuse(row, column);
}

// Does not return. It finds out which condition failed, the state of the file before the limits of
// the format, and reports what is left as a cell out of order.
void SpreadsheetWriter::refuse(int row, int column) const
{
    if (m_closed)
        throw Error(QStringLiteral("A planilha \"%1\" já foi gravada.").arg(m_fileName));
    if (m_sheetNames.isEmpty())
        throw Error(QStringLiteral("Nenhuma planilha aberta para gravar em \"%1\".").arg(m_fileName));
    // Limits are shown with Brazilian digit grouping whatever the system's locale: 1048576 reads
    // 1.048.576.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (row >= m_maxRows)
        throw Error(QStringLiteral("O formato do arquivo \"%1\" comporta no máximo %2 linhas por planilha.")
                        .arg(m_fileName, brazil.toString(m_maxRows)));
    if (column >= m_maxColumns)
        throw Error(QStringLiteral("O formato do arquivo \"%1\" comporta no máximo %2 colunas por planilha.")
                        .arg(m_fileName, brazil.toString(m_maxColumns)));
    // Rows and columns count from 0 in the code but from 1 in the message.
    throw Error(QStringLiteral("Célula fora de ordem (linha %1, coluna %2) ao gravar \"%3\".")
                    .arg(row + 1)
                    .arg(column + 1)
                    .arg(m_fileName));
}

void SpreadsheetWriter::writeNumber(int row, int column, double value, int format)
{
    place(row, column, format);
    if (std::isfinite(value))
        putNumber(row, column, value, format);
    else
        putBlank(row, column, format); // no spreadsheet stores NaN or infinity in a number cell
}

void SpreadsheetWriter::writeText(int row, int column, const QString &text, int format)
{
    // The position moves on even when an empty text without a format stores nothing, so that cell
    // cannot be written afterwards.
    place(row, column, format);
    if (text.isEmpty()) {
        // Spreadsheets have no empty text cell: an empty text is a blank.
        if (format != 0)
            putBlank(row, column, format);
        return;
    }
    // Longer texts are cut without an error.
    if (text.size() > maxTextLength)
        putText(row, column, text.left(maxTextLength), format);
    else
        putText(row, column, text, format);
}

void SpreadsheetWriter::writeDateTime(int row, int column, const QDateTime &value, int format)
{
    place(row, column, format);
    // An invalid date leaves a blank that keeps its format, as in writeDate().
    if (value.isValid())
        putNumber(row, column, spreadsheetSerial(value), format);
    else
        putBlank(row, column, format);
}

void SpreadsheetWriter::writeDate(int row, int column, const QDate &value, int format)
{
    place(row, column, format);
    if (value.isValid())
        putNumber(row, column, spreadsheetSerial(value), format);
    else
        putBlank(row, column, format);
}

void SpreadsheetWriter::writeBlank(int row, int column, int format)
{
    place(row, column, format);
    putBlank(row, column, format);
}

void SpreadsheetWriter::writeBoolean(int row, int column, bool value, int format)
{
    place(row, column, format);
    putBoolean(row, column, value, format);
}

void SpreadsheetWriter::close()
{
    if (m_closed)
        return;
    if (m_sheetNames.isEmpty())
        throw Error(QStringLiteral("Nenhuma planilha aberta para gravar em \"%1\".").arg(m_fileName));
    // Set before finish(), so if that throws, a second close() does not run it again and further
    // cells are refused.
    m_closed = true;
    finish();
}

double spreadsheetSerial(const QDate &value)
{
    return double(serialEpoch.daysTo(value));
}

double spreadsheetSerial(const QDateTime &value)
{
    // The whole part counts days and the fraction is the share of the day gone by: 18:00 on 1
    // January 2000 is 36526.75. Date and time are taken as the value holds them, without
    // converting the time zone.
    return double(serialEpoch.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}
