#include "HttpClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcHttp, "kovra.http", QtWarningMsg)

namespace http {

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &u) { return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

bool isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool carriesBody(const QByteArray &method)
{
    return method != "GET" && method != "HEAD" && method != "DELETE";
}

// One exchange without redirects.
struct Exchange
{
    int status = 0;
    QString reason;
    QByteArray body;
    HeaderList headers;
    Failure failure = Failure::None;
    QString error;
};

QString failureText(Failure failure, const QUrl &url, int timeout, const QString &detail)
{
    const QString where = displayUrl(url);
    switch (failure) {
    case Failure::None:
        return QString();
    case Failure::InvalidUrl:
        return QStringLiteral("Endereço inválido: %1").arg(where);
    case Failure::HostNotFound:
        return QStringLiteral("Servidor não encontrado: %1").arg(url.host());
    case Failure::ConnectionRefused:
        return QStringLiteral("Conexão recusada por %1").arg(where);
    case Failure::Timeout:
        return QStringLiteral("Sem resposta de %1 em %2 ms").arg(where).arg(timeout);
    case Failure::Tls:
        return QStringLiteral("Falha na conexão segura com %1: %2").arg(where, detail);
    case Failure::TooManyRedirects:
        return QStringLiteral("Redirecionamentos demais a partir de %1").arg(where);
    case Failure::UnsafeRedirect:
        return QStringLiteral("Redirecionamento de conexão segura para %1 recusado").arg(where);
    case Failure::Network:
        return QStringLiteral("Falha de comunicação com %1: %2").arg(where, detail);
    }
    return QString();
}

} // namespace

QByteArray Response::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

QString displayUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString();
}

QByteArray percentEncoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

Client::Client() = default;
Client::~Client() = default;

QByteArray Client::authorization(const Credentials &credentials)
{
    switch (credentials.kind) {
    case Authentication::None:
        return QByteArray();
    case Authentication::Basic:
        return "Basic " + (credentials.user + QLatin1Char(':') + credentials.password).toUtf8().toBase64();
    case Authentication::Bearer:
        return "Bearer " + credentials.token.toUtf8();
    }
    return QByteArray();
}

Response Client::send(const Request &request)
{
    Response response;
    response.url = request.url;
    if (!isHttpUrl(request.url)) {
        response.failure = Failure::InvalidUrl;
        response.error = failureText(Failure::InvalidUrl, request.url, request.timeout, QString());
        return response;
    }
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // Redirects are followed here, so that credentials can be dropped.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    const QUrl origin = request.url;
    const QByteArray authValue = authorization(request.credentials);
    QUrl url = request.url;
    QByteArray method = request.method.toUpper();
    QByteArray body = carriesBody(method) ? request.body : QByteArray();
    QElapsedTimer clock;
    clock.start();

    for (int hop = 0;; ++hop) {
        QNetworkRequest req(url);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setSslConfiguration(request.tls ? *request.tls : QSslConfiguration::defaultConfiguration());
        for (const auto &h : request.headers) {
            if (h.first.compare("Authorization", Qt::CaseInsensitive) != 0)
                req.setRawHeader(h.first, h.second);
        }
        if (!authValue.isEmpty() && sameOrigin(url, origin))
            req.setRawHeader("Authorization", authValue);
        if (!body.isEmpty() || (!request.contentType.isEmpty() && carriesBody(method)))
            req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);

        QNetworkReply *raw = (method == "GET" && body.isEmpty()) ? m_manager->get(req)
                                                                 : m_manager->sendCustomRequest(req, method, body);
        std::unique_ptr<QNetworkReply> reply(raw);
        bool timedOut = false;
        QString tlsDetail;
        QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&tlsDetail](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &e : errors)
                texts << e.errorString();
            tlsDetail = texts.join(QStringLiteral("; "));
        });
        if (!reply->isFinished()) {
            QEventLoop loop;
            QTimer silence;
            silence.setSingleShot(true);
            // A coarse timer may fire up to 5 % early; the stated timeout is a promise.
            silence.setTimerType(Qt::PreciseTimer);
            QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
                timedOut = true;
                reply->abort();
            });
            const auto activity = [&silence, &request] { silence.start(request.timeout); };
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, activity);
            QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, activity);
            QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, activity);
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            silence.start(request.timeout);
            if (!reply->isFinished())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        }

        Exchange ex;
        ex.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (timedOut) {
            ex.status = 0;
            ex.failure = Failure::Timeout;
        } else if (ex.status == 0) {
            switch (reply->error()) {
            case QNetworkReply::ConnectionRefusedError:
                ex.failure = Failure::ConnectionRefused;
                break;
            case QNetworkReply::HostNotFoundError:
                ex.failure = Failure::HostNotFound;
                break;
            case QNetworkReply::TimeoutError:
                ex.failure = Failure::Timeout;
                break;
            case QNetworkReply::SslHandshakeFailedError:
                ex.failure = Failure::Tls;
                if (tlsDetail.isEmpty())
                    tlsDetail = reply->errorString();
                break;
            default:
                ex.failure = tlsDetail.isEmpty() ? Failure::Network : Failure::Tls;
                break;
            }
        } else {
            ex.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            ex.body = reply->readAll();
            for (const auto &h : reply->rawHeaderPairs())
                ex.headers << h;
        }

        const QString detail = ex.failure == Failure::Tls ? tlsDetail : reply->errorString();
        qCDebug(lcHttp).noquote() << method << displayUrl(url) << "->" << ex.status << "in" << clock.elapsed()
                                  << "ms," << body.size() << "bytes sent," << ex.body.size() << "bytes received";

        response.url = url;
        response.status = ex.status;
        response.reason = ex.reason;
        response.body = ex.body;
        response.headers = ex.headers;
        response.failure = ex.failure;
        if (ex.failure != Failure::None) {
            // Qt's own error texts repeat the whole address; ours do not.
            response.error = failureText(ex.failure, url, request.timeout,
                                         ex.failure == Failure::Network ? QStringLiteral("erro %1").arg(int(reply->error()))
                                                                        : detail);
            return response;
        }

        const bool redirect = ex.status == 301 || ex.status == 302 || ex.status == 303 || ex.status == 307
            || ex.status == 308;
        const QByteArray location = response.header("Location");
        if (!redirect || location.isEmpty())
            return response;
        if (hop >= request.maxRedirects) {
            response.failure = Failure::TooManyRedirects;
            response.error = failureText(Failure::TooManyRedirects, origin, request.timeout, QString());
            return response;
        }
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        if (!isHttpUrl(next)) {
            response.failure = Failure::InvalidUrl;
            response.error = failureText(Failure::InvalidUrl, next, request.timeout, QString());
            return response;
        }
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
            && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
            response.failure = Failure::UnsafeRedirect;
            response.error = failureText(Failure::UnsafeRedirect, next, request.timeout, QString());
            return response;
        }
        if (ex.status == 303 || ((ex.status == 301 || ex.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
        }
        url = next;
    }
}

} // namespace http
