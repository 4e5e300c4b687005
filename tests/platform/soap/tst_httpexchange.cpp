// The one HTTP exchange seen through its two clients: the REST client
// (http::Client) and the SOAP transport (soap::HttpTransport) keep the same
// timeouts, the same TLS policy and follow redirects alike.

#include "tests/platform/http/LoopbackHttpServer.h"
#include "tests/platform/http/TestPki.h"

#include "platform/http/HttpClient.h"
#include "platform/soap/HttpTransport.h"
#include "platform/soap/SoapErrors.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace http;

namespace {

// Picked by the data rows, so that one set of expectations runs through both clients.
enum class Via { Rest, Soap };

// What a client made of one request.
struct Outcome
{
    bool answered = false;
    int status = 0;
    QByteArray body;
    // The REST client's failure; the SOAP transport throws instead, so its
    // failures are known by their text only.
    Failure failure = Failure::None;
    QString error;
};

// One request described without regard to the client that sends it; exchange() translates it.
struct Call
{
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    Timeouts timeouts;
    // Sent by the REST client only: the SOAP transport has none.
    Credentials credentials;
};

// Brings two ways of failing to one form: the REST client reports a failure inside its response,
// the SOAP transport throws. An exception other than SoapTransportError is not caught and leaves
// the test function.
Outcome exchange(Via via, const Call &call)
{
    Outcome out;
    if (via == Via::Rest) {
        Request r;
        r.method = call.method;
        r.url = call.url;
        r.body = call.body;
        r.contentType = "text/xml; charset=utf-8";
        r.timeouts = call.timeouts;
        r.credentials = call.credentials;
        Client client;
        const Response answer = client.send(r);
        // The values are assigned by position, so they must follow the order of the fields in
        // Outcome.
        out = {answer.answered(), answer.status, answer.body, answer.failure, answer.error};
        return out;
    }
    soap::HttpTransport transport(call.url);
    transport.setTimeouts(call.timeouts);
    try {
        // Any method but POST goes out as GET here, which is why rows with another method must be
        // kept to the REST client.
        const soap::HttpTransport::Response answer = call.method == "POST"
            ? transport.post(call.body, "text/xml; charset=utf-8", QStringLiteral("urn:acao"))
            : transport.get(call.url);
        // Reached only when nothing was thrown; after an exception answered stays false and status
        // stays 0.
        out.answered = true;
        out.status = answer.status;
        out.body = answer.body;
    } catch (const soap::SoapTransportError &e) {
        out.error = e.message();
    }
    return out;
}

// Starts the name of every row, so a failing one tells which client it was.
const char *viaName(Via via)
{
    return via == Via::Rest ? "REST" : "SOAP";
}

} // namespace

// Lets Via travel through the columns and QFETCH. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Via)

class TestHttpExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeoutsAndTls_data();
    void timeoutsAndTls();
    void redirects_data();
    void redirects();

private:
    // The servers get this as a bare pointer, so it has to outlive them; it is made once and kept
    // for the whole run.
    std::unique_ptr<TestPki> m_pki;
};

void TestHttpExchange::initTestCase()
{
    // Qt Test calls initTestCase() before the test functions. If the certificates cannot be made,
    // the check below fails and no test runs with a half-built authority.
    m_pki = std::make_unique<TestPki>();
    QVERIFY2(m_pki->error().isEmpty(), qPrintable(m_pki->error()));
    m_pki->trustAuthority();
}

// How the far end behaves in a row. MuteTls is played by a bare TCP server, the others by
// LoopbackHttpServer.
enum class Peer { TrickledAnswer, TrickledBody, QuickTrickle, MuteTls, SelfSignedTls };
Q_DECLARE_METATYPE(Peer)

