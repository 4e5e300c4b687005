#pragma once

#include "HttpTransport.h"
#include "Registry.h"
#include "SoapTypes.h"

#include <memory>

namespace soap {

// The answer of one call. It owns the objects of its result and outputs
// until a caller takes them.
class Reply
{
public:
    Reply() = default;
    Reply(Reply &&other) noexcept;
    Reply &operator=(Reply &&other) noexcept;
    ~Reply();

    // The result as read (a null object, 0 or "" when the peer sent none).
    const Value &result() const { return m_result; }
    // Hands the result object (the envelope tree) to the caller.
    std::unique_ptr<Remotable> takeObject();
    // Hands the objects of a list result to the caller.
    ObjectList takeObjects();
    // Hands the whole result to the caller, who then frees what it holds.
    Value takeResult() { return std::exchange(m_result, Value()); }
    // The value of an out or in-out parameter (RPC style), empty when absent.
    Value output(QStringView parameter) const;

private:
    friend class RemoteInterface;
    Value m_result;
    QList<QPair<QString, Value>> m_outputs;
};

// A client object for a registered port type: calls an operation by name
// with its arguments, as the registrations describe it (service namespace,
// SOAP action, style, encoding, result name, parameter namespaces, flags and
// item names), and reads the answer into the registered classes.
//
// Arguments follow the operation's parameters in order (out parameters
// excluded), with the Value alternative of each parameter's kind. Objects
// passed in stay the caller's.
class RemoteInterface
{
public:
    // Throws SoapError when the port type was not registered.
    RemoteInterface(const InterfaceType &portType, const QUrl &endpoint);
    virtual ~RemoteInterface();
    Q_DISABLE_COPY(RemoteInterface)

    // Sends the request and reads the answer. Throws SoapFault for a fault,
    // SoapTransportError when no SOAP answer came, SoapError for a request
    // that cannot be built or an answer that cannot be read.
    Reply call(QStringView operation, const QList<Value> &arguments);

    // The request of a call: a SOAP envelope in the registered encoding, or on
    // the HTTP bindings the parameters as form fields (name=value joined by
    // '&', percent-encoded UTF-8), the body of a POST or the query of a GET.
    // Lists, objects and XML cannot travel as form fields (SoapError).
    QByteArray request(QStringView operation, const QList<Value> &arguments) const;
    // Reads an answer body of the operation: a SOAP envelope, or on the HTTP
    // bindings an XML document whose root element is the result.
    Reply reply(QStringView operation, const QByteArray &body) const;
    // The SOAP action of the operation: the registered template with the
    // operation's name in place of %operationName%.
    QString soapAction(QStringView operation) const;
    // Content-Type of a request; empty for an HTTP GET, which has no body.
    QByteArray contentType() const;
    // The address of an operation on the HTTP bindings: the endpoint with the
    // operation's name appended to its path.
    QUrl operationUrl(QStringView operation) const;

    HttpTransport &transport() { return m_transport; }
    const InterfaceType &portType() const { return m_type; }
    const RegisteredInterface &registration() const { return m_registration; }

private:
    const MethodType &method(QStringView operation) const;
    bool isLatin1() const;
    QByteArray formRequest(QStringView operation, const MethodType &m, const QList<Value> &arguments) const;
    Reply documentReply(QStringView operation, const MethodType &m, const QByteArray &body) const;

    const InterfaceType &m_type;
    RegisteredInterface m_registration;
    HttpTransport m_transport;
};

} // namespace soap
