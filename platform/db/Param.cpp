/*
 * Holds one query value together with its type and converts between the two. The general setter
 * converts what it is given to the parameter's type, while the typed setters store type and value
 * together through a private helper that converts nothing. Null is kept as an empty variant beside
 * the type, so clearing a value does not lose the type. Float has two forms, a double or the text
 * of an exact decimal, and the getters must cope with both.
 */
#include "Param.h"

#include "platform/core/Decimal.h"
#include "platform/core/Format.h"

#include <array>

Param::Param(const QString &name, FieldType type) : m_name(name), m_type(type)
{
}

void Param::setDataType(FieldType type)
{
    m_type = type;
    if (!m_value.isNull())
        m_value = convert(m_value, type);
}

void Param::clear()
{
    m_value = QVariant();
}

void Param::setValue(const QVariant &value)
{
    // Null leaves the type as it is, even an Unknown one.
    if (value.isNull()) {
        m_value = QVariant();
        return;
    }
    // Only an Unknown type is taken from the value. A parameter already typed Integer stays so and
    // stores the text "7" as the number 7.
    if (m_type == FieldType::Unknown)
        m_type = typeOf(value);
    m_value = convert(value, m_type);
}

// Stores the pair unconverted: the caller must pass a value that fits the type.
void Param::set(FieldType type, const QVariant &value)
{
    m_type = type;
    m_value = value;
}

QString Param::asString() const
{
    if (m_value.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Float: return floatToText(m_value.toDouble());
    case FieldType::Date: return formatDateTime(FormatSettings::current().shortDateFormat, m_value.toDate().startOfDay());
    case FieldType::DateTime: return dateTimeToText(m_value.toDateTime());
    case FieldType::Blob: return QString::fromUtf8(m_value.toByteArray());
    default: return m_value.toString();
    }
}

void Param::setAsString(const QString &value) { set(FieldType::String, value); }
void Param::setAsMemo(const QString &value) { set(FieldType::Memo, value); }
int Param::asInteger() const
{
    // An exact number (setAsDecimal) is held as its text.
    return m_type == FieldType::Float ? QVariant(m_value.toDouble()).toInt() : m_value.toInt();
}
void Param::setAsInteger(int value) { set(FieldType::Integer, qint64(value)); }
double Param::asFloat() const { return m_value.toDouble(); }
void Param::setAsFloat(double value) { set(FieldType::Float, value); }
void Param::setAsDecimal(const Decimal &value)
{
    // writeText gets the buffer's end and returns where the text begins, so the digits fill the
    // tail of the buffer. A string is allocated only when the text differs from the one held.
    std::array<char16_t, Decimal::maxTextSize> buffer;
    char16_t *const end = buffer.data() + buffer.size();
    const char16_t *const begin = value.writeText(end);
    const QStringView text(begin, end - begin);
    // A pass over the items binds the same figures again and again: a text
    // that reads the same is kept.
    if (m_value.metaType().id() == QMetaType::QString
        && QStringView(*static_cast<const QString *>(m_value.constData())) == text) {
        // The type is still set, because the same text may have been held as a String.
        m_type = FieldType::Float;
        return;
    }
    set(FieldType::Float, text.toString());
}
bool Param::asBoolean() const { return m_value.toBool(); }
void Param::setAsBoolean(bool value) { set(FieldType::Boolean, value); }
QDateTime Param::asDateTime() const { return m_value.isNull() ? QDateTime() : m_value.toDateTime(); }
// An invalid date-time is stored as null, so isNull is true after it.
void Param::setAsDateTime(const QDateTime &value) { set(FieldType::DateTime, value.isValid() ? QVariant(value) : QVariant()); }
QDate Param::asDate() const { return m_value.isNull() ? QDate() : m_value.toDate(); }
void Param::setAsDate(const QDate &value) { set(FieldType::Date, value.isValid() ? QVariant(value) : QVariant()); }
QByteArray Param::asBlob() const { return m_value.toByteArray(); }
void Param::setAsBlob(const QByteArray &value) { set(FieldType::Blob, value); }

FieldType Param::typeOf(const QVariant &value)
{
    const FieldType type = fieldTypeOf(value.metaType());
    if (type != FieldType::Unknown)
        return type;
    // A valid value of a kind fieldTypeOf does not know is treated as text; only an invalid one
    // stays Unknown.
    return value.isValid() ? FieldType::String : FieldType::Unknown;
}

QVariant Param::convert(const QVariant &value, FieldType type)
{
    if (value.isNull())
        return QVariant();
    bool ok = true;
    switch (type) {
    case FieldType::Unknown: return value;
    case FieldType::String:
    case FieldType::Memo:
        if (value.metaType().id() == QMetaType::Double)
            return floatToText(value.toDouble());
        return value.toString();
    case FieldType::Integer: {
        const qint64 v = value.toLongLong(&ok);
        if (!ok) {
            // Second try for text with decimals: "12.9" is no integer, reads as 12.9 and is cut to
            // 12. Text that is no number at all gives null.
            const double d = value.toDouble(&ok);
            return ok ? QVariant(qint64(d)) : QVariant();
        }
        return v;
    }
    case FieldType::Float: {
        double v = value.toDouble(&ok);
        if (!ok && value.metaType().id() == QMetaType::QString)
            ok = textToFloat(value.toString(), &v);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Boolean: return value.toBool();
    case FieldType::Date: {
        if (value.metaType().id() == QMetaType::QString) {
            const QDateTime dt = textToDateTime(value.toString());
            return dt.isValid() ? QVariant(dt.date()) : QVariant();
        }
        // A date-time gives its own date and loses the time of day.
        const QDate d = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        QDateTime dt;
        // A plain date becomes the first moment of its day.
        if (value.metaType().id() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (value.metaType().id() == QMetaType::QString)
            dt = textToDateTime(value.toString());
        else
            dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob: return value.toByteArray();
    }
    return value;
}
