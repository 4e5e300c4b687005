#pragma once

#include "FieldType.h"
#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Which way a parameter of a stored procedure carries its value.
enum class ParamDirection { Input, Output, InputOutput };

// One named, typed value of a query (":name" in its SQL). A null value keeps
// its type; setting a value through a typed setter also sets the type.
class Param
{
public:
    explicit Param(const QString &name = QString(), FieldType type = FieldType::Unknown);

    // The name as first written in the SQL text.
    const QString &name() const { return m_name; }

    // Input unless set: only a stored procedure's parameters go out or both ways.
    ParamDirection direction() const { return m_direction; }
    void setDirection(ParamDirection direction) { m_direction = direction; }

    FieldType dataType() const { return m_type; }
    // Sets the type; a value already held is converted to it (null when it cannot be).
    void setDataType(FieldType type);

    // True when the value is null.
    bool isNull() const { return m_value.isNull(); }
    // Makes the value null; the type stays.
    void clear();

    // The value, a null QVariant when null.
    QVariant value() const { return m_value; }
    // Sets the value; an Unknown type takes the type of the value.
    void setValue(const QVariant &value);

    // The value as text ("" for null; numbers and dates in the regional format).
    QString asString() const;
    void setAsString(const QString &value);
    void setAsMemo(const QString &value);
    // The value as a number (0 for null or text that is no number).
    int asInteger() const;
    void setAsInteger(int value);
    double asFloat() const;
    void setAsFloat(double value);
    // A Float value with every digit: held as its text, bound as that text
    // on PostgreSQL (as a double on Oracle, whose driver has no decimal bind).
    void setAsDecimal(const Decimal &value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    // The value as a date-time (invalid for null).
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &value);
    QDate asDate() const;
    void setAsDate(const QDate &value);
    QByteArray asBlob() const;
    void setAsBlob(const QByteArray &value);

    // The FieldType that holds a value of this variant's kind.
    static FieldType typeOf(const QVariant &value);
    // Converts value to the kind of type; a null QVariant when value is null or
    // cannot be converted.
    static QVariant convert(const QVariant &value, FieldType type);

private:
    void set(FieldType type, const QVariant &value);

    QString m_name;
    FieldType m_type;
    ParamDirection m_direction = ParamDirection::Input;
    QVariant m_value;
};
