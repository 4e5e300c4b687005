/*
 * Serves scripted HTTP answers on the loopback address and keeps what the client sent for later
 * inspection. Each connection has its own socket and byte buffer; bytes accumulate until
 * parseRequest finds a whole request, which is recorded, passed to the handler and answered in one
 * write, byte by byte or by an abrupt close. Delays and slow writes are timers on the event loop,
 * not sleeps. start() has to succeed before origin() and url() give a usable address.
 */
#include "LoopbackHttpServer.h"

#include "TestPki.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

// An absent header and one sent with no value both come back empty; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::path() const
{
    return QUrl::fromEncoded(target).path();
}

// The target is split into items before decoding, so an escaped separator stays inside its value:
// for "/path?x=1%262" the key x gives "1&2". A missing key gives an empty string.
QString RecordedRequest::queryValue(const QString &key) const
{
    const QUrl url = QUrl::fromEncoded(target);
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

CannedAnswer LoopbackHttpServer::ok(const QByteArray &body, const QByteArray &contentType)
{
    CannedAnswer a;
    a.body = body;
    a.headers << qMakePair(QByteArray("Content-Type"), contentType);
    return a;
}

// The TLS modes read pki on each connection, so it may be null only with Tls::None and must
// outlive the server, which does not own it.
LoopbackHttpServer::LoopbackHttpServer(Tls tls, const TestPki *pki, QObject *parent)
    : QTcpServer(parent), m_tls(tls), m_pki(pki)
{
}

bool LoopbackHttpServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls == Tls::None ? QStringLiteral("http") : QStringLiteral("https")).arg(serverPort());
}

QUrl LoopbackHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(origin() + pathAndQuery);
}

quint16 LoopbackHttpServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Writes rest one byte every interval milliseconds, then closes; stops when
// the peer has gone.
void trickle(QPointer<QSslSocket> socket, QByteArray rest, int interval)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // With rest "abc" and interval 10, a goes out now, b after 10 ms, c after 20 ms, and the empty
    // remainder closes the connection at 30 ms. Destroying the socket, the timer's context,
    // cancels the pending step.
    socket->write(rest.left(1));
    QTimer::singleShot(interval, socket, [socket, rest = rest.mid(1), interval] { trickle(socket, rest, interval); });
}

// Returns true and fills request when buffer holds a whole request.
bool parseRequest(QByteArray &buffer, RecordedRequest &request)
{
    // Nothing is removed from the buffer until the request is whole; the caller tries again when
    // more bytes arrive.
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers << qMakePair(name, value);
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // With the blank line found at end = 40 and length = 5, the body starts at 44 and the request
    // needs 49 bytes.
    if (buffer.size() < end + 4 + length)
        return false;
    request.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return true;
}

} // namespace

void LoopbackHttpServer::incomingConnection(qintptr descriptor)
{
    // A QSslSocket carries plain traffic as long as encryption is never started, so one class
    // serves every mode.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // ignoreSslErrors() is not called here, so a client certificate that fails verification still
    // ends the handshake.
    connect(socket, &QSslSocket::sslErrors, socket, [](const QList<QSslError> &) {});
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Fresh for each attempt, so headers collected from an incomplete request are not recorded
        // twice.
        RecordedRequest request;
        if (!parseRequest(*buffer, request))
            return;
        request.clientCertificate = !socket->peerCertificate().isNull();
        // Recorded before the handler runs, so the handler sees its own request as the last entry,
        // and one answered by hanging up is listed too.
        requests << request;
        const CannedAnswer answer = handler ? handler(request) : CannedAnswer();
        // A delayed reply can outlive the socket, which deletes itself on disconnect; the guard
        // then turns null.
        QPointer<QSslSocket> guard(socket);
        auto reply = [guard, answer] {
            if (!guard)
                return;
            if (answer.hangUp) {
                guard->abort();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
            bool hasType = false;
            for (const auto &h : answer.headers) {
                out += h.first + ": " + h.second + "\r\n";
                hasType = hasType || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            }
            if (!hasType && !answer.body.isEmpty())
                out += "Content-Type: text/plain; charset=utf-8\r\n";
            out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
            if (answer.trickle <= 0) {
                guard->write(out + answer.body);
                // Closes only after the pending bytes are written, unlike abort() above, which
                // drops them.
                guard->disconnectFromHost();
                return;
            }
            if (answer.headAtOnce)
                guard->write(out);
            trickle(guard, answer.headAtOnce ? answer.body : out + answer.body, answer.trickle);
        };
        if (answer.delay > 0)
            QTimer::singleShot(answer.delay, socket, reply);
        else
            reply();
    });

    if (m_tls == Tls::None)
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (m_tls == Tls::SelfSigned) {
        config.setLocalCertificate(m_pki->selfSignedCertificate());
        config.setPrivateKey(m_pki->selfSignedKey());
    } else {
        config.setLocalCertificate(m_pki->serverCertificate());
        config.setPrivateKey(m_pki->serverKey());
    }
    if (m_tls == Tls::RequireClientCertificate) {
        config.setCaCertificates({m_pki->authority()});
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    } else {
        // No certificate is requested from the client in these modes, so clientCertificate stays
        // false.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    // The configuration has to be in place before the handshake starts.
    socket->setSslConfiguration(config);
    socket->startServerEncryption();
}
