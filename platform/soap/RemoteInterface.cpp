/*
 * Turns an operation name and its arguments into an HTTP request and the answer into a Reply,
 * guided by the port type's method table and its registration. call builds the body with request,
 * sends it through the transport and hands the answer body to reply; the binding decides between a
 * SOAP envelope and form fields on the way out, and between an envelope and a plain XML document
 * on the way in. Failures leave as exceptions, and a Reply under construction then frees the
 * objects it already holds.
 */
#include "RemoteInterface.h"

#include "Remotable.h"
#include "SoapDeserializer.h"
#include "SoapErrors.h"
#include "SoapSerializer.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace soap {

namespace {

// Characters outside Latin-1 travel as character references.
QByteArray toLatin1Xml(const QString &text)
{
    // The text arrives as finished XML, so markup is already escaped and only the character
    // encoding changes here. U+00E9 becomes the single byte E9, while U+20AC becomes &#8364;.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x100) {
            out.append(char(c.unicode()));
            continue;
        }
        char32_t code = c.unicode();
        // A surrogate pair must give one reference for the whole character: D83D DE00 becomes
        // &#128512;. The ++i consumes the low half, which would otherwise be written a second
        // time.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        out.append("&#").append(QByteArray::number(quint32(code))).append(';');
    }
    return out;
}

// Expects the reader on the start tag of the enclosing element and leaves it on the matching end
// tag; neither tag is copied.
QString readInnerXml(QXmlStreamReader &r)
{
    QString out;
    QXmlStreamWriter w(&out);
    // Depth 1 stands for the enclosing element. For <detail><a>x</a></detail> it goes to 2 at <a>,
    // back to 1 at </a> and to 0 at </detail>, so the result is <a>x</a>.
    int depth = 1;
    while (!r.atEnd() && depth > 0) {
        r.readNext();
        // A message that breaks off ends the detail with what came before.
        if (r.hasError())
            break;
        if (r.isStartElement())
            ++depth;
        else if (r.isEndElement() && --depth == 0)
            break;
        w.writeCurrentToken(r);
    }
    return out;
}

// Expects the reader on the Fault start tag. The children may come in any order and are matched by
// local name only; one that is missing leaves its string empty. A message that breaks off inside
// the fault still ends in a SoapFault with the parts read so far.
[[noreturn]] void throwFault(QXmlStreamReader &r)
{
    QString code, string, detail;
    while (r.readNextStartElement()) {
        const QStringView n = r.name();
        if (n == QLatin1String("faultcode"))
            code = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (n == QLatin1String("faultstring"))
            string = r.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (n == QLatin1String("detail"))
            detail = readInnerXml(r);
        else
            r.skipCurrentElement();
    }
    // Since this never returns, reply can go on to read a normal answer without a further test.
    throw SoapFault(code, string, detail);
}

} // namespace

// ---- Reply

Reply::Reply(Reply &&other) noexcept
    : m_result(std::exchange(other.m_result, Value())), m_outputs(std::exchange(other.m_outputs, {}))
{
}

// The objects held so far are freed first, so the self-assignment test is essential: without it a
// Reply would free its own result and then keep the dead pointers.
Reply &Reply::operator=(Reply &&other) noexcept
{
    if (this != &other) {
        releaseValue(m_result);
        for (auto &o : m_outputs)
            releaseValue(o.second);
        // Moving a raw pointer leaves it in the source as well, so exchange empties the other
        // Reply; otherwise both destructors would free the same object.
        m_result = std::exchange(other.m_result, Value());
        m_outputs = std::exchange(other.m_outputs, {});
    }
    return *this;
}

Reply::~Reply()
{
    releaseValue(m_result);
    for (auto &o : m_outputs)
        releaseValue(o.second);
}

// The slot keeps a null pointer, so the destructor has nothing left to free and a second call
// returns null, as does a result that is not a single object.
std::unique_ptr<Remotable> Reply::takeObject()
{
    if (auto *o = std::get_if<Remotable *>(&m_result))
        return std::unique_ptr<Remotable>(std::exchange(*o, nullptr));
    return nullptr;
}

// The list holds raw pointers that the caller must delete. A second call, or a result of another
// kind, gives an empty list.
ObjectList Reply::takeObjects()
{
    if (auto *list = std::get_if<ObjectList>(&m_result))
        return std::exchange(*list, {});
    return {};
}

