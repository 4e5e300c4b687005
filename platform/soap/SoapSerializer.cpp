/*
 * Writes objects as XML through a QXmlStreamWriter, guided by the same type descriptors the reader
 * uses. serialize opens the root and calls writeMembers, which passes each specified member to
 * writeElement; that chooses writeList, writeObject or writeSimple, and writeObject comes back to
 * writeMembers for nested objects. Prefixes are assigned once per namespace and kept, while
 * declarations are tracked by element depth, so elements should be opened and closed through
 * startElement and endElement in pairs. In encoded mode members lose their namespace and values
 * carry an xsi:type.
 */
#include "SoapSerializer.h"

#include "Remotable.h"
#include "SoapErrors.h"
#include "XsDateTime.h"
#include "XsDecimal.h"

#include <QXmlStreamReader>

#include <cmath>

namespace soap {

namespace {

// A QString over text that outlives the message being written (descriptor
// literals, registry copies held by the caller): no copy, no allocation.
inline QString raw(QStringView v)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(v.utf16()), v.size());
}

QStringView xsdName(Kind kind)
{
    switch (kind) {
    case Kind::String:
        return u"string";
    case Kind::Int:
        return u"int";
    case Kind::Long:
        return u"long";
    case Kind::Short:
        return u"short";
    case Kind::UnsignedByte:
        return u"unsignedByte";
    case Kind::Boolean:
        return u"boolean";
    case Kind::Double:
        return u"double";
    case Kind::Decimal:
        return u"decimal";
    case Kind::DateTime:
        return u"dateTime";
    case Kind::Bytes:
        return u"base64Binary";
    // These kinds have no single built-in type name, so they share the general one.
    case Kind::AnySimple:
    case Kind::Enum:
    case Kind::Object:
    case Kind::Xml:
        return u"anyType";
    }
    return u"anyType";
}

// The XML Schema type of a simple value held in an any-simple-value element.
QStringView xsdNameOf(const QVariant &v)
{
    // Chooses the type name that goes with the text from anySimpleText. The two switches must
    // agree: a type unknown here is labelled string and is written with QVariant::toString.
    switch (v.metaType().id()) {
    case QMetaType::Int:
        return u"int";
    case QMetaType::LongLong:
        return u"long";
    case QMetaType::Short:
        return u"short";
    case QMetaType::UChar:
        return u"unsignedByte";
    case QMetaType::Bool:
        return u"boolean";
    case QMetaType::Double:
    case QMetaType::Float:
        return u"double";
    case QMetaType::QDateTime:
        return u"dateTime";
    case QMetaType::QByteArray:
        return u"base64Binary";
    default:
        return u"string";
    }
}

// Byte arrays need their own case because QVariant::toString would read the bytes as text instead
// of encoding them.
QString anySimpleText(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return SoapSerializer::doubleText(v.toDouble());
    case QMetaType::QDateTime:
        return XsDateTime::fromDateTime(v.toDateTime()).toString();
    case QMetaType::QByteArray:
        return SoapSerializer::base64Text(v.toByteArray());
    default:
        return v.toString();
    }
}

} // namespace

SoapSerializer::SoapSerializer(QXmlStreamWriter &xml, bool encoded) : m_xml(xml), m_encoded(encoded)
{
    // These four letters are missing from the alphabet in prefixFor, and their number is the 4
    // subtracted there. Adding a reserved prefix means changing all three places.
    m_prefixes.append({ns::Envelope, QStringLiteral("s")});
    m_prefixes.append({ns::Xsi, QStringLiteral("i")});
    m_prefixes.append({ns::Xsd, QStringLiteral("x")});
    m_prefixes.append({ns::Encoding, QStringLiteral("e")});
}

// A namespace keeps its prefix for the life of the serializer, even after its declaration has gone
// out of scope, so a later declaration uses the same letter again.
const QString &SoapSerializer::prefixFor(QStringView uri)
{
    for (const Prefix &p : std::as_const(m_prefixes))
        if (p.uri == uri)
            return p.prefix;
    // a, b, c ... skipping the reserved ones, then a1, b1 ...
    static const QString letters = QStringLiteral("abcdfghjklmnopqrtuvwyz");
    // Counts the prefixes handed out after the reserved ones. The alphabet has 22 letters: n = 0
    // gives "a", n = 21 gives "z", n = 22 gives "a1" and n = 44 gives "a2".
    const int n = int(m_prefixes.size()) - 4;
    QString prefix = letters.at(n % letters.size());
    if (n >= letters.size())
        prefix += QString::number(n / letters.size());
    m_prefixes.append({uri, prefix});
    return m_prefixes.last().prefix;
}

