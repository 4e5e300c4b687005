/*
 * Exports what a grid shows to an XLSX or XLS file, with typed cells instead of plain text.
 * ExportaGridExcel asks for the file name and hands it to writeGridSpreadsheet, which picks the
 * writer by extension and gathers the shown columns into a list that drives all later steps. The
 * sheet's size is checked before the sheet is added; then come the formats and widths, the
 * optional band row, the captions, the records and the optional footer, and closing the writer
 * ends the job.
 */
#include "U_ExportaGrid.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/SpreadsheetFormats.h"
#include "platform/report/XlsWriter.h"
#include "platform/report/XlsxWriter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

#include <memory>
#include <vector>

namespace {

const QString XlsxFilter = QStringLiteral("Excel XLSX (*.xlsx)");
const QString XlsFilter = QStringLiteral("Excel XLS (*.xls)");

// Spreadsheet width of a column, in characters of the default font, from its
// width on screen.
constexpr double PixelsPerCharacter = 7.0;

// None marks a column that keeps its place and caption but gets no record cells; DisplayText is
// written as the text the field itself formats.
enum class CellKind { Number, Date, DateTime, Boolean, Text, DisplayText, None };

// The position in the list is the column in the sheet, while gridColumn is the one in the grid:
// with grid column 1 hidden, grid column 2 becomes sheet column 1. The field is borrowed from the
// grid, which must outlive the list.
struct ExportColumn
{
    int gridColumn = -1;
    const Field *field = nullptr;
    int fieldIndex = -1;
    CellKind kind = CellKind::None;
    int format = 0;     // numbers and dates
    int timeFormat = 0; // date-times that carry a time of day, without a mask of the column
};

// A column without a field, or with a blob, yields no record cells. There is no default branch, so
// compilers can warn when a new field type is not handled.
CellKind kindOf(const Field *field)
{
    if (!field)
        return CellKind::None;
    switch (field->dataType()) {
    case FieldType::Integer:
    case FieldType::Float:
        return CellKind::Number;
    case FieldType::Date:
        return CellKind::Date;
    case FieldType::DateTime:
        return CellKind::DateTime;
    case FieldType::Boolean:
        return CellKind::Boolean;
    case FieldType::String:
    case FieldType::Memo:
        return CellKind::Text;
    case FieldType::Blob:
        return CellKind::None;
    case FieldType::Unknown:
        break;
    }
    return CellKind::DisplayText;
}

// Only the part after the last dot counts, in any case: "a.b.xls" selects the XLS writer. A name
// without an extension, or with another one, throws.
std::unique_ptr<SpreadsheetWriter> writerFor(const QString &fileName)
{
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String(".XLSX"))
        return std::make_unique<XlsxWriter>(fileName);
    if (extension == QLatin1String(".XLS"))
        return std::make_unique<XlsWriter>(fileName);
    throw Error(QStringLiteral("Extensão de arquivo não suportada!"));
}

void writeDateValue(SpreadsheetWriter &out, int row, int column, const QVariant &value, const ExportColumn &c)
{
    // A plain date is widened to the start of its day, since the writer takes a date with time.
    const QDateTime when = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
    // Midnight counts as no time of day: a date-time value at 10:30 uses timeFormat, one at 00:00
    // uses the plain format.
    const bool withTime = c.kind == CellKind::DateTime && when.time() != QTime(0, 0);
    out.writeDateTime(row, column, when, withTime ? c.timeFormat : c.format);
}

void writeCell(SpreadsheetWriter &out, int row, int column, const QVariant &value, const ExportColumn &c)
{
    // A null leaves the cell empty; converting it would write 0 or false.
    if (value.isNull())
        return;
    switch (c.kind) {
    case CellKind::Number:
        out.writeNumber(row, column, value.toDouble(), c.format);
        break;
    case CellKind::Date:
    case CellKind::DateTime:
        writeDateValue(out, row, column, value, c);
        break;
    case CellKind::Boolean:
        out.writeBoolean(row, column, value.toBool());
        break;
    case CellKind::Text:
        out.writeText(row, column, value.toString());
        break;
    case CellKind::DisplayText:
        // The field is present here, since kindOf returns DisplayText only for a column that has
        // one.
        out.writeText(row, column, c.field->formatValue(value));
        break;
    case CellKind::None:
        break;
    }
}

