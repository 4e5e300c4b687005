#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

namespace http {

enum class Authentication { None, Basic, Bearer };

// Who the request speaks for. The values go into the Authorization header
// only; they are never logged and never follow a redirect to another origin.
struct Credentials
{
    Authentication kind = Authentication::None;
    QString user;
    QString password;
    QString token;

    static Credentials basic(const QString &user, const QString &password)
    {
        return {Authentication::Basic, user, password, {}};
    }
    static Credentials bearer(const QString &token) { return {Authentication::Bearer, {}, {}, token}; }
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// How long a request may take. Both limits run on precise timers: a coarse
// timer may fire up to 5 % early, and the stated times are promises.
struct Timeouts
{
    // Longest wait for the connection to stand and the request to go out
    // (name lookup, TCP and TLS handshakes), from the start of each exchange:
    // a redirect starts a new one.
    int connect = 10000;
    // Longest wait for the whole answer, from the start of the request to the
    // last byte of the answer, redirects included. A peer that keeps sending,
    // however slowly, does not extend it.
    int answer = 30000;
};

struct Request
{
    QByteArray method = "GET";
    QUrl url;
    // Extra headers, sent as given (Authorization is refused here: it comes
    // from the credentials).
    HeaderList headers;
    QByteArray contentType;
    // Sent for POST, PUT and PATCH (and any other verb but GET, HEAD and DELETE).
    QByteArray body;
    Credentials credentials;
    Timeouts timeouts;
    int maxRedirects = 5;
    // TLS settings for this request (a client certificate, for instance);
    // the process's default configuration when absent. Peers are always verified.
    std::optional<QSslConfiguration> tls;
};

// Why no HTTP answer came.
enum class Failure {
    None,
    InvalidUrl,
    HostNotFound,
    ConnectionRefused,
    Timeout, // the connection or the whole answer took longer than its timeout
    Tls,
    TooManyRedirects,
    UnsafeRedirect,
    Network,
};

struct Response
{
    // The HTTP status, 0 when no answer came.
    int status = 0;
    // The peer's reason phrase ("Unauthorized").
    QString reason;
    QByteArray body;
    HeaderList headers;
    // Where the answer came from, after redirects.
    QUrl url;
    Failure failure = Failure::None;
    // What went wrong, for people (no credentials, no query values).
    QString error;

    // True when the peer answered with an HTTP status (any status).
    bool answered() const { return failure == Failure::None; }
    // The first header of that name (case ignored); empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// Sends one request and waits for its answer: the one HTTP exchange of the
// library, under the REST clients and the SOAP transport alike. The library
// runs on the host's UI thread, so the wait is a local event loop that keeps
// timers, sockets and painting alive but holds back user input until the
// answer is complete or a timeout (Timeouts) cuts it.
//
// Redirects (301, 302, 303, 307, 308) are followed up to maxRedirects: a 303,
// and a 301 or 302 answering a POST, continue as GET without a body; the
// others keep method and body. Credentials go along only while the scheme,
// host and port stay those of the original request; a redirect from https to
// http is refused. TLS peers are verified against the configured authorities;
// a failed verification is a failure, never ignored.
//
// Logging (category "kovra.http", debug level): method, scheme, host, port and
// path, status, time and sizes. Never headers, bodies, query values or user info.
class Client
{
public:
    Client();
    ~Client();
    Q_DISABLE_COPY(Client)

    // Never throws for network trouble: the Response tells what happened.
    Response send(const Request &request);

    // The Authorization header value of the credentials; empty for None.
    static QByteArray authorization(const Credentials &credentials);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// The address as it may be logged or shown: no user info, query or fragment.
QString displayUrl(const QUrl &url);

// The percent-encoded form of a query or path value: every character other
// than letters, digits and "-._~" is encoded, so a value never changes the
// structure of the address.
QByteArray percentEncoded(const QString &value);

} // namespace http
