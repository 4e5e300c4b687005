/*
 * Writes .xlsx and .xls workbooks, has Python libraries read them back, and compares the cells
 * with what was written. The round-trip tests share one path: a writer fills a file in m_dir row
 * by row, close() puts it on disk, and readBack() runs readerScript in a child process and parses
 * its JSON. initTestCase() has to find a suitable interpreter first, because readBack() runs
 * whatever m_python names. Other tests check that misuse throws Error and that no file appears
 * without close(). The last ones compare format masks and date serials directly, with no file
 * involved.
 */
#include "platform/core/Errors.h"
#include "platform/report/SpreadsheetFormats.h"
#include "platform/report/XlsWriter.h"
#include "platform/report/XlsxWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Files are read back by independent readers: openpyxl for .xlsx, xlrd for .xls.
// The reader prints every cell as [row, column, type, value, number format]
// with type n (number), s (text), d (date, ISO text), b (boolean) or blank.
static const char *readerScript = R"PY(
import json, sys
path = sys.argv[1]
out = {"sheets": []}
if path.endswith(".xlsx"):
    import openpyxl
    wb = openpyxl.load_workbook(path, read_only=len(sys.argv) > 2)
    for ws in wb.worksheets:
        sheet = {"name": ws.title, "cells": [], "rows": ws.max_row, "widths": {}}
        if len(sys.argv) > 2:
            rows = list(ws.iter_rows())
            sheet["rows"] = len(rows)
            picks = [0, 1, len(rows) - 1]
            for r in picks:
                for c in rows[r]:
                    v = c.value
                    sheet["cells"].append([r, c.column - 1, "s" if isinstance(v, str) else "n", v if not hasattr(v, "isoformat") else v.isoformat(), c.number_format])
        else:
            for key, dim in ws.column_dimensions.items():
                if dim.width:
                    sheet["widths"][str(openpyxl.utils.column_index_from_string(key) - 1)] = round(dim.width, 2)
            for row in ws.iter_rows():
                for c in row:
                    v = c.value
                    if v is None:
                        if c.has_style and c.number_format != "General":
                            sheet["cells"].append([c.row - 1, c.column - 1, "blank", "", c.number_format])
                        continue
                    if isinstance(v, bool):
                        t, v = "b", bool(v)
                    elif hasattr(v, "isoformat"):
                        t, v = "d", v.isoformat()
                    elif isinstance(v, str):
                        t = "s"
                    else:
                        t, v = "n", float(v)
                    sheet["cells"].append([c.row - 1, c.column - 1, t, v, c.number_format])
        out["sheets"].append(sheet)
else:
    import xlrd
    wb = xlrd.open_workbook(path, formatting_info=True)
    for ws in wb.sheets():
        sheet = {"name": ws.name, "cells": [], "rows": ws.nrows, "widths": {}}
        for col, info in ws.colinfo_map.items():
            sheet["widths"][str(col)] = info.width
        rows = range(ws.nrows) if len(sys.argv) <= 2 else sorted(set([0, 1, ws.nrows - 1]))
        for r in rows:
            for c in range(ws.ncols):
                cell = ws.cell(r, c)
                fmt = wb.format_map[wb.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype == xlrd.XL_CELL_BLANK:
                    t, v = "blank", ""
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    t, v = "s", cell.value
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    t, v = "d", xlrd.xldate_as_datetime(cell.value, wb.datemode).isoformat()
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    t, v = "b", bool(cell.value)
                else:
                    t, v = "n", float(cell.value)
                sheet["cells"].append([r, c, t, v, fmt])
        out["sheets"].append(sheet)
json.dump(out, sys.stdout, ensure_ascii=False)
)PY";

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsRoundTrip_data();
    void cellsRoundTrip();
    void sharedStringsAcrossRecords();
    void manyRowsXlsx();
    void xlsRowLimit();
    void refusals_data();
    void refusals();
    void noFileWithoutClose_data();
    void noFileWithoutClose();
    void numberFormats_data();
    void numberFormats();
    void dateFormats_data();
    void dateFormats();
    void serials();

private:
    QJsonObject readBack(const QString &path, bool sample = false);
    static std::unique_ptr<SpreadsheetWriter> writerFor(const QString &path);

    // Set once by initTestCase() and then shared by the tests; empty until an interpreter with
    // both libraries is found.
    QString m_python;
    // Removed with its contents when the test object goes. The tests share it, so their file names
    // must stay distinct: noFileWithoutClose() would fail if another test created its path.
    QTemporaryDir m_dir;
};

