// Reads any input as the answer of any operation of the generated SOAP
// clients (postcode, partner services, transport management): the first two
// bytes choose the operation (little-endian, modulo the number of operations
// of every registered port type, ordered by port type name, then in
// declaration order), the rest is the answer's body. Besides crashes and
// sanitizer reports it checks what the reader promises the generated clients,
// which read results with std::get and static_cast: it fails only with
// SoapError; the result, the outputs and every element of every object read
// hold the kinds their declarations give, and objects are of the declared
// type or one derived from it; whatever it built is freed with the reply, or
// at once when it fails.

#include "tests/fuzz/targets/SanitizerOptions.h"
#include "services/CepRegistration.h"

#include "services/partner/PartnerServices.h"
#include "tms/TransportManagementClients.h"

#include "platform/soap/Registry.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/RemoteInterface.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/XsDateTime.h"
#include "platform/soap/XsDecimal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace soap;

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Operation
{
    const RemoteInterface *client;
    QStringView name;
    const MethodType *method;
};

const std::vector<Operation> &operations()
{
    static const std::vector<std::unique_ptr<RemoteInterface>> clients = [] {
        // What the plug-in's load hook registers (the postcode client's
        // own unit, U_CEP, needs widgets: its generated routine instead).
        registerPartnerServices();
        cep::registerIKWQCep();
        registerTransportManagementClients();
        std::vector<std::unique_ptr<RemoteInterface>> out;
        for (const InterfaceType *type : invokableRegistry().interfaces())
            out.push_back(std::make_unique<RemoteInterface>(*type, QUrl(QStringLiteral("http://127.0.0.1:9/"))));
        return out;
    }();
    static const std::vector<Operation> all = [] {
        std::vector<Operation> out;
        for (const auto &client : clients) {
            const InterfaceType &type = client->portType();
            for (int i = 0; i < type.methodCount; ++i)
                out.push_back({client.get(), type.methods[i].name, &type.methods[i]});
        }
        return out;
    }();
    return all;
}

void requireObject(const Remotable *object, const TypeRef &type);

// value holds what a value of type holds, down to every object it reaches.
void requireValue(const Value &value, const TypeRef &type)
{
    require(value.index() == defaultValue(type).index());
    if (type.kind != Kind::Object)
        return;
    if (type.list) {
        for (const Remotable *item : std::get<ObjectList>(value))
            requireObject(item, type);
    } else {
        requireObject(std::get<Remotable *>(value), type);
    }
}

void requireObject(const Remotable *object, const TypeRef &type)
{
    if (!object)
        return;
    const auto *declared = static_cast<const ComplexType *>(type.list && type.array ? type.array->itemType : type.type);
    require(declared && object->xsType().isA(*declared));
    for (int i = 0; i < object->elementCount(); ++i)
        requireValue(object->value(i), object->elementInfo(i).type);
}

void readAnswer(const Operation &op, const QByteArray &body)
{
    try {
        const Reply reply = op.client->reply(op.name, body);
        const MethodType &m = *op.method;
        if (m.hasResult)
            requireValue(reply.result(), m.result);
        else
            require(std::holds_alternative<std::monostate>(reply.result()));
        for (int i = 0; i < m.paramCount; ++i) {
            const ParameterType &p = m.params[i];
            if (p.direction == ParamDirection::In)
                continue;
            const Value out = reply.output(p.name);
            if (!std::holds_alternative<std::monostate>(out))
                requireValue(out, p.type);
        }
    } catch (const SoapError &) {
        // A refused answer: the call fails with this error.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<Operation> &all = operations();
    if (size < 2 || all.empty())
        return 0;
    const Operation &op = all[(size_t(data[0]) | size_t(data[1]) << 8) % all.size()];
    const QByteArray body(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    const qint64 objects = Remotable::liveCount();
    const qint64 decimals = XsDecimal::liveCount();
    const qint64 dateTimes = XsDateTime::liveCount();
    readAnswer(op, body);
    require(Remotable::liveCount() == objects);
    require(XsDecimal::liveCount() == decimals);
    require(XsDateTime::liveCount() == dateTimes);
    return 0;
}
