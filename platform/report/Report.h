#pragma once

#include "platform/core/Aggregate.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReportDataSource;

// A report: bands of elements laid out by ReportLayout into pages. Every length
// is in millimetres; an element's rectangle is measured from the left margin
// and from the top of its band. Fonts are in points. The same report gives the
// same pages on screen, on paper and in PDF.

struct PageSetup
{
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};

    // Paper size in the chosen orientation.
    QSizeF paperSize() const;
    // The width and height between the margins.
    double contentWidth() const;
    double contentHeight() const;
    QPageLayout pageLayout() const; // with the margins, for printers and PDF writers
};

enum class SystemValue {
    PageNumber,
    PageCount,
    PageNumberOfCount, // the element's text with %1 = page number and %2 = page count
    PrintDate,
    PrintTime,
    PrintDateTime,
    UserName,
};

// A picture that is fetched the first time a page needs it and then kept for
// every later page and every later layout of the same report (a company logo
// read from the database, for instance). A loader that fails or throws leaves
// the picture empty, without a message, and is not called again.
class ReportImage
{
public:
    explicit ReportImage(QImage image) : m_image(std::move(image)), m_loaded(true) {}
    explicit ReportImage(std::function<QImage()> loader) : m_loader(std::move(loader)) {}

    const QImage &image();
    bool isLoaded() const { return m_loaded; }

private:
    QImage m_image;
    std::function<QImage()> m_loader;
    bool m_loaded = false;
};

// The current record, for elements whose text the caller computes.
class ReportRow
{
public:
    ReportRow(const ReportDataSource *source, int row) : m_source(source), m_row(row) {}
    // The value of a field of the record; invalid when there is no record.
    // Throws Error for a field the source does not have.
    QVariant value(const QString &field) const;
    int row() const { return m_row; }
    const ReportDataSource *source() const { return m_source; }

private:
    const ReportDataSource *m_source;
    int m_row;
};

struct ReportElement
{
    enum class Type {
        Text,      // text: a fixed text
        Field,     // field + mask: a value of the current record
        System,    // system + text (%1 is the value) + mask (dates)
        Total,     // field + aggregate + mask: over the rows of the group or report
        Memo,      // field, or text when there is no field: wraps, and stretches its band
        Image,     // image
        CheckBox,  // checked, or the field's value when checked is unset
        Line,      // from rect's top-left to its bottom-right
        Rectangle, // rect, filled with background when it is valid
    };

    Type type = Type::Text;
    QRectF rect;
    QString text;
    QString field;
    QString mask;
    SystemValue system = SystemValue::PageNumber;
    Aggregate aggregate = Aggregate::Sum;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font = defaultFont();
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    double penWidth = 0.2;
    std::optional<bool> checked;
    // A total starts again at each group of this level (0 = outermost). Unset:
    // a total in a group footer starts again with that group, any other one
    // runs over the whole report. A total in the detail band is a running one
    // (a count there numbers the records).
    std::optional<int> resetGroup;
    std::shared_ptr<ReportImage> image;
    bool keepAspectRatio = true;
    bool visible = true;
    // When set, gives the element's text for the record instead of its field or text.
    std::function<QString(const ReportRow &)> textFunction;

    ReportElement &withFont(const QFont &f) { font = f; return *this; }
    ReportElement &withPointSize(double points) { font.setPointSizeF(points); return *this; }
    ReportElement &withBold(bool bold = true) { font.setBold(bold); return *this; }
    ReportElement &withAlignment(Qt::Alignment a) { alignment = a; return *this; }
    ReportElement &withColor(const QColor &c) { color = c; return *this; }
    ReportElement &withBackground(const QColor &c) { background = c; return *this; }

    // DejaVu Sans 8 points: the font every element starts with.
    static QFont defaultFont();
};