void TestSpreadsheet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The readers come from the distribution's Python, which may not be the first on PATH.
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        // execute() returns the exit code, or a negative value if the program cannot be started or
        // crashes. Zero therefore means that this Python ran and imported both modules.
        if (QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl, xlrd")}) == 0) {
            m_python = candidate;
            break;
        }
    }
    QVERIFY2(!m_python.isEmpty(), "python3 with openpyxl and xlrd is needed (python3-openpyxl, python3-xlrd)");
}

// Chooses the writer by the path's ending, and anything but ".xlsx" gets the .xls writer.
// readerScript makes the same split on the same ending, so a file is read by the library that
// matches its writer.
std::unique_ptr<SpreadsheetWriter> TestSpreadsheet::writerFor(const QString &path)
{
    if (path.endsWith(QLatin1String(".xlsx")))
        return std::make_unique<XlsxWriter>(path);
    return std::make_unique<XlsWriter>(path);
}

// Runs readerScript on the file and returns its JSON object. A failed start, a timeout after three
// minutes or a non-zero exit logs the script's error output and returns an empty object, which
// then fails the caller's comparison of sheet, cell or row counts. With sample set, just a few
// rows are reported, which keeps the output small for very long sheets.
QJsonObject TestSpreadsheet::readBack(const QString &path, bool sample)
{
    QProcess reader;
    // After -c the path becomes sys.argv[1]. The script tests how many arguments there are, not
    // their text, so any further argument would switch on sampling.
    QStringList args{QStringLiteral("-c"), QString::fromUtf8(readerScript), path};
    if (sample)
        args << QStringLiteral("sample");
    reader.start(m_python, args);
    if (!reader.waitForFinished(180000) || reader.exitCode() != 0) {
        qWarning().noquote() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

void TestSpreadsheet::cellsRoundTrip_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
    QTest::newRow("xls") << QStringLiteral("xls");
}

// Every kind of cell, with the number formats of the grid export, reads back
// with its type, value and format in both formats.
void TestSpreadsheet::cellsRoundTrip()
{
    QFETCH(QString, extension);
    const QString path = m_dir.filePath(QStringLiteral("cells.") + extension);
    {
        // The block destroys the writer before the file is read back.
        auto w = writerFor(path);
        w->addSheet(QStringLiteral("Relatório"));
        const int money = w->numberFormat(spreadsheetNumberFormat(QStringLiteral("#,0.00;(#,0.00)")));
        const int weight = w->numberFormat(spreadsheetNumberFormat(QStringLiteral(",0.000")));
        const int share = w->numberFormat(spreadsheetNumberFormat(QStringLiteral("0.0000 %")));
        const int date = w->numberFormat(spreadsheetDateFormat(QStringLiteral("dd/mm/yyyy")));
        const int stamp = w->numberFormat(spreadsheetDateFormat(QStringLiteral("dd/mm/yyyy hh:nn")));
        // Asking for the same format again must give the same handle. The mask used for money
        // translates to exactly this string, so both calls meet in one entry.
        QCOMPARE(w->numberFormat(QStringLiteral("#,##0.00;(#,##0.00)")), money);
        // Handle 0 is the default look: the cells written below without a format read back as
        // General.
        QCOMPARE(w->numberFormat(QStringLiteral("General")), 0);
        w->setColumnWidth(0, 30);
        w->setColumnWidth(2, 12);
        const QStringList header{QStringLiteral("Descrição"), QStringLiteral("Peso"), QStringLiteral("Valor"),
                                 QStringLiteral("Emissão"), QStringLiteral("Entrega")};
        for (int c = 0; c < header.size(); ++c)
            w->writeText(0, c, header.at(c));
        // The dash, Ā, Ł and € lie outside Latin-1, so .xls has to store this text with two bytes
        // per character, while the header texts fit in one.
        w->writeText(1, 0, QStringLiteral("Açúcar cristal – ĀŁ €"));
        // A format changes the display, not the value: three decimals are shown, but all four must
        // read back.
        w->writeNumber(1, 1, 1234.5678, weight);
        w->writeNumber(1, 2, -98765.4321, money);
        w->writeDate(1, 3, QDate(2024, 2, 29), date);
        w->writeDateTime(1, 4, QDateTime(QDate(2024, 3, 1), QTime(10, 30)), stamp);
        w->writeText(2, 0, QString()); // no cell
        w->writeNumber(2, 1, 42);
        // The percent sign in this format is quoted text, so the cell shows 0.1250 % and not 12.5
        // %, and the value stays 0.125.
        w->writeNumber(2, 2, 0.125, share);
        w->writeBoolean(2, 3, true);
        w->writeBlank(2, 4, money);
        w->writeDateTime(3, 4, QDateTime(), stamp); // null date: a blank cell with the format
        w->addSheet(QStringLiteral("Itens"));
        w->writeText(0, 0, QStringLiteral("Descrição")); // a text shared with the first sheet
        w->writeBoolean(0, 1, false);
        w->close();
    }
    const QJsonObject book = readBack(path);
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(0)[QStringLiteral("name")].toString(), QStringLiteral("Relatório"));
    QCOMPARE(sheets.at(1)[QStringLiteral("name")].toString(), QStringLiteral("Itens"));

    QStringList got;
    for (const QJsonValue &cell : sheets.at(0)[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = cell.toArray();
        const QJsonValue v = c.at(3);
        // Twelve significant digits hide floating-point noise and drop trailing zeros, so the
        // script's 42.0 becomes "42" and 1234.5678 stays as it is.
        const QString value = v.isDouble() ? QString::number(v.toDouble(), 'g', 12)
                              : v.isBool() ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                           : v.toString();
        // One line per cell, so a mismatch names the cell. The three strings go into a single
        // arg() call, which does not search inserted text for further place markers; the formats
        // contain percent signs.
        got << QStringLiteral("%1,%2 %3 %4 [%5]")
                   .arg(c.at(0).toInt())
                   .arg(c.at(1).toInt())
                   .arg(c.at(2).toString(), value, c.at(4).toString());
    }
    // Ordered by row, then column, as the script walks the sheet. There is no 2,0 because the
    // empty text makes no cell. The two blank entries have a double space where the empty value
    // stands.
    const QStringList expected{
        QStringLiteral("0,0 s Descrição [General]"),
        QStringLiteral("0,1 s Peso [General]"),
        QStringLiteral("0,2 s Valor [General]"),
        QStringLiteral("0,3 s Emissão [General]"),
        QStringLiteral("0,4 s Entrega [General]"),
        QStringLiteral("1,0 s Açúcar cristal – ĀŁ € [General]"),
        QStringLiteral("1,1 n 1234.5678 [#,##0.000]"),
        QStringLiteral("1,2 n -98765.4321 [#,##0.00;(#,##0.00)]"),
        QStringLiteral("1,3 d 2024-02-29T00:00:00 [dd/mm/yyyy]"),
        QStringLiteral("1,4 d 2024-03-01T10:30:00 [dd/mm/yyyy hh:mm]"),
        QStringLiteral("2,1 n 42 [General]"),
        QStringLiteral("2,2 n 0.125 [0.0000\" %\"]"),
        QStringLiteral("2,3 b true [General]"),
        QStringLiteral("2,4 blank  [#,##0.00;(#,##0.00)]"),
        QStringLiteral("3,4 blank  [dd/mm/yyyy hh:mm]"),
    };
    QCOMPARE(got, expected);

    const QJsonObject widths = sheets.at(0)[QStringLiteral("widths")].toObject();
    if (extension == QLatin1String("xlsx")) {
        // The stored width is a little more than the one asked for: (30 * 7 + 5) / 7 is 30.714,
        // which the script rounds to 30.71, and 12 gives 12.71 in the same way.
        QCOMPARE(widths.value(QStringLiteral("0")).toDouble(), 30.71);
        QCOMPARE(widths.value(QStringLiteral("2")).toDouble(), 12.71);
    } else {
        // .xls stores widths as whole 256ths of a character, cut off and not rounded: 215 / 7 *
        // 256 is 7862.86, stored as 7862.
        QCOMPARE(widths.value(QStringLiteral("0")).toInt(), int((30 * 7 + 5) / 7.0 * 256));
        QCOMPARE(widths.value(QStringLiteral("2")).toInt(), int((12 * 7 + 5) / 7.0 * 256));
    }
    const QJsonArray second = sheets.at(1)[QStringLiteral("cells")].toArray();
    QCOMPARE(second.size(), 2);
    QCOMPARE(second.at(0).toArray().at(3).toString(), QStringLiteral("Descrição"));
    QCOMPARE(second.at(1).toArray().at(3).toBool(), false);
}

// The shared string table of .xls spills into continuation records; strings cut
// at a record boundary, wide or narrow, must come back whole.
void TestSpreadsheet::sharedStringsAcrossRecords()
{
    const QString path = m_dir.filePath(QStringLiteral("strings.xls"));
    QStringList texts;
    // Each text has 18 characters and takes 21 bytes with its length and flag. All 3000 make
    // 63,000 bytes, and a .xls record holds at most 8,224, so the table needs several continuation
    // records.
    for (int i = 0; i < 3000; ++i)
        texts << QStringLiteral("Cliente %1 Ltda").arg(i, 5, 10, QLatin1Char('0'));
    // Longer than two whole records, so it is cut more than once. The different ending shows
    // whether the last piece arrived.
    texts << QString(20000, QLatin1Char('x')) + QStringLiteral("fim");
    // Over 9,000 bytes, so it must cross a record boundary even in the narrow form; the next text
    // needs about twice that.
    texts << QString(9000, QChar(0x00E7)) + QStringLiteral("ção");  // one byte per character
    texts << QString(9000, QChar(0x0151)) + QStringLiteral("€");    // two bytes per character
    texts << QString(40000, QLatin1Char('y')); // longer than a cell holds
    {
        XlsWriter w(path);
        w.addSheet(QStringLiteral("Textos"));
        for (int i = 0; i < texts.size(); ++i) {
            w.writeText(i, 0, texts.at(i));
            // Column 1 cycles through the first seven texts, so thousands of cells refer to the
            // same few table entries.
            w.writeText(i, 1, texts.at(i % 7)); // repeated texts are stored once
        }
        w.close();
    }
    const QJsonArray cells = readBack(path)[QStringLiteral("sheets")].toArray().at(0)[QStringLiteral("cells")].toArray();
    QCOMPARE(cells.size(), texts.size() * 2);
    for (int i = 0; i < texts.size(); ++i) {
        // The writer shortens an overlong text instead of refusing it, so the 40,000-character one
        // is expected back cut to the limit. Shorter texts pass through left() unchanged.
        const QString expected = texts.at(i).left(SpreadsheetWriter::maxTextLength);
        // With two cells in each row, row i has its own text at 2 * i and the repeated one right
        // after it.
        QCOMPARE(cells.at(2 * i).toArray().at(3).toString(), expected);
        QCOMPARE(cells.at(2 * i + 1).toArray().at(3).toString(), texts.at(i % 7));
    }
}

void TestSpreadsheet::manyRowsXlsx()
{
    const QString path = m_dir.filePath(QStringLiteral("many.xlsx"));
    // More rows than .xls can hold, which shows that its limit does not apply here.
    const int rows = 70000;
    {
        XlsxWriter w(path);
        w.addSheet(QStringLiteral("Relatório"));
        const int date = w.numberFormat(QStringLiteral("dd/mm/yyyy"));
        for (int r = 0; r < rows; ++r) {
            w.writeNumber(r, 0, r);
            w.writeText(r, 1, QStringLiteral("Pedido nº %1").arg(r));
            w.writeDate(r, 2, QDate(2024, 1, 1).addDays(r % 366), date);
        }
        w.close();
    }
    const QJsonObject sheet = readBack(path, true)[QStringLiteral("sheets")].toArray().at(0).toObject();
    QCOMPARE(sheet[QStringLiteral("rows")].toInt(), rows);
    const QJsonArray cells = sheet[QStringLiteral("cells")].toArray();
    // The sample covers the first, second and last rows with three cells each. Entries 6 to 8 are
    // therefore the last row: 7 is its text and 8 its date.
    QCOMPARE(cells.size(), 9);
    const QJsonArray last = cells.at(7).toArray();
    QCOMPARE(last.at(0).toInt(), rows - 1);
    QCOMPARE(last.at(3).toString(), QStringLiteral("Pedido nº %1").arg(rows - 1));
    // The script gives dates with a time, hence the midnight. For the last row 69999 % 366 is 93,
    // and 93 days after 1 January 2024 is 2024-04-03T00:00:00.
    QCOMPARE(cells.at(8).toArray().at(3).toString(), QDateTime(QDate(2024, 1, 1).addDays((rows - 1) % 366), QTime(0, 0)).toString(Qt::ISODate));
}

// .xls holds 65,536 rows: the last one is written (in a file large enough to
// need the extended allocation index of the container), the next one is refused.
void TestSpreadsheet::xlsRowLimit()
{
    const QString path = m_dir.filePath(QStringLiteral("limit.xls"));
    {
        XlsWriter w(path);
        w.addSheet(QStringLiteral("Relatório"));
        for (int r = 0; r < XlsWriter::rowLimit; ++r) {
            for (int c = 0; c < 10; ++c)
                w.writeNumber(r, c, r * 10.0 + c);
        }
        try {
            // Rows count from 0, so the index rowLimit is the first one past the end.
            w.writeNumber(XlsWriter::rowLimit, 0, 1);
            QFAIL("a row beyond the limit was accepted");
        } catch (const Error &e) {
            // The message is meant for users and groups thousands with a point, as Portuguese
            // does.
            QVERIFY2(e.message().contains(QLatin1String("65.536")), qPrintable(e.message()));
        }
        // A refused cell must not spoil the writer: the rows accepted before it still have to be
        // saved.
        w.close();
    }
    // A compound file's header lists 109 allocation sectors. Each has 128 entries, and each entry
    // stands for a 512-byte sector, so the header alone covers 7,143,424 bytes. Only a larger file
    // needs the extended index.
    QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);
    const QJsonObject sheet = readBack(path, true)[QStringLiteral("sheets")].toArray().at(0).toObject();
    QCOMPARE(sheet[QStringLiteral("rows")].toInt(), XlsWriter::rowLimit);
    const QJsonArray cells = sheet[QStringLiteral("cells")].toArray();
    // The values number the cells from 0, so the last of the 65,536 * 10 cells must hold 655,359.
    QCOMPARE(cells.last().toArray().at(3).toDouble(), (XlsWriter::rowLimit - 1) * 10.0 + 9);
}

