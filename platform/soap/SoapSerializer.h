#pragma once

#include "SoapTypes.h"

#include <QXmlStreamWriter>

namespace soap {

// Writes contract objects and values as XML. Document/literal by default:
// every element in the namespace of the type that declares it, list items in
// the array type's namespace, an absent nillable value as xsi:nil. In SOAP
// encoding (RPC style) elements below the operation are unqualified and carry
// xsi:type, and lists are SOAP-ENC arrays.
//
// Namespaces are declared where they are first needed (a data type's
// namespace on the element that holds its members) with one prefix per URI
// for the whole document. The serialiser writes qualified names itself; the
// namespace URIs and names it is given must outlive the document (descriptor
// tables, registrations).
class SoapSerializer
{
public:
    explicit SoapSerializer(QXmlStreamWriter &xml, bool encoded = false);

    // Declares a namespace on the element being written unless it is in scope.
    void declare(QStringView uri);
    // Starts an element in namespace uri (empty: unqualified) and keeps track
    // of the namespace declarations made on it.
    void startElement(QStringView uri, QStringView name);
    void endElement();
    void writeAttribute(QStringView uri, QStringView name, const QString &value);
    void writeNil(QStringView uri, QStringView name);

    // Writes one element holding value. flags are the element's (nillable,
    // unbounded); itemName and itemUri name the items of a list.
    void writeElement(QStringView uri, QStringView name, const TypeRef &type, const Value &value, int flags,
                      QStringView itemName = {}, QStringView itemUri = {});
    // The elements of an object, in wire order, those not specified left out.
    void writeMembers(const Remotable &object);

    // The text of simple values, as XML Schema writes them.
    static QString doubleText(double value);
    // The text of a simple value of the type (enumerations by name); absent
    // is set for a null decimal, date-time or any-simple value, whose text is
    // empty.
    static QString valueText(const TypeRef &type, const Value &value, bool *absent);
    static QString base64Text(const QByteArray &bytes);
    // Item element name used when none is registered: the item type's name.
    static QStringView defaultItemName(const ArrayType &array);

private:
    const QString &prefixFor(QStringView uri);
    bool inScope(QStringView uri) const;
    const QString &qualified(QStringView uri, QStringView name);
    void writeObject(QStringView uri, QStringView name, const Remotable *object, const TypeRef &declared, int flags);
    void writeList(QStringView uri, QStringView name, const TypeRef &type, const Value &value, int flags,
                   QStringView itemName, QStringView itemUri);
    void writeSimple(QStringView uri, QStringView name, const TypeRef &type, const Value &value, int flags);
    void writeXsiType(QStringView uri, QStringView name);
    static QString simpleText(const TypeRef &type, const Value &value, bool *absent, char16_t *buffer);

    QXmlStreamWriter &m_xml;
    bool m_encoded;
    int m_depth = 0;
    struct Declaration
    {
        QStringView uri;
        int depth;
    };
    QList<Declaration> m_inScope;
    struct Prefix
    {
        QStringView uri;
        QString prefix;
    };
    QList<Prefix> m_prefixes;
    QString m_name; // qualified name being written, reused
};

// The object as one XML element, without XML declaration (document/literal).
QString serialize(const Remotable &object, QStringView elementName, QStringView elementNamespace);

} // namespace soap
