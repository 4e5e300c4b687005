#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class TestPki;

// One request as the server read it.
struct RecordedRequest
{
    QByteArray method;
    // The request target as sent ("/path?x=1%262").
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // True when the peer presented a client certificate over TLS.
    bool clientCertificate = false;

    // The first header of that name (case ignored); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The decoded path and query values.
    QString path() const;
    QString queryValue(const QString &key) const;
};

// What the server answers.
struct CannedAnswer
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Milliseconds of silence before the answer.
    int delay = 0;
    // Writes the answer one byte at a time, this many milliseconds apart
    // (0: all at once); with headAtOnce the status line and headers go at
    // once and only the body trickles.
    int trickle = 0;
    bool headAtOnce = false;
    // Closes the connection without any answer.
    bool hangUp = false;
};

// An HTTP/1.1 server on 127.0.0.1 (a free port) for the tests, plain or over
// TLS with the certificates of a TestPki, optionally requiring a client
// certificate signed by the same authority. It answers each request with what
// the handler returns (200 and an empty body without one) and closes the
// connection after the answer. It runs on the test's thread: the client's
// local event loop serves it.
class LoopbackHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Tls { None, Trusted, SelfSigned, RequireClientCertificate };

    explicit LoopbackHttpServer(Tls tls = Tls::None, const TestPki *pki = nullptr, QObject *parent = nullptr);

    // Starts listening; false when it cannot.
    bool start();
    // The address of path on this server ("http://127.0.0.1:port/path").
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;
    QString origin() const;

    std::function<CannedAnswer(const RecordedRequest &)> handler;
    // Every request read, in order.
    QList<RecordedRequest> requests;

    // Answers every request with the same answer.
    void answer(const CannedAnswer &canned)
    {
        handler = [canned](const RecordedRequest &) { return canned; };
    }
    static CannedAnswer ok(const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8");

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Tls m_tls;
    const TestPki *m_pki;
};