void TestHttpExchange::timeoutsAndTls_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<Peer>("peer");
    // The two limits in milliseconds, for connecting and for the answer. The mute TLS row sets 300
    // and 5000 and expects the cut at 300, so the handshake counts as part of connecting and not
    // as part of the answer.
    QTest::addColumn<int>("connect");
    QTest::addColumn<int>("answer");
    // When the client gives up (ms from the start); -1 when it does not wait
    // for a limit.
    QTest::addColumn<int>("cutAt");
    // A piece of the failure's text; empty when the answer comes.
    QTest::addColumn<QString>("error");
    for (const Via via : {Via::Rest, Via::Soap}) {
        // Hands back a pointer because the plain auto return type would drop the reference that
        // addRow() gives, and QTestData cannot be copied.
        const auto row = [via](const char *name) { return &QTest::addRow("%s: %s", viaName(via), name); };
        // One byte every 300 ms: an inactivity timer would never fire.
        *row("whole answer trickled") << via << Peer::TrickledAnswer << 10000 << 1000 << 1000
                                      << QStringLiteral("Sem resposta completa de");
        *row("body trickled after the headers") << via << Peer::TrickledBody << 10000 << 1000 << 1000
                                                << QStringLiteral("Sem resposta completa de");
        *row("trickled answer complete in time") << via << Peer::QuickTrickle << 10000 << 1000 << -1 << QString();
        *row("TLS handshake never answered") << via << Peer::MuteTls << 300 << 5000 << 300
                                             << QStringLiteral("Sem conexão com");
        *row("self-signed server certificate") << via << Peer::SelfSignedTls << 10000 << 5000 << -1
                                               << QStringLiteral("Falha na conexão segura com");
    }
}

void TestHttpExchange::timeoutsAndTls()
{
    QFETCH(Via, via);
    QFETCH(Peer, peer);
    QFETCH(int, connect);
    QFETCH(int, answer);
    QFETCH(int, cutAt);
    QFETCH(QString, error);

    // Takes the TCP connection and never says a word.
    QTcpServer mute;
    // Built for every row but started only where a real server is needed; with a mute peer it
    // stays idle.
    LoopbackHttpServer server(peer == Peer::SelfSignedTls ? LoopbackHttpServer::Tls::SelfSigned : LoopbackHttpServer::Tls::None,
                              m_pki.get());
    Call call;
    call.method = "POST";
    call.body = "<pedido/>";
    call.timeouts = {connect, answer};
    // The https scheme makes the client open a TLS handshake, and since nothing here reads from
    // the connection, the handshake gets no reply.
    if (peer == Peer::MuteTls) {
        QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
        call.url = QUrl(QStringLiteral("https://127.0.0.1:%1/servico").arg(mute.serverPort()));
    } else {
        QVERIFY(server.start());
        // The length of the body decides the row. After a head sent at once, the 2 bytes of "ok"
        // take about 600 ms and fit in the limit of 1000; the 32 bytes of the long body would need
        // over 9 seconds.
        CannedAnswer canned = LoopbackHttpServer::ok(peer == Peer::QuickTrickle ? "ok" : "<resposta>vinte bytes</resposta>");
        // No delay for the self-signed peer, where the certificate and not a timeout has to end
        // the exchange.
        canned.trickle = peer == Peer::SelfSignedTls ? 0 : 300;
        // Only TrickledAnswer sends its head in drops too, so the limit is tried both before and
        // after the headers are in.
        canned.headAtOnce = peer != Peer::TrickledAnswer;
        server.answer(canned);
        call.url = server.url(QStringLiteral("/servico"));
    }

    // Started after the servers are up, so their setup does not count as waiting.
    QElapsedTimer clock;
    clock.start();
    const Outcome out = exchange(via, call);
    const qint64 elapsed = clock.elapsed();

    // An empty error text marks the rows whose answer has to arrive whole.
    if (error.isEmpty()) {
        QVERIFY2(out.answered, qPrintable(out.error));
        QCOMPARE(out.status, 200);
        QCOMPARE(out.body, QByteArray("ok"));
        return;
    }
    QVERIFY(!out.answered);
    QVERIFY2(out.error.contains(error), qPrintable(out.error));
    // A row without a cut that still fails is the certificate row, hence Tls; the rows with a cut
    // must report Timeout. The SOAP outcome has no such code to compare.
    if (via == Via::Rest)
        QCOMPARE(out.failure, cutAt < 0 ? Failure::Tls : Failure::Timeout);
    // With cutAt at 1000, anything from 1000 to 1249 ms passes, and the message has to name the
    // limit as " em 1000 ms".
    if (cutAt >= 0) {
        // Never before the stated time, and not much after it.
        QVERIFY2(elapsed >= cutAt && elapsed < cutAt + 250, qPrintable(QString::number(elapsed)));
        QVERIFY2(out.error.contains(QStringLiteral(" em %1 ms").arg(cutAt)), qPrintable(out.error));
    }
    // With a refused certificate no request may get through. In the trickling rows exactly one
    // must have arrived, so a client that silently tried again after the timeout would be noticed.
    // The mute row is left out because this server was never started.
    if (peer == Peer::SelfSignedTls)
        QVERIFY(server.requests.isEmpty());
    else if (peer != Peer::MuteTls)
        QCOMPARE(server.requests.size(), 1);
}

