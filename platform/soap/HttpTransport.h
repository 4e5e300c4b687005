#pragma once

#include "platform/http/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace soap {

// Posts SOAP messages over HTTP(S) and waits for the answer, through the
// library's one HTTP exchange (http::Client): its timeouts, its redirect
// policy and its TLS policy (peers verified against the configured
// authorities; a failed verification fails the call). The calls are
// synchronous and run on the host's UI thread.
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
    // The limits of every call; the whole answer 60 s unless set.
    const http::Timeouts &timeouts() const { return m_timeouts; }
    void setTimeouts(const http::Timeouts &timeouts) { m_timeouts = timeouts; }
    // Longest wait for the whole answer, from the start of the call.
    void setTimeout(int milliseconds) { m_timeouts.answer = milliseconds; }
    int timeout() const { return m_timeouts.answer; }

    // Sends body with the given Content-Type and SOAPAction (written quoted).
    // Returns whatever HTTP answer came back, fault statuses included;
    // throws SoapTransportError when none came (refused, timed out, TLS,
    // redirects refused, not an http or https address).
    Response post(const QByteArray &body, const QByteArray &contentType, const QString &soapAction);

    // Plain HTTP exchanges without a SOAP action, to url (the endpoint with
    // the operation's path and query): a GET, and a POST of body with the
    // given Content-Type. Answers and failures as for post() above.
    Response get(const QUrl &url);
    Response post(const QUrl &url, const QByteArray &body, const QByteArray &contentType);

private:
    Response send(http::Request request);
    static http::Timeouts defaultTimeouts()
    {
        http::Timeouts timeouts;
        timeouts.answer = 60000;
        return timeouts;
    }

    QUrl m_endpoint;
    http::Timeouts m_timeouts = defaultTimeouts();
    http::Client m_client;
};

} // namespace soap
