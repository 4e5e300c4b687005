#pragma once

#include "SpreadsheetWriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <vector>

// Legacy Excel workbooks (.xls, the BIFF8 format of Excel 97-2003) inside a
// compound document. Cell records are collected per sheet as they come (a few
// bytes each, no allocation per cell); texts go once into the shared string
// table; the file is assembled and written by close().
//
// The format holds at most 65,536 rows and 256 columns per sheet. A cell
// beyond that is refused with an Error naming the limit: the caller decides
// (the grid export tells the user to choose XLSX); rows are never dropped or
// moved to another sheet without the caller asking for it.
class XlsWriter final : public SpreadsheetWriter
{
public:
    explicit XlsWriter(const QString &fileName);
    ~XlsWriter() override;
    Q_DISABLE_COPY(XlsWriter)

    static constexpr int rowLimit = 65536;
    static constexpr int columnLimit = 256;

protected:
    void beginSheet(const QString &name) override;
    void putColumnWidth(int column, double characters) override;
    int putNumberFormat(const QString &code) override;
    void putNumber(int row, int column, double value, int format) override;
    void putText(int row, int column, const QString &text, int format) override;
    void putBlank(int row, int column, int format) override;
    void putBoolean(int row, int column, bool value, int format) override;
    void finish() override;

private:
    struct Sheet
    {
        QString name;
        QByteArray cells;
        QList<QPair<int, quint16>> widths; // column -> width in 1/256 of a character
        int lastRow = -1;
        int firstColumn = columnLimit;
        int lastColumn = -1;
    };

    void note(int row, int column);
    QByteArray globals(const std::vector<quint32> &sheetOffsets, int *boundSheetPos) const;

    std::vector<Sheet> m_sheets;
    QHash<QString, quint32> m_stringIndex;
    QList<QString> m_strings;
    quint32 m_stringUses = 0;
    QList<QString> m_formatCodes;
};
