/*
 * Builds objects and values from an XML stream, guided by type descriptors. deserialize moves the
 * reader to the root element and calls readObject, which creates the object and leaves its
 * children to readMembers. readMembers matches each child against the element table and calls
 * readElement, which picks readList, readObject or readSimple, so nested data is handled by
 * recursion. All of them advance one shared reader, so each has to finish on the end tag of its
 * own element or the caller's loop loses its place. Bad input leaves through fail as an exception.
 */
#include "SoapDeserializer.h"

#include "Registry.h"
#include "Remotable.h"
#include "SoapErrors.h"
#include "XsDateTime.h"
#include "XsDecimal.h"

#include <QXmlStreamWriter>

#include <limits>

namespace soap {

namespace {

// Frees the value on the way out unless it was handed on.
struct ValueGuard
{
    // A reference, so the guarded Value must be declared before the guard and outlive it.
    Value &value;
    bool armed = true;
    ~ValueGuard()
    {
        if (armed)
            releaseValue(value);
    }
};

// Cuts the namespace prefix off a qualified name: "x:int" gives "int", and a name without a colon
// comes back whole.
QStringView localPart(QStringView qname)
{
    const qsizetype colon = qname.indexOf(QLatin1Char(':'));
    return colon < 0 ? qname : qname.mid(colon + 1);
}

// These four characters are the whole of XML white space. QChar::isSpace would accept more, such
// as a no-break space, which has to stay in the text so that parseBoolean and the base64 check
// refuse it.
bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

QStringView trimXml(QStringView t)
{
    while (!t.isEmpty() && isXmlSpace(t.front()))
        t = t.mid(1);
    while (!t.isEmpty() && isXmlSpace(t.back()))
        t.chop(1);
    return t;
}

} // namespace

// Each pointer is set to null as it is deleted and an object list is emptied, so a second call on
// the same Value frees nothing. Other copies of the Value keep their old pointers and must not be
// used or released afterwards.
void releaseValue(Value &value)
{
    if (auto *o = std::get_if<Remotable *>(&value)) {
        delete std::exchange(*o, nullptr);
    } else if (auto *d = std::get_if<XsDecimal *>(&value)) {
        delete std::exchange(*d, nullptr);
    } else if (auto *t = std::get_if<XsDateTime *>(&value)) {
        delete std::exchange(*t, nullptr);
    } else if (auto *list = std::get_if<ObjectList>(&value)) {
        for (Remotable *&item : *list)
            delete std::exchange(item, nullptr);
        list->clear();
    }
}

SoapDeserializer::SoapDeserializer(QXmlStreamReader &xml) : m_xml(xml) {}

// The root element's name is not compared with anything; only its content and xsi attributes
// matter. A root marked nil gives a null pointer, so callers have to expect one without an
// exception.
std::unique_ptr<Remotable> deserialize(const QString &xml, const ComplexType &type)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        throw SoapError(QStringLiteral("XML inválido: %1").arg(reader.errorString()));
    SoapDeserializer in(reader);
    if (in.isNil())
        return nullptr;
    return in.readObject(type);
}

void SoapDeserializer::fail(const QString &what) const
{
    throw SoapError(QStringLiteral("Mensagem SOAP inválida (linha %1): %2").arg(m_xml.lineNumber()).arg(what));
}

