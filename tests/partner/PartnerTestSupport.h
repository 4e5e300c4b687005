#pragma once

#include "tests/support/SoapTestSupport.h"

#include "platform/soap/Remotable.h"
#include "platform/soap/XsDateTime.h"
#include "platform/soap/XsDecimal.h"

// Helpers shared by the partner-service suites.

// Gives every element of the object a value other than its empty one, so
// that every element travels. Objects and lists of objects nest down to depth
// levels; below that a nillable object is set absent (it travels as nil) and
// anything else is left unset, as the peer would leave it out.
inline void populate(soap::Remotable &o, int depth)
{
    using namespace soap;
    for (int i = 0; i < o.elementCount(); ++i) {
        const ElementInfo &e = o.elementInfo(i);
        const TypeRef &t = e.type;
        if (t.list) {
            if (t.kind != Kind::Object) {
                o.assign(i, QStringList{QStringLiteral("um"), QStringLiteral("dois & três")});
                continue;
            }
            if (depth == 0 && (e.flags & Unbounded))
                continue; // an empty list without wrapper does not travel
            ObjectList items;
            if (depth > 0)
                for (int n = 0; n < 2; ++n) {
                    Remotable *item = createObject(*static_cast<const ComplexType *>(t.type)).release();
                    populate(*item, depth - 1);
                    items << item;
                }
            o.assign(i, items);
            continue;
        }
        switch (t.kind) {
        case Kind::String:
            o.assign(i, QStringLiteral("%1 <&> ção").arg(e.name));
            break;
        case Kind::Int:
            o.assign(i, qint64(-7 - i));
            break;
        case Kind::Long:
            o.assign(i, qint64(3000000000LL + i));
            break;
        case Kind::Short:
            o.assign(i, qint64(-300));
            break;
        case Kind::UnsignedByte:
            o.assign(i, qint64(200));
            break;
        case Kind::Boolean:
            o.assign(i, true);
            break;
        case Kind::Double:
            o.assign(i, -30.0346875);
            break;
        case Kind::Decimal:
            o.assign(i, new XsDecimal(*XsDecimal::fromString(u"-98765.43210")));
            break;
        case Kind::DateTime:
            o.assign(i, new XsDateTime(*XsDateTime::fromString(u"2024-02-29T23:59:58.1234567-03:00")));
            break;
        case Kind::AnySimple:
            o.assign(i, QVariant(42));
            break;
        case Kind::Xml:
            o.assign(i, QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"/>"));
            break;
        case Kind::Object:
            if (depth > 0) {
                Remotable *child = createObject(*static_cast<const ComplexType *>(t.type)).release();
                populate(*child, depth - 1);
                o.assign(i, child);
            } else if (e.flags & Nillable) {
                o.assign(i, static_cast<Remotable *>(nullptr));
            }
            break;
        case Kind::Enum:
        case Kind::Bytes:
            break; // none in these contracts
        }
    }
}
