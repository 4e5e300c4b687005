#pragma once

#include "SoapTypes.h"

#include <QHash>
#include <QMutex>

// The two process-wide registries of the SOAP runtime: port types with their
// operations and parameters, and the remotable types (classes, enumerations,
// arrays). Clients describe themselves once, at library load; the remote
// interface and the deserialiser read what was registered. Registering the
// same description again changes nothing.

namespace soap {

enum class InvokeOption { Document };
enum class MultiRefOption { Default };

// Sees every registration call, with its name and its arguments as text
// (a recording registry for tests and diagnostics).
class RegistrationObserver
{
public:
    virtual ~RegistrationObserver();
    virtual void registered(QStringView call, const QStringList &arguments) = 0;
};

// Collects one canonical line per call: the call's name and its arguments,
// separated by " | ".
class RegistrationRecorder : public RegistrationObserver
{
public:
    void registered(QStringView call, const QStringList &arguments) override;
    QStringList takeLines() { return std::exchange(m_lines, {}); }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The parsed form of an attribute text such as
// [Namespace="http://...", ArrayItemName="int"] or [ReturnName="XResult"].
struct AttributeText
{
    QString returnName, xmlNamespace, arrayItemName;
    static AttributeText parse(QStringView text);
};

struct RegisteredParam
{
    QString name, externalName, attributeText;
    AttributeText attributes;
    int flags = 0;
};

struct RegisteredMethod
{
    QString name, externalName, attributeText;
    AttributeText attributes;
    int flags = 0;
    QList<RegisteredParam> params; // in registration order; the result pseudo-parameter last

    const RegisteredParam *param(QStringView name) const;
};

struct RegisteredInterface
{
    const InterfaceType *type = nullptr;
    QString xmlNamespace, wsdlEncoding, documentation, externalName;
    QString soapActionTemplate;
    bool document = false;
    QList<RegisteredMethod> methods;

    const RegisteredMethod *method(QStringView name) const;
};

class InvokableRegistry
{
public:
    void RegisterInterface(const InterfaceType &portType, QStringView xmlNamespace, QStringView wsdlEncoding,
                           QStringView documentation, QStringView externalName);
    void RegisterDefaultSOAPAction(const InterfaceType &portType, QStringView actionTemplate);
    void RegisterInvokeOptions(const InterfaceType &portType, InvokeOption option);
    void RegisterMethodInfo(const InterfaceType &portType, QStringView operation, QStringView externalName,
                            QStringView attributeText, int flags);
    void RegisterParamInfo(const InterfaceType &portType, QStringView operation, QStringView parameter,
                           QStringView externalName, QStringView attributeText, int flags);

    // A copy of what was registered for the port type; type is null when the
    // port type was never registered.
    RegisteredInterface find(const InterfaceType &portType) const;
    // Every registered port type, ordered by name.
    QList<const InterfaceType *> interfaces() const;

    void setObserver(RegistrationObserver *observer);

private:
    RegisteredInterface &entry(const InterfaceType &portType);
    void notify(QStringView call, const QStringList &arguments);

    mutable QMutex m_mutex;
    QHash<const InterfaceType *, RegisteredInterface> m_interfaces;
    RegistrationObserver *m_observer = nullptr;
};

class RemotableTypeRegistry
{
public:
    void RegisterXSClass(const ClassInfo &cls, QStringView xmlNamespace, QStringView name, QStringView externalName,
                         bool scalar = false, MultiRefOption multiRef = MultiRefOption::Default);
    void RegisterXSInfo(const TypeInfo &type, QStringView xmlNamespace, QStringView name, QStringView externalName);
    void RegisterExternalPropName(const ClassInfo &cls, QStringView element, QStringView attributeText);

    // The class registered first under the namespace and XML name (a type
    // class before its element class), or nullptr.
    const ClassInfo *findClass(QStringView xmlNamespace, QStringView xmlName) const;
    // The enumeration, array or text type registered under the name, or nullptr.
    const TypeInfo *findType(QStringView xmlNamespace, QStringView xmlName) const;
    // A registered class of that XML name, in any namespace, whose type is or
    // derives from base (the class an xsi:type attribute names).
    const ClassInfo *findDerived(QStringView xmlName, const ComplexType &base) const;
    bool isRegistered(const ClassInfo &cls) const;
    bool isRegistered(const TypeInfo &type) const;
    // The item name registered for a list element of a class, empty when none.
    QString arrayItemName(const ClassInfo &cls, QStringView element) const;

    void setObserver(RegistrationObserver *observer);

private:
    void notify(QStringView call, const QStringList &arguments);

    mutable QMutex m_mutex;
    QHash<QString, const ClassInfo *> m_classesByName;   // namespace + '\n' + XML name
    QHash<const ClassInfo *, QString> m_classes;
    QMultiHash<QString, const ClassInfo *> m_classesByLocalName;
    QHash<QString, const TypeInfo *> m_typesByName;
    QHash<const TypeInfo *, QString> m_types;
    QHash<const ClassInfo *, QHash<QString, QString>> m_itemNames;
    RegistrationObserver *m_observer = nullptr;
};

// The process-wide registries, created on first use.
InvokableRegistry &invokableRegistry();
RemotableTypeRegistry &remotableTypeRegistry();

// Installs an observer on both registries (nullptr removes it).
void setRegistrationObserver(RegistrationObserver *observer);

// One registration call of a generated client, as data. The generated
// registration routines are tables of these, run in order.
struct RegistrationStep
{
    enum Call : quint8 {
        Interface,         // text1 namespace, text2 encoding
        DefaultSOAPAction, // text1 template
        InvokeOptions,     // document style
        MethodInfo,        // text1 operation, text2 attribute text, flags
        ParamInfo,         // text1 operation, text2 parameter, text3 attribute text, flags
        XSClass,           // cls, text1 namespace, text2 name, text3 external name
        XSInfo,            // type, text1 namespace, text2 name, text3 external name
        ExternalPropName,  // cls, text1 element, text2 attribute text
    };
    Call call;
    const void *subject; // InterfaceType, ClassInfo or TypeInfo
    QStringView text1, text2, text3;
    int flags;
};

void runRegistration(const RegistrationStep *steps, int count);

} // namespace soap
