// Writes 100,000 rows x 10 columns (numbers, texts, dates) to .xlsx through
// XlsxWriter and through libxlsxwriter called directly, from the same values,
// and prints the time ratio. The grid export sits on XlsxWriter and must stay
// within 1.2 times the raw writer.

#include "bench/common/BestOf.h"
#include "platform/report/XlsWriter.h"
#include "platform/report/XlsxWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int rows = 100000;
constexpr int columns = 10;

// Returns the table as one flat row-major vector, so the cell at row r and column c sits at index
// r * 10 + c. The type held by each QVariant matters as much as its value, because both writers
// choose the cell kind and the format from it.
std::vector<QVariant> makeTable()
{
    std::vector<QVariant> cells;
    cells.reserve(size_t(rows) * columns);
    const QDate start(2024, 1, 1);
    for (int r = 0; r < rows; ++r) {
        // This stays an int, so it misses the Double case in both writers and is written as a
        // number without a format.
        cells.emplace_back(r + 1);                                                 // order number
        cells.emplace_back(QStringLiteral("Cliente %1 - Açougue São João").arg(r % 5000)); // client
        cells.emplace_back(start.addDays(r % 365));                                // issue date
        cells.emplace_back(r * 1.5 + 0.125);                                       // weight
        cells.emplace_back(r * 2.75);                                              // value
        cells.emplace_back(QStringLiteral("Linha %1").arg(r % 40));                 // line
        // The cast to double sends the term through the formatted number branch. A plain r % 97
        // would be an int and take the default branch.
        cells.emplace_back(double(r % 97));                                        // term
        cells.emplace_back(QStringLiteral("SP"));                                  // state
        cells.emplace_back(r * 0.01);                                              // share
        cells.emplace_back(start.addDays(r % 365 + 7));                            // delivery date
    }
    return cells;
}

// Writes the first `rowCount` rows through one of the spreadsheet layer's writers.
template <class Writer>
qint64 throughLayer(const std::vector<QVariant> &cells, const QString &path, int rowCount)
{
    // The clock starts before the writer is constructed, so setup, sheet and format creation count
    // towards the result, as they do in raw().
    QElapsedTimer timer;
    timer.start();
    Writer w(path);
    w.addSheet(QStringLiteral("Relatório"));
    const int date = w.numberFormat(QStringLiteral("dd/mm/yyyy"));
    const int money = w.numberFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    // The pointer advances once per inner step and is never recomputed from r and c, so the column
    // loop must cover exactly the columns makeTable() filled, and rowCount must not exceed rows.
    const QVariant *cell = cells.data();
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columns; ++c, ++cell) {
            switch (cell->typeId()) {
            case QMetaType::QString:
                w.writeText(r, c, cell->toString());
                break;
            case QMetaType::QDate:
                w.writeDate(r, c, cell->toDate(), date);
                break;
            case QMetaType::Double:
                w.writeNumber(r, c, cell->toDouble(), money);
                break;
            default:
                w.writeNumber(r, c, cell->toDouble());
                break;
            }
        }
    }
    // Closing comes before the clock is read, so the work of finishing the file is part of the
    // measured time.
    w.close();
    return timer.nsecsElapsed();
}

// Mirrors throughLayer() branch by branch with the same texts and formats. A change to the cells
// or formats in one must be made in the other, or the ratio compares different work.
qint64 raw(const std::vector<QVariant> &cells, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter keeps only the current row in memory, so cells must be written in
    // row order, as the loops below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Relatório");
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *money = workbook_add_format(workbook);
    format_set_num_format(money, "#,##0.00;(#,##0.00)");
    // Day zero for spreadsheet date serials: 2024-01-01 becomes 45292. The offset holds for dates
    // from 1 March 1900 on.
    const QDate epoch(1899, 12, 30);
    const QVariant *cell = cells.data();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c, ++cell) {
            switch (cell->typeId()) {
            case QMetaType::QString:
                // The temporary UTF-8 array lives until the end of this statement, which covers
                // the call.
                worksheet_write_string(sheet, r, lxw_col_t(c), cell->toString().toUtf8().constData(), nullptr);
                break;
            case QMetaType::QDate:
                worksheet_write_number(sheet, r, lxw_col_t(c), double(epoch.daysTo(cell->toDate())), date);
                break;
            case QMetaType::Double:
                worksheet_write_number(sheet, r, lxw_col_t(c), cell->toDouble(), money);
                break;
            default:
                worksheet_write_number(sheet, r, lxw_col_t(c), cell->toDouble(), nullptr);
                break;
            }
        }
    }
    // Assembles the file and frees the workbook with its sheet and formats, so none of these
    // pointers may be used afterwards.
    workbook_close(workbook);
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<QVariant> cells = makeTable();
    const QString layerPath = dir.filePath(QStringLiteral("layer.xlsx"));
    const QString rawPath = dir.filePath(QStringLiteral("raw.xlsx"));

    const auto [bestRaw, bestLayer] = bestOfAlternating(
        3, [&] { return raw(cells, rawPath); }, [&] { return throughLayer<XlsxWriter>(cells, layerPath, rows); });
    // Both times are whole nanoseconds, so without the casts 590 ms over 500 ms would divide to 1
    // instead of 1.18.
    const double ratio = double(bestLayer) / double(bestRaw);
    std::printf("xlsx %d rows x %d columns\n", rows, columns);
    std::printf("  libxlsxwriter directly: %8.1f ms\n", bestRaw / 1e6);
    std::printf("  XlsxWriter:             %8.1f ms\n", bestLayer / 1e6);
    std::printf("  ratio XlsxWriter / libxlsxwriter: %.3f (limit 1.200) %s\n", ratio, ratio <= 1.2 ? "ok" : "TOO SLOW");

    // A single run that takes no part in the ratio or the exit code. It reads a prefix of the same
    // cells, so rowLimit must stay at or below rows.
    const qint64 xls = throughLayer<XlsWriter>(cells, dir.filePath(QStringLiteral("layer.xls")), XlsWriter::rowLimit);
    std::printf("xls %d rows x %d columns through XlsWriter: %.1f ms\n", XlsWriter::rowLimit, columns, xls / 1e6);
    return ratio <= 1.2 ? 0 : 1;
}
