/*
 * Turns a report definition and its rows into pages of drawing operations. A run resolves the
 * fields, then walks the rows once, closing and opening groups where keys change, adding each row
 * to the totals and placing its detail band. Each band is first instantiated in its own
 * coordinates, with memos wrapped and grown, and then placed at a running vertical position that
 * starts new pages as needed. Headers, footers and totals read shared state, namely the current
 * row, the open groups and the accumulators, so the order of these steps decides what they print.
 * Page numbers are filled in last, when the page count is known.
 */
#include "ReportLayout.h"

#include "ReportDataSource.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <unordered_map>

namespace {

// Slack in millimetres for comparing heights. Sums of doubles drift, and without it a band that
// exactly fills the rest of a page could be pushed to the next one.
constexpr double epsilon = 1e-6;

// Text is measured on one fixed high-resolution device without hinting, so line
// breaks and band heights do not depend on where the pages are shown.
class TextMeasure
{
public:
    // Nothing is painted on this one-pixel image; it only carries the resolution that fonts are
    // measured at. 1200 / 0.0254 rounds to 47244 dots per metre.
    TextMeasure() : m_device(1, 1, QImage::Format_RGB32)
    {
        const int dotsPerMeter = qRound(dpi / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMeter);
        m_device.setDotsPerMeterY(dotsPerMeter);
    }

    double lineHeight(const QFont &font) const
    {
        // Font metrics come back in device pixels, about 47.24 to the millimetre here, while the
        // layout works in millimetres.
        return QFontMetricsF(unhinted(font), &m_device).lineSpacing() / pixelsPerMm;
    }

    // Splits the text at its line breaks, whatever their style, and wraps each paragraph to the
    // width in millimetres. A word wider than the line is broken inside. Empty text yields one
    // empty line, not none.
    QStringList wrap(const QString &text, const QFont &font, double width) const
    {
        QString normalized = text;
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QFont f = unhinted(font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QStringList lines;
        for (const QString &paragraph : normalized.split(QLatin1Char('\n'))) {
            // Keeps blank lines of the text as lines of their own: "a", an empty line and "b" give
            // three entries.
            if (paragraph.isEmpty()) {
                lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, f, &m_device);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width * pixelsPerMm);
                QString piece = paragraph.mid(line.textStart(), line.textLength());
                // The spaces at which a line was broken still belong to it; left in, they would
                // shift right-aligned and centred text.
                while (!piece.isEmpty() && piece.back().isSpace())
                    piece.chop(1);
                lines << piece;
            }
            layout.endLayout();
        }
        return lines;
    }

private:
    static QFont unhinted(QFont font)
    {
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    static constexpr double dpi = 1200.0;
    static constexpr double pixelsPerMm = dpi / 25.4;
    QImage m_device;
};

// A drawing operation still in band coordinates: x from the left margin, y from the top of the
// band. putOp moves it to its place on the paper.
struct PlacedOp
{
    DrawOp op;
    bool splittable = false;       // a memo line: the band may split under it
    std::optional<SystemValue> pageValue; // text holds the pattern until the page is known
};

// A band filled in for one row but not yet bound to a page, so it can be placed, split or merely
// measured by groupHeight.
struct BandInstance
{
    std::vector<PlacedOp> ops;
    double height = 0;
    std::vector<double> breaks; // heights at which the band may split, ascending
};

// Puts the values into a pattern; one without %1 gets the first value appended. "%1 / %2" with 2
// and 5 gives "2 / 5", and "Page " with 2 gives "Page 2".
QString substitute(QString pattern, const QString &first, const QString &second = QString())
{
    if (!pattern.contains(QLatin1String("%1")))
        return pattern + first;
    pattern.replace(QLatin1String("%1"), first);
    pattern.replace(QLatin1String("%2"), second);
    return pattern;
}

// One layout from start to end. Maps are keyed by the addresses of the report's elements, so the
// report must neither change nor go away during the run, and the row count is read just once.
class LayoutRun
{
public:
    LayoutRun(const Report &report, const ReportDataSource *data)
        : m_report(report), m_data(data), m_rows(data ? data->rowCount() : 0)
    {
        // Taken once, so that every page shows the same date and time even if the clock moves on
        // during the layout.
        m_printed = report.printDateTime.isValid() ? report.printDateTime : QDateTime::currentDateTime();
        m_doc.documentName = report.documentName;
        m_doc.page = report.page;
        m_paper = report.page.paperSize();
        resolveFields();
    }

