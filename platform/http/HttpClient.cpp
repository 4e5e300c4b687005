/*
 * Sends an HTTP request as a chain of exchanges, one more for each redirect followed, and waits in
 * a local event loop until each ends. Client::send() builds a hop's request, waitFor() holds it to
 * the time limits, outcome() sorts what happened into an Exchange, and send() copies that into the
 * Response and decides whether to stop or go on. Failures come back as a Failure value with a
 * Portuguese text from failureText(). The deadline for the whole answer is set once and shared by
 * the hops, while the connection limit starts anew at each.
 */
#include "HttpClient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcHttp, "kovra.http", QtWarningMsg)

namespace http {

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A missing port counts as the scheme's default, so https on host h and https on h:443 are the
    // same origin.
    const auto port = [](const QUrl &u) { return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

bool isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Compares case-sensitively, so the method must already be in upper case, as send() makes it.
bool carriesBody(const QByteArray &method)
{
    return method != "GET" && method != "HEAD" && method != "DELETE";
}

// Which limit cut an exchange.
enum class Cut { None, Connect, Answer };

// One exchange without redirects.
struct Exchange
{
    // Stays 0 unless an HTTP status arrived and no limit cut the exchange.
    int status = 0;
    QString reason;
    QByteArray body;
    HeaderList headers;
    Failure failure = Failure::None;
    // Tells the two limits apart in the message; set only together with Failure::Timeout.
    Cut cut = Cut::None;
    // Qt's error code and, for TLS, the verification errors.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString detail;
};

QString failureText(const Exchange &ex, const QUrl &url, const Timeouts &timeouts)
{
    const QString where = displayUrl(url);
    switch (ex.failure) {
    case Failure::None:
        return QString();
    case Failure::InvalidUrl:
        return QStringLiteral("Endereço inválido: %1").arg(where);
    case Failure::HostNotFound:
        return QStringLiteral("Servidor não encontrado: %1").arg(url.host());
    case Failure::ConnectionRefused:
        return QStringLiteral("Conexão recusada por %1").arg(where);
    case Failure::Timeout:
        switch (ex.cut) {
        case Cut::Connect:
            return QStringLiteral("Sem conexão com %1 em %2 ms").arg(where).arg(timeouts.connect);
        case Cut::Answer:
            return QStringLiteral("Sem resposta completa de %1 em %2 ms").arg(where).arg(timeouts.answer);
        case Cut::None:
            break;
        }
        // Reached when Qt itself reported the timeout, so neither of our limits can be named.
        return QStringLiteral("Tempo esgotado na comunicação com %1").arg(where);
    case Failure::Tls:
        return QStringLiteral("Falha na conexão segura com %1: %2").arg(where, ex.detail);
    case Failure::TooManyRedirects:
        return QStringLiteral("Redirecionamentos demais a partir de %1").arg(where);
    case Failure::UnsafeRedirect:
        return QStringLiteral("Redirecionamento de conexão segura para %1 recusado").arg(where);
    case Failure::Network:
        // Qt's own error texts repeat the whole address; ours do not.
        return QStringLiteral("Falha de comunicação com %1: erro %2").arg(where).arg(int(ex.error));
    }
    return QString();
}

// For failures that send() finds itself, without an exchange behind them: a bad address or a
// refused redirect.
Exchange failed(Failure failure)
{
    Exchange ex;
    ex.failure = failure;
    return ex;
}

// Waits for reply until it finishes or a limit cuts it: the connection must
// stand within timeouts.connect, the whole answer come before deadline.
Cut waitFor(QNetworkReply &reply, const Timeouts &timeouts, const QDeadlineTimer &deadline)
{
    Cut cut = Cut::None;
    // A finished reply does not emit finished() again, so entering the loop for it would wait
    // until a limit fired.
    if (reply.isFinished())
        return cut;
    QEventLoop loop;
    QTimer connectLimit, answerLimit;
    // Aborting makes the reply emit finished(), which quits the loop. The first limit to fire is
    // kept as the cause. With loop as the context, the connections end when this function returns,
    // along with the locals their lambdas use.
    const auto arm = [&](QTimer &timer, Cut why, qint64 milliseconds) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&reply, &cut, why] {
            if (cut == Cut::None)
                cut = why;
            reply.abort();
        });
        // A deadline already past leaves 0 ms, so the timer fires as soon as the loop runs.
        timer.start(int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max())));
    };
    // Only what is left of the total: with a 30000 ms limit and 12000 ms spent on earlier hops,
    // this one gets 18000 ms.
    arm(answerLimit, Cut::Answer, deadline.remainingTime());
    arm(connectLimit, Cut::Connect, timeouts.connect);
    // Any of these says the connection stands (a reused one at once).
    const auto connected = [&connectLimit] { connectLimit.stop(); };
    // Plain http never emits encrypted(), so the later signals have to stop the connection timer
    // as well.
    QObject::connect(&reply, &QNetworkReply::encrypted, &loop, connected);
    QObject::connect(&reply, &QNetworkReply::requestSent, &loop, connected);
    QObject::connect(&reply, &QNetworkReply::uploadProgress, &loop, connected);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &loop, connected);
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &loop, connected);
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return cut;
}

