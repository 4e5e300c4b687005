/*
 * Collects the bytes of each connection until the headers and the announced body are complete,
 * then records the request, writes the answer and closes. Status and body are shared by all
 * connections, so answer() must be called before the request it is meant for. There is no thread
 * behind it: the slots run in the event loop of the creating thread, which has to keep turning
 * while a client waits.
 */
#pragma once

#include <QHash>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-request-at-a-time HTTP server on 127.0.0.1 that records what it gets
// and answers with a canned status and body.
class RecordingServer : public QObject
{
public:
    struct Request
    {
        QByteArray method, path;
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    RecordingServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // Takes the socket over from m_server, whose child it would otherwise be.
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            }
        });
        // Port 0 lets the system pick a free port, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url(const QString &path = QStringLiteral("/Cargas.svc")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void answer(int status, QByteArray body)
    {
        m_status = status;
        m_body = std::move(body);
    }
    const QList<Request> &requests() const { return m_requests; }

private:
    void onData(QTcpSocket *s)
    {
        // A request may arrive in several pieces, so what was read earlier is kept for each
        // socket.
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without the header this is 0. With the headers ending at 100 and a length of 20, parsing
        // waits for 124 bytes.
        const qsizetype length = r.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        // Ends the life of the buffer reference, so the body is copied out first.
        m_buffers.remove(s);
        m_requests.append(r);
        const QByteArray reason = m_status == 200 ? "OK" : "Error";
        s->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason
                 + "\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        // Closes once the pending bytes are written.
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body;
};