void TestSpreadsheet::refusals_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("fault");
    for (const QString &ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        // These texts are both row names and the keys that refusals() compares. A text with no
        // matching branch there leaves just valid calls, and the test fails because nothing is
        // thrown.
        for (const QString &fault : {QStringLiteral("cell before its left neighbour"), QStringLiteral("row above the last"),
                                    QStringLiteral("sheet name with a slash"), QStringLiteral("sheet name too long"),
                                    QStringLiteral("same sheet name twice"), QStringLiteral("cell before any sheet"),
                                    QStringLiteral("column beyond the limit"), QStringLiteral("unknown format handle")})
            QTest::newRow(qPrintable(ext + QLatin1Char(' ') + fault)) << ext << fault;
    }
}

void TestSpreadsheet::refusals()
{
    QFETCH(QString, extension);
    QFETCH(QString, fault);
    auto w = writerFor(m_dir.filePath(QStringLiteral("refused.") + extension));
    auto attempt = [&] {
        if (fault == QLatin1String("cell before any sheet")) {
            w->writeNumber(0, 0, 1);
            return;
        }
        w->addSheet(QStringLiteral("Relatório"));
        // Row 5, column 3 is the reference point for the order rules. Column 2 of that row lies to
        // its left, and row 4 is already passed, even at column 9.
        w->writeNumber(5, 3, 1);
        // Each branch breaks one rule. Sheet names may have 31 characters, so 32 is one too many,
        // and they are compared without regard to case, accented letters included. Columns count
        // from 0, which puts maxColumns() just past the end. Handle 7 was never given out, since
        // numberFormat() is not called here. The last two write to a new row, so the order rules
        // are not what stops them.
        if (fault == QLatin1String("cell before its left neighbour"))
            w->writeNumber(5, 2, 1);
        else if (fault == QLatin1String("row above the last"))
            w->writeText(4, 9, QStringLiteral("x"));
        else if (fault == QLatin1String("sheet name with a slash"))
            w->addSheet(QStringLiteral("Vendas 01/2024"));
        else if (fault == QLatin1String("sheet name too long"))
            w->addSheet(QString(32, QLatin1Char('a')));
        else if (fault == QLatin1String("same sheet name twice"))
            w->addSheet(QStringLiteral("RELATÓRIO"));
        else if (fault == QLatin1String("column beyond the limit"))
            w->writeNumber(6, w->maxColumns(), 1);
        else if (fault == QLatin1String("unknown format handle"))
            w->writeNumber(6, 0, 1, 7);
    };
    QVERIFY_THROWS_EXCEPTION(Error, attempt());
}

