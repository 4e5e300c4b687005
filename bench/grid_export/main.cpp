// What the user waits for when exporting a grid: 100,000 rows x 10 columns
// (numbers, texts, dates) written to .xlsx by the grid export (reading the
// grid's dataset, formats from the columns' masks) against libxlsxwriter
// writing the same cells directly from values already in memory. Prints the
// time ratio; the goal is 1.2 at most.

#include "bench/common/BenchDatabase.h"
#include "bench/common/BestOf.h"
#include "framework/U_ExportaGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <xlsxwriter.h>

#include <vector>

namespace {

QTextStream out(stdout);

// One entry describes a column for both sides: the grid is built from field, caption, width and
// mask, the direct writer uses caption, width and code. mask and code have to describe the same
// format, or the two files would not hold the same work.
struct BenchColumn
{
    const char *field;
    const char *caption;
    int width;         // pixels
    const char *mask;  // of the grid column
    const char *code;  // the spreadsheet format that mask gives
};

// The position here is the column number in the sheet, and each field must be a column of the
// table created in main(). The percent sign is quoted in the code because a bare one makes a
// spreadsheet show the value times 100: 9.5 is to appear as 9.5000 %, not 950.0000 %.
const BenchColumn benchColumns[] = {
    {"NUMERO_PEDIDO", "Nº Pedido", 70, "", ""},
    {"CLIENTE", "Cliente", 200, "", ""},
    {"DATA_EMISSAO", "Emissão", 80, "dd/mm/yyyy", "dd/mm/yyyy"},
    {"PESO", "Peso", 90, ",0.000;(,0.000)", "#,##0.000;(#,##0.000)"},
    {"VALOR", "Valor", 90, ",0.00;(,0.00)", "#,##0.00;(#,##0.00)"},
    {"LINHA", "Linha", 100, "", ""},
    {"PRAZO", "Prazo", 60, ",0", "#,##0"},
    {"UF", "UF", 30, "", ""},
    {"PERCENTUAL", "%", 70, "0.0000 %", "0.0000\" %\""},
    {"DATA_ENTREGA", "Entrega", 110, "dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm"},
};
constexpr int columns = int(std::size(benchColumns));

// The cells of the grid as plain values, for the raw writer.
struct Cells
{
    int rows = 0;
    std::vector<int> kinds;        // per column: 0 number, 1 text, 2 date
    std::vector<QVariant> values;  // row-major; null: no cell
};

// Copies the open dataset into plain values once, before any timing, so that the direct writer's
// time holds no dataset access.
Cells extract(const Query &q)
{
    Cells cells;
    cells.rows = q.recordCount();
    for (int c = 0; c < columns; ++c) {
        // Anything that is neither text nor date is taken as a number, which is also the default
        // branch of the writer's switch.
        const FieldType type = q.fieldByName(QString::fromUtf8(benchColumns[c].field)).dataType();
        cells.kinds.push_back(type == FieldType::String ? 1 : (type == FieldType::Date || type == FieldType::DateTime) ? 2 : 0);
    }
    // The cast makes the product size_t; as int it could overflow with very many rows.
    cells.values.reserve(size_t(cells.rows) * columns);
    // Field positions are looked up once per column instead of once per cell, of which 100,000
    // rows have a million.
    std::vector<int> index;
    for (const BenchColumn &s : benchColumns)
        index.push_back(q.fieldByName(QString::fromUtf8(s.field)).index());
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.values.push_back(q.valueAt(r, index[size_t(c)]));
    return cells;
}

qint64 raw(const Cells &cells, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray name = QFile::encodeName(path);
    // The options hold a bare pointer into this array, so it has to be a variable that outlives
    // the call that opens the workbook.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    // In this mode the library writes each row out when the next one begins, so cells must come in
    // row order: captions first, then the data from top to bottom.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Planilha1");
    std::vector<lxw_format *> formats;
    for (int c = 0; c < columns; ++c) {
        lxw_format *format = nullptr;
        if (*benchColumns[c].code) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, benchColumns[c].code);
        }
        formats.push_back(format);
        // The library takes widths in characters, counted here as 7 pixels each: 70 pixels become
        // 10. The null format leaves number formats to the individual cells.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), benchColumns[c].width / 7.0, nullptr);
    }
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), benchColumns[c].caption, nullptr);
    // Day 0 of spreadsheet dates. It lies a day earlier than expected because spreadsheets count a
    // 29 February 1900 that never was; dates from March 1900 on come out right.
    const QDate epoch(1899, 12, 30);
    const QVariant *cell = cells.values.data();
    for (int r = 0; r < cells.rows; ++r) {
        // The pointer moves with the column, also when a null cell is skipped, and relies on
        // extract() having stored the values row by row.
        for (int c = 0; c < columns; ++c, ++cell) {
            if (cell->isNull())
                continue;
            switch (cells.kinds[size_t(c)]) {
            case 1:
                // Data starts one row down, below the captions. The temporary UTF-8 text lives
                // until the call returns.
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell->toString().toUtf8().constData(),
                                       formats[size_t(c)]);
                break;
            case 2: {
                const QDateTime when = cell->toDateTime();
                // Whole days plus the fraction of the day: 2024-01-08 08:00 gives 45299 + 28800000
                // / 86400000, about 45299.3333.
                const double serial = double(epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), serial, formats[size_t(c)]);
                break;
            }
            default:
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell->toDouble(), formats[size_t(c)]);
                break;
            }
        }
    }
    // Closing assembles and writes the .xlsx and frees the workbook with its formats, so it
    // belongs inside the measured time and nothing may use them afterwards.
    workbook_close(workbook);
    return timer.nsecsElapsed();
}