    // Can be called once per object, as it moves the document out. Without rows, and unless the
    // report prints when empty, the result has its name and page setup but no pages.
    ReportDocument run()
    {
        if (m_rows == 0 && !m_report.printWhenEmpty)
            return std::move(m_doc);
        const int levels = int(m_report.groups.size());
        m_groupOpen.assign(levels, false);
        m_groupOrdinal.assign(levels, 0);
        // The row that page headers, page footers and group footers read; -1 when there are none,
        // which makes fieldValue return nulls.
        m_row = m_rows > 0 ? 0 : -1;
        startPage();
        for (int r = 0; r < m_rows; ++r) {
            // The outermost group level that starts anew at this row, or the number of levels when
            // no key changed. The first row opens all of them.
            const int level = r == 0 ? 0 : firstChangedLevel(r);
            if (r > 0 && level < levels) {
                // Footers of the closing groups must show the last row of their group, not the row
                // that ended it. A page break while they are placed reads the same row.
                m_row = r - 1;
                closeGroups(level);
            }
            m_row = r;
            if (level < levels)
                openGroups(level, r);
            // After openGroups, which clears the totals of the new groups, and before the detail
            // band, so that a running total printed there includes its own row.
            accumulate(r);
            if (m_report.detail.prints())
                place(instantiate(m_report.detail, r));
        }
        if (m_rows > 0) {
            m_row = m_rows - 1;
            closeGroups(0);
        }
        if (m_report.summary.prints())
            place(instantiate(m_report.summary, m_row));
        finishPage(true);
        resolvePageValues();
        return std::move(m_doc);
    }

private:
    // Looks up all names once, so an unknown field throws before the first page is laid out.
    // Without a data source nothing is checked and the indexes stay -1, which reads as null.
    void resolveFields()
    {
        for (const ReportBand *band : m_report.bands()) {
            for (const ReportElement &e : band->elements) {
                if (e.field.isEmpty())
                    continue;
                const int index = m_data ? m_data->fieldIndex(e.field) : -1;
                if (m_data && index < 0)
                    throw Error(QStringLiteral("Campo \"%1\" não encontrado no relatório.").arg(e.field));
                m_fieldIndex[&e] = index;
            }
        }
        for (const ReportGroup &g : m_report.groups) {
            const int index = m_data ? m_data->fieldIndex(g.field) : -1;
            if (m_data && index < 0)
                throw Error(QStringLiteral("Campo \"%1\" não encontrado no relatório.").arg(g.field));
            m_groupField.push_back(index);
        }
        // Totals of a group footer start again with each group; all others run
        // over the report unless they name their group.
        std::unordered_map<const ReportElement *, int> footerLevel;
        for (size_t level = 0; level < m_report.groups.size(); ++level) {
            for (const ReportElement &e : m_report.groups[level].footer.elements)
                footerLevel[&e] = int(level);
        }
        for (const ReportBand *band : m_report.bands()) {
            for (const ReportElement &e : band->elements) {
                if (e.type != ReportElement::Type::Total)
                    continue;
                int level = -1;
                // Level -1 is the whole report. The clamp keeps a level beyond the innermost group
                // at that group: with two groups, 5 becomes 1.
                if (e.resetGroup)
                    level = std::clamp(*e.resetGroup, -1, int(m_report.groups.size()) - 1);
                else if (const auto it = footerLevel.find(&e); it != footerLevel.end())
                    level = it->second;
                m_totals.push_back({&e, level});
                m_acc.emplace(&e, AggregateAccumulator(e.aggregate));
            }
        }
    }

    QVariant fieldValue(const ReportElement &e, int row) const
    {
        if (!m_data || row < 0 || row >= m_rows)
            return {};
        const auto it = m_fieldIndex.find(&e);
        if (it == m_fieldIndex.end() || it->second < 0)
            return {};
        return m_data->value(row, it->second);
    }

    QVariant groupKey(int row, int level) const
    {
        const int field = m_groupField[level];
        return field < 0 ? QVariant() : m_data->value(row, field);
    }

