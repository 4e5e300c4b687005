/*
 * Has Python read a workbook in a child process and print its first sheet as one JSON object,
 * which is then turned into a map of cells keyed by zero-based row and column. readSpreadsheet
 * fills a SheetContents, and cellText flattens one of its cells into a string with a type prefix,
 * so that a test can compare whole rows as string lists. Callers check error first, because a
 * failed read leaves the other members at their defaults.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QVariant>

// Reads a spreadsheet back with an independent reader: openpyxl for .xlsx,
// xlrd for .xls (the distribution's python3-openpyxl and python3-xlrd, which
// the pyenv python on PATH lacks, hence /usr/bin/python3).

struct SheetCell
{
    QString type;   // "n" number, "s" text, "d" date, "b" boolean
    QVariant value; // double, QString, ISO date text or bool
    QString format; // the cell's number format
};

struct SheetContents
{
    QString error; // empty when the file was read
    QString name;  // of the first sheet
    // The reader's own row count, so heading and footer rows are included.
    int rows = 0;
    QMap<QPair<int, int>, SheetCell> cells; // (row, column) from 0 -> cell; empty cells are absent
    // A column without a recorded width has no entry, and value() then gives 0.
    QMap<int, double> widths;               // column -> width in characters

    // An absent cell comes back default-built, with an empty type and format; has() tells whether
    // it was there.
    const SheetCell cell(int row, int column) const { return cells.value({row, column}); }
    bool has(int row, int column) const { return cells.contains({row, column}); }
};

inline QString spreadsheetPython()
{
    return QStringLiteral("/usr/bin/python3");
}

inline SheetContents readSpreadsheet(const QString &path)
{
    // Openpyxl counts from 1 and names columns by letter, so "B" becomes 2 - 1 = 1, while xlrd
    // already counts from 0. The bool test has to come before the number branch, because a Python
    // bool is also an int and float(True) would give 1.0. xlrd keeps widths in 1/256 of a
    // character and loads formats only with formatting_info. json.dumps escapes non-ASCII text, so
    // the output does not depend on the locale.
    static const char *script = R"PY(
import json, sys
path = sys.argv[1]
out = {"cells": [], "widths": {}}
if path.lower().endswith(".xlsx"):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    out["name"] = ws.title
    out["rows"] = ws.max_row
    for key, dim in ws.column_dimensions.items():
        if dim.width:
            out["widths"][str(openpyxl.utils.column_index_from_string(key) - 1)] = dim.width
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None:
                continue
            if isinstance(v, bool):
                t = "b"
            elif hasattr(v, "isoformat"):
                t, v = "d", v.isoformat()
            elif isinstance(v, str):
                t = "s"
            else:
                t, v = "n", float(v)
            out["cells"].append([c.row - 1, c.column - 1, t, v, c.number_format])
else:
    import xlrd
    wb = xlrd.open_workbook(path, formatting_info=True)
    ws = wb.sheet_by_index(0)
    out["name"] = ws.name
    out["rows"] = ws.nrows
    for col, info in ws.colinfo_map.items():
        out["widths"][str(col)] = info.width / 256.0
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            cell = ws.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            fmt = wb.format_map[wb.xf_list[cell.xf_index].format_key].format_str
            if cell.ctype == xlrd.XL_CELL_TEXT:
                t, v = "s", cell.value
            elif cell.ctype == xlrd.XL_CELL_DATE:
                t, v = "d", xlrd.xldate_as_datetime(cell.value, wb.datemode).isoformat()
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                t, v = "b", bool(cell.value)
            else:
                t, v = "n", float(cell.value)
            out["cells"].append([r, c, t, v, fmt])
print(json.dumps(out))
)PY";
    SheetContents contents;
    QProcess reader;
    // The path travels as its own argument and arrives as sys.argv[1], so spaces or quotes in it
    // need no escaping.
    reader.start(spreadsheetPython(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // An uncaught Python exception, such as a missing module, ends with a non-zero exit code and
    // its traceback on stderr.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        contents.error = QString::fromUtf8(reader.readAllStandardError());
        // A timeout or a failed start may leave stderr empty; error must still be set, as it is
        // the only sign of failure.
        if (contents.error.isEmpty())
            contents.error = QStringLiteral("the reader did not finish");
        return contents;
    }
    const QJsonObject json = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    contents.name = json.value(QStringLiteral("name")).toString();
    contents.rows = json.value(QStringLiteral("rows")).toInt();
    const QJsonObject widths = json.value(QStringLiteral("widths")).toObject();
    // JSON object keys are strings, hence the conversion back to a column number.
    for (auto it = widths.begin(); it != widths.end(); ++it)
        contents.widths.insert(it.key().toInt(), it.value().toDouble());
    for (const QJsonValue &v : json.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray a = v.toArray();
        // The positions follow the list the script appends: row, column, type, value, format.
        contents.cells.insert({a.at(0).toInt(), a.at(1).toInt()},
                              SheetCell{a.at(2).toString(), a.at(3).toVariant(), a.at(4).toString()});
    }
    return contents;
}

// "n:1250.5", "s:Frigorífico Sul", "d:2024-03-10T00:00:00", "b:true" or "" for an empty cell.
inline QString cellText(const SheetContents &sheet, int row, int column)
{
    if (!sheet.has(row, column))
        return QString();
    const SheetCell c = sheet.cell(row, column);
    // Fifteen significant digits drop binary rounding noise and trailing zeros: 15000.0 gives
    // "n:15000", and a sum such as 0.1 + 0.2 gives "n:0.3".
    if (c.type == QLatin1String("n"))
        return QStringLiteral("n:") + QString::number(c.value.toDouble(), 'g', 15);
    if (c.type == QLatin1String("b"))
        return QStringLiteral("b:") + (c.value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    return c.type + QLatin1Char(':') + c.value.toString();
}