// A horizontal strip of the page. The add functions return the new element for
// further settings; the reference is valid until the next element is added.
struct ReportBand
{
    double height = 0;
    std::vector<ReportElement> elements;
    QColor background; // invalid: transparent
    // When set, gives the band's background for the record instead of
    // `background` (a detail band striped line by line, for instance).
    std::function<QColor(const ReportRow &)> backgroundFunction;
    bool visible = true;

    bool prints() const { return visible && height > 0; }

    ReportElement &addText(const QRectF &rect, const QString &text,
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ReportElement &addField(const QRectF &rect, const QString &field, const QString &mask = QString(),
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ReportElement &addSystem(const QRectF &rect, SystemValue value, const QString &text = QStringLiteral("%1"),
                             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ReportElement &addTotal(const QRectF &rect, const QString &field, Aggregate aggregate,
                            const QString &mask = QString(), Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    ReportElement &addMemo(const QRectF &rect, const QString &field);
    ReportElement &addMemoText(const QRectF &rect, const QString &text);
    ReportElement &addImage(const QRectF &rect, std::shared_ptr<ReportImage> image);
    ReportElement &addCheckBox(const QRectF &rect, const QString &field);
    ReportElement &addCheckBox(const QRectF &rect, bool checked);
    ReportElement &addLine(const QPointF &from, const QPointF &to, double penWidth = 0.2);
    ReportElement &addRectangle(const QRectF &rect, const QColor &fill = QColor());

private:
    ReportElement &add(ReportElement::Type type, const QRectF &rect);
};

struct ReportGroup
{
    QString field; // a new group starts where the value of this field changes
    ReportBand header;
    ReportBand footer;
    // Print the header again at the top of a page when the group goes on there.
    bool reprintHeaderOnNewPage = false;
    // Start the group on a new page when it does not fit in what is left of the
    // current one but fits on an empty page.
    bool keepTogether = false;
    // Asked before each group of this level but the first, with the group's
    // ordinal in the report (0 = first group): true breaks the page before it
    // (unless the page is still empty).
    std::function<bool(int ordinal)> newPageBefore;
};

struct Report
{
    QString documentName; // print job and PDF title
    PageSetup page;
    ReportBand title;        // once, at the top of the first page, after the page header
    ReportBand pageHeader;   // at the top of every page
    ReportBand columnHeader; // under the page header (and title) of every page
    std::vector<ReportGroup> groups; // outermost first
    ReportBand detail;       // once per record
    ReportBand summary;      // once, after the last record
    ReportBand pageFooter;   // at the bottom of every page
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;
    bool columnHeaderOnEveryPage = true;
    bool printWhenEmpty = true; // a report without records still gives one page
    QString userName;
    QDateTime printDateTime; // invalid: the moment of the layout

    // Every band of the report, groups' included.
    std::vector<const ReportBand *> bands() const;
};

// The text of a value as a report shows it: numbers through the display mask
// (formatFloat), dates and times through the date mask (formatDateTime; the
// short date, with the time when there is one, when the mask is empty), texts
// through an edit mask ("99.999.999/9999-99;0;_") when there is one; a yes
// or no as "Sim" or "Não"; null is the empty text.
QString reportDisplayText(const QVariant &value, const QString &mask);

// A text laid into an edit mask: placeholders (0 9 # L l A a C c) take the
// next character of the text, other characters are copied; "\" copies the next
// mask character; > and < turn to upper and lower case. The sections after the
// mask say whether the text holds the literals already (1) or not (0, the
// default) and which character fills missing places ('_' by default).
QString formatMaskText(const QString &editMask, const QString &text);

// Whether a value means "checked": true, a non-zero number, or a text such as
// "1", "S", "T", "Y", "SIM", "TRUE".
bool reportCheckedValue(const QVariant &value);

// Millimetres from the screen pixels (96 per inch) in which grid widths come.
inline double pixelsToMillimetres(double pixels)
{
    return pixels * 25.4 / 96.0;
}
