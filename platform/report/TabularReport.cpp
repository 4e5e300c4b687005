/*
 * Stores the description of a table through chained setters and turns it into a Report in build().
 * The setters only keep what they are given; column fitting, the check of total columns and all
 * the arithmetic wait for build(). It places the columns first, because that settles the page
 * orientation and the content width, and then lays out each band against that width. build() is
 * const and fills a fresh Report, so a builder can be changed and built again.
 */
#include "TabularReport.h"

#include "platform/core/Errors.h"

#include <algorithm>

namespace {

constexpr double rowHeight = 4.5;
constexpr double captionHeight = 5.5;
constexpr double padding = 0.5;

// A column that made it onto the page. The pointer refers into m_columns, which build() leaves
// untouched, so it holds for the whole build.
struct PlacedColumn
{
    const TabularColumn *column;
    double left;
};

// The padding comes off both sides: a column at 21 that is 30 wide gives x 21.5 and width 29. A
// column narrower than the two paddings gets width 0, not a negative one.
QRectF cell(const PlacedColumn &p, double height)
{
    return QRectF(p.left + padding, 0, std::max(0.0, p.column->width - 2 * padding), height);
}

// Replaces whatever vertical flag the column carries, so Qt::AlignRight | Qt::AlignTop becomes
// right and vertically centred.
Qt::Alignment rowAlignment(Qt::Alignment horizontal)
{
    return (horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

} // namespace

TabularReport &TabularReport::setTitle(const QString &title)
{
    m_title = title;
    return *this;
}

TabularReport &TabularReport::setPage(const PageSetup &page)
{
    m_page = page;
    return *this;
}

TabularReport &TabularReport::setLogo(std::shared_ptr<ReportImage> logo, const QSizeF &size)
{
    m_logo = std::move(logo);
    m_logoSize = size;
    return *this;
}

TabularReport &TabularReport::addHeaderLine(const std::vector<TabularHeaderItem> &items)
{
    m_headerLines.push_back(items);
    return *this;
}

TabularReport &TabularReport::addColumn(const TabularColumn &column)
{
    m_columns.push_back(column);
    return *this;
}

TabularReport &TabularReport::addGroup(const TabularGroup &group)
{
    m_groups.push_back(group);
    return *this;
}

TabularReport &TabularReport::addTotal(const TabularTotal &total)
{
    m_totals.push_back(total);
    return *this;
}

TabularReport &TabularReport::setTotalsCaption(const QString &caption)
{
    m_totalsCaption = caption;
    return *this;
}

TabularReport &TabularReport::setFooter(const TabularFooter &footer)
{
    m_footer = footer;
    return *this;
}

TabularReport &TabularReport::setUserName(const QString &userName)
{
    m_userName = userName;
    return *this;
}

TabularReport &TabularReport::setPrintDateTime(const QDateTime &when)
{
    m_printDateTime = when;
    return *this;
}

TabularReport &TabularReport::setFontSize(double points)
{
    m_fontSize = points;
    return *this;
}

TabularReport &TabularReport::setColumnHeaderBackground(const QColor &color)
{
    m_columnHeaderBackground = color;
    return *this;
}

TabularReport &TabularReport::setColumnSpacing(double firstOffset, double gap)
{
    m_firstOffset = firstOffset;
    m_gap = gap;
    return *this;
}

TabularReport &TabularReport::setFitColumnsToPage(bool fit)
{
    m_fit = fit;
    return *this;
}

Report TabularReport::build(QStringList *dropped) const
{
    Report report;
    report.documentName = m_title;
    report.page = m_page;
    report.userName = m_userName;
    report.printDateTime = m_printDateTime;

    QFont font = ReportElement::defaultFont();
    font.setPointSizeF(m_fontSize);
    QFont bold = font;
    bold.setBold(true);

    // Columns from the left; the first that overflows a portrait page turns it.
    std::vector<PlacedColumn> placed;
    double width = report.page.contentWidth();
    for (const TabularColumn &column : m_columns) {
        // The left edge follows the last column placed, not the last one declared, so a dropped
        // column leaves no hole. With offset 0 and gap 1, widths 20 and 30 start at 0 and 21, and
        // a third column at 52. The 1e-6 below absorbs rounding in these sums, so a column ending
        // exactly at the margin still fits.
        const double left = placed.empty() ? m_firstOffset : placed.back().left + placed.back().column->width + m_gap;
        if (m_fit && left + column.width > width + 1e-6) {
            // Only the report's copy of the page is turned; m_page keeps its orientation. The fit
            // is tested again afterwards because the width has changed.
            if (report.page.orientation == QPageLayout::Portrait) {
                report.page.orientation = QPageLayout::Landscape;
                width = report.page.contentWidth();
            }
            if (left + column.width > width + 1e-6) {
                if (dropped)
                    *dropped << column.field;
                continue;
            }
        }
        placed.push_back({&column, left});
    }
    // Finds a column that is on the page; if two share a field, the first one placed wins. The
    // result points into placed, which must not grow from here on.
    auto columnOf = [&placed](const QString &field) -> const PlacedColumn * {
        for (const PlacedColumn &p : placed) {
            if (p.column->field.compare(field, Qt::CaseInsensitive) == 0)
                return &p;
        }
        return nullptr;
    };
    // Searches all declared columns, the dropped ones included, which lets totalsRow tell a column
    // that did not fit from a wrong field name.
    auto known = [this](const QString &field) {
        for (const TabularColumn &c : m_columns) {
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };

    // Page header: logo at the left, title at the right, header lines, a rule.
    ReportBand &header = report.pageHeader;
    double titleLeft = 0;
    double top = 0;
    if (m_logo) {
        header.addImage(QRectF(QPointF(0, 0), m_logoSize), m_logo);
        titleLeft = m_logoSize.width() + 2;
        top = m_logoSize.height();
    }
    QFont titleFont = bold;
    titleFont.setPointSizeF(14);
    header.addText(QRectF(titleLeft, 0, width - titleLeft, 8), m_title, Qt::AlignRight | Qt::AlignVCenter)
        .withFont(titleFont);
    // The lines start 1 below the taller of logo and title: a logo 12.4 high gives 13.4, no logo
    // gives 9.
    top = std::max(top, 8.0) + 1;
    for (const auto &line : m_headerLines) {
        if (line.empty())
            continue;
        // The items of a line share the width equally. On a width of 190 two items get 95 each; if
        // the second has a check mark, its box stands at 95 and its text starts at 99 with 91
        // left.
        const double itemWidth = width / double(line.size());
        for (size_t i = 0; i < line.size(); ++i) {
            const TabularHeaderItem &item = line[i];
            double x = i * itemWidth;
            double w = itemWidth;
            // Tests whether the item has a check mark at all; one that is present but false still
            // gets its box, unchecked.
            if (item.check) {
                header.addCheckBox(QRectF(x, top + 0.75, 3, 3), *item.check);
                x += 4;
                w -= 4;
            }
            header.addText(QRectF(x, top, w, rowHeight), item.text).withFont(font);
        }
        top += rowHeight;
    }
    header.addLine(QPointF(0, top + 1), QPointF(width, top + 1), 0.3);
    header.height = top + 2;

    // Column captions.
    ReportBand &captions = report.columnHeader;
    captions.height = captionHeight;
    captions.background = m_columnHeaderBackground;
    for (const PlacedColumn &p : placed) {
        captions.addText(cell(p, captionHeight), p.column->caption, rowAlignment(p.column->alignment))
            .withFont(bold);
    }
    captions.addLine(QPointF(0, captionHeight), QPointF(width, captionHeight));

    // One row per record. Where a text wraps, every figure of the row stands
    // on the text's first line, not in the middle of the grown row.
    report.detail.height = rowHeight;
    // Asks the placed columns only, so a dropped memo column does not change how the others are
    // aligned.
    const bool wraps = std::any_of(placed.begin(), placed.end(), [](const PlacedColumn &p) { return p.column->memo; });
    for (const PlacedColumn &p : placed) {
        ReportElement &e = p.column->memo
                               ? report.detail.addMemo(cell(p, rowHeight), p.column->field)
                               : report.detail.addField(cell(p, rowHeight), p.column->field, p.column->mask);
        e.alignment = p.column->memo || wraps ? (p.column->alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
                                              : rowAlignment(p.column->alignment);
        e.font = font;
    }

    // A row of totals under their columns, with a caption at the left.
    auto totalsRow = [&](ReportBand &band, const QString &caption, const std::vector<TabularTotal> &totals) {
        band.height = captionHeight;
        band.addLine(QPointF(0, 0.5), QPointF(width, 0.5));
        double captionRight = width;
        std::vector<std::pair<const PlacedColumn *, const TabularTotal *>> cells;
        for (const TabularTotal &t : totals) {
            const QString columnField = t.column.isEmpty() ? t.field : t.column;
            const PlacedColumn *p = columnOf(columnField);
            if (!p) {
                // A name that is no column at all stops the build, whereas a dropped column merely
                // loses its total.
                if (!known(columnField))
                    throw Error(QStringLiteral("Coluna \"%1\" não encontrada no relatório.").arg(columnField));
                continue; // its column did not fit the page
            }
            cells.push_back({p, &t});
            captionRight = std::min(captionRight, p->left);
        }
        // The leftmost total bounds the caption, which is why the cells are collected before the
        // caption is added. A total starting at 52 leaves 51; one in the first column would leave
        // next to nothing, so at least 20 is kept.
        if (!caption.isEmpty())
            band.addText(QRectF(padding, 0, std::max(captionRight - 2 * padding, 20.0), captionHeight), caption)
                .withFont(bold);
        for (const auto &[p, t] : cells) {
            const QString mask = t->mask.isEmpty() ? p->column->mask : t->mask;
            ReportElement &e = t->aggregate
                                   ? band.addTotal(cell(*p, captionHeight), t->field, *t->aggregate, mask)
                                   : band.addField(cell(*p, captionHeight), t->field, mask);
            e.alignment = rowAlignment(p->column->alignment);
            e.font = bold;
        }
    };

    for (const TabularGroup &g : m_groups) {
        ReportGroup &group = report.groups.emplace_back();
        group.field = g.field;
        group.reprintHeaderOnNewPage = g.reprintHeaderOnNewPage;
        group.keepTogether = g.keepTogether;
        if (g.newPageBeforeEach)
            group.newPageBefore = [](int) { return true; };
        group.header.height = captionHeight;
        ReportElement &e = group.header.addField(QRectF(padding, 0, width - 2 * padding, captionHeight), g.field,
                                                 g.mask);
        e.font = bold;
        const QString caption = g.caption;
        const QString field = g.field;
        const QString mask = g.mask;
        // Captures copies, because the Report may outlive both this loop and the builder. Caption
        // and value are joined directly, so a space between them has to be part of the caption.
        e.textFunction = [caption, field, mask](const ReportRow &row) {
            return caption + reportDisplayText(row.value(field), mask);
        };
        // A caption alone is enough for a group footer. The summary below needs at least one
        // total, since its caption has a default and would otherwise always bring up a row.
        if (!g.totals.empty() || !g.totalsCaption.isEmpty())
            totalsRow(group.footer, g.totalsCaption, g.totals);
    }
    if (!m_totals.empty())
        totalsRow(report.summary, m_totalsCaption, m_totals);

    // Footer: a rule, the caption, the issue date, the user and the page.
    ReportBand &footer = report.pageFooter;
    footer.height = 6;
    footer.addLine(QPointF(0, 0.5), QPointF(width, 0.5));
    const QRectF line(0, 1, 0, 5);
    double x = 0;
    // Hands out the next slot from the left and moves x on by its width plus 2. The calls sit
    // inside the conditions, so an omitted item leaves no gap: caption, date and user stand at 0,
    // 57 and 109, but without the caption the date starts at 0.
    auto next = [&](double w) {
        const QRectF r(x, line.top(), w, line.height());
        x += w + 2;
        return r;
    };
    if (!m_footer.caption.isEmpty())
        footer.addText(next(55), m_footer.caption).withFont(font);
    if (!m_footer.issueText.isEmpty()) {
        ReportElement &e = footer.addSystem(next(50), SystemValue::PrintDateTime, m_footer.issueText);
        e.mask = m_footer.issueMask;
        e.font = font;
    }
    if (!m_footer.userText.isEmpty() && !m_userName.isEmpty())
        footer.addSystem(next(45), SystemValue::UserName, m_footer.userText).withFont(font);
    if (!m_footer.pageText.isEmpty()) {
        footer.addSystem(QRectF(width - 40, line.top(), 40, line.height()), SystemValue::PageNumberOfCount,
                         m_footer.pageText, Qt::AlignRight | Qt::AlignVCenter)
            .withFont(font);
    }
    return report;
}
