#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <variant>

// Descriptors of SOAP data contracts and port types. The generator writes
// them as constant tables (constant-initialised, so they are usable from any
// static constructor); the serialiser, the registries and the remote
// interface work from them.

namespace soap {

class Remotable;
class XsDecimal;
class XsDateTime;

namespace ns {
inline constexpr QStringView Envelope = u"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr QStringView Encoding = u"http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr QStringView Xsi = u"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr QStringView Xsd = u"http://www.w3.org/2001/XMLSchema";
} // namespace ns

// What one element, parameter or list item holds.
enum class Kind : quint8 {
    String,
    Int,          // 32-bit
    Long,         // 64-bit
    Short,        // 16-bit
    UnsignedByte, // 8-bit unsigned
    Boolean,
    Double,
    Decimal,      // owned XsDecimal, absent when null
    DateTime,     // owned XsDateTime, absent when null
    AnySimple,    // one simple value of any type, or nothing (QVariant)
    Enum,         // ordinal into an EnumType
    Object,       // owned contract object, absent when null
    Xml,          // a whole XML element kept as text
    Bytes,        // a byte stream written as one base64 text
};

// Element and parameter flags, as registered.
enum ElementFlag : quint8 {
    Optional = 1,      // may be absent: specified flag, setter, stored predicate
    Unbounded = 2,     // a list written as repeated elements without a wrapper
    Nillable = 4,      // may carry xsi:nil
    Unqualified = 8,   // written without namespace
    GlobalRef = 128,   // a reference to a global element: qualified with its own namespace
};

enum class TypeKind : quint8 { Complex, Enumeration, Array, Text, Stream };

struct TypeInfo
{
    TypeKind typeKind;
    QStringView xmlName;
    QStringView xmlNamespace;
    QStringView internalName; // the name the registries receive; unique in the process
};

struct EnumType : TypeInfo
{
    const QStringView *values; // wire names in ordinal order
    int valueCount;
};

struct ArrayType : TypeInfo
{
    Kind itemKind;
    const TypeInfo *itemType; // ComplexType or EnumType for Object and Enum items
};

// The type of an element, a parameter or a result.
struct TypeRef
{
    Kind kind;                 // of the value, of each item for lists
    bool list = false;
    const TypeInfo *type = nullptr;   // ComplexType / EnumType / TypeInfo(Text, Stream) where it has one
    const ArrayType *array = nullptr; // lists
    bool element = false;             // objects: read into the element class of the type (a global element)
};

struct ElementInfo
{
    QStringView name;
    QStringView xmlNamespace; // namespace the element is written in (its declaring type's)
    TypeRef type;
    quint8 flags;
    QStringView itemName;      // lists: name of each item element; when empty the item type's
                               // name, or "item" in SOAP encoding
    QStringView itemNamespace; // lists: namespace of the items (the array type's)

    bool isOptional() const { return flags & Optional; }
    bool isNillable() const { return flags & Nillable; }
};

struct ComplexType;

// A C++ class that the type registry knows: the type class of a complex type
// or its element class (which adds nothing and serialises identically).
struct ClassInfo
{
    QStringView internalName;
    const ComplexType *type;
    Remotable *(*create)();
};

struct ComplexType : TypeInfo
{
    const ComplexType *base;        // XML base type, or nullptr
    const ElementInfo *elements;    // all elements in wire order, the base's first
    int elementCount;
    int ownFirst;                   // index of the first element the type declares itself
    const ClassInfo *typeClass;
    const ClassInfo *elementClass;  // nullptr when no global element of the same name exists

    // True when this type is `other` or derives from it.
    bool isA(const ComplexType &other) const
    {
        for (const ComplexType *t = this; t; t = t->base)
            if (t == &other)
                return true;
        return false;
    }
};

enum class ParamDirection : quint8 { In, Out, InOut };

struct ParameterType
{
    QStringView name;
    TypeRef type;
    ParamDirection direction = ParamDirection::In;
};

struct MethodType
{
    QStringView name;
    const ParameterType *params;
    int paramCount;
    bool hasResult;
    TypeRef result;
};

// How a port type's calls travel. Soap: envelopes posted with a SOAP action.
// HttpGet and HttpPost: the plain HTTP bindings of .asmx services, where the
// operation's name extends the endpoint's path, the parameters travel as
// form fields (the query of a GET, the form body of a POST) and the answer is
// an XML document whose root element is the result.
enum class Binding : quint8 { Soap, HttpGet, HttpPost };

// A port type: its operations in declaration order.
struct InterfaceType
{
    QStringView name;
    const MethodType *methods;
    int methodCount;
    Binding binding = Binding::Soap;

    const MethodType *method(QStringView operation) const
    {
        for (int i = 0; i < methodCount; ++i)
            if (methods[i].name == operation)
                return &methods[i];
        return nullptr;
    }
};

using ObjectList = QList<Remotable *>;

// One element value, parameter value or list. Numbers of every integer kind
// and enumeration ordinals are held as qint64; lists of integers, booleans
// and ordinals as QList<qint64>. Pointers in a contract object's element are
// owned by it; pointers passed as call arguments stay the caller's.
using Value = std::variant<std::monostate, QString, qint64, double, bool, Remotable *, XsDecimal *, XsDateTime *,
                           QVariant, QByteArray, QStringList, QList<qint64>, QList<double>, ObjectList, QVariantList>;

// The empty value of a kind: "", 0, false, null pointers, empty lists.
Value defaultValue(const TypeRef &type);

// Wire name of an ordinal, empty when out of range.
QStringView enumName(const EnumType &type, qint64 ordinal);
// Ordinal of a wire name (case-sensitive), -1 when the name is not in the list.
int enumOrdinal(const EnumType &type, QStringView name);

} // namespace soap
