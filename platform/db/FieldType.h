#pragma once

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