bool SoapSerializer::inScope(QStringView uri) const
{
    // Equal address and length settle the match without comparing characters; the full comparison
    // covers equal text stored elsewhere.
    for (const Declaration &d : m_inScope)
        if ((d.uri.data() == uri.data() && d.uri.size() == uri.size()) || d.uri == uri)
            return true;
    return false;
}

void SoapSerializer::declare(QStringView uri)
{
    // An empty URI means no namespace, so there is nothing to declare. Because of the scope test,
    // callers may declare freely without producing a duplicate.
    if (uri.isEmpty() || inScope(uri))
        return;
    m_xml.writeNamespace(raw(uri), prefixFor(uri));
    m_inScope.append({uri, m_depth});
}

// Builds the name in one reused string to save allocations. The reference is overwritten by the
// next call, so it has to be used at once and not kept.
const QString &SoapSerializer::qualified(QStringView uri, QStringView name)
{
    m_name.resize(0);
    if (!uri.isEmpty()) {
        m_name.append(prefixFor(uri));
        m_name.append(QLatin1Char(':'));
    }
    m_name.append(name);
    return m_name;
}

void SoapSerializer::startElement(QStringView uri, QStringView name)
{
    m_xml.writeStartElement(qualified(uri, name));
    // The depth goes up before the declaration is recorded, so that the declaration belongs to
    // this element and is dropped when it closes.
    ++m_depth;
    declare(uri);
}

void SoapSerializer::endElement()
{
    m_xml.writeEndElement();
    // Must run before the depth goes down, since it removes the declarations made on the element
    // being closed. A sibling that needs one of those namespaces then declares it anew.
    while (!m_inScope.isEmpty() && m_inScope.last().depth == m_depth)
        m_inScope.removeLast();
    --m_depth;
}

void SoapSerializer::writeAttribute(QStringView uri, QStringView name, const QString &value)
{
    // The writer can add declarations and attributes only while the start tag is open, so this has
    // to be called after startElement and before any text or child.
    declare(uri);
    m_xml.writeAttribute(qualified(uri, name), value);
}

void SoapSerializer::writeNil(QStringView uri, QStringView name)
{
    startElement(uri, name);
    writeAttribute(ns::Xsi, u"nil", QStringLiteral("true"));
    endElement();
}

void SoapSerializer::writeXsiType(QStringView uri, QStringView name)
{
    // The prefix stands inside the attribute's value, where the XML writer does not see it, so its
    // namespace has to be declared by hand or i:type="a:Foo" would not resolve.
    declare(uri);
    writeAttribute(ns::Xsi, u"type", prefixFor(uri) + QLatin1Char(':') + name.toString());
}

void SoapSerializer::writeMembers(const Remotable &object)
{
    const ComplexType &type = object.xsType();
    for (int i = 0; i < type.elementCount; ++i) {
        if (!object.isSpecified(i))
            continue;
        const ElementInfo &e = type.elements[i];
        // An empty URI makes qualified leave out the prefix, which is how encoded and unqualified
        // members come to be written without a namespace.
        const QStringView uri = (m_encoded || (e.flags & Unqualified)) ? QStringView() : e.xmlNamespace;
        writeElement(uri, e.name, e.type, object.value(i), e.flags, e.itemName, e.itemNamespace);
    }
}

void SoapSerializer::writeElement(QStringView uri, QStringView name, const TypeRef &type, const Value &value,
                                  int flags, QStringView itemName, QStringView itemUri)
{
    if (type.list)
        writeList(uri, name, type, value, flags, itemName, itemUri);
    else if (type.kind == Kind::Object)
        writeObject(uri, name, std::get<Remotable *>(value), type, flags);
    else
        writeSimple(uri, name, type, value, flags);
}