// The Value is a copy, but any object pointer in it still belongs to this Reply: do not delete it
// or use it after the Reply is gone.
Value Reply::output(QStringView parameter) const
{
    for (const auto &o : m_outputs)
        if (o.first == parameter)
            return o.second;
    return {};
}

// ---- RemoteInterface

RemoteInterface::RemoteInterface(const InterfaceType &portType, const QUrl &endpoint)
    : m_type(portType), m_registration(invokableRegistry().find(portType)), m_transport(endpoint)
{
    // m_type is a reference, so the port type must outlive this object.
    if (!m_registration.type)
        throw SoapError(QStringLiteral("Erro interno: o tipo de porta %1 não está registrado.").arg(portType.name));
}

RemoteInterface::~RemoteInterface() = default;

const MethodType &RemoteInterface::method(QStringView operation) const
{
    if (const MethodType *m = m_type.method(operation))
        return *m;
    throw SoapError(QStringLiteral("Erro interno: %1 não tem a operação %2.").arg(m_type.name, operation));
}

bool RemoteInterface::isLatin1() const
{
    // Any other registered name, including an empty one, means UTF-8. contentType and request both
    // ask here, which keeps the charset header, the XML declaration and the bytes in agreement.
    return m_registration.wsdlEncoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
}

QString RemoteInterface::soapAction(QStringView operation) const
{
    QString action = m_registration.soapActionTemplate;
    // A template "urn:x/%operationName%" with the operation Ping gives "urn:x/Ping"; a template
    // without the placeholder is returned as it stands.
    action.replace(QLatin1String("%operationName%"), operation.toString());
    return action;
}

QByteArray RemoteInterface::contentType() const
{
    switch (m_type.binding) {
    case Binding::HttpGet:
        return {};
    case Binding::HttpPost:
        return QByteArrayLiteral("application/x-www-form-urlencoded");
    case Binding::Soap:
        break;
    }
    return isLatin1() ? QByteArrayLiteral("text/xml; charset=ISO-8859-1") : QByteArrayLiteral("text/xml; charset=utf-8");
}

QUrl RemoteInterface::operationUrl(QStringView operation) const
{
    QUrl url = m_transport.endpoint();
    QString path = url.path();
    // Both "/svc" and "/svc/" lead to "/svc/Ping" for the operation Ping.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + operation.toString());
    return url;
}

QByteArray RemoteInterface::formRequest(QStringView operation, const MethodType &m,
                                        const QList<Value> &arguments) const
{
    QByteArray form;
    // i walks the parameters and a the arguments, which skip out parameters. For in, out, in-out
    // with two arguments, a is 0 at the first parameter and 1 at the third.
    int a = 0;
    for (int i = 0; i < m.paramCount; ++i) {
        const ParameterType &p = m.params[i];
        if (p.direction == ParamDirection::Out)
            continue;
        if (a >= arguments.size())
            throw SoapError(QStringLiteral("Erro interno: %1 precisa de %2 argumentos.").arg(operation).arg(a + 1));
        const Value &v = arguments.at(a++);
        // The same test as in Remotable::assign: the argument must hold the alternative that
        // defaultValue gives for the parameter's type.
        if (v.index() != defaultValue(p.type).index())
            throw SoapError(QStringLiteral("Erro interno: argumento de tipo errado em %1 de %2.").arg(p.name, operation));
        if (p.type.list || p.type.kind == Kind::Object || p.type.kind == Kind::Xml)
            throw SoapError(QStringLiteral("Erro interno: %1 de %2 não pode ser enviado como campo de formulário.").arg(p.name, operation));
        // The flag is not read afterwards, so a parameter without a value still gets its field.
        bool absent = false;
        const QString text = SoapSerializer::valueText(p.type, v, &absent);
        if (!form.isEmpty())
            form += '&';
        // Encoding name and text separately keeps a '&' or '=' inside a value from being read as a
        // separator: "a&b" travels as a%26b.
        form += QUrl::toPercentEncoding(p.name.toString()) + '=' + QUrl::toPercentEncoding(text);
    }
    // Too few arguments are caught inside the loop, surplus ones only here.
    if (a != arguments.size())
        throw SoapError(QStringLiteral("Erro interno: %1 recebe %2 argumentos, e não %3.").arg(operation).arg(a).arg(arguments.size()));
    return form;
}

