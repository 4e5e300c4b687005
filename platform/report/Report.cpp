/*
 * Supplies the parts a report is built from and turns field values into what is printed. Callers
 * fill bands through the add functions, each of which appends one element and sets the members its
 * type uses. ReportRow then fetches a record's value from the data source, and reportDisplayText
 * or reportCheckedValue turns it into text or a tick, with formatMaskText handling masked texts.
 * Page measures are computed on each call from PageSetup, so they follow later changes to it.
 */
#include "Report.h"

#include "ReportDataSource.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"

QSizeF PageSetup::paperSize() const
{
    const QSizeF portrait = size.size(QPageSize::Millimeter);
    // A4 is 210 x 297 portrait and 297 x 210 landscape; with 10 mm margins the content width is
    // 190 or 277.
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

double PageSetup::contentWidth() const
{
    return paperSize().width() - margins.left() - margins.right();
}

double PageSetup::contentHeight() const
{
    return paperSize().height() - margins.top() - margins.bottom();
}

QPageLayout PageSetup::pageLayout() const
{
    // QPageLayout turns the page itself, so it gets the portrait size and not the result of
    // paperSize.
    return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

const QImage &ReportImage::image()
{
    if (!m_loaded) {
        // Set before the loader runs, so neither an exception nor a call to image() from inside
        // the loader can start it again.
        m_loaded = true;
        try {
            if (m_loader)
                m_image = m_loader();
        } catch (...) {
            m_image = QImage();
        }
    }
    return m_image;
}

QVariant ReportRow::value(const QString &field) const
{
    if (!m_source)
        return {};
    // The field is checked before the row, so a misspelt name throws even when the source has no
    // records. Without a source nothing is checked and the value is invalid.
    const int index = m_source->fieldIndex(field);
    if (index < 0)
        throw Error(QStringLiteral("Campo \"%1\" não encontrado no relatório.").arg(field));
    if (m_row < 0 || m_row >= m_source->rowCount())
        return {};
    return m_source->value(m_row, index);
}

QFont ReportElement::defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    return font;
}

// Members the calling add function does not set keep the defaults of ReportElement. Growing the
// vector may move its elements, which is why earlier references stop being valid.
ReportElement &ReportBand::add(ReportElement::Type type, const QRectF &rect)
{
    ReportElement &e = elements.emplace_back();
    e.type = type;
    e.rect = rect;
    return e;
}

ReportElement &ReportBand::addText(const QRectF &rect, const QString &text, Qt::Alignment alignment)
{
    ReportElement &e = add(ReportElement::Type::Text, rect);
    e.text = text;
    e.alignment = alignment;
    return e;
}

ReportElement &ReportBand::addField(const QRectF &rect, const QString &field, const QString &mask,
                                    Qt::Alignment alignment)
{
    ReportElement &e = add(ReportElement::Type::Field, rect);
    e.field = field;
    e.mask = mask;
    e.alignment = alignment;
    return e;
}

ReportElement &ReportBand::addSystem(const QRectF &rect, SystemValue value, const QString &text,
                                     Qt::Alignment alignment)
{
    ReportElement &e = add(ReportElement::Type::System, rect);
    e.system = value;
    e.text = text;
    e.alignment = alignment;
    return e;
}

ReportElement &ReportBand::addTotal(const QRectF &rect, const QString &field, Aggregate aggregate,
                                    const QString &mask, Qt::Alignment alignment)
{
    ReportElement &e = add(ReportElement::Type::Total, rect);
    e.field = field;
    e.aggregate = aggregate;
    e.mask = mask;
    e.alignment = alignment;
    return e;
}

ReportElement &ReportBand::addMemo(const QRectF &rect, const QString &field)
{
    ReportElement &e = add(ReportElement::Type::Memo, rect);
    e.field = field;
    // A memo wraps and grows downwards, so it starts at the top instead of the usual vertical
    // centre.
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

ReportElement &ReportBand::addMemoText(const QRectF &rect, const QString &text)
{
    ReportElement &e = add(ReportElement::Type::Memo, rect);
    e.text = text;
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

ReportElement &ReportBand::addImage(const QRectF &rect, std::shared_ptr<ReportImage> image)
{
    ReportElement &e = add(ReportElement::Type::Image, rect);
    // The picture is shared: elements given the same ReportImage use one loaded copy.
    e.image = std::move(image);
    return e;
}

ReportElement &ReportBand::addCheckBox(const QRectF &rect, const QString &field)
{
    ReportElement &e = add(ReportElement::Type::CheckBox, rect);
    e.field = field;
    return e;
}

ReportElement &ReportBand::addCheckBox(const QRectF &rect, bool checked)
{
    ReportElement &e = add(ReportElement::Type::CheckBox, rect);
    e.checked = checked;
    return e;
}

ReportElement &ReportBand::addLine(const QPointF &from, const QPointF &to, double penWidth)
{
    // The rectangle keeps the direction of the line and may have a negative width or height. From
    // (0,5) to (10,0) the height is -5; normalising it would draw the other diagonal.
    ReportElement &e = add(ReportElement::Type::Line, QRectF(from, to));
    e.penWidth = penWidth;
    return e;
}

ReportElement &ReportBand::addRectangle(const QRectF &rect, const QColor &fill)
{
    ReportElement &e = add(ReportElement::Type::Rectangle, rect);
    e.background = fill;
    return e;
}

// The fixed bands come first, then a header and footer per group, which is not the printing order.
// The pointers lead into this report and its groups vector, so adding or removing groups can
// invalidate them.
std::vector<const ReportBand *> Report::bands() const
{
    std::vector<const ReportBand *> all{&title, &pageHeader, &columnHeader, &detail, &summary, &pageFooter};
    for (const ReportGroup &g : groups) {
        all.push_back(&g.header);
        all.push_back(&g.footer);
    }
    return all;
}

// Walks the mask once while next marks the place in the text. "99.999.999/9999-99;0;_" with
// "12345678000195" gives "12.345.678/0001-95". Short text is filled up, so "99/99" with "123"
// gives "12/3_", and characters beyond the last placeholder are dropped. Placeholders do not check
// what kind of character they receive.
QString formatMaskText(const QString &editMask, const QString &text)
{
    const QStringList sections = editMask.split(QLatin1Char(';'));
    // value() returns an empty string for a missing section, so a bare mask works with the
    // defaults.
    const QString mask = sections.value(0);
    const bool literalsInText = sections.value(1).trimmed() == QLatin1String("1");
    const QString blankSection = sections.value(2);
    const QChar blank = blankSection.isEmpty() ? QLatin1Char('_') : blankSection.at(0);
    static const QString placeholders = QStringLiteral("09#LlAaCc");

    QString out;
    int next = 0;
    int caseMode = 0; // 1 upper, -1 lower
    for (int i = 0; i < mask.size(); ++i) {
        const QChar m = mask.at(i);
        if (m == QLatin1Char('>')) {
            caseMode = (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('<')) ? (++i, 0) : 1;
            continue;
        }
        if (m == QLatin1Char('<')) {
            caseMode = -1;
            continue;
        }
        if (m == QLatin1Char('!'))
            continue;
        // An escaped placeholder letter is copied as a literal. A backslash at the very end has
        // nothing to escape and is copied itself.
        if (m == QLatin1Char('\\') && i + 1 < mask.size()) {
            out += mask.at(++i);
            if (literalsInText && next < text.size())
                ++next;
            continue;
        }
        if (placeholders.contains(m)) {
            QChar c = next < text.size() ? text.at(next++) : blank;
            if (caseMode > 0)
                c = c.toUpper();
            else if (caseMode < 0)
                c = c.toLower();
            out += c;
        } else {
            out += m;
            // The text already holds this literal, so its character is skipped: "99/99;1" with
            // "12/34" stays "12/34", where section 0 would give "12//3".
            if (literalsInText && next < text.size())
                ++next;
        }
    }
    return out;
}

QString reportDisplayText(const QVariant &value, const QString &mask)
{
    // Tested first so that a null number prints nothing instead of 0. Below, the type of the value
    // decides whether the mask is read as a number, date or edit mask.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(mask, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return mask.isEmpty() ? value.toString() : formatFloat(mask, value.toDouble());
    case QMetaType::QDate:
        return formatDateTime(mask.isEmpty() ? FormatSettings::current().shortDateFormat : mask,
                              QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return mask.isEmpty() ? dateTimeToText(value.toDateTime()) : formatDateTime(mask, value.toDateTime());
    case QMetaType::QTime:
        // The date only carries the time into formatDateTime; it shows up only if the mask asks
        // for date parts.
        return formatDateTime(mask.isEmpty() ? FormatSettings::current().longTimeFormat : mask,
                              QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::QString:
        return mask.isEmpty() ? value.toString() : formatMaskText(mask, value.toString());
    case QMetaType::Bool:
        // As a Boolean field shows it on the screen.
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return value.toString();
    }
}

bool reportCheckedValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        // Case and outer spaces do not matter, so " sim " is checked. Other texts are not, even
        // "2", although the number 2 is.
        const QString t = value.toString().trimmed().toUpper();
        return t == QLatin1String("1") || t == QLatin1String("S") || t == QLatin1String("T")
               || t == QLatin1String("Y") || t == QLatin1String("SIM") || t == QLatin1String("TRUE");
    }
    default:
        // A value that cannot be converted gives 0 and so counts as unchecked.
        return value.toDouble() != 0.0;
    }
}
