#pragma once

#include <QMetaType>
#include <QString>

// The value types of fields and parameters. Oracle NUMBER columns read as Float.
enum class FieldType {
    Unknown,
    String,
    Integer,
    Float,
    Boolean,
    Date,
    DateTime,
    Blob,
    Memo,
};

// The English name of a type, for messages ("Float", "DateTime"...).
QString fieldTypeName(FieldType type);

// The type that holds values of a Qt type: integers, floating point, bool,
// date, date-time and byte array by their kind, a string as String; Unknown
// for any other.
FieldType fieldTypeOf(QMetaType type);