void TestSpreadsheet::noFileWithoutClose_data()
{
    // Table calls apply to the test function being prepared, so calling the other data slot gives
    // this one the same two rows.
    cellsRoundTrip_data();
}

void TestSpreadsheet::noFileWithoutClose()
{
    QFETCH(QString, extension);
    const QString path = m_dir.filePath(QStringLiteral("abandoned.") + extension);
    {
        auto w = writerFor(path);
        w->addSheet(QStringLiteral("Relatório"));
        w->writeText(0, 0, QStringLiteral("linha"));
        // Nothing may appear under the final name while writing is still going on.
        QVERIFY(!QFile::exists(path));
    }
    // Destroying the writer without close() abandons the work, so a failed export leaves no
    // partial file at the target.
    QVERIFY(!QFile::exists(path));
}

void TestSpreadsheet::numberFormats_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("format");
    QTest::newRow("empty") << "" << "General";
    QTest::newRow("money, negatives in brackets") << "#,0.00;(#,0.00)" << "#,##0.00;(#,##0.00)";
    QTest::newRow("thousands from a leading comma") << ",0.000;(,0.000)" << "#,##0.000;(#,##0.000)";
    // The surplus # places are reduced to the usual #,##0 pattern.
    QTest::newRow("grid footer") << "##,###,##0.0" << "#,##0.0";
    // An unquoted percent sign would make the spreadsheet multiply the value by 100 for display,
    // so it has to be quoted.
    QTest::newRow("percent sign is text") << "0.0000 %" << "0.0000\" %\"";
    QTest::newRow("currency prefix") << "R$ #,0.0000" << "\"R$ \"#,##0.0000";
    QTest::newRow("optional decimals") << ",0.00#" << "#,##0.00#";
    QTest::newRow("negative with sign") << "#,0.00;-#,0.00" << "#,##0.00;-#,##0.00";
    // A quote cannot stand inside quoted text. The text is closed before it, the quote is written
    // with a backslash, and a new quoted part begins: 0" pç "\""x".
    QTest::newRow("quoted text with a quote") << "0 'pç \"x'" << "0\" pç \"\\\"\"x\"";
    QTest::newRow("zero section") << "0.00;-0.00;\"zero\"" << "0.00;-0.00;\"zero\"";
    QTest::newRow("count footer") << "Total:,0" << "\"Total:\"#,##0";
    QTest::newRow("leading zeros") << "00000" << "00000";
}

