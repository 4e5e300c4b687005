/*
 * Turns one column's value into text, numbers and dates and back, while the value itself stays in
 * the query, which gets the field passed to it on reads and writes. Typed text enters at
 * setAsString(), is parsed by the field's type and goes on to setValue(), setAsDecimal() or
 * clear(). For output, displayText() and editText() first try a Float's exact decimal and fall
 * back to the plain value when no Decimal holds it. The setters here that change the field's look
 * store the new setting and then report it through fieldLayoutChanged().
 */
#include "Field.h"

#include "Param.h"
#include "Query.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"

#include <cmath>
#include <optional>

Field::Field(Query *query, const QString &name, FieldType type, int size, bool calculated)
    : m_query(query), m_name(name), m_type(type), m_size(size), m_calculated(calculated)
{
}

void Field::setDisplayLabel(const QString &label)
{
    if (m_displayLabel == label)
        return;
    m_displayLabel = label;
    m_query->fieldLayoutChanged(this);
}

void Field::setDisplayFormat(const QString &mask)
{
    // Screens set their masks again on every opening: an unchanged mask
    // redraws nothing.
    if (m_displayFormat == mask)
        return;
    m_displayFormat = mask;
    m_query->fieldLayoutChanged(this);
}

void Field::setDisplayValues(const QString &values)
{
    if (m_displayValues == values)
        return;
    // These words also decide what setAsString() accepts for a Boolean field, so a change affects
    // reading as well as display.
    m_displayValues = values;
    m_query->fieldLayoutChanged(this);
}

namespace {

// The text of one side of a Boolean field's display values.
QString booleanText(const QString &displayValues, bool value)
{
    // "Sim;Não" gives part 0, "Sim", for true and part 1, "Não", for false. A text without a
    // semicolon has no part 1, so false shows as empty.
    return displayValues.section(QLatin1Char(';'), value ? 0 : 1, value ? 0 : 1);
}

} // namespace

void Field::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_query->fieldLayoutChanged(this);
}

QVariant Field::value() const
{
    return m_query->fieldValue(*this);
}

void Field::setValue(const QVariant &value)
{
    m_query->setFieldValue(*this, value);
}

QString Field::asString() const
{
    return textOf(value());
}

