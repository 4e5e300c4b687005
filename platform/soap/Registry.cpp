/*
 * Stores what SOAP clients declare about themselves and answers lookups on it. A client's table of
 * steps goes through runRegistration(), which forwards each row to one of two process-wide
 * registries: one for port types with their methods and parameters, one for classes and other
 * types by XML name. Entries are keyed by the address of the descriptor, so descriptors must
 * outlive the registries. Each registry guards its maps and its observer pointer with its own
 * mutex, and reports a call to the observer after storing it, with that mutex still held.
 */
#include "Registry.h"

#include <QMutexLocker>

#include <algorithm>

namespace soap {

namespace {

// Joins namespace and name with a newline, which no XML name can contain, so different pairs
// cannot collide: "ab" with "c" and "a" with "bc" would otherwise both give "abc".
QString key(QStringView xmlNamespace, QStringView name)
{
    QString k;
    k.reserve(xmlNamespace.size() + name.size() + 1);
    k.append(xmlNamespace).append(QLatin1Char('\n')).append(name);
    return k;
}

// Observers see names only; no description reaches them twice in different forms.
QString optionText(InvokeOption option)
{
    switch (option) {
    case InvokeOption::Document:
        return QStringLiteral("document");
    }
    // Reached only for a value outside the enumeration. Leaving out a default case lets the
    // compiler warn when a new option has no text.
    return {};
}

// The last entry of list named name; a new entry of that name appended when
// there is none.
template <class List>
auto &entryNamed(List &list, QStringView name)
{
    typename List::value_type *found = nullptr;
    // Goes on after a match, which is what makes the last namesake win.
    for (auto &existing : list)
        if (existing.name == name)
            found = &existing;
    if (!found) {
        // The address is taken only after appending, since append() may move the elements. For the
        // same reason, a pointer obtained earlier into this list must not be used after this call.
        list.append(typename List::value_type());
        found = &list.last();
        found->name = name.toString();
    }
    return *found;
}

} // namespace

RegistrationObserver::~RegistrationObserver() = default;

void RegistrationRecorder::registered(QStringView call, const QStringList &arguments)
{
    // Empty arguments keep their place between separators, so the position of a value in the line
    // still tells which argument it was.
    m_lines.append(call.toString() + QLatin1String(" | ") + arguments.join(QLatin1String(" | ")));
}

// Scans keyword="value" pairs from left to right. For [Namespace="u", ArrayItemName="int"] the
// brackets go first; the first round finds '=' at 9 and quotes at 10 and 12, stores "u" and
// resumes at 13. The second skips the comma and space to 15 and stores "int". Unknown keywords are
// passed over, and a repeated one overwrites its earlier value.
AttributeText AttributeText::parse(QStringView text)
{
    AttributeText out;
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    qsizetype pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char(',')))
            ++pos;
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        // Text without a further '=' ends the scan; pairs already read are kept.
        if (eq < 0)
            break;
        const QStringView keyword = text.mid(pos, eq - pos).trimmed();
        qsizetype open = text.indexOf(QLatin1Char('"'), eq);
        // A missing opening quote is turned into a missing closing one, so the single test below
        // covers both.
        qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            break;
        const QString value = text.mid(open + 1, close - open - 1).toString();
        if (keyword == QLatin1String("ReturnName"))
            out.returnName = value;
        else if (keyword == QLatin1String("Namespace"))
            out.xmlNamespace = value;
        else if (keyword == QLatin1String("ArrayItemName"))
            out.arrayItemName = value;
        // Resuming behind the closing quote keeps commas and '=' inside a value from being taken
        // for separators.
        pos = close + 1;
    }
    return out;
}

// The result points into params, so it is valid only while this method object lives and its list
// is unchanged.
const RegisteredParam *RegisteredMethod::param(QStringView paramName) const
{
    for (const RegisteredParam &p : params)
        if (p.name == paramName)
            return &p;
    return nullptr;
}

// Points into methods. Since InvokableRegistry::find() returns a copy, the caller must keep that
// copy in a variable for as long as it uses the result.
const RegisteredMethod *RegisteredInterface::method(QStringView methodName) const
{
    for (const RegisteredMethod &m : methods)
        if (m.name == methodName)
            return &m;
    return nullptr;
}

