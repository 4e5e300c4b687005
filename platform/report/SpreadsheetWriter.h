#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A spreadsheet file written as a stream of cells. Cells go to the sheet added
// last, row by row from the top and, inside a row, from left to right: the
// writers keep only what the file format itself needs, so a cell that comes out
// of order cannot be placed and is refused. Rows and columns count from 0.
// Every failure is an Error with the text the user reads.
//
// Number formats use the spreadsheet's own codes ("#,##0.00", "dd/mm/yyyy");
// SpreadsheetFormats.h turns the display masks of the fields into them. A date
// is a number (days since 1899-12-30) shown through a date format.
class SpreadsheetWriter
{
public:
    virtual ~SpreadsheetWriter();

    // Starts a new sheet. Throws for a name the format refuses (empty, longer
    // than 31 characters, one of []:*?/\ , or the name of an earlier sheet).
    void addSheet(const QString &name);

    // Width of a column of the current sheet, in characters of the default font.
    void setColumnWidth(int column, double characters);

    // The handle of a number format for the write calls; 0 (and the code
    // "General" or an empty code) is the general format. Asking twice for one
    // code gives the same handle.
    int numberFormat(const QString &code);

    void writeNumber(int row, int column, double value, int format = 0);
    // Texts longer than the 32,767 characters a cell holds are cut there; an
    // empty text is a blank cell (none at all without a format).
    void writeText(int row, int column, const QString &text, int format = 0);
    // An invalid date writes a blank cell with the format.
    void writeDateTime(int row, int column, const QDateTime &value, int format);
    void writeDate(int row, int column, const QDate &value, int format);
    void writeBlank(int row, int column, int format = 0);
    void writeBoolean(int row, int column, bool value, int format = 0);

    // Writes the file. Nothing is on disk before close() returns; a writer
    // destroyed without close() leaves no file behind.
    void close();

    int maxRows() const { return m_maxRows; }
    int maxColumns() const { return m_maxColumns; }
    QString fileName() const { return m_fileName; }

    static constexpr int maxTextLength = 32767;

protected:
    SpreadsheetWriter(QString fileName, int maxRows, int maxColumns);

    virtual void beginSheet(const QString &name) = 0;
    virtual void putColumnWidth(int column, double characters) = 0;
    // Registers a code that is not the general format; returns its handle (>= 1).
    virtual int putNumberFormat(const QString &code) = 0;
    virtual void putNumber(int row, int column, double value, int format) = 0;
    virtual void putText(int row, int column, const QString &text, int format) = 0;
    virtual void putBlank(int row, int column, int format) = 0;
    virtual void putBoolean(int row, int column, bool value, int format) = 0;
    virtual void finish() = 0;

private:
    void place(int row, int column, int format);
    [[noreturn]] void refuse(int row, int column) const;

    QString m_fileName;
    int m_maxRows;
    int m_maxColumns;
    QStringList m_sheetNames;
    QList<QString> m_formatCodes; // handle - 1 -> code
    int m_row = -1;
    int m_column = -1;
    bool m_closed = false;
};

// Days since 1899-12-30 with the time of day as the fraction, the way
// spreadsheets store dates (the 1900 date system).
double spreadsheetSerial(const QDateTime &value);
double spreadsheetSerial(const QDate &value);