// The footer summary shown under a column, written as the value it sums up
// unless the screen rewrites its text ("12 Pedidos").
void writeSummary(SpreadsheetWriter &out, int row, int column, const DataGridSummary &summary,
                  const ExportColumn &c)
{
    if (summary.onGetText) {
        out.writeText(row, column, summary.text());
        return;
    }
    const QVariant value = summary.value();
    if (value.isNull())
        return;
    // A minimum or maximum has the type of its column, so it is written as a date, a number or
    // text accordingly. Any other aggregate is written as a number even under a text column, with
    // the summary's own mask and not the column's.
    const bool extreme = summary.kind() == Aggregate::Min || summary.kind() == Aggregate::Max;
    if (extreme && (c.kind == CellKind::Date || c.kind == CellKind::DateTime))
        writeDateValue(out, row, column, value, c);
    else if (!extreme || c.kind == CellKind::Number)
        out.writeNumber(row, column, value.toDouble(), out.numberFormat(spreadsheetNumberFormat(summary.displayMask())));
    else
        out.writeText(row, column, summary.text());
}

// There is a single footer row, so only the first summary of a column is exported. Columns are
// matched by identity, and a grid position without a column object has no summary.
const DataGridSummary *summaryUnder(const DataGrid &grid, int gridColumn)
{
    const DataGridColumn *column = grid.column(gridColumn);
    if (!column)
        return nullptr;
    for (int i = 0; i < grid.summaryCount(); ++i)
        if (grid.summary(i)->column() == column)
            return grid.summary(i);
    return nullptr;
}

} // namespace