// ---- invokable-interface registry

void InvokableRegistry::setObserver(RegistrationObserver *observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = observer;
}

// Callers hold m_mutex and have checked that m_observer is set. The mutex is not recursive, so an
// observer that calls back into this registry would deadlock.
void InvokableRegistry::notify(QStringView call, const QStringList &arguments)
{
    m_observer->registered(call, arguments);
}

// Creates the entry on first mention, so the registration calls for a port type may come in any
// order. Callers must hold m_mutex, and the reference is good only until another port type is
// inserted.
RegisteredInterface &InvokableRegistry::entry(const InterfaceType &portType)
{
    RegisteredInterface &e = m_interfaces[&portType];
    e.type = &portType;
    return e;
}

void InvokableRegistry::RegisterInterface(const InterfaceType &portType, QStringView xmlNamespace,
                                          QStringView wsdlEncoding, QStringView documentation,
                                          QStringView externalName)
{
    QMutexLocker lock(&m_mutex);
    // Only the texts below are replaced; methods, action template and document flag registered
    // earlier stay.
    RegisteredInterface &e = entry(portType);
    e.xmlNamespace = xmlNamespace.toString();
    e.wsdlEncoding = wsdlEncoding.toString();
    e.documentation = documentation.toString();
    e.externalName = externalName.toString();
    if (m_observer)
        notify(u"RegisterInterface", {portType.name.toString(), e.xmlNamespace, e.wsdlEncoding, e.documentation,
                                      e.externalName});
}

void InvokableRegistry::RegisterDefaultSOAPAction(const InterfaceType &portType, QStringView actionTemplate)
{
    QMutexLocker lock(&m_mutex);
    RegisteredInterface &e = entry(portType);
    e.soapActionTemplate = actionTemplate.toString();
    if (m_observer)
        notify(u"RegisterDefaultSOAPAction", {portType.name.toString(), e.soapActionTemplate});
}

void InvokableRegistry::RegisterInvokeOptions(const InterfaceType &portType, InvokeOption option)
{
    QMutexLocker lock(&m_mutex);
    RegisteredInterface &e = entry(portType);
    // The flag is only ever switched on; no registration call clears it.
    if (option == InvokeOption::Document)
        e.document = true;
    if (m_observer)
        notify(u"RegisterInvokeOptions", {portType.name.toString(), optionText(option)});
}

void InvokableRegistry::RegisterMethodInfo(const InterfaceType &portType, QStringView operation,
                                           QStringView externalName, QStringView attributeText, int flags)
{
    QMutexLocker lock(&m_mutex);
    RegisteredInterface &e = entry(portType);
    // Registering an operation again overwrites its fields in place and leaves its parameters
    // alone.
    RegisteredMethod *m = &entryNamed(e.methods, operation);
    m->externalName = externalName.toString();
    m->attributeText = attributeText.toString();
    m->attributes = AttributeText::parse(attributeText);
    m->flags = flags;
    if (m_observer)
        notify(u"RegisterMethodInfo",
               {portType.name.toString(), m->name, m->externalName, m->attributeText, QString::number(flags)});
}

void InvokableRegistry::RegisterParamInfo(const InterfaceType &portType, QStringView operation,
                                          QStringView parameter, QStringView externalName,
                                          QStringView attributeText, int flags)
{
    QMutexLocker lock(&m_mutex);
    RegisteredInterface &e = entry(portType);
    // An operation not seen yet is created here with just its name; a later RegisterMethodInfo()
    // fills in the rest.
    RegisteredMethod *m = &entryNamed(e.methods, operation);
    // Appending to m->params does not move the methods themselves, so m stays valid for the
    // notification below.
    RegisteredParam *p = &entryNamed(m->params, parameter);
    p->externalName = externalName.toString();
    p->attributeText = attributeText.toString();
    p->attributes = AttributeText::parse(attributeText);
    p->flags = flags;
    if (m_observer)
        notify(u"RegisterParamInfo", {portType.name.toString(), m->name, p->name, p->externalName,
                                      p->attributeText, QString::number(flags)});
}

