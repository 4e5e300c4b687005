#pragma once

#include "SpreadsheetWriter.h"

#include <QByteArray>
#include <QStringEncoder>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Office Open XML workbooks (.xlsx) through libxlsxwriter in its constant-memory
// mode: each row goes to a temporary file as soon as the next one starts, so
// memory stays flat however many rows are written. Texts are stored inline in
// their cells. Up to 1,048,576 rows and 16,384 columns per sheet.
class XlsxWriter final : public SpreadsheetWriter
{
public:
    // Throws when the workbook cannot be started (no temporary space).
    explicit XlsxWriter(const QString &fileName);
    ~XlsxWriter() override;
    Q_DISABLE_COPY(XlsxWriter)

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
    void check(int error) const;

    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::vector<lxw_format *> m_formats; // handle -> format; 0 is the default
    QByteArray m_utf8;                   // reused for every text cell
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};