QByteArray RemoteInterface::request(QStringView operation, const QList<Value> &arguments) const
{
    const MethodType &m = method(operation);
    if (m_type.binding != Binding::Soap)
        return formRequest(operation, m, arguments);
    // May be null when the method has no registration entry of its own; the code below then falls
    // back to the operation's name, no flags and the parameter names of the port type.
    const RegisteredMethod *rm = m_registration.method(operation);
    const bool encoded = !m_registration.document;

    // The envelope is built as text without an XML declaration, because the declaration depends on
    // the encoding chosen at the end.
    QString text;
    QXmlStreamWriter xml(&text);
    SoapSerializer out(xml, encoded);
    out.startElement(ns::Envelope, u"Envelope");
    out.declare(ns::Xsi);
    if (encoded) {
        out.declare(ns::Xsd);
        out.declare(ns::Encoding);
    }
    out.startElement(ns::Envelope, u"Body");
    const QString operationName = rm && !rm->externalName.isEmpty() ? rm->externalName : operation.toString();
    out.startElement(m_registration.xmlNamespace, operationName);
    if (encoded)
        out.writeAttribute(ns::Envelope, u"encodingStyle", ns::Encoding.toString());

    int a = 0;
    for (int i = 0; i < m.paramCount; ++i) {
        const ParameterType &p = m.params[i];
        if (p.direction == ParamDirection::Out)
            continue;
        if (a >= arguments.size())
            throw SoapError(QStringLiteral("Erro interno: %1 precisa de %2 argumentos.").arg(operation).arg(a + 1));
        const Value &v = arguments.at(a++);
        if (v.index() != defaultValue(p.type).index())
            throw SoapError(QStringLiteral("Erro interno: argumento de tipo errado em %1 de %2.").arg(p.name, operation));
        // Checks the class of a single object argument before it is written; a null object passes,
        // and the items of a list are not looked at here.
        if (const auto *o = std::get_if<Remotable *>(&v); o && *o
            && !remotableTypeRegistry().isRegistered(*(*o)->xsType().typeClass))
            throw SoapError(QStringLiteral("Erro interno: o tipo %1 não está registrado.").arg((*o)->xsType().xmlName));

        const RegisteredParam *rp = rm ? rm->param(p.name) : nullptr;
        const int flags = rp ? rp->flags : 0;
        const QString name = rp && !rp->externalName.isEmpty() ? rp->externalName : p.name.toString();
        // In encoded style the parameter elements carry no namespace; in document style they take
        // the service namespace unless the registration marks them Unqualified.
        const QStringView uri = (encoded || (flags & Unqualified)) ? QStringView() : QStringView(m_registration.xmlNamespace);
        const QStringView itemName = rp ? QStringView(rp->attributes.arrayItemName) : QStringView();
        const QStringView itemUri = rp ? QStringView(rp->attributes.xmlNamespace) : QStringView();
        // An absent value of a parameter that may not be nil is left out.
        out.writeElement(uri, name, p.type, v, flags | Optional, itemName, p.type.list ? itemUri : QStringView());
    }
    if (a != arguments.size())
        throw SoapError(QStringLiteral("Erro interno: %1 recebe %2 argumentos, e não %3.").arg(operation).arg(a).arg(arguments.size()));
    // Closes the operation element, the Body and the Envelope, in that order.
    out.endElement();
    out.endElement();
    out.endElement();

    if (isLatin1())
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + toLatin1Xml(text);
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + text.toUtf8();
}

// The root element is read as the result whatever its name. An operation without a result returns
// before the body is parsed, so its content does not matter.
Reply RemoteInterface::documentReply(QStringView operation, const MethodType &m, const QByteArray &body) const
{
    Reply answer;
    if (!m.hasResult)
        return answer;
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement())
        throw SoapError(QStringLiteral("A resposta a %1 não é um documento XML: %2").arg(operation, xml.errorString()));
    SoapDeserializer in(xml);
    answer.m_result = in.readElement(m.result);
    if (xml.hasError())
        throw SoapError(QStringLiteral("A resposta a %1 não pôde ser lida: %2").arg(operation, xml.errorString()));
    return answer;
}

