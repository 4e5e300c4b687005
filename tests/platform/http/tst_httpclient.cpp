/*
 * Sends requests through the HTTP client to a loopback server and compares two views of the
 * exchange: what the server recorded and what the returned Response says. initTestCase runs first,
 * makes the certificates and trusts their authority for the whole process, which the TLS cases
 * depend on. Slots ending in _data fill a table, and Qt Test runs the slot of the same name once
 * per row. The last cases need no server: they check JSON-to-text conversion and secret masking
 * directly.
 */
#include "platform/http/HttpClient.h"
#include "platform/http/Json.h"

#include "LoopbackHttpServer.h"
#include "TestPki.h"

#include <QFile>
#include <QJsonArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTest>

#include <memory>

using namespace http;

namespace {

// Stands at file scope because a Qt message handler is a plain function pointer and cannot carry
// state of its own.
QStringList captured;

// While this is installed, messages are collected here instead of being printed, so the previous
// handler must be put back afterwards.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    captured << text;
}

// Sets nothing but the address; the other fields keep their defaults until a test overrides them.
Request get(const QUrl &url)
{
    Request r;
    r.url = url;
    return r;
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void credentialsBecomeTheAuthorizationHeader_data();
    void credentialsBecomeTheAuthorizationHeader();
    void bodyGoesOnlyWithVerbsThatCarryOne_data();
    void bodyGoesOnlyWithVerbsThatCarryOne();
    void failures_data();
    void failures();
    void errorStatusesAreAnswers();
    void clientCertificateOpensTheDoor();
    void percentEncodingKeepsValuesWhole();
    void logNeverCarriesSecrets();
    void jsonText_data();
    void jsonText();
    void maskingSecrets();

private:
    // Created in initTestCase rather than at construction, so that a failure can be reported as a
    // test result. The TLS servers receive it as a raw pointer, and the client's PKCS#12 file
    // disappears with it, so it has to outlive the tests.
    std::unique_ptr<TestPki> m_pki;
};

void TestHttpClient::initTestCase()
{
    m_pki = std::make_unique<TestPki>();
    // A failure here makes Qt Test skip the remaining test functions, so they never meet a
    // half-made set of certificates.
    QVERIFY2(m_pki->error().isEmpty(), qPrintable(m_pki->error()));
    m_pki->trustAuthority();
}

// An empty expected value means that no Authorization header may arrive. The basic row has a colon
// in the password and an accented letter in the user name: the pair is joined as usuário:s3:nha
// and its bytes are then encoded in Base64.
void TestHttpClient::credentialsBecomeTheAuthorizationHeader_data()
{
    QTest::addColumn<Credentials>("credentials");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("none") << Credentials() << QByteArray();
    QTest::newRow("basic") << Credentials::basic(QStringLiteral("usuário"), QStringLiteral("s3:nha"))
                           << "Basic " + QByteArray("usuário:s3:nha").toBase64();
    QTest::newRow("bearer") << Credentials::bearer(QStringLiteral("abc.def")) << QByteArray("Bearer abc.def");
}

void TestHttpClient::credentialsBecomeTheAuthorizationHeader()
{
    QFETCH(Credentials, credentials);
    QFETCH(QByteArray, expected);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    Client client;
    Request r = get(server.url(QStringLiteral("/x")));
    r.credentials = credentials;
    // The caller also supplies an Authorization header by hand. It must lose to the credentials,
    // and in the "none" row it must not reach the server at all.
    r.headers << qMakePair(QByteArray("Authorization"), QByteArray("Basic forged"));
    const Response answer = client.send(r);
    QVERIFY2(answer.answered(), qPrintable(answer.error));
    // Exactly one request proves that the credentials go out at once, without a first attempt that
    // waits for a 401.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.first().hasHeader("Authorization"), !expected.isEmpty());
    QCOMPARE(server.requests.first().header("Authorization"), expected);
}

void TestHttpClient::bodyGoesOnlyWithVerbsThatCarryOne_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("withBody");
    QTest::newRow("GET") << QByteArray("GET") << false;
    QTest::newRow("DELETE") << QByteArray("DELETE") << false;
    QTest::newRow("POST") << QByteArray("POST") << true;
    QTest::newRow("PUT") << QByteArray("PUT") << true;
    QTest::newRow("PATCH") << QByteArray("PATCH") << true;
}

void TestHttpClient::bodyGoesOnlyWithVerbsThatCarryOne()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, withBody);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    Client client;
    Request r = get(server.url(QStringLiteral("/r")));
    r.method = method;
    // Body and content type are set in every row, so for GET and DELETE it is the client that has
    // to leave the body out.
    r.body = R"({"a":1})";
    r.contentType = "application/json";
    QVERIFY(client.send(r).answered());
    const RecordedRequest &seen = server.requests.value(0);
    QCOMPARE(seen.method, method);
    QCOMPARE(seen.body, withBody ? QByteArray(R"({"a":1})") : QByteArray());
    if (withBody)
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
}