QString Field::textOf(const QVariant &v) const
{
    // Must come before the switch: a null Integer would otherwise read as "0" and a null Boolean
    // as "False".
    if (v.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Float: return floatToText(v.toDouble());
    case FieldType::Integer: return QString::number(v.toLongLong());
    case FieldType::Date:
        return formatDateTime(FormatSettings::current().shortDateFormat, v.toDate().startOfDay());
    case FieldType::DateTime: return dateTimeToText(v.toDateTime());
    // Fixed words, not the field's display values; those are for formatValue().
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

namespace {

// A number typed with the regional separators, as an exact decimal; nothing
// when the text is not plain digits.
std::optional<Decimal> decimalOfText(const QString &text)
{
    const FormatSettings &settings = FormatSettings::current();
    QString t = text;
    // Thousands separators go before the decimal one is replaced: "1.234,5" becomes "1234,5", then
    // "1234.5". In the other order the new point would be removed too. Were both separators the
    // same character, the removal would take the decimal mark with it, hence the test.
    if (settings.thousandSeparator != settings.decimalSeparator)
        t.remove(settings.thousandSeparator);
    t.replace(settings.decimalSeparator, QLatin1Char('.'));
    return Decimal::fromString(t);
}

} // namespace

// Returned rather than thrown, so callers write the throw themselves. Both texts go in by a single
// arg() call, so a "%2" inside a caption is not taken for a place to fill.
Error refusedValue(const Field &field, const QString &hint)
{
    // The caption the user reads on the screen; what was typed or pasted is
    // not repeated (it may be long, and it is still in the control).
    return Error(QStringLiteral("Valor inválido em \"%1\": %2.").arg(field.displayLabel(), hint));
}

void Field::setAsString(const QString &text)
{
    // No database keeps a NUL in a text; the user learns which field holds it.
    if ((m_type == FieldType::String || m_type == FieldType::Memo) && text.contains(QChar(u'\0')))
        throw refusedValue(*this, QStringLiteral("apague o caractere nulo (código 0) do texto"));
    // Blanks around a text are part of its value; around a number, a date or a Boolean they mean
    // nothing.
    const QString t = m_type == FieldType::String || m_type == FieldType::Memo ? text : text.trimmed();
    // Blanks alone therefore clear a field of another type, while an empty String or Memo text
    // goes on to setValue() as it is.
    if (t.isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo) {
        clear();
        return;
    }
    switch (m_type) {
    case FieldType::Float: {
        // Typed digits are kept as typed; only what no Decimal reads (an
        // exponent) goes through a double.
        if (const std::optional<Decimal> exact = decimalOfText(t)) {
            setAsDecimal(*exact);
            return;
        }
        double d = 0;
        if (!textToFloat(t, &d))
            throw refusedValue(*this, QStringLiteral("informe um número"));
        setValue(d);
        return;
    }
    case FieldType::Integer: {
        bool ok = false;
        // Takes plain digits with an optional sign. A separator, a fraction or a figure beyond 64
        // bits leaves ok false and is refused.
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            throw refusedValue(*this, QStringLiteral("informe um número inteiro"));
        setValue(v);
        return;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = textToDateTime(t);
        if (!dt.isValid())
            throw refusedValue(*this, QStringLiteral("informe uma data válida (dd/mm/aaaa)"));
        // A Date field drops any time of day that was typed with the date.
        setValue(m_type == FieldType::Date ? QVariant(dt.date()) : QVariant(dt));
        return;
    }
    case FieldType::Boolean: {
        // The field's own words are tried before the built-in ones: with display values "N;S", an
        // "N" means true. Upper case on both sides makes "sim" match "Sim".
        const QString u = t.toUpper();
        const QString yes = booleanText(m_displayValues, true).toUpper();
        const QString no = booleanText(m_displayValues, false).toUpper();
        if (!yes.isEmpty() && u == yes)
            setValue(true);
        else if (!no.isEmpty() && u == no)
            setValue(false);
        else if (u == QLatin1String("TRUE") || u == QLatin1String("T") || u == QLatin1String("1") || u == QLatin1String("S"))
            setValue(true);
        else if (u == QLatin1String("FALSE") || u == QLatin1String("F") || u == QLatin1String("0") || u == QLatin1String("N"))
            setValue(false);
        else
            throw refusedValue(*this, QStringLiteral("informe %1 ou %2")
                                          .arg(booleanText(m_displayValues, true), booleanText(m_displayValues, false)));
        return;
    }
    // Stores the text untrimmed; the trimmed copy served only for the empty test above.
    case FieldType::Blob: setValue(text.toUtf8()); return;
    default: setValue(text); return;
    }
}

double Field::asFloat() const
{
    return value().toDouble();
}

Decimal Field::asDecimal() const
{
    // Asks the query for the decimal itself instead of converting value(), which could already
    // have lost digits as a double.
    return m_query->fieldDecimal(*this);
}

void Field::setAsDecimal(const Decimal &value)
{
    switch (m_type) {
    case FieldType::Float: m_query->setFieldDecimal(*this, value); return;
    case FieldType::Integer: {
        // Cutting the fraction must change nothing: 12.5 becomes 12, differs from the value given
        // and is refused, as is a figure for which units64() returns nothing.
        const std::optional<qint64> units = value.truncated(0).units64();
        if (!units || value.truncated(0) != value)
            throw refusedValue(*this, QStringLiteral("informe um número inteiro"));
        setValue(*units);
        return;
    }
    // The other types get the decimal as a variant, and setValue() decides whether it converts.
    default: setValue(value.toVariant()); return;
    }
}

int Field::asInteger() const
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const QVariant v = value();
    // Halves go to the even neighbour, as the screens' number routines expect.
    return m_type == FieldType::Float ? int(std::nearbyint(v.toDouble())) : v.toInt();
}

bool Field::asBoolean() const
{
    return value().toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    // A Date becomes the first moment of its day in local time, which is not 00:00 where a clock
    // change skips midnight.
    return m_type == FieldType::Date ? v.toDate().startOfDay() : v.toDateTime();
}

QByteArray Field::asBlob() const
{
    return value().toByteArray();
}

QVariant Field::oldValue() const
{
    return m_query->fieldOldValue(*this);
}

bool Field::isModified() const
{
    return m_query->fieldModified(*this);
}

void Field::setModified(bool modified)
{
    m_query->setFieldModified(*this, modified);
}

QVariant Field::exactValue() const
{
    const QVariant v = value();
    // Null has to leave here, because asDecimal() gives zero for it and an empty field would then
    // show a number.
    if (m_type != FieldType::Float || v.isNull())
        return v;
    try {
        return asDecimal().toVariant();
    } catch (const Error &) {
        return v; // NaN, infinity or more digits than a Decimal holds
    }
}

std::optional<QString> Field::exactFigureText(const QString &mask) const
{
    if (m_type != FieldType::Float)
        return std::nullopt;
    // An empty string, not nullopt: null is settled here, and the callers do not go on to their
    // fallback.
    if (isNull())
        return QString();
    try {
        const Decimal exact = asDecimal();
        return mask.isEmpty() ? decimalToText(exact) : formatDecimal(mask, exact);
    } catch (const Error &) {
        return std::nullopt; // NaN, infinity or more digits than a Decimal holds
    }
}

QString Field::displayText() const
{
    if (std::optional<QString> text = exactFigureText(m_displayFormat))
        return *std::move(text);
    // Reached by the other types, and by a Float no Decimal holds, for which exactValue() returns
    // the value as read.
    return formatValue(exactValue());
}

QString Field::editText() const
{
    if (std::optional<QString> text = exactFigureText(m_editFormat))
        return *std::move(text);
    const QVariant v = exactValue();
    if (v.isNull())
        return QString();
    // In practice the mask serves Integer fields and the Floats that exactFigureText() gave up on;
    // dates ignore it.
    if ((m_type == FieldType::Float || m_type == FieldType::Integer) && !m_editFormat.isEmpty())
        return formatNumberValue(m_editFormat, v);
    if (m_type == FieldType::Float)
        return formatNumberValue(QString(), v);
    // Gives the display words, which setAsString() takes back, instead of the "True" and "False"
    // of asString().
    if (m_type == FieldType::Boolean)
        return formatValue(v);
    // For a Blob this is its content as text, where formatValue() would give only a placeholder.
    return asString();
}

QString Field::formatValue(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Float:
    case FieldType::Integer:
        if (!m_displayFormat.isEmpty())
            return formatNumberValue(m_displayFormat, v);
        // Without a mask an Integer is written as bare digits, while a Float still goes through
        // the number formatter with an empty mask.
        return m_type == FieldType::Float ? formatNumberValue(QString(), v) : QString::number(v.toLongLong());
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = m_type == FieldType::Date ? v.toDate().startOfDay() : v.toDateTime();
        if (!m_displayFormat.isEmpty())
            return formatDateTime(m_displayFormat, dt);
        return m_type == FieldType::Date ? formatDateTime(FormatSettings::current().shortDateFormat, dt)
                                         : dateTimeToText(dt);
    }
    case FieldType::Boolean: return booleanText(m_displayValues, v.toBool());
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}