// Where a redirect leads and what reaches the second server.
enum class Target { SameServer, OtherPort, OtherHostName, PlainHttpFromHttps, Itself };
Q_DECLARE_METATYPE(Target)

void TestHttpExchange::redirects_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("method");
    // The expectations from here to bodyFollows describe the request that arrives after the
    // redirect. Rows that end in a failure have no such request and leave them false or empty.
    QTest::addColumn<bool>("authorizationFollows");
    QTest::addColumn<QByteArray>("methodAfter");
    QTest::addColumn<bool>("bodyFollows");
    QTest::addColumn<Failure>("failure");
    // The REST client sends credentials, which stay on their origin (scheme,
    // host and port); the SOAP transport sends none, and speaks only GET and POST.
    for (const Via via : {Via::Rest, Via::Soap}) {
        // Doubles as the expectation for Authorization in same-origin rows: true for REST, whose
        // credentials stay with the origin, and false for SOAP, which has none to send.
        const bool rest = via == Via::Rest;
        const auto row = [via](const char *name) { return &QTest::addRow("%s: %s", viaName(via), name); };
        *row("302 on the same origin")
            << via << Target::SameServer << 302 << QByteArray("GET") << rest << QByteArray("GET") << false << Failure::None;
        *row("302 to another port")
            << via << Target::OtherPort << 302 << QByteArray("GET") << false << QByteArray("GET") << false << Failure::None;
        *row("307 to another host name keeps POST and body")
            << via << Target::OtherHostName << 307 << QByteArray("POST") << false << QByteArray("POST") << true << Failure::None;
        // exchange() would turn PUT into GET on the SOAP side, so this row exists for REST alone.
        if (rest)
            *row("308 on the same origin keeps PUT and body")
                << via << Target::SameServer << 308 << QByteArray("PUT") << true << QByteArray("PUT") << true << Failure::None;
        *row("308 on the same origin keeps POST and body")
            << via << Target::SameServer << 308 << QByteArray("POST") << rest << QByteArray("POST") << true << Failure::None;
        *row("303 after POST continues as GET without body")
            << via << Target::SameServer << 303 << QByteArray("POST") << rest << QByteArray("GET") << false << Failure::None;
        *row("301 after POST continues as GET")
            << via << Target::OtherPort << 301 << QByteArray("POST") << false << QByteArray("GET") << false << Failure::None;
        *row("https to http is refused")
            << via << Target::PlainHttpFromHttps << 302 << QByteArray("GET") << false << QByteArray() << false
            << Failure::UnsafeRedirect;
        *row("a redirect loop ends")
            << via << Target::Itself << 307 << QByteArray("POST") << false << QByteArray() << false << Failure::TooManyRedirects;
    }
}