    // Compares a row with the one before it, so the row must be at least 1. Levels are tested from
    // the outside in, because a change in an outer key also ends the groups within it, even if
    // their own keys stay equal.
    int firstChangedLevel(int row) const
    {
        const int levels = int(m_report.groups.size());
        for (int level = 0; level < levels; ++level) {
            if (groupKey(row, level) != groupKey(row - 1, level))
                return level;
        }
        return levels;
    }

    void accumulate(int row)
    {
        // A total without a field is still fed an invalid value for each row, so that its record
        // count goes on.
        for (const auto &t : m_totals)
            m_acc.at(t.first).add(t.first->field.isEmpty() ? QVariant() : fieldValue(*t.first, row));
    }

    // Clears the totals of this level and of those nested in it. Report totals have level -1 and
    // are never cleared, as levels passed in start at 0.
    void resetTotals(int level)
    {
        for (const auto &t : m_totals) {
            if (t.second >= level)
                m_acc.at(t.first).clear();
        }
    }

    QString totalText(const ReportElement &e) const
    {
        const auto it = m_acc.find(&e);
        if (it == m_acc.end())
            return formatFloat(e.mask, 0);
        const AggregateAccumulator &a = it->second;
        switch (e.aggregate) {
        case Aggregate::Count:
            // A count of a field counts its values; one without a field, the records.
            return formatFloat(e.mask, double(e.field.isEmpty() ? a.records() : a.values()));
        case Aggregate::Min:
        case Aggregate::Max:
            return reportDisplayText(a.result(), e.mask);
        case Aggregate::Sum:
        case Aggregate::Average:
            break;
        }
        // An average over no values prints as 0, as a sum over none does.
        return formatDecimal(e.mask, a.exactResult());
    }

    QString systemText(const ReportElement &e) const
    {
        const FormatSettings &s = FormatSettings::current();
        switch (e.system) {
        case SystemValue::PrintDate:
            return substitute(e.text, formatDateTime(e.mask.isEmpty() ? s.shortDateFormat : e.mask, m_printed));
        case SystemValue::PrintTime:
            return substitute(e.text, formatDateTime(e.mask.isEmpty() ? s.longTimeFormat : e.mask, m_printed));
        case SystemValue::PrintDateTime:
            return substitute(e.text, formatDateTime(e.mask.isEmpty() ? s.shortDateFormat + QLatin1Char(' ')
                                                                            + s.longTimeFormat
                                                                      : e.mask,
                                                     m_printed));
        case SystemValue::UserName:
            return substitute(e.text, m_report.userName);
        // Returns the bare pattern; instantiate marks the operation, and resolvePageValues
        // replaces the text at the end.
        default:
            return e.text; // page values: filled in when the page is known
        }
    }

    static PlacedOp textOp(const ReportElement &e, const QRectF &rect, const QString &text)
    {
        PlacedOp p;
        p.op.kind = DrawOp::Kind::Text;
        p.op.rect = rect;
        p.op.text = text;
        p.op.font = e.font;
        p.op.color = e.color;
        p.op.alignment = e.alignment;
        return p;
    }

