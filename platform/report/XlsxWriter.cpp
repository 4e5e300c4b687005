/*
 * Turns the cell calls of SpreadsheetWriter into libxlsxwriter calls on one open workbook. The
 * constructor starts the workbook, beginSheet() selects the sheet that the put methods then write
 * to, and finish() closes it and produces the file. Rows have to arrive in ascending order,
 * because in constant-memory mode a row has left memory once a later one starts. Failures reported
 * by the library are thrown as Error.
 */
#include "XlsxWriter.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

XlsxWriter::XlsxWriter(const QString &fileName)
    : SpreadsheetWriter(fileName, LXW_ROW_MAX, LXW_COL_MAX)
{
    const QByteArray name = QFile::encodeName(fileName);
    // Kept in a named variable because options holds only a raw pointer to these bytes, which must
    // stay alive until workbook_new_opt() returns.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    m_workbook = workbook_new_opt(name.constData(), &options);
    if (!m_workbook)
        throw Error(QStringLiteral("Não foi possível iniciar a planilha \"%1\".").arg(fileName));
    // Takes index 0 for the default format, so the first putNumberFormat() call returns 1 and the
    // put methods can index m_formats without a special case.
    m_formats.push_back(nullptr);
}

XlsxWriter::~XlsxWriter()
{
    // Never closed: free the workbook without writing the file.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxWriter::check(int error) const
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("Erro ao gravar a planilha \"%1\": %2")
                        .arg(fileName(), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxWriter::beginSheet(const QString &name)
{
    m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    if (!m_sheet)
        throw Error(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(name));
}

void XlsxWriter::putColumnWidth(int column, double characters)
{
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), characters, nullptr));
}

int XlsxWriter::putNumberFormat(const QString &code)
{
    // The workbook owns the format; m_formats keeps a bare pointer that is dead once the workbook
    // is closed or freed.
    lxw_format *format = workbook_add_format(m_workbook);
    if (!format)
        throw Error(QStringLiteral("Erro ao gravar a planilha \"%1\": formato \"%2\".").arg(fileName(), code));
    format_set_num_format(format, code.toUtf8().constData());
    m_formats.push_back(format);
    return int(m_formats.size()) - 1;
}

void XlsxWriter::putNumber(int row, int column, double value, int format)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_formats[format]));
}

void XlsxWriter::putText(int row, int column, const QString &text, int format)
{
    // Worst-case UTF-8 size plus one byte for the terminator written below. The buffer only grows,
    // so most cells need no allocation.
    const qsizetype room = m_encoder.requiredSpace(text.size()) + 1;
    if (m_utf8.size() < room)
        m_utf8.resize(std::max<qsizetype>(room, 256));
    char *end = m_encoder.appendToBuffer(m_utf8.data(), text);
    *end = '\0';
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_utf8.constData(), m_formats[format]));
}

void XlsxWriter::putBlank(int row, int column, int format)
{
    // A blank cell without a format is no cell at all in the file.
    check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), m_formats[format]));
}

void XlsxWriter::putBoolean(int row, int column, bool value, int format)
{
    check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(column), value ? 1 : 0, m_formats[format]));
}

void XlsxWriter::finish()
{
    lxw_workbook *workbook = m_workbook;
    // Cleared before closing so that the destructor does not free the workbook a second time, even
    // when the throw below follows.
    m_workbook = nullptr; // workbook_close frees it, whatever it returns
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        QFile::remove(fileName());
        throw Error(QStringLiteral("Erro ao gravar a planilha \"%1\": %2")
                        .arg(fileName(), QString::fromUtf8(lxw_strerror(error))));
    }
}