// Sends one request to the first server, which redirects it, and then examines the request that
// came out at the other end. The second server runs in every row, so that a request that should
// not reach it would be recorded.
void TestHttpExchange::redirects()
{
    QFETCH(Via, via);
    QFETCH(Target, target);
    QFETCH(int, status);
    QFETCH(QByteArray, method);
    QFETCH(bool, authorizationFollows);
    QFETCH(QByteArray, methodAfter);
    QFETCH(bool, bodyFollows);
    QFETCH(Failure, failure);

    // The certificate is a trusted one in the https row, so that the step down to http is what
    // fails and not the handshake.
    LoopbackHttpServer first(target == Target::PlainHttpFromHttps ? LoopbackHttpServer::Tls::Trusted : LoopbackHttpServer::Tls::None,
                             m_pki.get());
    LoopbackHttpServer second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    QString location;
    switch (target) {
    case Target::SameServer:
        // A relative location, which the client has to resolve against the address it asked.
        location = QStringLiteral("/depois");
        break;
    case Target::OtherPort:
    case Target::PlainHttpFromHttps:
        // The second server speaks plain HTTP on a port of its own. From a plain first server this
        // changes the port; from a TLS one it also drops the encryption.
        location = second.url(QStringLiteral("/depois")).toString();
        break;
    case Target::OtherHostName:
        // Written by hand with the name localhost instead of taken from url(), so that the
        // redirect changes the host name and not just the port.
        location = QStringLiteral("http://localhost:%1/depois").arg(second.serverPort());
        break;
    case Target::Itself:
        // The handler answers this path with the same redirect again, so the chain never ends by
        // itself.
        location = QStringLiteral("/antes");
        break;
    }
    // Serves both steps of a redirect within one server: any path but /depois gets the redirect,
    // /depois the final answer. It holds the locals by reference, which works because they outlive
    // the exchange.
    first.handler = [&](const RecordedRequest &request) {
        if (request.path() == QLatin1String("/depois"))
            return LoopbackHttpServer::ok("fim");
        CannedAnswer a;
        a.status = status;
        a.headers << qMakePair(QByteArray("Location"), location.toUtf8());
        return a;
    };
    second.answer(LoopbackHttpServer::ok("fim"));

    Call call;
    call.method = method;
    call.url = first.url(QStringLiteral("/antes"));
    // Set in GET rows as well; after a redirect that continues as GET, the body must not arrive.
    call.body = "corpo";
    call.credentials = Credentials::bearer(QStringLiteral("segredo"));
    const Outcome answer = exchange(via, call);
    if (failure != Failure::None) {
        QVERIFY(!answer.answered);
        if (via == Via::Rest)
            QCOMPARE(answer.failure, failure);
        // The rows know two kinds of failure, so whatever is not UnsafeRedirect must be the text
        // for too many redirects.
        QVERIFY2(answer.error.contains(failure == Failure::UnsafeRedirect ? QStringLiteral("Redirecionamento de conexão segura")
                                                                          : QStringLiteral("Redirecionamentos demais")),
                 qPrintable(answer.error));
        // Shows that the client stopped before it connected anew: nothing may have gone out over
        // plain HTTP.
        QVERIFY(second.requests.isEmpty());
        // The first request plus five followed redirects make 6; the sixth redirect is the one
        // refused.
        if (target == Target::Itself)
            QCOMPARE(first.requests.size(), 6);
        return;
    }
    QVERIFY2(answer.answered, qPrintable(answer.error));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("fim"));
    // On the same server request 0 is /antes and request 1 the one that followed; the second
    // server sees just the latter. value() gives an empty request if none came, and the path check
    // then fails instead of an index out of range.
    const RecordedRequest last = target == Target::SameServer ? first.requests.value(1) : second.requests.value(0);
    QCOMPARE(last.path(), QStringLiteral("/depois"));
    QCOMPARE(last.hasHeader("Authorization"), authorizationFollows);
    QCOMPARE(last.method, methodAfter);
    QCOMPARE(last.body, bodyFollows ? QByteArray("corpo") : QByteArray());
}

QTEST_GUILESS_MAIN(TestHttpExchange)
#include "tst_httpexchange.moc"