RegisteredInterface InvokableRegistry::find(const InterfaceType &portType) const
{
    QMutexLocker lock(&m_mutex);
    // value() yields a default entry without inserting one, so asking about an unknown port type
    // does not register it.
    return m_interfaces.value(&portType);
}

QList<const InterfaceType *> InvokableRegistry::interfaces() const
{
    QMutexLocker lock(&m_mutex);
    QList<const InterfaceType *> out;
    for (auto it = m_interfaces.cbegin(); it != m_interfaces.cend(); ++it)
        if (it->type)
            out.append(it.key());
    // Hash iteration order is arbitrary; sorting by name gives callers a repeatable order, except
    // among port types of equal name.
    std::sort(out.begin(), out.end(), [](const InterfaceType *a, const InterfaceType *b) { return a->name < b->name; });
    return out;
}

// ---- remotable-type registry

void RemotableTypeRegistry::setObserver(RegistrationObserver *observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = observer;
}

void RemotableTypeRegistry::notify(QStringView call, const QStringList &arguments)
{
    m_observer->registered(call, arguments);
}

// The first class to claim a namespace and name keeps it. A later class with the same key is still
// recorded in m_classes, so isRegistered() is true for it, but findClass() and findDerived() do
// not return it under that name. The scalar and multiRef arguments are only passed to the
// observer, not stored.
void RemotableTypeRegistry::RegisterXSClass(const ClassInfo &cls, QStringView xmlNamespace, QStringView name,
                                            QStringView externalName, bool scalar, MultiRefOption multiRef)
{
    QMutexLocker lock(&m_mutex);
    // The external name, when given, replaces the name: "Item2" with external name "Item" is found
    // as "Item" only.
    const QString k = key(xmlNamespace, externalName.isEmpty() ? name : externalName);
    if (!m_classesByName.contains(k)) {
        m_classesByName.insert(k, &cls);
        // Filled only together with the full key, so repeating a registration adds no duplicate,
        // while namesakes from different namespaces each get an entry.
        m_classesByLocalName.insert((externalName.isEmpty() ? name : externalName).toString(), &cls);
    }
    m_classes.insert(&cls, k);
    if (m_observer)
        notify(u"RegisterXSClass", {cls.internalName.toString(), xmlNamespace.toString(), name.toString(),
                                    externalName.toString(), scalar ? QStringLiteral("true") : QStringLiteral("false"),
                                    multiRef == MultiRefOption::Default ? QStringLiteral("default") : QString()});
}

void RemotableTypeRegistry::RegisterXSInfo(const TypeInfo &type, QStringView xmlNamespace, QStringView name,
                                           QStringView externalName)
{
    QMutexLocker lock(&m_mutex);
    const QString k = key(xmlNamespace, externalName.isEmpty() ? name : externalName);
    // First come, first kept, as for classes; the separate map lets a class and a type share a
    // namespace and name.
    if (!m_typesByName.contains(k))
        m_typesByName.insert(k, &type);
    m_types.insert(&type, k);
    if (m_observer)
        notify(u"RegisterXSInfo", {type.internalName.toString(), xmlNamespace.toString(), name.toString(),
                                   externalName.toString()});
}

void RemotableTypeRegistry::RegisterExternalPropName(const ClassInfo &cls, QStringView element,
                                                     QStringView attributeText)
{
    QMutexLocker lock(&m_mutex);
    // Only the item name of the attribute text is kept. Without one an empty string is stored,
    // which arrayItemName() callers cannot tell from no registration.
    m_itemNames[&cls].insert(element.toString(), AttributeText::parse(attributeText).arrayItemName);
    if (m_observer)
        notify(u"RegisterExternalPropName", {cls.internalName.toString(), element.toString(), attributeText.toString()});
}

const ClassInfo *RemotableTypeRegistry::findClass(QStringView xmlNamespace, QStringView xmlName) const
{
    QMutexLocker lock(&m_mutex);
    return m_classesByName.value(key(xmlNamespace, xmlName));
}

const TypeInfo *RemotableTypeRegistry::findType(QStringView xmlNamespace, QStringView xmlName) const
{
    QMutexLocker lock(&m_mutex);
    return m_typesByName.value(key(xmlNamespace, xmlName));
}