enum class Peer { ClosedPort, SlowServer, SelfSignedTls, ClientCertificateRequired, EndlessRedirects, NotHttp };
// Registers the enum with the meta-type system through which addColumn and QFETCH carry values.
Q_DECLARE_METATYPE(Peer)

void TestHttpClient::failures_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("closed port") << Peer::ClosedPort << Failure::ConnectionRefused;
    QTest::newRow("silence longer than the timeout") << Peer::SlowServer << Failure::Timeout;
    QTest::newRow("self-signed server certificate") << Peer::SelfSignedTls << Failure::Tls;
    // Under TLS 1.3 the server refuses the missing certificate after the
    // client's side of the handshake: the client sees the connection close.
    QTest::newRow("client certificate required, none given") << Peer::ClientCertificateRequired << Failure::Network;
    QTest::newRow("redirect loop") << Peer::EndlessRedirects << Failure::TooManyRedirects;
    QTest::newRow("not an http address") << Peer::NotHttp << Failure::InvalidUrl;
}

// Each row prepares one kind of peer, and the same checks follow for all of them. ClosedPort and
// NotHttp need no server, so they set the address themselves and leave the pointer null.
void TestHttpClient::failures()
{
    QFETCH(Peer, peer);
    QFETCH(Failure, failure);
    std::unique_ptr<LoopbackHttpServer> server;
    QUrl url;
    switch (peer) {
    case Peer::ClosedPort:
        url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(LoopbackHttpServer::closedPort()));
        break;
    case Peer::SlowServer: {
        server = std::make_unique<LoopbackHttpServer>();
        // The delay of 2000 lies far beyond the answer limit of 300 set on the request below, so
        // the client gives up first.
        CannedAnswer slow = LoopbackHttpServer::ok("tarde");
        slow.delay = 2000;
        server->answer(slow);
        break;
    }
    // This certificate is not signed by the authority trusted in initTestCase, so the client has
    // no reason to accept it.
    case Peer::SelfSignedTls:
        server = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Tls::SelfSigned, m_pki.get());
        break;
    case Peer::ClientCertificateRequired:
        server = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Tls::RequireClientCertificate, m_pki.get());
        break;
    case Peer::EndlessRedirects:
        server = std::make_unique<LoopbackHttpServer>();
        // The answer to /x points back to /x, so following it never ends and the client's own
        // limit has to stop it.
        server->handler = [](const RecordedRequest &) {
            CannedAnswer a;
            a.status = 302;
            a.headers << qMakePair(QByteArray("Location"), QByteArray("/x"));
            return a;
        };
        break;
    case Peer::NotHttp:
        url = QUrl(QStringLiteral("ftp://127.0.0.1/x"));
        break;
    }
    // The address is asked for after the server has started, once for all the cases that have one.
    if (server) {
        QVERIFY(server->start());
        url = server->url(QStringLiteral("/x"));
    }
    Client client;
    Request r = get(url);
    r.timeouts.answer = 300;
    r.credentials = Credentials::basic(QStringLiteral("u"), QStringLiteral("p"));
    const Response answer = client.send(r);
    QCOMPARE(answer.failure, failure);
    QVERIFY(!answer.answered());
    QVERIFY(!answer.error.isEmpty());
    // A redirect loop has already received 302 answers, so its status is left unchecked; the other
    // failures must report 0.
    if (failure != Failure::TooManyRedirects)
        QCOMPARE(answer.status, 0);
}

// A 503 is still an answer: answered() holds, and status, reason and body reach the caller
// untouched.
void TestHttpClient::errorStatusesAreAnswers()
{
    LoopbackHttpServer server;
    QVERIFY(server.start());
    CannedAnswer a;
    a.status = 503;
    a.body = "indisponível";
    server.answer(a);
    Client client;
    const Response answer = client.send(get(server.url(QStringLiteral("/x"))));
    QVERIFY(answer.answered());
    QCOMPARE(answer.status, 503);
    QCOMPARE(answer.reason, QStringLiteral("Service Unavailable"));
    QCOMPARE(answer.body, QByteArray("indisponível"));
}

