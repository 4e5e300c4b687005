#include "HttpTransport.h"

#include "SoapErrors.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace soap {

HttpTransport::HttpTransport(QUrl endpoint) : m_endpoint(std::move(endpoint)) {}

HttpTransport::~HttpTransport() = default;

HttpTransport::Response HttpTransport::post(const QByteArray &body, const QByteArray &contentType,
                                            const QString &soapAction)
{
    return send(Verb::Post, m_endpoint, body, contentType, &soapAction);
}

HttpTransport::Response HttpTransport::get(const QUrl &url)
{
    return send(Verb::Get, url, {}, {}, nullptr);
}

HttpTransport::Response HttpTransport::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    return send(Verb::Post, url, body, contentType, nullptr);
}

HttpTransport::Response HttpTransport::send(Verb verb, const QUrl &url, const QByteArray &body,
                                            const QByteArray &contentType, const QString *soapAction)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        throw SoapTransportError(QStringLiteral("Invalid service address: %1")
                                     .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));

    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();

    QNetworkRequest request(url);
    if (verb == Verb::Post)
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (soapAction)
        request.setRawHeader("SOAPAction", '"' + soapAction->toUtf8() + '"');
    request.setTransferTimeout(m_timeout);

    std::unique_ptr<QNetworkReply> reply(verb == Verb::Post ? m_manager->post(request, body) : m_manager->get(request));
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    response.body = reply->readAll();
    if (response.status == 0) {
        const QString why = reply->error() == QNetworkReply::OperationCanceledError
                || reply->error() == QNetworkReply::TimeoutError
            ? QStringLiteral("no answer within %1 ms").arg(m_timeout)
            : reply->errorString();
        throw SoapTransportError(QStringLiteral("The service at %1 could not be reached: %2")
                                     .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), why));
    }
    return response;
}

} // namespace soap