void TestSpreadsheet::numberFormats()
{
    QFETCH(QString, mask);
    QFETCH(QString, format);
    QCOMPARE(spreadsheetNumberFormat(mask), format);
}

void TestSpreadsheet::dateFormats_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("format");
    QTest::newRow("short date") << "dd/mm/yyyy" << "dd/mm/yyyy";
    // In these masks n means minutes; spreadsheets use m for both months and minutes and tell them
    // apart by the neighbouring hours or seconds.
    QTest::newRow("minutes as n") << "dd/mm/yyyy hh:nn" << "dd/mm/yyyy hh:mm";
    QTest::newRow("minutes as m after the hour") << "dd/mm/yy hh:mm:ss" << "dd/mm/yy hh:mm:ss";
    QTest::newRow("milliseconds") << "hh:nn:ss.zzz" << "hh:mm:ss.000";
    // Single quotes around literal text become double quotes, and the letters inside are not read
    // as date codes.
    QTest::newRow("month names and text") << "d 'de' mmmm 'de' yyyy" << "d \"de\" mmmm \"de\" yyyy";
    QTest::newRow("empty is the short date") << "" << "dd/mm/yyyy";
    QTest::newRow("am/pm") << "h:nn am/pm" << "h:mm AM/PM";
}

void TestSpreadsheet::dateFormats()
{
    QFETCH(QString, mask);
    QFETCH(QString, format);
    QCOMPARE(spreadsheetDateFormat(mask), format);
}

void TestSpreadsheet::serials()
{
    // Day 1 is 31 December 1899, which makes 30 December day 0. Counted this way, serials agree
    // with Excel's from 1 March 1900 on, as Excel also counts a 29 February 1900 that did not
    // exist.
    QCOMPARE(spreadsheetSerial(QDate(1899, 12, 31)), 1.0);
    QCOMPARE(spreadsheetSerial(QDate(2024, 2, 29)), 45351.0);
    // The time is a fraction of the day: 18:00 is 18 / 24 = 0.75.
    QCOMPARE(spreadsheetSerial(QDateTime(QDate(2024, 2, 29), QTime(18, 0))), 45351.75);
}

// No widgets are used, so a plain QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