Reply RemoteInterface::reply(QStringView operation, const QByteArray &body) const
{
    const MethodType &m = method(operation);
    if (m_type.binding != Binding::Soap)
        return documentReply(operation, m, body);
    const RegisteredMethod *rm = m_registration.method(operation);
    // Without a registered name the operation Ping expects its result in an element PingResult.
    const QString resultName = rm && !rm->attributes.returnName.isEmpty() ? rm->attributes.returnName
                                                                          : operation.toString() + QLatin1String("Result");

    QXmlStreamReader xml(body);
    // An HTML error page or an envelope of another namespace stops here as a transport error,
    // since no SOAP message came.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Envelope")
        || xml.namespaceUri() != ns::Envelope)
        throw SoapTransportError(QStringLiteral("A resposta a %1 não é uma mensagem SOAP.").arg(operation));

    Reply answer;
    if (m.hasResult)
        answer.m_result = defaultValue(m.result); // what an answer without the result element gives
    bool hasBody = false;
    // Elements before the Body, such as a Header, are skipped whole so that their children are not
    // taken for envelope children.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Body")) {
            xml.skipCurrentElement();
            continue;
        }
        hasBody = true;
        // An empty Body is a valid answer: the default result set above is returned.
        if (!xml.readNextStartElement())
            break;
        // Must be tested before the loop below, which would otherwise treat the Fault as the
        // response element; that element's own name is not checked.
        if (xml.name() == QLatin1String("Fault") && xml.namespaceUri() == ns::Envelope)
            throwFault(xml);

        SoapDeserializer in(xml);
        bool haveResult = false;
        while (xml.readNextStartElement()) {
            const QStringView part = xml.name();
            const ParameterType *out = nullptr;
            for (int i = 0; i < m.paramCount; ++i)
                if (m.params[i].direction != ParamDirection::In && m.params[i].name == part)
                    out = &m.params[i];
            // Outputs are matched before the result, because in RPC style the next branch accepts
            // an element of any name.
            if (out) {
                answer.m_outputs.append({out->name.toString(), in.readElement(out->type)});
            } else if (m.hasResult && !haveResult && (part == resultName || !m_registration.document)) {
                answer.m_result = in.readElement(m.result);
                haveResult = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        // Only the first Body is read; what follows it in the envelope is ignored.
        break;
    }
    // Comes before the hasBody test, so a message cut off ahead of its Body is reported as
    // unreadable rather than as empty.
    if (xml.hasError())
        throw SoapError(QStringLiteral("A resposta a %1 não pôde ser lida: %2").arg(operation, xml.errorString()));
    if (!hasBody)
        throw SoapTransportError(QStringLiteral("A resposta a %1 veio sem conteúdo.").arg(operation));
    return answer;
}

Reply RemoteInterface::call(QStringView operation, const QList<Value> &arguments)
{
    if (m_type.binding != Binding::Soap) {
        const QByteArray form = request(operation, arguments);
        QUrl url = operationUrl(operation);
        HttpTransport::Response answer;
        if (m_type.binding == Binding::HttpGet) {
            // The form is percent-encoded and thus plain ASCII, so the Latin-1 conversion loses
            // nothing. setQuery replaces any query the endpoint had.
            url.setQuery(QString::fromLatin1(form));
            answer = m_transport.get(url);
        } else {
            answer = m_transport.post(url, form, contentType());
        }
        // These bindings have no fault message: any other status is a failure.
        if (answer.status < 200 || answer.status >= 300)
            throw SoapTransportError(QStringLiteral("O serviço respondeu %1 a %2.").arg(answer.status).arg(operation),
                                     answer.status);
        return reply(operation, answer.body);
    }
    const QByteArray body = request(operation, arguments);
    const HttpTransport::Response answer = m_transport.post(body, contentType(), soapAction(operation));
    // The body is read before the status is judged, because SOAP faults normally arrive with HTTP
    // status 500 and their content matters more than the number.
    try {
        return reply(operation, answer.body);
    } catch (const SoapFault &) {
        // Caught ahead of SoapError so that a fault reaches the caller unchanged whatever the
        // status.
        throw;
    } catch (const SoapError &) {
        // With a success status the reading error itself is the useful message. A 502 with an HTML
        // page becomes a transport error carrying 502 instead of a complaint about the XML.
        if (answer.status >= 200 && answer.status < 300)
            throw;
        throw SoapTransportError(QStringLiteral("O serviço respondeu %1 a %2.").arg(answer.status).arg(operation),
                                 answer.status);
    }
}

} // namespace soap