void SoapSerializer::writeObject(QStringView uri, QStringView name, const Remotable *object, const TypeRef &declared,
                                 int flags)
{
    // A null object becomes a nil element if the member is nillable, nothing if it is only
    // optional, and an empty element if it is required. Nillable is tested first, so it wins when
    // both flags are set.
    if (!object) {
        if (flags & Nillable)
            writeNil(uri, name);
        else if (!(flags & Optional)) {
            startElement(uri, name);
            endElement();
        }
        return;
    }
    const ComplexType &type = object->xsType();
    startElement(uri, name);
    // The receiver needs the type name when the object is not of the declared type, as with a
    // derived class. Descriptors are compared by address, which relies on a type having a single
    // descriptor object.
    if (m_encoded || (declared.type && declared.type != &type))
        writeXsiType(type.xmlNamespace, type.xmlName);
    // Inherited members may belong to the namespaces of base types. Declaring them all here, while
    // the start tag is open, saves repeating them on the members.
    if (!m_encoded)
        for (const ComplexType *t = &type; t; t = t->base)
            declare(t->xmlNamespace);
    writeMembers(*object);
    endElement();
}

void SoapSerializer::writeList(QStringView uri, QStringView name, const TypeRef &type, const Value &value, int flags,
                               QStringView itemName, QStringView itemUri)
{
    const TypeRef itemType{type.kind, false, type.array ? type.array->itemType : type.type, nullptr};
    // A name given by the member wins. After that come "item" in encoded mode, the array type's
    // own default, and last the simple type's name, so a plain list of integers gets items called
    // int.
    if (itemName.isEmpty())
        itemName = m_encoded ? QStringView(u"item") : type.array ? defaultItemName(*type.array) : xsdName(type.kind);
    if (itemUri.isEmpty() && type.array)
        itemUri = type.array->xmlNamespace;
    if (m_encoded)
        itemUri = {};

    // Each item of a list of objects may be nil; items of simple lists never are.
    auto writeItems = [&](QStringView iUri, QStringView iName) {
        // Items are written with no flags, so an any-simple item that holds nothing becomes an
        // empty element and keeps its position.
        auto one = [&](const Value &v) { writeSimple(iUri, iName, itemType, v, 0); };
        switch (type.kind) {
        case Kind::Object:
            for (Remotable *o : std::get<ObjectList>(value))
                writeObject(iUri, iName, o, itemType, Nillable);
            break;
        case Kind::String:
        case Kind::Xml:
            for (const QString &s : std::get<QStringList>(value))
                one(Value(s));
            break;
        case Kind::Double:
            for (double d : std::get<QList<double>>(value))
                one(Value(d));
            break;
        case Kind::Boolean:
            // Booleans are stored as integers in lists, but writeSimple expects a bool in the
            // variant, hence the conversion.
            for (qint64 b : std::get<QList<qint64>>(value))
                one(Value(b != 0));
            break;
        case Kind::AnySimple:
            for (const QVariant &v : std::get<QVariantList>(value))
                one(Value(v));
            break;
        case Kind::Decimal:
        case Kind::DateTime:
        case Kind::Bytes:
            throw SoapError(QStringLiteral("Erro interno: listas de %1 não são suportadas (%2).").arg(xsdName(type.kind), name));
        default:
            for (qint64 n : std::get<QList<qint64>>(value))
                one(Value(n));
            break;
        }
    };

    // An empty unbounded list leaves no trace in the message, whereas the wrapped form below still
    // writes its wrapper.
    if (flags & Unbounded) {
        // Repeated elements named after the element, no wrapper.
        writeItems(uri, name);
        return;
    }

    startElement(uri, name);
    if (m_encoded) {
        qsizetype count = 0;
        std::visit(
            [&](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                // Strings and byte arrays also have a size, but it counts characters or bytes, not
                // items. Alternatives without size(), such as pointers and numbers, leave the
                // count at 0.
                if constexpr (requires { v.size(); } && !std::is_same_v<T, QString> && !std::is_same_v<T, QByteArray>)
                    count = v.size();
            },
            value);
        writeXsiType(ns::Encoding, u"Array");
        QString arrayType;
        if (itemType.type && (itemType.kind == Kind::Object || itemType.kind == Kind::Enum)) {
            // The type name again sits inside an attribute value and needs its namespace declared
            // first. Three integers give "x:int[3]"; objects and enumerations use their own type
            // name in its place.
            declare(itemType.type->xmlNamespace);
            arrayType = prefixFor(itemType.type->xmlNamespace) + QLatin1Char(':') + itemType.type->xmlName.toString();
        } else {
            declare(ns::Xsd);
            arrayType = prefixFor(ns::Xsd) + QLatin1Char(':') + xsdName(type.kind).toString();
        }
        writeAttribute(ns::Encoding, u"arrayType", arrayType + QLatin1Char('[') + QString::number(count) + QLatin1Char(']'));
    } else {
        // Declared once on the wrapper; otherwise startElement would repeat the declaration on
        // every item.
        declare(itemUri);
    }
    writeItems(itemUri, itemName);
    endElement();
}

