#pragma once

#include <QString>

class DataGrid;
class QWidget;

// Grid export to a spreadsheet file that the user names.

// Asks for the file in a save dialog ("Exportar dados do grid"; XLSX or XLS,
// XLSX first). A name typed without an extension gets the extension of the
// chosen file type. When the file exists, asks whether to replace it.
// Returns the name, or the empty text when the user cancelled or answered No.
QString EscolheArquivoExportacao(QWidget *owner = nullptr);

// Asks for the file (EscolheArquivoExportacao) and writes the grid to it by the
// name's extension, compared in upper case: ".XLSX" or ".XLS". Then shows
// "Exportação do grid concluída.". Nothing is asked or written when the user
// cancelled. Throws Error "Extensão de arquivo não suportada!" for any other
// extension (nothing is written) and Error when writing fails.
void ExportaGridExcel(DataGrid *grid);

// Writes what the grid shows to fileName, by its extension (".xlsx" or ".xls",
// any case): the band captions (when the grid shows them), the column captions,
// every record of its dataset in the dataset's order, and the footer summaries
// (when the footer is shown). Numbers and dates are numeric cells in the
// spreadsheet format of the column's display mask; texts are texts; nulls are
// empty cells. Columns keep their widths.
// Throws Error "Extensão de arquivo não suportada!" for another extension and
// Error when the rows do not fit the format (XLS holds 65,536 rows), both
// before anything is written, and Error when the file cannot be written.
void writeGridSpreadsheet(const DataGrid &grid, const QString &fileName);