Exchange outcome(QNetworkReply &reply, Cut cut, const QString &tlsErrors)
{
    Exchange ex;
    ex.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ex.error = reply.error();
    // Checked before the error code, because our own abort() shows up there as a cancelled
    // operation. A status that had already come is reset to 0, so a partial answer does not pass
    // for a complete one.
    if (cut != Cut::None) {
        ex.status = 0;
        ex.failure = Failure::Timeout;
        ex.cut = cut;
        return ex;
    }
    // A status means the peer answered, even where Qt also reports an error: a 404 keeps
    // Failure::None and its body.
    if (ex.status != 0) {
        ex.reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        ex.body = reply.readAll();
        for (const auto &h : reply.rawHeaderPairs())
            ex.headers << h;
        return ex;
    }
    ex.detail = tlsErrors;
    switch (ex.error) {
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
        // Without verification errors the handshake failed for another reason, and Qt's text is
        // the only detail there is.
        if (ex.detail.isEmpty())
            ex.detail = reply.errorString();
        break;
    default:
        // Verification errors collected during the exchange mark it as a TLS failure even under
        // another error code.
        ex.failure = tlsErrors.isEmpty() ? Failure::Network : Failure::Tls;
        break;
    }
    return ex;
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
    // Works on the UTF-8 bytes: "a b&c" becomes "a%20b%26c", and "é" becomes "%C3%A9".
    return QUrl::toPercentEncoding(value);
}

// Defined here because the header only declares QNetworkAccessManager, and the unique_ptr needs
// the complete type to delete it.
Client::Client() = default;
Client::~Client() = default;

QByteArray Client::authorization(const Credentials &credentials)
{
    switch (credentials.kind) {
    case Authentication::None:
        return QByteArray();
    case Authentication::Basic:
        // User "a" with password "b" gives "Basic YTpi", the Base64 form of "a:b".
        return "Basic " + (credentials.user + QLatin1Char(':') + credentials.password).toUtf8().toBase64();
    case Authentication::Bearer:
        return "Bearer " + credentials.token.toUtf8();
    }
    return QByteArray();
}

