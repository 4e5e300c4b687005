#pragma once

#include "tests/support/PopulateTree.h"
#include "tests/support/SoapTestSupport.h"

#include "platform/soap/Remotable.h"
#include "platform/soap/XsDateTime.h"
#include "platform/soap/XsDecimal.h"

// Helpers shared by the partner-service suites.

// The partner contracts' values: no element of theirs is an enumeration or
// a stream.
inline void partnerValue(soap::Remotable &o, int i, const soap::ElementInfo &e)
{
    using namespace soap;
    const TypeRef &t = e.type;
    if (t.list) {
        o.assign(i, QStringList{QStringLiteral("um"), QStringLiteral("dois & três")});
        return;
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
    case Kind::Object: // the walker's
    case Kind::Enum:
    case Kind::Bytes:
        break;
    }
}

// Below the deepest level a nillable object is set absent (it travels as nil)
// and anything else is left unset, as the peer would leave it out; an empty
// list without wrapper does not travel, so it stays unset too.
inline void partnerDeepest(soap::Remotable &o, int i, const soap::ElementInfo &e)
{
    if (e.type.list) {
        if (!(e.flags & soap::Unbounded))
            o.assign(i, soap::ObjectList{});
    } else if (e.flags & soap::Nillable) {
        o.assign(i, static_cast<soap::Remotable *>(nullptr));
    }
}

// Gives every element of the object a value other than its empty one, so
// that every element travels. Objects and lists of objects nest down to depth
// levels.
inline void populate(soap::Remotable &o, int depth)
{
    populateTree(o, depth, partnerValue, partnerDeepest);
}