qint64 throughGrid(const DataGrid &grid, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    writeGridSpreadsheet(grid, path);
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is built, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    // CLIENTE repeats after 5,000 rows and has accented letters, so the text work includes real
    // UTF-8 conversion. The two dates differ in kind: DATA_EMISSAO falls on midnight, DATA_ENTREGA
    // carries a time of day.
    const QString fill = QStringLiteral(
        "CREATE TABLE kovra.bench_pedido AS SELECT i::numeric(10) AS numero_pedido, "
        "('Cliente ' || (i % 5000) || ' - Açougue São João')::varchar(60) AS cliente, "
        "(date '2024-01-01' + (i % 365))::timestamp(0) AS data_emissao, "
        "(i * 1.5 + 0.125)::numeric(15,3) AS peso, (i * 2.75)::numeric(15,2) AS valor, "
        "('Linha ' || (i % 40))::varchar(20) AS linha, (i % 97)::numeric(5) AS prazo, "
        "'SP'::varchar(2) AS uf, (i * 0.0001)::numeric(9,4) AS percentual, "
        "(timestamp '2024-01-08 08:00' + (i % 365) * interval '1 day' + (i % 600) * interval '1 minute')::timestamp(0) AS data_entrega "
        "FROM generate_series(1, %1) AS i; "
        "GRANT SELECT ON kovra.bench_pedido TO \"KOVRA_USER\"; ANALYZE kovra.bench_pedido;")
                             .arg(rows);
    const BenchDatabase db(QStringLiteral("Data_Base"), fill);
    if (!db.error().isEmpty()) {
        out << db.error() << Qt::endl;
        return 1;
    }

    {
        Query q(QStringLiteral("Data_Base"));
        q.sql().setText(QStringLiteral("SELECT * FROM KOVRA.BENCH_PEDIDO ORDER BY NUMERO_PEDIDO"));
        DataSource source(&q);
        q.open();
        // Declared after the query and the source, so it is destroyed before them and never
        // outlives what it points to.
        DataGrid grid;
        for (const BenchColumn &s : benchColumns)
            grid.addColumn(QString::fromUtf8(s.field), QString::fromUtf8(s.caption), s.width)
                ->setDisplayMask(QString::fromUtf8(s.mask));
        grid.setDataSource(&source);
        // Needs the open query, as it takes the row count and values from it.
        const Cells cells = extract(q);

        // The folder and both files vanish at the end of this block, so their sizes are read
        // inside it. Each round writes over the file of the round before.
        QTemporaryDir dir;
        const QString gridPath = dir.filePath(QStringLiteral("grid.xlsx"));
        const QString rawPath = dir.filePath(QStringLiteral("raw.xlsx"));
        // Both functions return plain nanoseconds, so the default key compares them directly.
        const auto [bestRaw, bestGrid] = bestOfAlternating(
            3, [&] { return raw(cells, rawPath); }, [&] { return throughGrid(grid, gridPath); });
        out << "grid_export: " << rows << " rows x " << columns
            << " columns (5 numbers, 3 texts, 2 dates) to .xlsx, best of 3\n";
        out << "time   libxlsxwriter directly, values in memory: " << bestRaw / 1000000 << " ms ("
            << QFileInfo(rawPath).size() / 1024 << " KiB)\n";
        out << "time   grid export (writeGridSpreadsheet) from the grid's dataset: " << bestGrid / 1000000 << " ms ("
            << QFileInfo(gridPath).size() / 1024 << " KiB)\n";
        // Taken from the nanoseconds, not from the whole milliseconds printed above, whose
        // division drops the remainder.
        out << "time ratio (grid export / libxlsxwriter): " << QString::number(double(bestGrid) / double(bestRaw), 'f', 2)
            << " (goal <= 1.20)\n";
    }
    return 0;
}