Response Client::send(const Request &request)
{
    // The whole answer's time starts now, before anything can fail or wait.
    const QDeadlineTimer deadline(request.timeouts.answer, Qt::PreciseTimer);
    // Not restarted between hops, so the time logged for a second hop includes the first.
    QElapsedTimer clock;
    clock.start();

    Response response;
    response.url = request.url;
    // Changes only the failure and its text: whatever the last exchange stored in response, such
    // as the status of a refused redirect, stays there.
    const auto fail = [&](const Exchange &ex, const QUrl &url) {
        response.failure = ex.failure;
        response.error = failureText(ex, url, request.timeouts);
        return response;
    };
    if (!isHttpUrl(request.url))
        return fail(failed(Failure::InvalidUrl), request.url);
    // Made by the first valid request and kept for later ones, so that connections can be reused.
    // As a QObject it belongs to the thread of that first call.
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // Redirects are followed here, so that credentials can be dropped.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    // Credentials are checked against this first address, not the previous hop, so a chain that
    // leaves the origin and comes back carries them again.
    const QUrl origin = request.url;
    const QByteArray authValue = authorization(request.credentials);
    QUrl url = request.url;
    // Upper case is what carriesBody() and the comparisons with "GET" and "POST" below rely on.
    QByteArray method = request.method.toUpper();
    QByteArray body = carriesBody(method) ? request.body : QByteArray();

    for (int hop = 0;; ++hop) {
        QNetworkRequest req(url);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setSslConfiguration(request.tls ? *request.tls : QSslConfiguration::defaultConfiguration());
        for (const auto &h : request.headers) {
            // Matched without regard to case, so "authorization" is left out too and the
            // credentials stay the header's only source.
            if (h.first.compare("Authorization", Qt::CaseInsensitive) != 0)
                req.setRawHeader(h.first, h.second);
        }
        if (!authValue.isEmpty() && sameOrigin(url, origin))
            req.setRawHeader("Authorization", authValue);
        // An empty POST still states its content type; the GET that a redirect makes of it does
        // not.
        if (!body.isEmpty() || (!request.contentType.isEmpty() && carriesBody(method)))
            req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);

        QNetworkReply *raw = (method == "GET" && body.isEmpty()) ? m_manager->get(req)
                                                                 : m_manager->sendCustomRequest(req, method, body);
        // Frees the reply at the end of each hop and on every return.
        std::unique_ptr<QNetworkReply> reply(raw);
        QString tlsErrors;
        // Only collects the texts for the failure message. Nothing here tells the reply to ignore
        // the errors, so the handshake still fails.
        QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&tlsErrors](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &e : errors)
                texts << e.errorString();
            tlsErrors = texts.join(QStringLiteral("; "));
        });
        const Cut cut = waitFor(*reply, request.timeouts, deadline);
        const Exchange ex = outcome(*reply, cut, tlsErrors);
        qCDebug(lcHttp).noquote() << method << displayUrl(url) << "->" << ex.status << "in" << clock.elapsed()
                                  << "ms," << body.size() << "bytes sent," << ex.body.size() << "bytes received";

        // Stored before the failure check, so a failed response also names the hop it ended on.
        response.url = url;
        response.status = ex.status;
        response.reason = ex.reason;
        response.body = ex.body;
        response.headers = ex.headers;
        if (ex.failure != Failure::None)
            return fail(ex, url);

        const bool redirect = ex.status == 301 || ex.status == 302 || ex.status == 303 || ex.status == 307
            || ex.status == 308;
        const QByteArray location = response.header("Location");
        // A redirect status without a Location has nowhere to lead and is returned as an ordinary
        // answer.
        if (!redirect || location.isEmpty())
            return response;
        // hop equals the redirects already followed: with maxRedirects 5, the redirect answered at
        // hop 5 fails, after six exchanges. With 0, the first redirect fails.
        if (hop >= request.maxRedirects)
            return fail(failed(Failure::TooManyRedirects), origin);
        // Location may be relative: "/b" keeps the scheme, host and port of the current hop.
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        if (!isHttpUrl(next))
            return fail(failed(Failure::InvalidUrl), next);
        // Checked before the next request is built, so nothing goes out over the plain connection.
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
            && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return fail(failed(Failure::UnsafeRedirect), next);
        // A PUT answered with 302 goes on as PUT with its body, while a 303 turns even a HEAD into
        // GET.
        if (ex.status == 303 || ((ex.status == 301 || ex.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
        }
        url = next;
    }
}

} // namespace http