// The decimal digits of n in buffer (at least 20 characters), as a QString
// that points into it.
static QString integerText(qint64 n, char16_t *buffer)
{
    char16_t *end = buffer + 20, *p = end;
    // Negating in unsigned arithmetic is defined even for the smallest qint64, whose magnitude
    // does not fit the signed type. That number has 19 digits and a sign, which exactly fills the
    // 20 characters.
    quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    // Digits are written from right to left: -42 stores '2', then '4', then the sign in front. The
    // test comes last so that zero still yields one digit.
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0)
        *--p = u'-';
    return QString::fromRawData(reinterpret_cast<const QChar *>(p), end - p);
}

// Sets absent for a null decimal, a null date or an invalid QVariant, and leaves it to the caller
// to choose what to write. Integer text points into buffer, so it is valid only while that buffer
// exists and is unchanged.
QString SoapSerializer::simpleText(const TypeRef &type, const Value &value, bool *absent, char16_t *buffer)
{
    *absent = false;
    switch (type.kind) {
    case Kind::String:
        return std::get<QString>(value);
    case Kind::Int:
    case Kind::Long:
    case Kind::Short:
    case Kind::UnsignedByte:
        return integerText(std::get<qint64>(value), buffer);
    case Kind::Boolean:
        return std::get<bool>(value) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Double:
        return doubleText(std::get<double>(value));
    case Kind::Decimal:
        if (const XsDecimal *d = std::get<XsDecimal *>(value))
            return d->toString();
        *absent = true;
        return {};
    case Kind::DateTime:
        if (const XsDateTime *d = std::get<XsDateTime *>(value))
            return d->toString();
        *absent = true;
        return {};
    case Kind::Enum: {
        const qint64 ordinal = std::get<qint64>(value);
        const QStringView n = enumName(*static_cast<const EnumType *>(type.type), ordinal);
        // An ordinal with no name stops the message, since there is no text that could stand for
        // it.
        if (n.isEmpty())
            throw SoapError(QStringLiteral("Erro interno: %1 não tem valor de ordem %2.").arg(type.type->xmlName).arg(ordinal));
        return n.toString();
    }
    case Kind::AnySimple: {
        const QVariant &v = std::get<QVariant>(value);
        if (!v.isValid()) {
            *absent = true;
            return {};
        }
        return anySimpleText(v);
    }
    case Kind::Bytes:
        return base64Text(std::get<QByteArray>(value));
    case Kind::Xml:
    case Kind::Object:
        break;
    }
    return {};
}