// An empty result means the user cancelled or declined to replace the file; ExportaGridExcel then
// stops without a message.
QString EscolheArquivoExportacao(QWidget *owner)
{
    QFileDialog dialog(messageOwner(owner), QStringLiteral("Exportar dados do grid"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The question about an existing file is the routine's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({XlsxFilter, XlsFilter});
    dialog.selectNameFilter(XlsxFilter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty())
        return QString();
    // The extension is added before the check for an existing file, so the question concerns the
    // name really written: "vendas" with the XLS filter becomes "vendas.xls". A typed extension
    // wins over the chosen filter.
    if (QFileInfo(name).suffix().isEmpty()) {
        name += dialog.selectedNameFilter() == XlsFilter ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    }
    if (QFileInfo::exists(name)
        && showMessage(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), QString(), MessageIcon::Confirmation,
                       MessageButtons::YesNo, owner)
            == ModalResult::No)
        return QString();
    return name;
}

void ExportaGridExcel(DataGrid *grid)
{
    if (!grid)
        throw Error(QStringLiteral("Nenhum grid para exportar."));
    const QString name = EscolheArquivoExportacao(grid);
    if (name.isEmpty())
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor when the block ends, also when the export throws. The
        // block closes before the final message, which therefore appears with the normal cursor.
        struct RestoreCursor
        {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        writeGridSpreadsheet(*grid, name);
    }
    showMessage(QStringLiteral("Exportação do grid concluída."), QString(), MessageIcon::Information,
                MessageButtons::Ok, grid);
}

void writeGridSpreadsheet(const DataGrid &grid, const QString &fileName)
{
    // Made first, so an unsupported extension throws before the grid is examined.
    std::unique_ptr<SpreadsheetWriter> out = writerFor(fileName);

    const Query *data = grid.dataSet();
    // With no open data set the file still gets its captions, and no records.
    const int records = data && data->isActive() ? grid.rowCount() : 0;

    std::vector<ExportColumn> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        if (!grid.isColumnShown(i))
            continue;
        ExportColumn c;
        c.gridColumn = i;
        c.field = grid.columnField(i);
        c.fieldIndex = c.field ? c.field->index() : -1;
        c.kind = kindOf(c.field);
        columns.push_back(c);
    }

    // The band row needs a banded view with visible headers and at least one exported column whose
    // band has a caption; captions of bands whose columns are all hidden do not count.
    bool bandRow = false;
    if (grid.kind() == DataGrid::Kind::BandedView && grid.bandHeadersVisible()) {
        for (const ExportColumn &c : columns) {
            const DataGridColumn *column = grid.column(c.gridColumn);
            if (column && column->band() && !column->band()->caption().isEmpty())
                bandRow = true;
        }
    }
    bool footerRow = false;
    if (grid.isFooterVisible()) {
        for (const ExportColumn &c : columns)
            if (summaryUnder(grid, c.gridColumn))
                footerRow = true;
    }

    // Counts each optional row as 0 or 1: 70,000 records with bands and footer need 70,003 rows.
    // The sum is made in 64 bits and compared before any cell is written.
    const qint64 rowsNeeded = qint64(bandRow) + 1 + records + qint64(footerRow);
    if (rowsNeeded > out->maxRows()) {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        throw Error(QStringLiteral("O grid tem %1 linhas e o formato do arquivo \"%2\" comporta no máximo %3 "
                                   "linhas por planilha. Exporte no formato XLSX.")
                        .arg(brazil.toString(rowsNeeded), fileName, brazil.toString(out->maxRows())));
    }
    if (qint64(columns.size()) > out->maxColumns()) {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        throw Error(QStringLiteral("O grid tem %1 colunas e o formato do arquivo \"%2\" comporta no máximo %3 "
                                   "colunas por planilha. Exporte no formato XLSX.")
                        .arg(brazil.toString(qint64(columns.size())), fileName, brazil.toString(out->maxColumns())));
    }

    out->addSheet(QStringLiteral("Planilha1"));
    // Formats are registered once per column here, and the returned numbers are reused for every
    // cell; this must come before the records are written.
    for (ExportColumn &c : columns) {
        const QString mask = grid.columnDisplayMask(c.gridColumn);
        switch (c.kind) {
        case CellKind::Number:
            c.format = out->numberFormat(spreadsheetNumberFormat(mask));
            break;
        case CellKind::Date:
        case CellKind::DateTime:
            c.format = out->numberFormat(spreadsheetDateFormat(mask));
            // Without a mask the grid shows the time only where there is one.
            c.timeFormat = mask.isEmpty()
                ? out->numberFormat(spreadsheetDateFormat(FormatSettings::current().shortDateFormat + QLatin1Char(' ')
                                                          + FormatSettings::current().longTimeFormat))
                : c.format;
            break;
        default:
            break;
        }
    }
    for (int i = 0; i < int(columns.size()); ++i) {
        const DataGridColumn *column = grid.column(columns[size_t(i)].gridColumn);
        const int pixels = column ? column->width() : grid.columnWidth(columns[size_t(i)].gridColumn);
        // A column 140 pixels wide becomes 20 characters; a width of zero or less keeps the
        // writer's default.
        if (pixels > 0)
            out->setColumnWidth(i, pixels / PixelsPerCharacter);
    }

    int row = 0;
    if (bandRow) {
        // A band's caption goes only above the first column of each unbroken run. For columns in
        // bands A, A, none, A it is written at 0 and 3, because the column without a band resets
        // previous.
        const DataGridBand *previous = nullptr;
        for (int i = 0; i < int(columns.size()); ++i) {
            const DataGridColumn *column = grid.column(columns[size_t(i)].gridColumn);
            const DataGridBand *band = column ? column->band() : nullptr;
            if (band && band != previous)
                out->writeText(row, i, band->caption());
            previous = band;
        }
        ++row;
    }
    for (int i = 0; i < int(columns.size()); ++i)
        out->writeText(row, i, grid.columnCaption(columns[size_t(i)].gridColumn));
    ++row;

    const int count = int(columns.size());
    // row continues from the header rows while record starts at 0, and after the loop row points
    // at the footer. Values are fetched by record number and field index, so the data set's
    // current record need not move.
    for (int record = 0; record < records; ++record, ++row) {
        for (int i = 0; i < count; ++i) {
            const ExportColumn &c = columns[size_t(i)];
            // A column without a field has index -1; its kind is None, so valueAt is never called
            // with it.
            if (c.kind != CellKind::None)
                writeCell(*out, row, i, data->valueAt(record, c.fieldIndex), c);
        }
    }

    if (footerRow) {
        for (int i = 0; i < count; ++i) {
            if (const DataGridSummary *summary = summaryUnder(grid, columns[size_t(i)].gridColumn))
                writeSummary(*out, row, i, *summary, columns[size_t(i)]);
        }
    }
    // Has to follow the last cell. If an earlier step throws, this call is not reached and the
    // writer is merely destroyed.
    out->close();
}
