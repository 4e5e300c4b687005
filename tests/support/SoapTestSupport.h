#pragma once

#include "platform/soap/Remotable.h"
#include "platform/soap/SoapDeserializer.h"
#include "platform/soap/SoapSerializer.h"

#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

// Helpers shared by the suites of SOAP contracts.

// Writes an object as the global element of its type.
inline QString toXml(const soap::Remotable &object)
{
    const soap::ComplexType &t = object.xsType();
    return soap::serialize(object, t.xmlName, t.xmlNamespace);
}

// Local names of the children of the document element, in order.
inline QStringList childNames(const QString &xml)
{
    QStringList names;
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    while (r.readNextStartElement()) {
        names << r.name().toString();
        r.skipCurrentElement();
    }
    return names;
}

// The specified flags of a tree, element by element and object by object.
inline QString flagTree(const soap::Remotable &o)
{
    QString out = QLatin1String("(");
    for (int i = 0; i < o.elementCount(); ++i) {
        out += o.isSpecified(i) ? QLatin1Char('1') : QLatin1Char('0');
        const soap::Value &v = o.value(i);
        if (const auto *child = std::get_if<soap::Remotable *>(&v); child && *child)
            out += flagTree(**child);
        else if (const auto *list = std::get_if<soap::ObjectList>(&v))
            for (const soap::Remotable *item : *list)
                out += item ? flagTree(*item) : QStringLiteral("(nil)");
    }
    return out + QLatin1Char(')');
}

// Writes a full object of the type, reads the XML back and checks that the
// copy is of the same type, writes the same XML and raises the same flags.
// `populate` fills the object down to `depth` levels. For use inside a test
// function: a failure ends this check and leaves the test failed.
inline void checkFullObjectRoundTrip(const soap::ComplexType &type, int depth,
                                     void (*populate)(soap::Remotable &, int))
{
    std::unique_ptr<soap::Remotable> o = soap::createObject(type);
    populate(*o, depth);
    const QString first = toXml(*o);
    std::unique_ptr<soap::Remotable> back = soap::deserialize(first, type);
    QVERIFY(back);
    QCOMPARE(&back->xsType(), &type);
    QCOMPARE(toXml(*back), first);
    QCOMPARE(flagTree(*back), flagTree(*o));
}