bool SoapDeserializer::isNil() const
{
    const QStringView nil = m_xml.attributes().value(ns::Xsi.toString(), QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

// Gives no value for text that is not a number or lies outside the range of the kind: "+7" is read
// as 7, while "300" is refused for UnsignedByte. Kinds without a case of their own are limited
// only by the 64-bit conversion, which reports overflow through ok.
std::optional<qint64> SoapDeserializer::parseInteger(QStringView text, Kind kind)
{
    QStringView t = trimXml(text);
    if (t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    // One plus sign was removed above. This refuses a second one, as in "++5", and a plus sign
    // with no digits after it.
    if (!ok || t.isEmpty() || t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    switch (kind) {
    case Kind::Int:
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return std::nullopt;
        break;
    case Kind::Short:
        if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            return std::nullopt;
        break;
    case Kind::UnsignedByte:
        if (v < 0 || v > 255)
            return std::nullopt;
        break;
    default:
        break;
    }
    return v;
}

std::optional<bool> SoapDeserializer::parseBoolean(QStringView text)
{
    const QStringView t = trimXml(text);
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// The special values are matched in exactly the spelling XML Schema gives them, before any numeric
// conversion.
std::optional<double> SoapDeserializer::parseDouble(QStringView text)
{
    const QStringView t = trimXml(text);
    if (t == QLatin1String("INF") || t == QLatin1String("+INF"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    if (t == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E')
              || c == QLatin1Char('+') || c == QLatin1Char('-')))
            return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void SoapDeserializer::failValue(const QString &text, const QString &element) const
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the received text is
    // not taken for a placeholder.
    fail(QStringLiteral("'%1' não é um valor válido de %2").arg(text, element));
}

Value SoapDeserializer::readElement(const TypeRef &type)
{
    // Nil is tested before the kind is looked at, so it works alike for lists, objects and simple
    // values. Skipping the element leaves the reader on its end tag, as the other branches do.
    if (isNil()) {
        m_xml.skipCurrentElement();
        return defaultValue(type);
    }
    if (type.list)
        return readList(type);
    if (type.kind == Kind::Object)
        return readObject(*static_cast<const ComplexType *>(type.type), type.element).release();
    return readSimple(type);
}

// Does not return null: an xsi:type that is missing, unknown to the registry or not derived from
// the declared type falls back to the declared type.
const ComplexType *SoapDeserializer::typeFromXsiType(const ComplexType &declared) const
{
    const QStringView xsiType = m_xml.attributes().value(ns::Xsi.toString(), QStringLiteral("type"));
    if (xsiType.isEmpty())
        return &declared;
    // The prefix is dropped and its namespace is not compared, so "a:Foo" and "b:Foo" select the
    // same type.
    const QStringView name = localPart(xsiType);
    if (name == declared.xmlName)
        return &declared;
    if (const ClassInfo *cls = remotableTypeRegistry().findDerived(name, declared))
        return cls->type;
    return &declared;
}

std::unique_ptr<Remotable> SoapDeserializer::readObject(const ComplexType &declared, bool asElement)
{
    // An element class has no derived classes: an xsi:type on a global
    // element is not followed.
    std::unique_ptr<Remotable> object(asElement && declared.elementClass
                                          ? declared.elementClass->create()
                                          : typeFromXsiType(declared)->typeClass->create());
    // The object already belongs to the unique_ptr, so an exception from a bad member deletes it.
    // Members are looked up in the type of the object created, so the elements of a derived type
    // are found too.
    readMembers(*object);
    return object;
}

void SoapDeserializer::readMembers(Remotable &object)
{
    const ComplexType &type = object.xsType();
    // Where the next search starts. Elements that arrive in table order match at the first
    // comparison, and others are still found because the search wraps around: with 4 entries and a
    // hint of 2 it tries 2, 3, 0, 1. An empty table never reaches the modulo.
    int hint = 0;
    while (m_xml.readNextStartElement()) {
        const QStringView local = m_xml.name();
        int index = -1;
        for (int n = 0; n < type.elementCount; ++n) {
            const int i = (hint + n) % type.elementCount;
            if (type.elements[i].name == local) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            m_xml.skipCurrentElement();
            continue;
        }
        const ElementInfo &e = type.elements[index];
        if (e.type.list && (e.flags & Unbounded)) {
            // One item per occurrence, appended to what arrived before.
            hint = index;
            // The same type with the list flag off, so that readElement reads a single item and
            // does not go into readList. For an array the item's descriptor comes from the array
            // type.
            const TypeRef itemType{e.type.kind, false, e.type.array ? e.type.array->itemType : e.type.type, nullptr};
            Value item = readElement(itemType);
            // This copy shares the pointers of earlier items with the object. It has no guard
            // because releasing it would delete items the object still refers to.
            Value list = object.value(index);
            std::visit(
                [&](auto &l) {
                    using L = std::decay_t<decltype(l)>;
                    if constexpr (std::is_same_v<L, ObjectList>)
                        l.append(std::get<Remotable *>(item));
                    else if constexpr (std::is_same_v<L, QStringList>)
                        l.append(std::get<QString>(item));
                    else if constexpr (std::is_same_v<L, QList<qint64>>)
                        l.append(std::holds_alternative<bool>(item) ? qint64(std::get<bool>(item))
                                                                    : std::get<qint64>(item));
                    else if constexpr (std::is_same_v<L, QList<double>>)
                        l.append(std::get<double>(item));
                    else if constexpr (std::is_same_v<L, QVariantList>)
                        l.append(std::get<QVariant>(item));
                },
                list);
            object.assign(index, std::move(list));
            continue;
        }
        hint = index + 1 < type.elementCount ? index + 1 : 0;
        // The new value is read before the old one is touched, so a second occurrence that fails
        // to parse throws while the first is still in place.
        Value v = readElement(e.type);
        ValueGuard guard{v};
        // A repeated element replaces what this reader built for the first one.
        Value previous = object.value(index);
        // The release acts on a copy of the member's value. The assign that follows is what
        // replaces the member's content, so the two steps belong together.
        releaseValue(previous);
        object.assign(index, std::move(v));
        // Moving a variant that holds a raw pointer leaves that pointer in the source. Without
        // disarming, the guard would delete what the object has just received.
        guard.armed = false;
    }
    // readNextStartElement returns false both at the end tag and on malformed XML, so the error
    // has to be asked for once the loop is over.
    if (m_xml.hasError())
        fail(m_xml.errorString());
}

Value SoapDeserializer::readList(const TypeRef &type)
{
    // Describes one item: the list flag is off, and the descriptor is the array's item type or,
    // without an array type, the element's own.
    const TypeRef itemType{type.kind, false, type.array ? type.array->itemType : type.type, nullptr};
    Value list = defaultValue(type);
    ValueGuard guard{list};
    // Every child element counts as an item whatever its name. The alternative that defaultValue
    // put into the variant decides which container is filled; booleans are stored as 0 or 1 in a
    // list of integers.
    while (m_xml.readNextStartElement()) {
        Value item = readElement(itemType);
        std::visit(
            [&](auto &l) {
                using L = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<L, ObjectList>)
                    l.append(std::get<Remotable *>(item));
                else if constexpr (std::is_same_v<L, QStringList>)
                    l.append(std::get<QString>(item));
                else if constexpr (std::is_same_v<L, QList<qint64>>)
                    l.append(std::holds_alternative<bool>(item) ? qint64(std::get<bool>(item)) : std::get<qint64>(item));
                else if constexpr (std::is_same_v<L, QList<double>>)
                    l.append(std::get<double>(item));
                else if constexpr (std::is_same_v<L, QVariantList>)
                    l.append(std::get<QVariant>(item));
            },
            list);
    }
    if (m_xml.hasError())
        fail(m_xml.errorString());
    // The guard is destroyed after the return value has been formed, so leaving it armed would
    // free the items being returned.
    guard.armed = false;
    return list;
}

QString SoapDeserializer::readXml()
{
    // The element is kept with its own prefixes. Prefixes it uses but that
    // were declared on an ancestor are declared on the element that uses
    // them, so that the text stands on its own.
    QString out;
    QXmlStreamWriter w(&out);
    QList<QStringList> declared; // prefixes declared per open element
    auto inScope = [&](const QString &prefix) {
        for (const QStringList &level : declared)
            if (level.contains(prefix))
                return true;
        return false;
    };
    // The reader already stands on the start tag here, so the token is handled before the first
    // readNext.
    do {
        if (m_xml.isStartElement()) {
            w.writeStartElement(m_xml.qualifiedName().toString());
            QStringList level;
            for (const QXmlStreamNamespaceDeclaration &d : m_xml.namespaceDeclarations()) {
                const QString prefix = d.prefix().toString();
                w.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QLatin1String("xmlns:") + prefix,
                                 d.namespaceUri().toString());
                level << prefix;
            }
            declared << level;
            auto need = [&](QStringView prefix, QStringView uri) {
                // Nothing is written for names without a namespace, or for a prefix that an
                // element still open in the copy has declared. For b:item whose prefix b comes
                // from outside, xmlns:b is added to b:item and recorded, so its children do not
                // repeat it.
                if (uri.isEmpty() || inScope(prefix.toString()))
                    return;
                w.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QLatin1String("xmlns:") + prefix.toString(),
                                 uri.toString());
                declared.last() << prefix.toString();
            };
            need(m_xml.prefix(), m_xml.namespaceUri());
            // An attribute without a prefix has no namespace, even under a default one, so only
            // prefixed attributes can need a declaration.
            for (const QXmlStreamAttribute &a : m_xml.attributes())
                if (!a.prefix().isEmpty())
                    need(a.prefix(), a.namespaceUri());
            for (const QXmlStreamAttribute &a : m_xml.attributes())
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
        } else if (m_xml.isEndElement()) {
            w.writeEndElement();
            declared.removeLast();
            // The list has one level per open element, so it runs empty at the end tag of the
            // element the copy began with. Breaking here keeps the reader on that tag.
            if (declared.isEmpty())
                break;
        } else if (m_xml.isCharacters()) {
            w.writeCharacters(m_xml.text().toString());
        } else if (m_xml.isComment()) {
            w.writeComment(m_xml.text().toString());
        }
        m_xml.readNext();
    } while (!m_xml.atEnd());
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return out;
}

Value SoapDeserializer::readSimple(const TypeRef &type)
{
    // Has to come before readElementText, which would consume the element and treat child elements
    // as an error.
    if (type.kind == Kind::Xml)
        return readXml();

    // The type and the name are copied out now, because readElementText moves the reader to the
    // end tag, where the attributes are no longer available.
    const QString xsiType = localPart(m_xml.attributes().value(ns::Xsi.toString(), QStringLiteral("type"))).toString();
    const QString elementName = m_xml.name().toString();
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        fail(m_xml.errorString());

    switch (type.kind) {
    case Kind::String:
        return text;
    case Kind::Int:
    case Kind::Long:
    case Kind::Short:
    case Kind::UnsignedByte:
        if (auto v = parseInteger(text, type.kind))
            return *v;
        // failValue does not return, so control cannot run on into the next case; the other cases
        // rely on this as well.
        failValue(text, elementName);
    case Kind::Boolean:
        if (auto v = parseBoolean(text))
            return *v;
        failValue(text, elementName);
    case Kind::Double:
        if (auto v = parseDouble(text))
            return *v;
        failValue(text, elementName);
    case Kind::Decimal:
        // The value is copied to the heap because a Value holds decimals and dates by pointer.
        // Whoever receives the Value owns it, and releaseValue deletes it.
        if (auto v = XsDecimal::fromString(text))
            return new XsDecimal(*v);
        failValue(text, elementName);
    case Kind::DateTime:
        if (auto v = XsDateTime::fromString(text))
            return new XsDateTime(*v);
        failValue(text, elementName);
    case Kind::Enum: {
        const auto &e = *static_cast<const EnumType *>(type.type);
        const int ordinal = enumOrdinal(e, trimXml(text));
        if (ordinal < 0)
            fail(QStringLiteral("'%1' is not a value of the enumeration %2").arg(text, e.xmlName));
        return qint64(ordinal);
    }
    case Kind::Bytes: {
        QByteArray compact;
        compact.reserve(text.size());
        // Base64 usually arrives broken into lines, and the strict decoder below refuses line
        // breaks, so white space is removed. Characters beyond ASCII become '!', which is not in
        // the base64 alphabet; merely cutting them to 8 bits would turn U+0141 into a valid 'A'.
        for (QChar c : text)
            if (!isXmlSpace(c))
                compact.append(char(c.unicode() < 128 ? c.unicode() : '!'));
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            failValue(text, elementName);
        return decoded.decoded;
    }
    // The sender's xsi:type chooses the type inside the QVariant: "5" marked x:long becomes a
    // 64-bit integer, and "5" without a type stays a string.
    case Kind::AnySimple: {
        if (xsiType == QLatin1String("int") || xsiType == QLatin1String("short")
            || xsiType == QLatin1String("unsignedByte")) {
            if (auto v = parseInteger(text, Kind::Int))
                return QVariant(int(*v));
            failValue(text, elementName);
        }
        if (xsiType == QLatin1String("long")) {
            if (auto v = parseInteger(text, Kind::Long))
                return QVariant(qlonglong(*v));
            failValue(text, elementName);
        }
        if (xsiType == QLatin1String("boolean")) {
            if (auto v = parseBoolean(text))
                return QVariant(*v);
            failValue(text, elementName);
        }
        if (xsiType == QLatin1String("double") || xsiType == QLatin1String("float")) {
            if (auto v = parseDouble(text))
                return QVariant(*v);
            failValue(text, elementName);
        }
        // Every other type name, dateTime and decimal included, is kept as the text received.
        return QVariant(text);
    }
    // readElement sends objects elsewhere and XML has returned above; the cases are listed so that
    // the switch covers them.
    case Kind::Object:
    case Kind::Xml:
        break;
    }
    return {};
}

} // namespace soap
