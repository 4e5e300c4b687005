#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace soap {

// Posts SOAP messages over HTTP(S) and waits for the answer. The library's
// calls are synchronous and run on the host's UI thread, so post() runs a
// local event loop that keeps painting but ignores user input until the
// answer is complete. TLS certificates are verified; a failed verification
// fails the call.
class HttpTransport
{
public:
    struct Response
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    explicit HttpTransport(QUrl endpoint);
    ~HttpTransport();
    Q_DISABLE_COPY(HttpTransport)

    const QUrl &endpoint() const { return m_endpoint; }
    void setEndpoint(const QUrl &endpoint) { m_endpoint = endpoint; }
    // Longest wait for the whole answer, 60 s unless set.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    // Sends body with the given Content-Type and SOAPAction (written quoted).
    // Returns whatever HTTP answer came back, fault statuses included;
    // throws SoapTransportError when none came (refused, timed out, TLS,
    // not an http or https address).
    Response post(const QByteArray &body, const QByteArray &contentType, const QString &soapAction);

    // Plain HTTP exchanges without a SOAP action, to url (the endpoint with
    // the operation's path and query): a GET, and a POST of body with the
    // given Content-Type. Answers and failures as for post() above.
    Response get(const QUrl &url);
    Response post(const QUrl &url, const QByteArray &body, const QByteArray &contentType);

private:
    enum class Verb { Get, Post };
    Response send(Verb verb, const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                  const QString *soapAction);

    QUrl m_endpoint;
    int m_timeout = 60000;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace soap