const ClassInfo *RemotableTypeRegistry::findDerived(QStringView xmlName, const ComplexType &base) const
{
    QMutexLocker lock(&m_mutex);
    const ClassInfo *found = nullptr;
    // A multi-hash keeps entries of equal key next to each other, so the walk starts at the first
    // and stops when the key changes.
    for (auto it = m_classesByLocalName.constFind(xmlName.toString()); it != m_classesByLocalName.cend() && it.key() == xmlName; ++it) {
        if (!it.value()->type->isA(base))
            continue;
        // Prefer the namesake in the base type's own namespace.
        if (!found || it.value()->type->xmlNamespace == base.xmlNamespace)
            found = it.value();
    }
    return found;
}

bool RemotableTypeRegistry::isRegistered(const ClassInfo &cls) const
{
    QMutexLocker lock(&m_mutex);
    return m_classes.contains(&cls);
}

bool RemotableTypeRegistry::isRegistered(const TypeInfo &type) const
{
    QMutexLocker lock(&m_mutex);
    return m_types.contains(&type);
}

QString RemotableTypeRegistry::arrayItemName(const ClassInfo &cls, QStringView element) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_itemNames.constFind(&cls);
    // Only cls itself is looked up, not its base classes; an unknown class and an unknown element
    // both give an empty string.
    return it == m_itemNames.cend() ? QString() : it->value(element.toString());
}

// ---- process-wide instances

InvokableRegistry &invokableRegistry()
{
    // A function-local static is built on the first call, under the language's own locking, so
    // registrations run during library load find it ready whatever the initialisation order.
    static InvokableRegistry registry;
    return registry;
}

RemotableTypeRegistry &remotableTypeRegistry()
{
    static RemotableTypeRegistry registry;
    return registry;
}

// The registries keep only the pointer, so the observer must stay alive until it is replaced or
// removed. Registrations made before this call are not replayed to it.
void setRegistrationObserver(RegistrationObserver *observer)
{
    invokableRegistry().setObserver(observer);
    remotableTypeRegistry().setObserver(observer);
}

void runRegistration(const RegistrationStep *steps, int count)
{
    InvokableRegistry &interfaces = invokableRegistry();
    RemotableTypeRegistry &types = remotableTypeRegistry();
    // Row order matters: parameters are listed in the order they first appear, and of two classes
    // with the same namespace and name the earlier row wins the lookup.
    for (int i = 0; i < count; ++i) {
        const RegistrationStep &s = steps[i];
        // The call tag alone decides what the untyped subject is cast back to, so each row must
        // pair its tag with a pointer to exactly that type.
        switch (s.call) {
        case RegistrationStep::Interface:
            interfaces.RegisterInterface(*static_cast<const InterfaceType *>(s.subject), s.text1, s.text2, {}, {});
            break;
        case RegistrationStep::DefaultSOAPAction:
            interfaces.RegisterDefaultSOAPAction(*static_cast<const InterfaceType *>(s.subject), s.text1);
            break;
        case RegistrationStep::InvokeOptions:
            // The option is fixed here, not read from the row; a second InvokeOption would need a
            // field or tag of its own.
            interfaces.RegisterInvokeOptions(*static_cast<const InterfaceType *>(s.subject), InvokeOption::Document);
            break;
        case RegistrationStep::MethodInfo:
            interfaces.RegisterMethodInfo(*static_cast<const InterfaceType *>(s.subject), s.text1, {}, s.text2,
                                          s.flags);
            break;
        case RegistrationStep::ParamInfo:
            interfaces.RegisterParamInfo(*static_cast<const InterfaceType *>(s.subject), s.text1, s.text2, {},
                                         s.text3, s.flags);
            break;
        case RegistrationStep::XSClass:
            // Leaves scalar and multiRef at their defaults, so a table cannot express other
            // values.
            types.RegisterXSClass(*static_cast<const ClassInfo *>(s.subject), s.text1, s.text2, s.text3);
            break;
        case RegistrationStep::XSInfo:
            types.RegisterXSInfo(*static_cast<const TypeInfo *>(s.subject), s.text1, s.text2, s.text3);
            break;
        case RegistrationStep::ExternalPropName:
            types.RegisterExternalPropName(*static_cast<const ClassInfo *>(s.subject), s.text1, s.text2);
            break;
        }
    }
}

} // namespace soap
