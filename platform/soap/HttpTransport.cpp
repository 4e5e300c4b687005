/*
 * Builds HTTP requests for SOAP and plain calls and passes them all through send(), which adds the
 * current timeouts, runs the exchange and turns a missing answer into SoapTransportError. An HTTP
 * error status is no exception here: callers must look at Response::status themselves.
 */
#include "HttpTransport.h"

#include "SoapErrors.h"

namespace soap {

HttpTransport::HttpTransport(QUrl endpoint) : m_endpoint(std::move(endpoint)) {}

HttpTransport::~HttpTransport() = default;

HttpTransport::Response HttpTransport::post(const QByteArray &body, const QByteArray &contentType,
                                            const QString &soapAction)
{
    http::Request request;
    request.method = "POST";
    request.url = m_endpoint;
    request.body = body;
    request.contentType = contentType;
    // The quotes are part of the header value: the action urn:a is sent as "urn:a", and an empty
    // action as a pair of quotes.
    request.headers << qMakePair(QByteArray("SOAPAction"), '"' + soapAction.toUtf8() + '"');
    return send(std::move(request));
}

HttpTransport::Response HttpTransport::get(const QUrl &url)
{
    // The method is not set, so this call relies on the default of http::Request.
    http::Request request;
    request.url = url;
    return send(std::move(request));
}

HttpTransport::Response HttpTransport::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    http::Request request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    request.contentType = contentType;
    return send(std::move(request));
}

HttpTransport::Response HttpTransport::send(http::Request request)
{
    request.timeouts = m_timeouts;
    const http::Response answer = m_client.send(request);
    // Tested before the general case so that an unusable address gets its own message.
    if (answer.failure == http::Failure::InvalidUrl)
        throw SoapTransportError(QStringLiteral("Endereço de serviço inválido: %1").arg(http::displayUrl(answer.url)));
    if (!answer.answered())
        throw SoapTransportError(QStringLiteral("Não foi possível comunicar com o serviço em %1: %2")
                                     .arg(http::displayUrl(request.url), answer.error));
    return {answer.status, answer.header("Content-Type"), answer.body};
}

} // namespace soap