    // Builds the band for a row without touching the run's state. Totals print what the
    // accumulators hold at the time of the call, so a footer must be instantiated before its
    // group's totals are cleared.
    BandInstance instantiate(const ReportBand &band, int row) const
    {
        BandInstance inst;
        inst.height = band.height;
        if (!band.prints())
            return inst;
        const ReportRow current(m_data, row);

        // Memos first: their growth pushes down what lies under them.
        struct Memo
        {
            const ReportElement *element;
            QStringList lines;
            double lineHeight;
            double growth;
        };
        std::vector<Memo> memos;
        for (const ReportElement &e : band.elements) {
            if (!e.visible || e.type != ReportElement::Type::Memo)
                continue;
            // A text function wins over the field, and the field over the fixed text.
            const QString text = e.textFunction ? e.textFunction(current)
                                 : e.field.isEmpty() ? e.text
                                                     : reportDisplayText(fieldValue(e, row), e.mask);
            Memo m{&e, m_measure.wrap(text, e.font, e.rect.width()), m_measure.lineHeight(e.font), 0};
            // The wrapper returns one empty line for empty text, which would otherwise add a
            // height and a break.
            if (text.isEmpty())
                m.lines.clear();
            // Memos grow but never shrink: three lines of 4 mm in a 5 mm element grow it by 7 mm,
            // while one line leaves it at 5 mm.
            m.growth = std::max(0.0, m.lines.size() * m.lineHeight - e.rect.height());
            memos.push_back(std::move(m));
        }
        // How far an element moves down: the largest growth among the memos that end at or above
        // its top. Two memos side by side growing by 3 and 7 mm move what lies under both by 7 mm.
        auto shiftOf = [&memos](const ReportElement &e) {
            double shift = 0;
            for (const Memo &m : memos) {
                if (m.element != &e && m.element->rect.bottom() <= e.rect.top() + epsilon)
                    shift = std::max(shift, m.growth);
            }
            return shift;
        };
        double grownBy = 0;
        // A memo can be both moved and grown, so the band must make room for the two together.
        for (const Memo &m : memos)
            grownBy = std::max(grownBy, shiftOf(*m.element) + m.growth);
        inst.height = band.height + grownBy;

        const QColor background = band.backgroundFunction ? band.backgroundFunction(current) : band.background;
        if (background.isValid()) {
            PlacedOp p;
            p.op.kind = DrawOp::Kind::Rectangle;
            p.op.rect = QRectF(0, 0, m_report.page.contentWidth(), inst.height);
            p.op.fill = background;
            p.op.penWidth = 0;
            inst.ops.push_back(p);
        }

        // Operations follow the order of the elements, which is also the drawing order, so later
        // elements cover earlier ones.
        for (const ReportElement &e : band.elements) {
            if (!e.visible)
                continue;
            const QRectF rect = e.rect.translated(0, shiftOf(e));
            // Rectangles carry their background as the fill of their own operation below, and
            // lines have none.
            if (e.background.isValid() && e.type != ReportElement::Type::Rectangle
                && e.type != ReportElement::Type::Line) {
                PlacedOp p;
                p.op.kind = DrawOp::Kind::Rectangle;
                p.op.rect = rect;
                p.op.fill = e.background;
                p.op.penWidth = 0;
                inst.ops.push_back(p);
            }
            switch (e.type) {
            case ReportElement::Type::Text:
            case ReportElement::Type::Field:
            case ReportElement::Type::Total:
            case ReportElement::Type::System: {
                QString text;
                if (e.textFunction)
                    text = e.textFunction(current);
                else if (e.type == ReportElement::Type::Text)
                    text = e.text;
                else if (e.type == ReportElement::Type::Field)
                    text = reportDisplayText(fieldValue(e, row), e.mask);
                else if (e.type == ReportElement::Type::Total)
                    text = totalText(e);
                else
                    text = systemText(e);
                PlacedOp p = textOp(e, rect, text);
                // Checked before the empty text is dropped, because a page number without a
                // pattern is still empty here and gets its digits later. A text function replaces
                // the page value altogether.
                if (e.type == ReportElement::Type::System && !e.textFunction
                    && (e.system == SystemValue::PageNumber || e.system == SystemValue::PageCount
                        || e.system == SystemValue::PageNumberOfCount)) {
                    p.pageValue = e.system;
                } else if (text.isEmpty()) {
                    break;
                }
                inst.ops.push_back(std::move(p));
                break;
            }
            case ReportElement::Type::Memo: {
                // Always found: the first loop made an entry under the same conditions, visible
                // and of type Memo.
                const auto m = std::find_if(memos.begin(), memos.end(),
                                            [&e](const Memo &x) { return x.element == &e; });
                // Each line is its own operation as high as one text line, so a page break can
                // fall between two lines without cutting letters.
                for (int i = 0; i < m->lines.size(); ++i) {
                    const QRectF line(rect.left(), rect.top() + i * m->lineHeight, rect.width(), m->lineHeight);
                    PlacedOp p = textOp(e, line, m->lines.at(i));
                    p.op.alignment = (e.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                    p.splittable = true;
                    inst.breaks.push_back(line.bottom());
                    // A blank line draws nothing, but its break above is kept and its height still
                    // counts.
                    if (!p.op.text.isEmpty())
                        inst.ops.push_back(std::move(p));
                }
                break;
            }
            case ReportElement::Type::Image: {
                const QImage image = e.image ? e.image->image() : QImage();
                if (image.isNull())
                    break;
                QRectF target = rect;
                // An image of 200 by 100 pixels in a 40 by 40 mm element becomes 40 by 20 mm,
                // centred vertically. Horizontal alignment matters when the image ends up narrower
                // than the element.
                if (e.keepAspectRatio) {
                    QSizeF size = image.size();
                    size.scale(rect.size(), Qt::KeepAspectRatio);
                    double x = rect.left();
                    if (e.alignment & Qt::AlignRight)
                        x = rect.right() - size.width();
                    else if (e.alignment & Qt::AlignHCenter)
                        x = rect.center().x() - size.width() / 2;
                    target = QRectF(QPointF(x, rect.center().y() - size.height() / 2), size);
                }
                PlacedOp p;
                p.op.kind = DrawOp::Kind::Image;
                p.op.rect = target;
                p.op.image = image;
                inst.ops.push_back(std::move(p));
                break;
            }
            case ReportElement::Type::CheckBox: {
                PlacedOp p;
                p.op.kind = DrawOp::Kind::CheckBox;
                p.op.rect = rect;
                p.op.color = e.color;
                p.op.penWidth = e.penWidth;
                // A fixed state takes precedence over the value of the field.
                p.op.checked = e.checked ? *e.checked : reportCheckedValue(fieldValue(e, row));
                inst.ops.push_back(std::move(p));
                break;
            }
            case ReportElement::Type::Line:
            case ReportElement::Type::Rectangle: {
                PlacedOp p;
                p.op.kind = e.type == ReportElement::Type::Line ? DrawOp::Kind::Line : DrawOp::Kind::Rectangle;
                p.op.rect = rect;
                p.op.color = e.color;
                p.op.fill = e.type == ReportElement::Type::Rectangle ? e.background : QColor();
                p.op.penWidth = e.penWidth;
                inst.ops.push_back(std::move(p));
                break;
            }
            }
        }
        // Memos side by side add their breaks one memo after another, and place relies on
        // ascending order.
        std::sort(inst.breaks.begin(), inst.breaks.end());
        return inst;
    }

    double footerHeight() const
    {
        return m_report.pageFooter.prints() ? m_report.pageFooter.height : 0;
    }

    // The body height of a page after the first, for the "fits on an empty page" test.
    double freshBodyHeight() const
    {
        double h = m_report.page.contentHeight() - footerHeight();
        if (m_report.pageHeader.prints())
            h -= m_report.pageHeader.height;
        if (m_report.columnHeader.prints() && m_report.columnHeaderOnEveryPage)
            h -= m_report.columnHeader.height;
        return h;
    }

    // Moves an operation from band to paper coordinates on the current page. Page values are noted
    // here, not earlier, since only now is it certain which page the operation lands on.
    void putOp(const PlacedOp &placed, double top)
    {
        DrawOp op = placed.op;
        op.rect.translate(m_report.page.margins.left(), top);
        std::vector<DrawOp> &ops = m_doc.pages.back().ops;
        if (placed.pageValue)
            m_deferred.push_back({int(m_doc.pages.size()) - 1, ops.size(), *placed.pageValue, op.text});
        ops.push_back(std::move(op));
    }

    // Draws the whole band at the given height without checking for room, and leaves the position
    // just below it.
    void placeFixed(const BandInstance &inst, double top)
    {
        for (const PlacedOp &op : inst.ops)
            putOp(op, top);
        m_y = top + inst.height;
    }

    // Prints the page header, the title (first page only), the column header and then the headers
    // of groups still open, outermost first. These bands are placed without a page break, so this
    // cannot call itself.
    void startPage()
    {
        m_doc.pages.emplace_back();
        const int number = int(m_doc.pages.size());
        m_y = m_report.page.margins.top();
        // Room for the page footer is kept on every page, even where the last page omits it, as
        // nobody knows yet which page is last.
        m_bottom = m_paper.height() - m_report.page.margins.bottom() - footerHeight();
        if (m_report.pageHeader.prints() && (number > 1 || m_report.pageHeaderOnFirstPage))
            placeFixed(instantiate(m_report.pageHeader, m_row), m_y);
        if (number == 1 && m_report.title.prints())
            placeFixed(instantiate(m_report.title, m_row), m_y);
        if (m_report.columnHeader.prints() && (number == 1 || m_report.columnHeaderOnEveryPage))
            placeFixed(instantiate(m_report.columnHeader, m_row), m_y);
        if (number > 1) {
            for (size_t level = 0; level < m_report.groups.size(); ++level) {
                const ReportGroup &g = m_report.groups[level];
                // A group that is just being opened is not yet marked open, so a page started for
                // it does not print its header twice.
                if (m_groupOpen[level] && g.reprintHeaderOnNewPage && g.header.prints())
                    placeFixed(instantiate(g.header, m_row), m_y);
            }
        }
        // Where the body begins. A position still at this height means that the page has no body
        // content yet.
        m_bodyTop = m_y;
    }

    void finishPage(bool last)
    {
        if (m_report.pageFooter.prints() && (!last || m_report.pageFooterOnLastPage))
            placeFixed(instantiate(m_report.pageFooter, m_row),
                       m_paper.height() - m_report.page.margins.bottom() - m_report.pageFooter.height);
    }

    void newPage()
    {
        finishPage(false);
        startPage();
    }

    // Puts a band at the current position, moving it to a new page or splitting it when it does
    // not fit. Each round either finishes, leaves a page that has content, or cuts a piece off the
    // band.
    void place(BandInstance inst)
    {
        for (;;) {
            const double room = m_bottom - m_y;
            if (inst.height <= room + epsilon) {
                placeFixed(inst, m_y);
                return;
            }
            const bool pageEmpty = m_y <= m_bodyTop + epsilon;
            // Splitting is a last resort: a band that fits a fresh page moves there whole. With 60
            // mm left and 250 mm on a fresh page, one of 80 mm moves, while one of 300 mm is split
            // here if its first break fits. On an empty page a new one would gain nothing.
            if (!pageEmpty && (inst.height <= freshBodyHeight() + epsilon || inst.breaks.empty()
                               || inst.breaks.front() > room + epsilon)) {
                newPage();
                continue;
            }
            if (inst.breaks.empty()) { // taller than any page and nothing to split: it overflows
                placeFixed(inst, m_y);
                return;
            }
            // Takes the last break that still fits. With 10 mm of room and breaks at 4, 8 and 12,
            // the cut is at 8, and the rest is 4 mm high with one break at 4.
            double cut = 0;
            for (double b : inst.breaks) {
                if (b <= room + epsilon)
                    cut = b;
            }
            if (cut <= epsilon)
                cut = inst.breaks.front(); // not even one line fits an empty page
            BandInstance rest;
            rest.height = inst.height - cut;
            for (PlacedOp &op : inst.ops) {
                // Memo lines stay if they end above the cut, so none is torn. Other elements
                // cannot be split and stay on the side where they begin.
                const bool here = op.splittable ? op.op.rect.bottom() <= cut + epsilon
                                                : op.op.rect.top() < cut - epsilon;
                if (here) {
                    putOp(op, m_y);
                } else {
                    // The rest becomes a band of its own, measured from the cut, so the next round
                    // treats it like any other.
                    op.op.rect.translate(0, -cut);
                    rest.ops.push_back(std::move(op));
                }
            }
            for (double b : inst.breaks) {
                if (b > cut + epsilon)
                    rest.breaks.push_back(b - cut);
            }
            m_y += cut;
            newPage();
            inst = std::move(rest);
        }
    }

    // Prints footers from the innermost group outwards. A group counts as open until its footer is
    // placed, so a page break caused by the footer reprints the header above it.
    void closeGroups(int fromLevel)
    {
        for (int level = int(m_report.groups.size()) - 1; level >= fromLevel; --level) {
            const ReportGroup &g = m_report.groups[level];
            if (g.footer.prints())
                place(instantiate(g.footer, m_row));
            m_groupOpen[level] = false;
        }
    }

    // Starts the given group and those nested in it, outermost first. Totals are cleared here and
    // not on closing, so they stay readable until the next group begins.
    void openGroups(int fromLevel, int row)
    {
        for (int level = fromLevel; level < int(m_report.groups.size()); ++level) {
            const ReportGroup &g = m_report.groups[level];
            // Counts the groups of this level over the whole report, not within the outer group;
            // the first has ordinal 0 and never asks for a new page.
            const int ordinal = m_groupOrdinal[level]++;
            resetTotals(level);
            const bool pageEmpty = m_y <= m_bodyTop + epsilon;
            if (ordinal > 0 && g.newPageBefore && g.newPageBefore(ordinal) && !pageEmpty) {
                newPage();
            } else if (g.keepTogether && !pageEmpty) {
                const double h = groupHeight(level, row);
                // Moves only a group that is too high for the rest of this page but fits a fresh
                // one. A longer group would have to be split anyway, so it starts where it is.
                if (h > m_bottom - m_y + epsilon && h <= freshBodyHeight() + epsilon)
                    newPage();
            }
            if (g.header.prints())
                place(instantiate(g.header, row));
            m_groupOpen[level] = true;
        }
    }

    // The height of the group of `level` that starts at `first`, as printed on one page.
    double groupHeight(int level, int first) const
    {
        const int levels = int(m_report.groups.size());
        // Totals are not yet up to date when this measures ahead, but that does no harm, as only
        // memos change the height of a band.
        auto height = [&](const ReportBand &band, int row) { return band.prints() ? instantiate(band, row).height : 0.0; };
        double h = height(m_report.groups[level].header, first);
        int row = first;
        for (;; ++row) {
            // The group's own header is already counted, so only levels inside it are looked at.
            // With three levels and this one at 0, a change at level 1 adds the footers of 2 and 1
            // for the row before, then the headers of 1 and 2.
            const int from = row == first ? level + 1 : std::max(firstChangedLevel(row), level + 1);
            if (row > first) {
                for (int l = levels - 1; l >= from; --l)
                    h += height(m_report.groups[l].footer, row - 1);
            }
            for (int l = from; l < levels; ++l)
                h += height(m_report.groups[l].header, row);
            h += height(m_report.detail, row);
            if (row + 1 >= m_rows || firstChangedLevel(row + 1) <= level)
                break;
        }
        for (int l = levels - 1; l >= level; --l)
            h += height(m_report.groups[l].footer, row);
        return h;
    }

    // Runs after the last page is finished, when the count is final. Operations are only ever
    // appended, so the noted indexes still point at the right ones.
    void resolvePageValues()
    {
        const QString count = QString::number(m_doc.pages.size());
        for (const Deferred &d : m_deferred) {
            DrawOp &op = m_doc.pages[d.page].ops[d.op];
            const QString number = QString::number(d.page + 1);
            switch (d.value) {
            case SystemValue::PageNumber:
                op.text = substitute(d.pattern, number);
                break;
            case SystemValue::PageCount:
                op.text = substitute(d.pattern, count);
                break;
            default:
                op.text = substitute(d.pattern, number, count);
                break;
            }
        }
    }

    // Indexes rather than pointers, as both vectors may move their contents while they grow.
    struct Deferred
    {
        int page;
        size_t op;
        SystemValue value;
        QString pattern;
    };

    const Report &m_report;
    const ReportDataSource *m_data;
    const int m_rows;
    ReportDocument m_doc;
    QSizeF m_paper;
    QDateTime m_printed;
    TextMeasure m_measure;
    std::unordered_map<const ReportElement *, int> m_fieldIndex;
    std::vector<std::pair<const ReportElement *, int>> m_totals; // element, group level (-1: report)
    std::unordered_map<const ReportElement *, AggregateAccumulator> m_acc;
    std::vector<int> m_groupField;
    std::vector<bool> m_groupOpen;
    std::vector<int> m_groupOrdinal;
    std::vector<Deferred> m_deferred;
    int m_row = -1;
    // Heights on the current page, in millimetres from the top of the paper: the next free
    // position, the start of the body and its lower limit.
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bottom = 0;
};

} // namespace

// The data may be null: the report is then laid out as one without rows, and its field names are
// not checked.
ReportDocument layoutReport(const Report &report, const ReportDataSource *data)
{
    return LayoutRun(report, data).run();
}
