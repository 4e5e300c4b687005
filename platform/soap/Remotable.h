#pragma once

#include "SoapTypes.h"

#include <initializer_list>
#include <iterator>
#include <memory>

namespace soap {

// Base of every data-contract class. A contract object holds one value per
// element of its type, in wire order, and for every optional element a
// specified flag. The generated classes add typed accessors over the generic
// ones below.
//
// Setter semantics (assign): store the value, then raise the specified flag,
// whatever the value (0, false, "", a null object, an empty list). A flag is
// never lowered. The object takes ownership of contract objects, decimals,
// date-times and of every object of a list it receives; it does not free the
// object an element held before: a caller that replaces an object element
// keeps the replaced object.
//
// Destruction frees what the object holds at that moment: for its own
// elements and then for those of each base type, first every object of each
// list of objects (element order, index order), then each single object.
class Remotable
{
public:
    virtual ~Remotable();
    Q_DISABLE_COPY_MOVE(Remotable)

    const ComplexType &xsType() const { return *m_type; }
    int elementCount() const { return m_type->elementCount; }
    const ElementInfo &elementInfo(int index) const { return m_type->elements[index]; }
    // Index of the element named name, -1 when the type has none.
    int elementIndex(QStringView name) const;

    // The stored predicate: true once the element's setter ran. Always true
    // for a required element, which is written in every message.
    bool isSpecified(int index) const;

    const Value &value(int index) const { return m_slots[index].value; }
    // Setter of an optional element; plain store for a required one.
    void assign(int index, Value value);

    // Contract objects alive in the process (ownership tests).
    static qint64 liveCount();

protected:
    explicit Remotable(const ComplexType &type);

    // Typed reads for the generated accessors (out of line: thousands of
    // accessors call them).
    const QString &stringAt(int i) const;
    qint64 integerAt(int i) const;
    bool boolAt(int i) const;
    double doubleAt(int i) const;
    XsDecimal *decimalAt(int i) const;
    XsDateTime *dateTimeAt(int i) const;
    Remotable *objectAt(int i) const;
    const QVariant &variantAt(int i) const;
    const QByteArray &bytesAt(int i) const;
    const QStringList &stringListAt(int i) const;
    const QList<qint64> &integerListAt(int i) const;
    const QList<double> &doubleListAt(int i) const;
    const ObjectList &objectListAt(int i) const;
    const QVariantList &variantListAt(int i) const;

    // Typed setters for the generated accessors: the same as assign(), without
    // building a Value at every call site.
    void assignString(int i, const QString &v);
    void assignInteger(int i, qint64 v);
    void assignBool(int i, bool v);
    void assignDouble(int i, double v);
    void assignDecimal(int i, XsDecimal *v);
    void assignDateTime(int i, XsDateTime *v);
    void assignObject(int i, Remotable *v);
    void assignVariant(int i, const QVariant &v);
    void assignBytes(int i, const QByteArray &v);
    void assignStringList(int i, const QStringList &v);
    void assignIntegerList(int i, const QList<qint64> &v);
    void assignDoubleList(int i, const QList<double> &v);
    void assignVariantList(int i, const QVariantList &v);
    void assignObjectList(int i, const ObjectList &v);

    template <class T>
    QList<T> enumListAt(int i) const
    {
        QList<T> out;
        for (qint64 v : integerListAt(i))
            out.append(static_cast<T>(v));
        return out;
    }
    template <class T>
    void assignEnumList(int i, const QList<T> &list)
    {
        QList<qint64> out;
        for (T v : list)
            out.append(qint64(v));
        assign(i, std::move(out));
    }

private:
    struct Slot
    {
        Value value;
        bool specified = false;
    };
    void release(const ComplexType &type);

    const ComplexType *m_type;
    std::unique_ptr<Slot[]> m_slots;
};

// A list of contract objects of one class, as the typed accessors hand it
// out and take it in: the runtime's ObjectList seen through the item class.
// (One QList per contract class would cost every file that includes the
// contracts a great deal of compile time.)
template <class T>
class ObjectListOf
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T *;
        using difference_type = qsizetype;
        using pointer = T *const *;
        using reference = T *;
        explicit const_iterator(ObjectList::const_iterator it) : m_it(it) {}
        T *operator*() const { return static_cast<T *>(*m_it); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        difference_type operator-(const_iterator other) const { return m_it - other.m_it; }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

    private:
        ObjectList::const_iterator m_it;
    };

    ObjectListOf() = default;
    ObjectListOf(std::initializer_list<T *> items)
    {
        m_items.reserve(qsizetype(items.size()));
        for (T *item : items)
            m_items.append(item);
    }
    explicit ObjectListOf(ObjectList items) : m_items(std::move(items)) {}

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    T *at(qsizetype i) const { return static_cast<T *>(m_items.at(i)); }
    T *operator[](qsizetype i) const { return at(i); }
    T *first() const { return at(0); }
    T *last() const { return at(m_items.size() - 1); }
    void append(T *item) { m_items.append(item); }
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }
    const ObjectList &items() const { return m_items; }

private:
    ObjectList m_items;
};

// Creates an object of the type's class.
inline std::unique_ptr<Remotable> createObject(const ComplexType &type)
{
    return std::unique_ptr<Remotable>(type.typeClass->create());
}

} // namespace soap
