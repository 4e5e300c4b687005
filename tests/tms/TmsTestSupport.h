/*
 * Supplies the values with which the transport-management suites fill contract objects. A tree
 * walker visits an object's elements and calls back here for each value, chosen by the element's
 * kind and by whether it is a list. The values differ from the empty ones and strain the writer
 * and reader: markup characters, accents, numbers beyond 32 bits, seven fractional digits of a
 * second.
 */
#pragma once

#include "tms/TmsContracts.h"

#include "tests/support/PopulateTree.h"
#include "tests/support/SoapTestSupport.h"

#include "platform/soap/Remotable.h"
#include "platform/soap/SoapDeserializer.h"

// Helpers shared by the transport-management suites.

// The transport-management contracts' values.
inline void tmsValue(soap::Remotable &o, int i, const soap::ElementInfo &e)
{
    using namespace soap;
    const TypeRef &t = e.type;
    if (t.list) {
        switch (t.kind) {
        case Kind::String:
            o.assign(i, QStringList{QStringLiteral("um"), QStringLiteral("dois & três")});
            break;
        // Last ordinal first, then 0, so both ends of the enumeration's list are written and read.
        case Kind::Enum: {
            const auto *en = static_cast<const EnumType *>(t.type);
            o.assign(i, QList<qint64>{en->valueCount - 1, 0});
            break;
        }
        case Kind::AnySimple:
            o.assign(i, QVariantList{QVariant(5), QVariant(QStringLiteral("texto"))});
            break;
        case Kind::Double:
            o.assign(i, QList<double>{0.5, -2.0});
            break;
        default:
            o.assign(i, QList<qint64>{1, 2147483647});
            break;
        }
        return;
    }
    switch (t.kind) {
    case Kind::String:
        o.assign(i, QStringLiteral("%1 <&> ç").arg(e.name));
        break;
    case Kind::Int:
        // The index makes neighbours differ: element 0 gets -7 and element 3 gets -10, so two
        // swapped elements show up in a comparison.
        o.assign(i, qint64(-7 - i));
        break;
    case Kind::Long:
        // Above 2147483647, so a long squeezed through 32 bits would not come back equal.
        o.assign(i, qint64(3000000000LL + i));
        break;
    case Kind::Short:
    case Kind::UnsignedByte:
        o.assign(i, qint64(7));
        break;
    case Kind::Boolean:
        o.assign(i, true);
        break;
    case Kind::Double:
        o.assign(i, 1234.0625);
        break;
    case Kind::Decimal:
        o.assign(i, new XsDecimal(*XsDecimal::fromString(u"-98765.43210")));
        break;
    case Kind::DateTime:
        o.assign(i, new XsDateTime(*XsDateTime::fromString(u"2024-02-29T23:59:58.1234567-03:00")));
        break;
    case Kind::Enum:
        o.assign(i, qint64(static_cast<const EnumType *>(t.type)->valueCount - 1));
        break;
    case Kind::AnySimple:
        o.assign(i, QVariant(42));
        break;
    case Kind::Bytes:
        // The explicit length keeps all three bytes; without it the leading zero byte would end
        // the array at once.
        o.assign(i, QByteArray("\x00\x01\xff", 3));
        break;
    case Kind::Xml:
        o.assign(i, QStringLiteral("<x xmlns=\"urn:x\">1</x>"));
        break;
    case Kind::Object:
        break; // the walker's
    }
}

// Gives every element of the object a value other than its empty one.
// Objects nest down to depth levels; below that an object element is set to
// an absent object (flag raised, written as nil).
inline void populate(soap::Remotable &o, int depth)
{
    populateTree(o, depth, tmsValue);
}