void TestHttpClient::clientCertificateOpensTheDoor()
{
    LoopbackHttpServer server(LoopbackHttpServer::Tls::RequireClientCertificate, m_pki.get());
    QVERIFY(server.start());
    server.answer(LoopbackHttpServer::ok("dentro"));
    QFile p12(m_pki->clientPkcs12Path());
    QVERIFY(p12.open(QIODevice::ReadOnly));
    QSslKey key;
    QSslCertificate certificate;
    QList<QSslCertificate> chain;
    QVERIFY(QSslCertificate::importPkcs12(&p12, &key, &certificate, &chain, TestPki::clientPkcs12Password().toUtf8()));
    // Starting from the default configuration keeps the authority added by trustAuthority, so the
    // server's certificate is still accepted while the client presents its own.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    Client client;
    Request r = get(server.url(QStringLiteral("/x")));
    r.tls = tls;
    const Response answer = client.send(r);
    QVERIFY2(answer.answered(), qPrintable(answer.error));
    QCOMPARE(answer.body, QByteArray("dentro"));
    QVERIFY(server.requests.value(0).clientCertificate);
}

void TestHttpClient::percentEncodingKeepsValuesWhole()
{
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // Holds the characters that have a meaning in a query (& = + # %), a space, and a letter
    // outside ASCII.
    const QString value = QStringLiteral("a&b=c d+e/f?g#h%ç");
    QUrl url = server.url(QStringLiteral("/q"));
    // StrictMode takes the text as already encoded, so the URL class does not repair or
    // reinterpret the percent signs.
    url.setQuery(QStringLiteral("k=") + QString::fromLatin1(percentEncoded(value)) + QStringLiteral("&z=1"), QUrl::StrictMode);
    Client client;
    QVERIFY(client.send(get(url)).answered());
    QCOMPARE(server.requests.value(0).queryValue(QStringLiteral("k")), value);
    // Were the & inside the value left bare, k would end at "a"; finding both k and z intact shows
    // the pairs were split where intended.
    QCOMPARE(server.requests.value(0).queryValue(QStringLiteral("z")), QStringLiteral("1"));
}

void TestHttpClient::logNeverCarriesSecrets()
{
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.answer(LoopbackHttpServer::ok("{}"));
    // Turns on the library's log categories; with them silent the search for secrets would prove
    // nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("kovra.*=true"));
    captured.clear();
    // No checking macro stands between here and the restore below, since a failed check returns
    // early and would leave the capturing handler installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    Client client;
    Request r = get(server.url(QStringLiteral("/caminho?token=tok-na-query")));
    r.url.setUserInfo(QStringLiteral("quem:senha-na-url"));
    r.credentials = Credentials::bearer(QStringLiteral("tok-no-cabecalho"));
    client.send(r);
    r.credentials = Credentials::basic(QStringLiteral("usuario"), QStringLiteral("senha-basica"));
    // The second request goes to a closed port, so the messages written on failure are searched as
    // well.
    r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(LoopbackHttpServer::closedPort()));
    client.send(r);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString all = captured.join(QLatin1Char('\n'));
    // Shows that the request was logged, path included, before the absence of secrets is given any
    // weight.
    QVERIFY2(all.contains(QLatin1String("/caminho")), qPrintable(all));
    // The Base64 form of the basic pair counts as a secret too, since decoding it gives the
    // password back.
    for (const QString &secret : {QStringLiteral("tok-na-query"), QStringLiteral("senha-na-url"), QStringLiteral("tok-no-cabecalho"),
                                  QStringLiteral("senha-basica"), QString::fromLatin1(QByteArray("usuario:senha-basica").toBase64())})
        QVERIFY2(!all.contains(secret), qPrintable(secret));
}

// Strings come out without quotes, whole doubles without a decimal part, 0.1 in its short form,
// null as empty text, and objects and arrays as compact JSON.
void TestHttpClient::jsonText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("string as it stands") << QJsonValue(QStringLiteral("15000")) << QStringLiteral("15000");
    QTest::newRow("integral number") << QJsonValue(15000.0) << QStringLiteral("15000");
    QTest::newRow("fraction") << QJsonValue(12.5) << QStringLiteral("12.5");
    QTest::newRow("tenth") << QJsonValue(0.1) << QStringLiteral("0.1");
    QTest::newRow("true") << QJsonValue(true) << QStringLiteral("true");
    QTest::newRow("null") << QJsonValue() << QString();
    QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << QStringLiteral("{\"a\":1}");
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << QStringLiteral("[1,2]");
}

void TestHttpClient::jsonText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(json::text(value), expected);
}

void TestHttpClient::maskingSecrets()
{
    // The empty entry must be skipped: an empty search text matches between all characters and
    // would scatter asterisks through the result.
    QCOMPARE(maskSecrets(QStringLiteral("a tok b tok"), {QStringLiteral("tok"), QString()}), QStringLiteral("a *** b ***"));
    QCOMPARE(maskSecrets(QStringLiteral("nada"), {}), QStringLiteral("nada"));
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
