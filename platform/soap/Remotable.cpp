/*
 * Stores the element values of a contract object in an array of slots described by a ComplexType
 * table. The constructor fills each slot through defaultValue, which fixes the slot's Value
 * alternative; assign refuses a value of another alternative, so the typed reads and release can
 * rely on the element's kind. The destructor walks from the type to its bases and lets release
 * free the slots each one added. The enum helpers translate between ordinals and names through an
 * EnumType's value table.
 */
#include "Remotable.h"

#include "SoapErrors.h"
#include "XsDateTime.h"
#include "XsDecimal.h"

#include <atomic>

namespace soap {

namespace {
// Atomic, so the count stays exact when objects are created and destroyed on several threads.
std::atomic<qint64> g_live{0};
}

// The alternative returned here acts as the element's type tag: assign and the argument checks in
// RemoteInterface compare index() with it. Changing it for a kind also means changing the typed
// reads and release, which name the alternative in std::get.
Value defaultValue(const TypeRef &type)
{
    if (type.list) {
        switch (type.kind) {
        case Kind::String:
        case Kind::Xml:
            return QStringList();
        case Kind::Int:
        case Kind::Long:
        case Kind::Short:
        case Kind::UnsignedByte:
        // A list of booleans shares the integer list, whereas a single Boolean is held as bool.
        case Kind::Boolean:
        case Kind::Enum:
            return QList<qint64>();
        case Kind::Double:
            return QList<double>();
        case Kind::Object:
            return ObjectList();
        case Kind::AnySimple:
        case Kind::Decimal:
        case Kind::DateTime:
        case Kind::Bytes:
            return QVariantList();
        }
    }
    switch (type.kind) {
    case Kind::String:
    case Kind::Xml:
        return QString();
    case Kind::Int:
    case Kind::Long:
    case Kind::Short:
    case Kind::UnsignedByte:
    case Kind::Enum:
        return qint64(0);
    case Kind::Boolean:
        return false;
    case Kind::Double:
        return 0.0;
    case Kind::Decimal:
        // The cast picks the pointer alternative; a bare nullptr would not tell the three pointer
        // types apart.
        return static_cast<XsDecimal *>(nullptr);
    case Kind::DateTime:
        return static_cast<XsDateTime *>(nullptr);
    case Kind::Object:
        return static_cast<Remotable *>(nullptr);
    case Kind::AnySimple:
        return QVariant();
    case Kind::Bytes:
        return QByteArray();
    }
    return {};
}

// With three values the valid ordinals are 0 to 2; 3 or -1 gives an empty view instead of reading
// outside the table.
QStringView enumName(const EnumType &type, qint64 ordinal)
{
    if (ordinal < 0 || ordinal >= type.valueCount)
        return {};
    return type.values[ordinal];
}

int enumOrdinal(const EnumType &type, QStringView name)
{
    for (int i = 0; i < type.valueCount; ++i)
        if (type.values[i] == name)
            return i;
    return -1;
}

// Only the address of type is kept, so the type table must outlive the object: the destructor
// reads it again.
Remotable::Remotable(const ComplexType &type) : m_type(&type), m_slots(new Slot[type.elementCount])
{
    ++g_live;
    for (int i = 0; i < type.elementCount; ++i)
        m_slots[i].value = defaultValue(type.elements[i].type);
}

Remotable::~Remotable()
{
    // If a type has ownFirst 3 and elementCount 5 and its base holds elements 0 to 2, the passes
    // free slots 3 and 4, then 0 to 2.
    for (const ComplexType *t = m_type; t; t = t->base)
        release(*t);
    --g_live;
}

void Remotable::release(const ComplexType &type)
{
    const int end = type.elementCount;
    const int first = type.ownFirst;
    for (int i = first; i < end; ++i) {
        if (type.elements[i].type.list && type.elements[i].type.kind == Kind::Object) {
            ObjectList &list = std::get<ObjectList>(m_slots[i].value);
            for (qsizetype j = 0; j < list.size(); ++j) {
                // The entry is nulled before the delete, so the list never points to an object
                // already being destroyed.
                Remotable *item = list[j];
                list[j] = nullptr;
                delete item;
            }
            list.clear();
        }
    }
    for (int i = first; i < end; ++i) {
        const ElementInfo &e = type.elements[i];
        if (e.type.list)
            continue;
        Value &v = m_slots[i].value;
        switch (e.type.kind) {
        case Kind::Object:
            delete std::exchange(std::get<Remotable *>(v), nullptr);
            break;
        case Kind::Decimal:
            delete std::exchange(std::get<XsDecimal *>(v), nullptr);
            break;
        case Kind::DateTime:
            delete std::exchange(std::get<XsDateTime *>(v), nullptr);
            break;
        default:
            break;
        }
    }
}

int Remotable::elementIndex(QStringView name) const
{
    for (int i = 0; i < m_type->elementCount; ++i)
        if (m_type->elements[i].name == name)
            return i;
    return -1;
}

// The index is not checked here and must lie between 0 and elementCount - 1.
bool Remotable::isSpecified(int index) const
{
    return !(m_type->elements[index].flags & Optional) || m_slots[index].specified;
}

// Both checks come before the store, so after a throw the slot and its flag are unchanged and a
// passed pointer still belongs to the caller. An Int element takes a qint64; a bool or a double is
// refused, not converted.
void Remotable::assign(int index, Value value)
{
    if (index < 0 || index >= m_type->elementCount)
        throw SoapError(QStringLiteral("Erro interno: %1 não tem o elemento %2.").arg(m_type->xmlName).arg(index));
    Slot &slot = m_slots[index];
    if (value.index() != slot.value.index())
        throw SoapError(QStringLiteral("Erro interno: valor de tipo errado em %1.%2.").arg(m_type->xmlName, m_type->elements[index].name));
    slot.value = std::move(value);
    slot.specified = true;
}

// These reads check the alternative (std::get throws on a mismatch) but not the index. The ones
// that return a reference point into the slot, so a later assign shows through it.
const QString &Remotable::stringAt(int i) const { return std::get<QString>(m_slots[i].value); }
qint64 Remotable::integerAt(int i) const { return std::get<qint64>(m_slots[i].value); }
bool Remotable::boolAt(int i) const { return std::get<bool>(m_slots[i].value); }
double Remotable::doubleAt(int i) const { return std::get<double>(m_slots[i].value); }
XsDecimal *Remotable::decimalAt(int i) const { return std::get<XsDecimal *>(m_slots[i].value); }
XsDateTime *Remotable::dateTimeAt(int i) const { return std::get<XsDateTime *>(m_slots[i].value); }
Remotable *Remotable::objectAt(int i) const { return std::get<Remotable *>(m_slots[i].value); }
const QVariant &Remotable::variantAt(int i) const { return std::get<QVariant>(m_slots[i].value); }
const QByteArray &Remotable::bytesAt(int i) const { return std::get<QByteArray>(m_slots[i].value); }
const QStringList &Remotable::stringListAt(int i) const { return std::get<QStringList>(m_slots[i].value); }
const QList<qint64> &Remotable::integerListAt(int i) const { return std::get<QList<qint64>>(m_slots[i].value); }
const QList<double> &Remotable::doubleListAt(int i) const { return std::get<QList<double>>(m_slots[i].value); }
const ObjectList &Remotable::objectListAt(int i) const { return std::get<ObjectList>(m_slots[i].value); }
const QVariantList &Remotable::variantListAt(int i) const { return std::get<QVariantList>(m_slots[i].value); }

void Remotable::assignString(int i, const QString &v) { assign(i, v); }
void Remotable::assignInteger(int i, qint64 v) { assign(i, v); }
void Remotable::assignBool(int i, bool v) { assign(i, v); }
void Remotable::assignDouble(int i, double v) { assign(i, v); }
void Remotable::assignDecimal(int i, XsDecimal *v) { assign(i, v); }
void Remotable::assignDateTime(int i, XsDateTime *v) { assign(i, v); }
void Remotable::assignObject(int i, Remotable *v) { assign(i, v); }
void Remotable::assignVariant(int i, const QVariant &v) { assign(i, v); }
void Remotable::assignBytes(int i, const QByteArray &v) { assign(i, v); }
void Remotable::assignStringList(int i, const QStringList &v) { assign(i, v); }
void Remotable::assignIntegerList(int i, const QList<qint64> &v) { assign(i, v); }
void Remotable::assignDoubleList(int i, const QList<double> &v) { assign(i, v); }
void Remotable::assignVariantList(int i, const QVariantList &v) { assign(i, v); }
void Remotable::assignObjectList(int i, const ObjectList &v) { assign(i, v); }

qint64 Remotable::liveCount()
{
    return g_live.load();
}

} // namespace soap
