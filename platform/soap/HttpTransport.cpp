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
    const QString scheme = m_endpoint.scheme().toLower();
    if (!m_endpoint.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || m_endpoint.host().isEmpty())
        throw SoapTransportError(QStringLiteral("Invalid service address: %1").arg(m_endpoint.toDisplayString()));

    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();

    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("SOAPAction", '"' + soapAction.toUtf8() + '"');
    request.setTransferTimeout(m_timeout);

    std::unique_ptr<QNetworkReply> reply(m_manager->post(request, body));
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
                                     .arg(m_endpoint.toDisplayString(QUrl::RemoveUserInfo), why));
    }
    return response;
}

} // namespace soap