void SoapSerializer::writeSimple(QStringView uri, QStringView name, const TypeRef &type, const Value &value, int flags)
{
    if (type.kind == Kind::Xml) {
        const QString &fragment = std::get<QString>(value);
        // The fragment brings its own outer element, so uri and name matter only for the nil
        // element. With nothing to replay, a member that is not nillable is left out even if it is
        // required.
        if (fragment.isEmpty()) {
            if (flags & Nillable)
                writeNil(uri, name);
            return;
        }
        // Replayed with its own prefixes and declarations, so that it goes out as it came in.
        QXmlStreamReader in(fragment);
        // With namespace processing off, the xmlns declarations show up as ordinary attributes and
        // are copied by the loop below. It has to be set before the first token is read.
        in.setNamespaceProcessing(false);
        while (!in.atEnd()) {
            switch (in.readNext()) {
            // Replaying the document tokens would put a second XML declaration in the middle of
            // the message, and the end token would close every element still open in the outer
            // writer.
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
                break;
            case QXmlStreamReader::StartElement:
                // Goes straight to the writer because the name already has its prefix. The
                // matching end tag is written by writeCurrentToken, so the depth count stays
                // untouched.
                m_xml.writeStartElement(in.qualifiedName().toString());
                for (const QXmlStreamAttribute &a : in.attributes())
                    m_xml.writeAttribute(a.qualifiedName().toString(), a.value().toString());
                break;
            default:
                m_xml.writeCurrentToken(in);
                break;
            }
        }
        if (in.hasError())
            throw SoapError(QStringLiteral("%1 não contém um XML bem formado: %2").arg(name, in.errorString()));
        return;
    }

    bool absent = false;
    // Text made by integerText points into this array, so the array has to live until
    // writeCharacters has run.
    char16_t buffer[24];
    QString text = simpleText(type, value, &absent, buffer);
    if (absent) {
        // Same order as for objects: nil if the member is nillable, left out if it is optional. A
        // required decimal or date gets a default below, while a required any-simple value goes
        // out as an empty element.
        if (flags & Nillable) {
            writeNil(uri, name);
            return;
        }
        if (flags & Optional)
            return;
        // A required value the caller left empty: the peer's own default.
        if (type.kind == Kind::Decimal)
            text = QStringLiteral("0");
        else if (type.kind == Kind::DateTime)
            text = XsDateTime().toString();
    }
    startElement(uri, name);
    // In encoded mode simple values state their type too: an enumeration names its own, the others
    // a built-in one such as x:int.
    if (m_encoded && type.kind != Kind::AnySimple) {
        if (type.kind == Kind::Enum && type.type)
            writeXsiType(type.type->xmlNamespace, type.type->xmlName);
        else
            writeXsiType(ns::Xsd, xsdName(type.kind));
    } else if (type.kind == Kind::AnySimple && !absent) {
        // An any-simple value names its type in both modes, because the declaration does not fix
        // it. An absent one has no type to name.
        writeXsiType(ns::Xsd, xsdNameOf(std::get<QVariant>(value)));
    }
    if (!text.isEmpty())
        m_xml.writeCharacters(text);
    endElement();
}

QString SoapSerializer::valueText(const TypeRef &type, const Value &value, bool *absent)
{
    char16_t buffer[24];
    const QString text = simpleText(type, value, absent, buffer);
    // A deep copy: the digits of an integer live in the buffer.
    return QString(text.constData(), text.size());
}

QString SoapSerializer::doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // The shortest digits that read back as the same double: 0.1 is written as 0.1 and not as
    // 0.10000000000000001. QString::number ignores the user's locale, so the decimal separator is
    // a point.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString SoapSerializer::base64Text(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString out;
    // Room for two extra characters per 76, which is one in 38, and a little over. For 100 bytes
    // the encoded text has 136 characters, 141 are reserved, and the lines of 76 and 60 with one
    // break use 138.
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (qsizetype pos = 0; pos < encoded.size(); pos += 76) {
        // The break goes before each line except the first, so the text does not end with one.
        if (pos > 0)
            out += QLatin1String("\r\n");
        out += QLatin1String(encoded.constData() + pos, qMin<qsizetype>(76, encoded.size() - pos));
    }
    return out;
}

QString serialize(const Remotable &object, QStringView elementName, QStringView elementNamespace)
{
    QString text;
    QXmlStreamWriter xml(&text);
    SoapSerializer out(xml);
    out.startElement(elementNamespace, elementName);
    // Declares the namespaces of the type and its bases on the root, so that nested elements can
    // use them without declaring them again. This must happen before writeMembers closes the start
    // tag.
    for (const ComplexType *t = &object.xsType(); t; t = t->base)
        out.declare(t->xmlNamespace);
    out.writeMembers(object);
    out.endElement();
    return text;
}

QStringView SoapSerializer::defaultItemName(const ArrayType &array)
{
    // Items described by a type descriptor take that type's name; the others take the name of the
    // built-in type, such as string.
    return array.itemType ? array.itemType->xmlName : xsdName(array.itemKind);
}

} // namespace soap
